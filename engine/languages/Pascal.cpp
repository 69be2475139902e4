// Pascal. "{$" stands before "{" and "(*$" before "(*": at the same position
// the earlier row wins, so a compiler directive is protected, not a comment.
#include "engine/Languages.h"

namespace kelvorat {
namespace {

constexpr BraceRow kPascal[] = {
    ProtectedOnLine(u"'", u"'"),  // a string; unclosed, it ends at the line break
    Protected(u"{$", u"}"),       // compiler directives
    Protected(u"(*$", u"*)"),
    BlockComment(u"{", u"}"),
    BlockComment(u"(*", u"*)"),
    LineComment(u"//"),
};

}  // namespace

TBraceTable PascalBraceTable(ScanKind kind) { return MakeLanguageTable(kPascal, kind); }

}  // namespace kelvorat
