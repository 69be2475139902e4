// The ten commands read text as the languages' compilers and browsers read
// it: C's "//" comments and line splices, strings that end at the line break,
// C++ raw strings, C# and Java triple quotes and interpolated verbatim
// strings, Pascal's "(*$" directives, HTML elements whose content is text,
// tokens that a deleted comment must keep apart, and extraction that keeps
// every line break. Each case runs through the command, both scans and the
// UTF-8 scan.
#include <gtest/gtest.h>

#include "tests/engine/CommandChecks.h"

namespace kelvorat {
namespace {

// One row of a table: why labels the failure and is shared by paired rows, so id (1 to 5 delete, 6
// to 10 extract the same languages in order) and text tell them apart; want is the whole expected
// output.
struct Case {
  const char* why;
  int id;
  WideView text;
  WideView want;
};

// Repacks a row as the CommandCase that the shared checks take, with why passed alongside; it
// returns nothing, so a mismatch shows up only as a test failure.
void Expect(const Case& c) { testing::ExpectCommand({c.id, c.text, c.want}, c.why); }

TEST(CodeReading, CLineCommentsAndSplices) {
  // Worked trace of "a; // x \\\nb;\nc;" under command 1: the comment starts at "//", and the
  // backslash before the break pulls "\nb;" into it, so it ends at the second break, which stays,
  // leaving "a; \nc;". Extraction under 6 returns the comment with that break. Trailing spaces or
  // tabs after the backslash still splice; a backslash mid-line or at the very end does not.
  const Case cases[] = {
      {"C99 line comment", 1, u"// see src/*.c\nint main(void) { return 0; }\n",
       u"\nint main(void) { return 0; }\n"},
      {"C99 line comment", 6, u"// see src/*.c\nint main(void) { return 0; }\n", u"// see src/*.c\n\n"},
      {"a backslash splices the next line into the comment", 1, u"a; // x \\\nb;\nc;", u"a; \nc;"},
      {"the spliced comment is extracted whole", 6, u"a; // x \\\nb;\nc;", u"// x \\\nb;\n"},
      {"a backslash before CR LF splices the pair", 1, u"a; // x \\\r\nb;\r\nc;", u"a; \r\nc;"},
      {"a backslash before a lone CR", 1, u"a; // x \\\rb;\rc;", u"a; \rc;"},
      {"spaces between the backslash and the break", 1, u"a; // x \\ \t\nb;\nc;", u"a; \nc;"},
      {"two splices in a row", 1, u"// a\\\nb\\\r\nc\nd", u"\nd"},
      {"a backslash not at the end of the line", 1, u"a; // x \\ y\nb;", u"a; \nb;"},
      {"a backslash ending the text", 1, u"a; // x \\", u"a; "},
      // C# and Java read the next line as code, so the shared action does not splice.
      {"no splice in the C++/C#/Java action", 2, u"a; // x \\\nb;\nc;", u"a; \nb;\nc;"},
      {"no splice in the C++/C#/Java action", 7, u"a; // x \\\nb;\nc;", u"// x \\\n\n"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, StringsEndAtTheLineBreak) {
  const Case cases[] = {
      {"a quote in a skipped block", 1, u"#if 0\nthis \"quote\n#endif\nint a; // a \" /* b\nc; */ d",
       u"#if 0\nthis \"quote\n#endif\nint a; \nc; */ d"},
      {"a quote in a skipped block", 2, u"#if 0\nthis \"quote\n#endif\nint a; // a \" /* b\nc; */ d",
       u"#if 0\nthis \"quote\n#endif\nint a; \nc; */ d"},
      {"the break is not part of the string", 6, u"#error \"no\n/* c */", u"\n/* c */"},
      {"CR LF ends it too", 2, u"s = \"a\r\n/* c */ x", u"s = \"a\r\n x"},
      {"a lone CR ends it", 2, u"s = \"a\r/* c */ x", u"s = \"a\r x"},
      {"a backslash before the break splices the string", 1, u"s = \"a\\\n/* no */\"; /* c */",
       u"s = \"a\\\n/* no */\"; "},
      {"a backslash before CR LF splices the pair", 2, u"s = \"a\\\r\n/* no */\"; /* c */",
       u"s = \"a\\\r\n/* no */\"; "},
      {"extraction keeps the spliced string's break", 6, u"p = \"a\\\nb\"; /* c */", u"\n/* c */"},
      {"an escaped quote still does not close", 2, u"s = \"a\\\"/* no */\"; /* c */",
       u"s = \"a\\\"/* no */\"; "},
      {"unclosed on the last line", 1, u"s = \"abc /* x */", u"s = \"abc /* x */"},
      // C reads a character literal as it reads a string: an apostrophe in
      // #error text or a skipped block opens one that ends at the line break.
      {"an apostrophe in a skipped block", 1, u"#if 0\nwe don't lex this /* c1 */\n#endif\nint a; // a ' /* b\nint b;",
       u"#if 0\nwe don't lex this /* c1 */\n#endif\nint a; \nint b;"},
      {"an apostrophe in a skipped block", 6, u"#if 0\nwe don't /* c1 */\n#endif\nint a; // a ' /* b\nint b;",
       u"\n\n\n// a ' /* b\n"},
      {"an escaped apostrophe", 1, u"c = '\\''; /* x */", u"c = '\\''; "},
      {"a comment opener in a character literal", 1, u"c = '/*'; // x", u"c = '/*'; "},
      {"a double quote in a character literal", 1, u"c = '\"'; /* x */ s = \"'\";", u"c = '\"';  s = \"'\";"},
      {"Pascal strings end at the line break", 4, u"s := 'it\n{ c } x := 1;", u"s := 'it\n x := 1;"},
      {"Pascal strings end at the line break", 9, u"s := 'it\n{ c } x := 1;", u"\n{ c }"},
      {"VB strings may span lines", 3, u"s = \"a\n' b\" ' c", u"s = \"a\n' b\" "},
      {"VB strings may span lines", 8, u"s = \"a\n' b\" ' c", u"\n' c"},
  };
  // Rows are checked in order, and any failure names its why.
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, RawStrings) {
  // Only uppercase R right after nothing or a u8, L, u or U prefix opens a raw string. After an
  // identifier such as FOOR, the quote opens a plain string: "(x" closes at the next quote and "//
  // c)\"" is a comment. A delimiter may hold at most sixteen characters and no space; with
  // seventeen the same plain-string reading applies.
  const Case cases[] = {
      {"a raw string holds quotes and comment openers", 2, u"auto re = R\"(a\"b // not a comment)\"; // c",
       u"auto re = R\"(a\"b // not a comment)\"; "},
      {"a raw string is dropped by extraction", 7, u"auto re = R\"(a\"b // not)\"; // c", u"// c"},
      {"with a delimiter", 2, u"R\"x(a )\" /* b)x\" /* c */", u"R\"x(a )\" /* b)x\" "},
      {"the closer needs the same delimiter", 2, u"R\"ab(x)a\" )b\" /* no */)ab\" // c",
       u"R\"ab(x)a\" )b\" /* no */)ab\" "},
      {"u8 prefix", 2, u"x = u8R\"(//)\"; // c", u"x = u8R\"(//)\"; "},
      {"L prefix", 2, u"x = LR\"(/*)\"; // c", u"x = LR\"(/*)\"; "},
      {"u and U prefixes", 2, u"uR\"(//)\" UR\"(//)\" // c", u"uR\"(//)\" UR\"(//)\" "},
      {"after an identifier it is an ordinary string", 2, u"FOOR\"(x\" // c)\"", u"FOOR\"(x\" "},
      {"after an identifier and a prefix too", 2, u"xu8R\"(x\" // c)\"", u"xu8R\"(x\" "},
      {"r in lower case is no raw string", 2, u"r\"(a\" // c)\"", u"r\"(a\" "},
      {"no ( after the delimiter", 2, u"R\"a b(x)a b\" // c", u"R\"a b(x)a b\" "},
      {"sixteen delimiter characters", 2, u"R\"0123456789abcdef(//)0123456789abcdef\" // c",
       u"R\"0123456789abcdef(//)0123456789abcdef\" "},
      {"seventeen are too many", 2, u"R\"0123456789abcdefg(x\" // c", u"R\"0123456789abcdefg(x\" "},
      {"a raw string holding triple quotes", 2, u"R\"(\"\"\" /* x */)\" /* y */ z",
       u"R\"(\"\"\" /* x */)\"  z"},
      {"spanning lines; extraction keeps its breaks", 7, u"R\"(a\n// b\r\nc)\" // d\n", u"\n\r\n// d\n"},
      {"unclosed, it runs to the end", 2, u"R\"(a // b\n/* c */", u"R\"(a // b\n/* c */"},
      {"unclosed, it runs to the end", 7, u"/* a */R\"(a // b\n/* c */", u"/* a */\n"},
      // C has no raw strings: the quote opens a string that ends at the line break.
      {"not in the C action", 1, u"R\"(a // b\nc; // d", u"R\"(a // b\nc; "},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, CharacterLiteralsAndDigitSeparators) {
  // A quote after a digit inside a number is a separator, so "1'000; // c" keeps its comment
  // visible. After "1 " the space makes it open a character literal. In "a1'b'" the token is an
  // identifier, so 'b' is a literal even though a digit stands just before the quote.
  const Case cases[] = {
      {"a comment opener in a character literal", 2, u"c = '/'; d = '*'; e = '/*'; // x", u"c = '/'; d = '*'; e = '/*'; "},
      {"an escaped quote", 2, u"c = '\\''; /* x */", u"c = '\\''; "},
      {"a double quote", 2, u"c = '\"'; /* x */ s = \"'\";", u"c = '\"';  s = \"'\";"},
      {"with a prefix", 2, u"c = u8'/'; d = L'*'; // x", u"c = u8'/'; d = L'*'; "},
      // C++14 separates digits with a quote; clang reads 1'000 as one number.
      {"digit separators", 2, u"x = 1'000'000; // c", u"x = 1'000'000; "},
      {"one digit separator", 2, u"x = 1'000; // c\ny = 2;", u"x = 1'000; \ny = 2;"},
      {"in hexadecimal", 2, u"x = 0xFF'FF; y = 0x1'F'F; /* c */", u"x = 0xFF'FF; y = 0x1'F'F; "},
      {"after a fraction", 2, u"x = .5'0; // c", u"x = .5'0; "},
      {"a quote after a number and a space", 2, u"x = 1 '/'; // c", u"x = 1 '/'; "},
      {"an identifier before a quote", 2, u"a1'b' // c", u"a1'b' "},
      // An apostrophe in #error text or a skipped block hides the rest of its line.
      {"an apostrophe in #error text", 2, u"#error don't /* x */\nint a; // b", u"#error don't /* x */\nint a; "},
      {"an apostrophe in #error text", 7, u"#error don't /* x */\nint a; // b", u"\n// b"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, TripleQuotesAndVerbatimStrings) {
  const Case cases[] = {
      {"a Java text block", 2, u"s = \"\"\"\n/* no */ // no\n\"\"\"; /* yes */",
       u"s = \"\"\"\n/* no */ // no\n\"\"\"; "},
      {"a Java text block", 7, u"s = \"\"\"\n/* no */ // no\n\"\"\"; /* yes */", u"\n\n/* yes */"},
      {"two empty strings stay strings", 2, u"f(\"\", \"/*\"); /* c */", u"f(\"\", \"/*\"); "},
      {"a C# raw string after $", 2, u"$\"\"\"a\" // \"\"\" // c", u"$\"\"\"a\" // \"\"\" "},
      {"after $$", 2, u"$$\"\"\"{{x}} //\"\"\" // c", u"$$\"\"\"{{x}} //\"\"\" "},
      {"four quotes close at four", 2, u"\"\"\"\"a\"\"\"/*b\"\"\"\" // c", u"\"\"\"\"a\"\"\"/*b\"\"\"\" "},
      {"unclosed, it runs to the end", 2, u"\"\"\" // a\n/* b */", u"\"\"\" // a\n/* b */"},
      {"interpolated verbatim $@", 2, u"p = $@\"C:\\{d}\\\"; // c", u"p = $@\"C:\\{d}\\\"; "},
      {"interpolated verbatim @$", 2, u"p = @$\"C:\\{d}\\\"; // c", u"p = @$\"C:\\{d}\\\"; "},
      {"a doubled quote closes and reopens", 2, u"s = $@\"a\"\"// b\"; // c", u"s = $@\"a\"\"// b\"; "},
      {"verbatim strings may span lines", 7, u"s = @\"a\n// b\"; // c", u"\n// c"},
  };
  // Both orders of $ and @ make a verbatim string, where backslashes are plain text and a doubled
  // quote stays inside.
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, PascalDirectives) {
  // Only "(*$" with nothing between the star and the dollar is protected; "(* $R+ *)" is an
  // ordinary comment and goes. A brace inside a directive does not end it, and extraction keeps
  // the directive's line breaks.
  const Case cases[] = {
      {"(*$ directives are protected", 4, u"(*$R+*) x := 1; (* c *)", u"(*$R+*) x := 1; "},
      {"(*$ directives are protected", 9, u"(*$R+*) x := 1; (* c *)", u"(* c *)"},
      {"a directive holding a brace", 4, u"(*$I {x}.inc*) { c }", u"(*$I {x}.inc*) "},
      {"spanning lines", 9, u"(*$IFDEF\nX*) { c }", u"\n{ c }"},
      {"(* $ with a space is a comment", 4, u"(* $R+ *)x", u"x"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, HtmlTextElements) {
  // Inside style, script, title and textarea, "<!--" is text until an end tag with exactly that
  // name, matched in either case and ended by ">", a space, a line break or a slash. "</scripts>"
  // does not close, and U+017F, which folds to "s" only under Unicode rules, makes no tag. An
  // unclosed element runs to the end, so under 10 only its break is kept.
  const Case cases[] = {
      {"style content hidden in a comment", 5, u"<style><!-- p { } --></style><!-- c -->",
       u"<style><!-- p { } --></style>"},
      {"script content hidden in a comment", 5,
       u"<SCRIPT type=\"text/javascript\"><!--\nf();\n// --></SCRIPT ><!-- c -->",
       u"<SCRIPT type=\"text/javascript\"><!--\nf();\n// --></SCRIPT >"},
      {"title and textarea", 5, u"<title><!-- t --></title><textarea><!-- a --></textarea>",
       u"<title><!-- t --></title><textarea><!-- a --></textarea>"},
      {"<scripts> is an ordinary tag", 5, u"<scripts><!-- c --></scripts>", u"<scripts></scripts>"},
      {"</scripts> does not close", 5, u"<script>a</scripts><!-- x --></script><!-- y -->",
       u"<script>a</scripts><!-- x --></script>"},
      {"a name ended by a line break or a slash", 5, u"<script\nsrc=x><!-- a --></script/><!-- b -->",
       u"<script\nsrc=x><!-- a --></script/>"},
      {"extraction keeps the element's line breaks", 10, u"<script>\n<!-- x -->\n</script><!-- y -->\n",
       u"\n\n<!-- y -->\n"},
      {"unclosed, it runs to the end", 5, u"<style>a<!-- b -->", u"<style>a<!-- b -->"},
      {"unclosed, it runs to the end", 10, u"<!-- a --><style>\n<!-- b -->", u"<!-- a -->\n"},
      {"a comment holding a script tag", 5, u"<!-- <script> -->x<!-- y -->", u"x"},
      {"other case foldings are no tag", 5, u"<\u017Fcript><!-- c --></\u017Fcript>",
       u"<\u017Fcript></\u017Fcript>"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CodeReading, DeletedCommentsKeepTokensApart) {
  // A deleted comment turns into one space only when the characters on each side would otherwise
  // join into one token, such as two identifier characters, "+" and "+", ":" and "=", a prefix and
  // a quote, or "1" and ".5". Brackets, operators, spaces, a no-break space, either end of the
  // text, and a following line comment need nothing. Two comments in a row still give just one
  // space.
  const Case cases[] = {
      {"identifiers", 1, u"int/*x*/y = 1;", u"int y = 1;"},
      {"identifiers", 2, u"int/*x*/y = 1;", u"int y = 1;"},
      {"identifiers", 4, u"begin{x}end", u"begin end"},
      {"identifiers", 4, u"begin(*x*)end", u"begin end"},
      {"nothing needed between brackets", 2, u"f(/*a*/)", u"f()"},
      {"nothing needed beside spaces", 2, u"a /* b */ c", u"a  c"},
      {"nothing needed beside an operator", 2, u"a/*b*/+c", u"a+c"},
      {"two comments in a row", 2, u"x = a/*1*//*2*/b;", u"x = a b;"},
      {"a comment and a line comment", 2, u"a/*1*/// b\nc", u"a\nc"},
      {"operators that would join", 2, u"i+/**/+j", u"i+ +j"},
      {"operators that would join", 4, u"a:{x}=b", u"a: =b"},
      {"a prefix and a quote", 2, u"u8/**/\"s\"", u"u8 \"s\""},
      {"a string and a suffix", 2, u"\"s\"/**/sv", u"\"s\" sv"},
      {"a number and a dot", 1, u"1/**/.5", u"1 .5"},
      {"a parenthesis and a star in Pascal", 4, u"({x}*p)", u"( *p)"},
      {"non-ASCII identifier characters", 2, u"\u65E5/**/\u672C", u"\u65E5 \u672C"},
      {"no-break spaces separate already", 2, u"a\u00A0/**/b", u"a\u00A0b"},
      {"at the start of the text", 2, u"/**/x", u"x"},
      {"at the end of the text", 2, u"x/**/", u"x"},
      {"an unclosed comment", 2, u"x/* y", u"x"},
      {"HTML comments leave nothing", 5, u"a<!--x-->b", u"ab"},
      {"extraction is unchanged", 7, u"int/*x*/y", u"/*x*/"},
  };
  // HTML deletion never inserts a space, and extraction output is unaffected by this rule.
  for (const Case& c : cases) Expect(c);
}

}  // namespace
}  // namespace kelvorat
