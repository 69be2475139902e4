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

// Comments that formatters and analysers read.
constexpr std::string_view kDirectives[] = {"@formatter:off", "@formatter:on", "CHECKSTYLE:OFF", "CHECKSTYLE:ON",
                                            "NOPMD", "$NON-NLS-", "<editor-fold", "</editor-fold>"};
constexpr std::string_view kDocOpeners[] = {"/**"};
constexpr CommentConventions kConventions{kDirectives, kDocOpeners};

}  // namespace

extern const LanguageRecord JavaLanguage{"java", {}, "Java", kExtensions, {}, {}, kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
