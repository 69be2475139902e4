// C++, C# and Java. A line comment ends at its line break even after a
// backslash, since C# and Java read the next line as code. A quote between
// the digits of a number is C++'s digit separator, not a character literal.
#include "engine/Languages.h"

namespace kelvorat {
namespace {

constexpr BraceRow kCpp[] = {
    Protected(u"\\\""),                         // an escaped double quote outside a string opens none
    CharLiteral(),                              // '"', '\'', u8'x'; not the separator of 1'000
    RawString(),                                // C++: R"d( ... )d", also after u8, u, U or L
    Protected(u"$@\"", u"\""),                  // C# interpolated verbatim strings
    Protected(u"@$\"", u"\""),
    Protected(u"@\"", u"\""),                   // a C# verbatim string: no escapes, "" closes and reopens
    QuoteRun(),                                 // C# raw strings and Java text blocks: """ ... """
    ProtectedWithEscapesOnLine(u"\"", u"\""),   // a string; unclosed, it ends at the line break
    BlockComment(u"/*", u"*/"),
    LineComment(u"//"),
};

}  // namespace

TBraceTable CppBraceTable(ScanKind kind) { return MakeLanguageTable(kCpp, kind); }

}  // namespace kelvorat
