// XML. CDATA sections, processing instructions and entity declarations are
// stepped over whole, so that a "<!--" in them opens no comment; "<!--"
// stands first, since at one position the earlier row wins. An attribute
// value holds no '<', and a comment in a document type's internal subset is
// a comment.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Comment(u"<!--", u"-->"),
    Protected(u"<![CDATA[", u"]]>"),
    Protected(u"<?", u"?>"),
    // An entity's value may hold "<!--", a comment only once expanded. Its
    // opener is cut before the I, which case-insensitive matching would also
    // find as a dotless i, and no longer ASCII.
    Protected(u"<!ENT", u">"),
};

constexpr std::string_view kExtensions[] = {"xml", "svg", "xsd", "xsl", "xslt", "xaml", "csproj",
                                            "props", "targets", "plist", "resx"};

// Comments that browsers (conditional comments), templates, build tools
// and formatters read.
constexpr std::string_view kDirectives[] = {"[if ", "[endif]", "ko ", "/ko", "build:", "endbuild",
                                            "prettier-ignore", "htmlhint", "#region", "#endregion",
                                            "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}, false, true};

}  // namespace

extern const LanguageRecord XmlLanguage{"xml", {}, "XML", kExtensions, {}, {}, kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
