// C++. A line comment ending in a backslash goes on over the line break, as
// in C; a quote between the digits of a number is the digit separator
// (1'000), not a character literal; raw strings end at their own delimiter.
//
// The plug-in's menu has one action for C++, C# and Java, whose rows read
// the three at once: C#'s verbatim and raw strings and Java's text blocks
// too, and a line comment that ends at its line break even after a
// backslash, since C# and Java read the next line as code.
#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

constexpr BraceRow kRows[] = {
    Protected(u"\\\""),                         // an escaped double quote outside a string opens none
    CharLiteral(),                              // '"', '\'', u8'x'; not the separator of 1'000
    RawString(),                                // R"d( ... )d", also after u8, u, U or L
    ProtectedWithEscapesOnLine(u"\"", u"\""),   // a string; unclosed, it ends at the line break
    BlockComment(u"/*", u"*/"),
    SplicedLineComment(u"//"),
};

constexpr BraceRow kMenuRows[] = {
    Protected(u"\\\""),
    CharLiteral(),
    RawString(),
    Protected(u"$@\"", u"\""),                  // C# interpolated verbatim strings
    Protected(u"@$\"", u"\""),
    Protected(u"@\"", u"\""),                   // a C# verbatim string: no escapes, "" closes and reopens
    QuoteRun(),                                 // C# raw strings and Java text blocks: """ ... """
    ProtectedWithEscapesOnLine(u"\"", u"\""),
    BlockComment(u"/*", u"*/"),
    LineComment(u"//"),
};

constexpr std::string_view kAliases[] = {"c++"};

// Comments that linters and formatters read.
constexpr std::string_view kDirectives[] = {"NOLINT", "clang-format off", "clang-format on", "IWYU pragma:",
                                            "cppcheck-suppress", "@formatter:off", "@formatter:on", "#region",
                                            "#endregion", "LCOV_EXCL_", "GCOVR_EXCL_", "NOTREACHED"};
constexpr std::string_view kDocOpeners[] = {"/**", "///", "//!", "/*!"};
constexpr CommentConventions kConventions{kDirectives, kDocOpeners, true};
constexpr std::string_view kExtensions[] = {"cpp", "cc", "cxx", "c++", "hpp", "hh", "hxx", "h++", "ipp", "tpp"};

constexpr MenuEntry kMenu{"C++/C#/Java",
                          2, u"C++/C#/Javaのコメントを削除", "DeleteCppComments",
                          7, u"C++/C#/Javaのコメントを抽出", "ExtractCppComments",
                          kMenuRows};

}  // namespace

extern const LanguageRecord CppLanguage{"cpp", kAliases, "C++", kExtensions, {}, {}, kRows, &kMenu, nullptr, &kConventions};

}  // namespace kelvorat
