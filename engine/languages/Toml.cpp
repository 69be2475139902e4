// TOML. Basic strings take escapes, literal strings none; both come in one
// line or, tripled, over many.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    ProtectedWithEscapes(u"\"\"\"", u"\"\"\""),
    Protected(u"'''", u"'''"),
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedOnLine(u"'", u"'"),
    LineComment(u"#"),
};

constexpr std::string_view kExtensions[] = {"toml"};
constexpr std::string_view kFileNames[] = {"Cargo.lock", "Pipfile", "poetry.lock"};

// Comments that formatters read.
constexpr std::string_view kDirectives[] = {"taplo:", "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord TomlLanguage{"toml", {}, "TOML", kExtensions, kFileNames, {}, kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
