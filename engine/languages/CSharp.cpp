// C#. Verbatim strings (@"...", where "" stands for a quote) take no
// escapes, interpolated ones may be verbatim too, and raw strings run from a
// run of three or more quotes to a run as long.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    CharLiteral(),                              // '"', '\''
    Protected(u"$@\"", u"\""),                  // interpolated verbatim strings
    Protected(u"@$\"", u"\""),
    Protected(u"@\"", u"\""),                   // a verbatim string: no escapes, "" closes and reopens
    QuoteRun(),                                 // raw strings: """ ... """
    ProtectedWithEscapesOnLine(u"\"", u"\""),   // a string; unclosed, it ends at the line break
    BlockComment(u"/*", u"*/"),
    LineComment(u"//"),
};

constexpr std::string_view kAliases[] = {"csharp", "c#"};
constexpr std::string_view kExtensions[] = {"cs"};

}  // namespace

extern const LanguageRecord CSharpLanguage{"cs", kAliases, "C#", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
