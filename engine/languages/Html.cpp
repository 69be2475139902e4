// HTML. The content of script, style, textarea and title elements is text to
// a browser, never markup, so a "<!--" in it opens no comment.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Comment(u"<!--", u"-->"),
    TextElement(u"<script", u"</script"),
    TextElement(u"<style", u"</style"),
    TextElement(u"<textarea", u"</textarea"),
    TextElement(u"<title", u"</title"),
};

constexpr std::string_view kExtensions[] = {"html", "htm", "xhtml"};

constexpr MenuEntry kMenu{"HTML",
                          5, u"HTMLのコメントを削除", "DeleteHtmlComments",
                          10, u"HTMLのコメントを抽出", "ExtractHtmlComments",
                          {}};

// Comments that browsers (conditional comments), templates, build tools
// and formatters read.
constexpr std::string_view kDirectives[] = {"[if ", "[endif]", "ko ", "/ko", "build:", "endbuild",
                                            "prettier-ignore", "htmlhint", "#region", "#endregion",
                                            "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}, false, true};

}  // namespace

extern const LanguageRecord HtmlLanguage{"html", {}, "HTML", kExtensions, {}, {}, kRows, &kMenu, nullptr, &kConventions};

}  // namespace kelvorat
