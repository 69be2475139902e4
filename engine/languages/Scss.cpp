// SCSS. CSS's rules and // line comments, which a url(...) does not hold:
// url(http://x) is a URL.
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
    LineComment(u"//"),
};

constexpr std::string_view kExtensions[] = {"scss"};

}  // namespace

extern const LanguageRecord ScssLanguage{"scss", {}, "SCSS", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
