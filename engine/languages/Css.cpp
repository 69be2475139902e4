// CSS. Comments are /* */ only; a string ends at its line unless a
// backslash carries it over; an unquoted url(...) is one token, which no
// comment opens, and a backslash escapes a quote outside strings too. A
// deleted comment between two tokens leaves a space, since the tokens would
// otherwise join.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Protected(u"\\\""),                       // an escaped quote outside a string opens none: .a\"b
    Protected(u"\\'"),
    ProtectedWithEscapesOnLine(u"url(\"", u"\""),  // a quoted URL: a string, then the ')'
    ProtectedWithEscapesOnLine(u"url('", u"'"),
    ProtectedWithEscapes(u"url(", u")"),        // an unquoted URL is one token: url(a/*b*/c.png)
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedWithEscapesOnLine(u"'", u"'"),
    BlockComment(u"/*", u"*/"),
};

constexpr std::string_view kExtensions[] = {"css"};

}  // namespace

extern const LanguageRecord CssLanguage{"css", {}, "CSS", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
