// Pascal. "{$" stands before "{" and "(*$" before "(*": at the same position
// the earlier row wins, so a compiler directive is protected, not a comment.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    ProtectedOnLine(u"'", u"'"),  // a string; unclosed, it ends at the line break
    Protected(u"{$", u"}"),       // compiler directives
    Protected(u"(*$", u"*)"),
    BlockComment(u"{", u"}"),
    BlockComment(u"(*", u"*)"),
    LineComment(u"//"),
};

constexpr std::string_view kAliases[] = {"delphi"};
constexpr std::string_view kExtensions[] = {"pas", "pp", "dpr", "lpr"};

constexpr MenuEntry kMenu{"Pascal",
                          4, u"Pascalのコメントを削除", "DeletePascalComments",
                          9, u"Pascalのコメントを抽出", "ExtractPascalComments",
                          {}};

}  // namespace

extern const LanguageRecord PascalLanguage{"pascal", kAliases, "Pascal", kExtensions, {}, {}, kRows, &kMenu};

}  // namespace kelvorat
