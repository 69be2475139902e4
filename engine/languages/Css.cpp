// CSS. Comments are /* */ only; a string ends at its line unless a
// backslash carries it over; an unquoted url(...) is one token, which no
// comment opens, and a backslash escapes a quote outside strings too. A
// deleted comment between two tokens leaves a space, since the tokens would
// otherwise join.
#include "engine/LanguageRecord.h"
#include "engine/languages/CssRows.h"

namespace kelvorat {
namespace {

constexpr std::string_view kExtensions[] = {"css"};

}  // namespace

extern const LanguageRecord CssLanguage{"css", {}, "CSS", kExtensions, {}, {}, kCssRows, nullptr};

}  // namespace kelvorat
