// HTML. The content of script, style, textarea and title elements is text to
// a browser, never markup, so a "<!--" in it opens no comment.
#include "engine/Languages.h"

namespace kelvorat {
namespace {

constexpr BraceRow kHtml[] = {
    Comment(u"<!--", u"-->"),
    TextElement(u"<script", u"</script"),
    TextElement(u"<style", u"</style"),
    TextElement(u"<textarea", u"</textarea"),
    TextElement(u"<title", u"</title"),
};

}  // namespace

TBraceTable HtmlBraceTable(ScanKind kind) { return MakeLanguageTable(kHtml, kind); }

}  // namespace kelvorat
