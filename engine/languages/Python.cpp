// Python. A string may take any prefix (r, b, u, f and pairs of them, in any
// letter case): the prefix is a word before the quote, and a backslash
// escapes the next character for the lexer even in a raw string (r'\'' is
// one string). Triple-quoted strings run over lines, docstrings among them;
// a string in one quote ends at the line break unless a backslash carries
// it over. The #! line and the encoding line are comments.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    ProtectedWithEscapes(u"\"\"\"", u"\"\"\""),
    ProtectedWithEscapes(u"'''", u"'''"),
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    ProtectedWithEscapesOnLine(u"'", u"'"),
    LineComment(u"#"),
};

constexpr std::string_view kAliases[] = {"py"};
constexpr std::string_view kExtensions[] = {"py", "pyi", "pyw"};
constexpr std::string_view kInterpreters[] = {"python", "python3", "python2"};

// Comments that Python, linters, type checkers and formatters read: the
// encoding line (-*- coding: ... -*-, vim:, coding=) among them.
constexpr std::string_view kDirectives[] = {"-*-", "vim:", "coding:", "coding=", "noqa", "NOQA", "type:",
                                            "pylint:", "fmt:", "pragma:", "mypy:", "pyright:", "isort:",
                                            "nosec", "ruff:", "region", "endregion"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord PythonLanguage{"python", kAliases, "Python", kExtensions, {}, kInterpreters, kRows, nullptr, nullptr, &kConventions};

}  // namespace kelvorat
