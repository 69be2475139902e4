// C. A line comment ending in a backslash goes on over the line break, as
// the compiler splices the two lines before it looks for comments.
#include "engine/Languages.h"

namespace kelvorat {
namespace {

constexpr BraceRow kC[] = {
    Protected(u"\\\""),                         // an escaped double quote outside a string opens none
    Protected(u"'\"'"),                         // the character literal of a double quote
    ProtectedWithEscapesOnLine(u"\"", u"\""),   // a string; unclosed, it ends at the line break
    BlockComment(u"/*", u"*/"),
    SplicedLineComment(u"//"),
};

}  // namespace

TBraceTable CBraceTable(ScanKind kind) { return MakeLanguageTable(kC, kind); }

}  // namespace kelvorat
