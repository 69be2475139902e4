// CSS. Comments are /* */ only; a string ends at its line unless a
// backslash carries it over; an unquoted url(...) is one token, which no
// comment opens, and a backslash escapes a quote outside strings too. A
// deleted comment between two tokens leaves a space, since the tokens would
// otherwise join.
#include "engine/LanguageRecord.h"
#include "engine/languages/CssRows.h"

namespace kelvorat {
namespace {

constexpr std::string_view kExtensions[] = {"css"};

// Comments that linters, formatters and build tools read.
constexpr std::string_view kDirectives[] = {"stylelint-", "prettier-ignore", "#region", "#endregion", "csslint",
                                            "autoprefixer:", "purgecss ", "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord CssLanguage{"css", {}, "CSS", kExtensions, {}, {}, kCssRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
