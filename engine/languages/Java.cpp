// Java. A text block runs from """ to the next """ that no backslash
// escapes: \""" holds three quotes of its content.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    CharLiteral(),                              // '"', '\''
    ProtectedWithEscapes(u"\"\"\"", u"\"\"\""),     // text blocks: """ ... """
    ProtectedWithEscapesOnLine(u"\"", u"\""),   // a string; unclosed, it ends at the line break
    BlockComment(u"/*", u"*/"),
    LineComment(u"//"),
};

constexpr std::string_view kExtensions[] = {"java"};

}  // namespace

extern const LanguageRecord JavaLanguage{"java", {}, "Java", kExtensions, {}, {}, kRows, nullptr};

}  // namespace kelvorat
