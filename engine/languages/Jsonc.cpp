// JSON with comments, and JSON5: // and /* */ comments; strings in double
// or, in JSON5, single quotes, which a backslash may carry over a line
// break. Plain .json files are left to --lang: JSON has no comments.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedWithEscapesOnLine(u"'", u"'"),
    BlockComment(u"/*", u"*/"),
    LineComment(u"//"),
};

constexpr std::string_view kAliases[] = {"json5", "json"};
constexpr std::string_view kExtensions[] = {"jsonc", "json5"};
constexpr std::string_view kFileNames[] = {"tsconfig.json", "jsconfig.json", ".eslintrc.json", ".babelrc",
                                           "devcontainer.json", ".devcontainer.json"};

// Comments that formatters read.
constexpr std::string_view kDirectives[] = {"prettier-ignore", "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord JsoncLanguage{"jsonc", kAliases, "JSON with comments", kExtensions, kFileNames, {},
                                          kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
