// SCSS. CSS's rules and // line comments, which a url(...) does not hold:
// url(http://x) is a URL.
#include "engine/LanguageRecord.h"
#include "engine/languages/CssRows.h"

namespace kelvorat {
namespace {

constexpr BraceRow kLineComment[] = {LineComment(u"//")};
constexpr auto kRows = CssRowsAnd(kLineComment);
constexpr std::string_view kExtensions[] = {"scss"};

// Comments that linters, formatters and build tools read.
constexpr std::string_view kDirectives[] = {"stylelint-", "prettier-ignore", "#region", "#endregion", "csslint",
                                            "autoprefixer:", "purgecss ", "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord ScssLanguage{"scss", {}, "SCSS", kExtensions, {}, {}, kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
