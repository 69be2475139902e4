// Less. CSS with // line comments, which an unquoted url(...) does not hold;
// its rows are SCSS's.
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

constexpr std::string_view kExtensions[] = {"less"};

}  // namespace

extern const LanguageRecord LessLanguage{"less", {}, "Less", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
