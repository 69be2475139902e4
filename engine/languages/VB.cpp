// VB. A doubled quote inside a string closes it and opens a new one at once,
// which protects the same stretch.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Protected(u"\"", u"\""),
    LineComment(u"'"),
    WordLineComment(u"rem"),  // a whole word only: "Premium" and "x.Remove" are code
};

constexpr std::string_view kExtensions[] = {"bas", "cls", "frm", "vb", "vbs"};

constexpr MenuEntry kMenu{"VB",
                          3, u"VBのコメントを削除", "DeleteVBComments",
                          8, u"VBのコメントを抽出", "ExtractVBComments",
                          {}};

}  // namespace

extern const LanguageRecord VBLanguage{"vb", {}, "VB", kExtensions, {}, {}, kRows, &kMenu};

}  // namespace kelvorat
