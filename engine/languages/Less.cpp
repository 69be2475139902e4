// Less. CSS's rules and // line comments, which a url(...) does not hold.
#include "engine/LanguageRecord.h"
#include "engine/languages/CssRows.h"

namespace kelvorat {
namespace {

constexpr BraceRow kLineComment[] = {LineComment(u"//")};
constexpr auto kRows = CssRowsAnd(kLineComment);
constexpr std::string_view kExtensions[] = {"less"};

// Comments that linters, formatters and build tools read.
constexpr std::string_view kDirectives[] = {"stylelint-", "prettier-ignore", "#region", "#endregion", "csslint",
                                            "autoprefixer:", "purgecss ", "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord LessLanguage{"less", {}, "Less", kExtensions, {}, {}, kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
