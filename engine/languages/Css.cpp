// CSS. Comments are /* */ only; a string ends at its line unless a
// backslash carries it over. A deleted comment between two tokens leaves a
// space, since the tokens would otherwise join.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedWithEscapesOnLine(u"'", u"'"),
    BlockComment(u"/*", u"*/"),
};

constexpr std::string_view kExtensions[] = {"css"};

}  // namespace

extern const LanguageRecord CssLanguage{"css", {}, "CSS", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
