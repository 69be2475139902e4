// C. A line comment ending in a backslash goes on over the line break, as
// the compiler splices the two lines before it looks for comments; a
// character literal, like a string, ends at the line break when it is not
// closed on its line, and a comment opener in it is none.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Protected(u"\\\""),                         // an escaped double quote outside a string opens none
    ProtectedWithEscapesOnLine(u"'", u"'"),     // a character literal: '"', '\'', it's in #error text
    ProtectedWithEscapesOnLine(u"\"", u"\""),   // a string; unclosed, it ends at the line break
    BlockComment(u"/*", u"*/"),
    SplicedLineComment(u"//"),
};

constexpr std::string_view kExtensions[] = {"c", "h"};

// Comments that linters and formatters read.
constexpr std::string_view kDirectives[] = {"NOLINT", "clang-format off", "clang-format on", "IWYU pragma:",
                                            "cppcheck-suppress", "@formatter:off", "@formatter:on", "#region",
                                            "#endregion", "LCOV_EXCL_", "GCOVR_EXCL_", "fallthrough",
                                            "FALLTHROUGH", "FALLTHRU", "falls through", "NOTREACHED"};
constexpr std::string_view kDocOpeners[] = {"/**", "///", "//!", "/*!"};
constexpr CommentConventions kConventions{kDirectives, kDocOpeners, true};

constexpr MenuEntry kMenu{"C",
                          1, u"C言語のコメントを削除", "DeleteCComments",
                          6, u"C言語のコメントを抽出", "ExtractCComments",
                          {}};

}  // namespace

extern const LanguageRecord CLanguage{"c", {}, "C", kExtensions, {}, {}, kRows, &kMenu, nullptr, &kConventions};

}  // namespace kelvorat
