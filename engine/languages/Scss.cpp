// SCSS. CSS with // line comments, which an unquoted url(...) does not hold:
// url(http://x) is a URL. A quoted URL runs to its closing quote and
// parenthesis, so that a ')' inside the quotes does not end it.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Protected(u"url(\"", u"\")"),
    Protected(u"url('", u"')"),
    Protected(u"url(", u")"),
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedWithEscapesOnLine(u"'", u"'"),
    BlockComment(u"/*", u"*/"),
    LineComment(u"//"),
};

constexpr std::string_view kExtensions[] = {"scss"};

}  // namespace

extern const LanguageRecord ScssLanguage{"scss", {}, "SCSS", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
