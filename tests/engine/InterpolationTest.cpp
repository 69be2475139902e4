// C# interpolated strings and Python f-strings, whose holes and fields hold
// code again, on worked examples: each case gives the deletion and the
// extraction, and runs through the language's scan on code units and on
// UTF-8 bytes, with the checks every own scan must pass (ScanChecks.h).
// The lexer judge (tests/lexers) compares the same rules with the languages'
// own grammars; these cases also hold what those grammars misread.
#include <gtest/gtest.h>

#include "engine/LanguageRegistry.h"
#include "engine/LanguageScan.h"
#include "tests/engine/ScanChecks.h"

namespace kelvorat {
namespace {

using testing::Show;

// One worked example. The why string names it in failure messages, text is the input, deleted is
// what deletion must give and extracted what extraction must give, all filled from string literals
// in the tables below.
struct Case {
  const char* why;
  WideView text;
  WideView deleted;
  WideView extracted;
};

// Runs one case through the language's own scan with CheckOwnScan, compares both outputs with the
// case, then runs the deletion again through RunLanguage, the path the tool itself takes. An
// ASSERT that fails here returns only from Expect, so the test's loop goes on with the next case.
void Expect(const char* language, const Case& c) {
  const Language l = LanguageNamed(language);
  // The trace adds the language, the case's name and its visible text to every failure in this
  // call, since one TEST loops over many cases.
  SCOPED_TRACE(::testing::Message() << language << ", " << c.why << ": " << Show(c.text));
  // A language described by table rows has no scan of its own and a null Scan, which the next line
  // would dereference.
  ASSERT_NE(l.Record().Scan, nullptr);
  WideText deleted;
  WideText extracted;
  // dropsOnlyComments is true, so every unit must be kept by the deletion or by the extraction.
  // When CheckOwnScan stops early it may leave deleted or extracted empty, and the comparisons
  // below then fail as well.
  EXPECT_EQ(testing::CheckOwnScan(*l.Record().Scan, c.text, true, &deleted, &extracted), "");
  EXPECT_EQ(Show(deleted), Show(c.deleted)) << "deletion";
  EXPECT_EQ(Show(extracted), Show(c.extracted)) << "extraction";
  EXPECT_EQ(Show(RunLanguage(l, ScanKind::Delete, c.text)), Show(c.deleted)) << "the tool's deletion";
}

TEST(CSharp, HolesHoldCode) {
  const Case cases[] = {
      {"a string of the same quote in a hole", u"$\"{d[\"k\"]} // no\"; // c", u"$\"{d[\"k\"]} // no\"; ", u"// c"},
      {"a conditional in parentheses", u"$\"{(c ? \"a\" : \"b\")}\" /* c */;", u"$\"{(c ? \"a\" : \"b\")}\" ;",
       u"/* c */"},
      {"a comment in a hole", u"$\"{x /* c */}/* no */\"", u"$\"{x }/* no */\"", u"/* c */"},
      {"a character literal of a quote or a brace", u"$\"{q == '\"'} {q == '}'} // no\" // c",
       u"$\"{q == '\"'} {q == '}'} // no\" ", u"// c"},
      {"a verbatim string in a hole", u"$\"{@\"C:\\\" + x}\" // c", u"$\"{@\"C:\\\" + x}\" ", u"// c"},
      {"nested interpolated strings", u"$\"{$\"{$\"{x /* c */}\"}\"}\" // d", u"$\"{$\"{$\"{x }\"}\"}\" ",
       u"/* c */// d"},
      {"braces of the hole's own code", u"$\"{new[] { 1 }[0] /* c */} {x}\"", u"$\"{new[] { 1 }[0] } {x}\"",
       u"/* c */"},
      {"doubled braces are text", u"$\"{{/* no */}} {{x}}\" /* c */", u"$\"{{/* no */}} {{x}}\" ", u"/* c */"},
      {"a brace, then a hole", u"$\"{{{x /* c */}}}\"", u"$\"{{{x }}}\"", u"/* c */"},
      {"escapes in the text", u"$\"\\\"{x}\\\" \\\\\" // c", u"$\"\\\"{x}\\\" \\\\\" ", u"// c"},
      {"a hole over lines", u"$\"{x\r\n/* c */ + y}\"", u"$\"{x\r\n + y}\"", u"\r\n/* c */"},
      {"unclosed, the string ends at the line break", u"$\"{x} abc\n/* c */", u"$\"{x} abc\n", u"\n/* c */"},
      {"a comment that would join two tokens", u"$\"{a/**/b}\"", u"$\"{a b}\"", u"/**/"},
  };
  // Each case gets its own Expect call, so one failing case does not hide the others.
  for (const Case& c : cases) Expect("cs", c);
}

// In a hole, a top-level ':' starts a format clause that is text up to the '}', so `// no` there
// is kept. Alignment after ',' stays code, and a ':' inside parentheses belongs to the
// conditional. A plain quote still closes a regular string inside a clause: `$"{x:a" // c` ends
// before `// c`.
TEST(CSharp, FormatClausesAndAlignment) {
  const Case cases[] = {
      {"a format clause is text", u"$\"{x:0.0 // no}\" // c", u"$\"{x:0.0 // no}\" ", u"// c"},
      {"alignment is code", u"$\"{x,5 /* c */}\"", u"$\"{x,5 }\"", u"/* c */"},
      {"alignment and format", u"$\"{x,-8:N2 /* no */}\" /* c */", u"$\"{x,-8:N2 /* no */}\" ", u"/* c */"},
      {"a ':' in brackets is code", u"$\"{(c ? 1 : 2) /* c */}\"", u"$\"{(c ? 1 : 2) }\"", u"/* c */"},
      {"a quote ends a regular string in a format clause", u"$\"{x:a\" // c", u"$\"{x:a\" ", u"// c"},
      {"\"\" in a verbatim format clause", u"$@\"{x:\"\"q\"\" // no}\" // c", u"$@\"{x:\"\"q\"\" // no}\" ",
       u"// c"},
      {"quotes in a raw format clause", u"$$\"\"\"{{x:\"q\" // no}}\"\"\" // c",
       u"$$\"\"\"{{x:\"q\" // no}}\"\"\" ", u"// c"},
  };
  for (const Case& c : cases) Expect("cs", c);
}

TEST(CSharp, VerbatimAndRawInterpolatedStrings) {
  const Case cases[] = {
      {"$@: a line comment in a hole", u"$@\"{x // c\n}\"\" // no\" // d", u"$@\"{x \n}\"\" // no\" ",
       u"// c\n// d"},
      {"@$ over lines", u"@$\"a\n// no {x /* c */}\" // d", u"@$\"a\n// no {x }\" ", u"\n/* c */// d"},
      {"a verbatim string takes no escapes", u"@\"C:\\\" // c", u"@\"C:\\\" ", u"// c"},
      {"a raw string", u"\"\"\"a \"\" // no\"\"\" // c", u"\"\"\"a \"\" // no\"\"\" ", u"// c"},
      {"one brace is text with $$", u"$$\"\"\"{x /* no */}{{y /* c */}}\"\"\"",
       u"$$\"\"\"{x /* no */}{{y }}\"\"\"", u"/* c */"},
      {"three braces with $$: one of text and a hole", u"$$\"\"\"{{{x /* c */}}}\"\"\"",
       u"$$\"\"\"{{{x }}}\"\"\"", u"/* c */"},
      {"one $: one brace opens a hole", u"$\"\"\"{x /* c */} \"q\" \"\"\"", u"$\"\"\"{x } \"q\" \"\"\"",
       u"/* c */"},
      {"more quotes close a longer opener", u"$\"\"\"\"{x} \"\"\" // no\"\"\"\" // c",
       u"$\"\"\"\"{x} \"\"\" // no\"\"\"\" ", u"// c"},
      {"multi-line, a line comment in a hole", u"$$\"\"\"\n  {{x // c\n  }} // no\n  \"\"\";",
       u"$$\"\"\"\n  {{x \n  }} // no\n  \"\"\";", u"\n// c\n\n"},
      {"unclosed raw string", u"$$\"\"\"{{x}} // no", u"$$\"\"\"{{x}} // no", u""},
      {"unclosed hole", u"$\"{x /* c */", u"$\"{x ", u"/* c */"},
  };
  for (const Case& c : cases) Expect("cs", c);
}

TEST(CSharp, CharactersDirectivesAndDocComments) {
  const Case cases[] = {
      {"character literals", u"'\"' '\\'' '/' /* c */", u"'\"' '\\'' '/' ", u"/* c */"},
      {"a doc comment is a line comment", u"/// <summary>x</summary>\nclass A {}", u"\nclass A {}",
       u"/// <summary>x</summary>\n"},
      {"a region's message is kept", u"#region a // b\r\n// c\r\n#endregion // d", u"#region a // b\r\n\r\n#endregion // d",
       u"\r\n// c\r\n"},
      {"an indented directive", u"  #region /* a\n/* c */", u"  #region /* a\n", u"\n/* c */"},
      {"an end of region's message", u"#endregion /* a\nclass B {} // c", u"#endregion /* a\nclass B {} ",
       u"\n// c"},
      {"#error and #warning messages", u"#error don't // x\n#warning /* y\nz; // c",
       u"#error don't // x\n#warning /* y\nz; ", u"\n\n// c"},
      {"a comment after other directives", u"#if DEBUG // c\n#pragma warning disable CS0168 // d\n#endif",
       u"#if DEBUG \n#pragma warning disable CS0168 \n#endif", u"// c\n// d\n"},
      {"a '#' that does not start its line", u"x #region // c", u"x #region ", u"// c"},
      {"a verbatim identifier", u"@class /* c */ @\"s\"", u"@class  @\"s\"", u"/* c */"},
  };
  for (const Case& c : cases) Expect("cs", c);
}

// A '#' in an f-string's text or format spec is text. Inside a field the scan reads Python, so a
// `#` there starts a comment that ends at the line break. The field then carries even a one-quote
// f-string over that break. `\N{...}` is a named character whose braces open no field, but in a
// raw f-string or after `\` the brace opens one.
TEST(Python, FieldsHoldCode) {
  const Case cases[] = {
      {"a string of the same quote in a field", u"f\"{d[\"k\"]} # no\" # c", u"f\"{d[\"k\"]} # no\" ", u"# c"},
      {"nested f-strings", u"f\"{f\"{f\"{f\"{x}\"}\"}\"}\" # c", u"f\"{f\"{f\"{f\"{x}\"}\"}\"}\" ", u"# c"},
      {"doubled braces are text", u"f\"{{#}} {{x}}\" # c", u"f\"{{#}} {{x}}\" ", u"# c"},
      {"a brace, then a field", u"f\"{{{'#'}}}\" # c", u"f\"{{{'#'}}}\" ", u"# c"},
      {"a format spec with a field", u"f\"{x:{w}} # no\" # c", u"f\"{x:{w}} # no\" ", u"# c"},
      {"'#' in a format spec", u"f\"{x:#x}\" # c", u"f\"{x:#x}\" ", u"# c"},
      {"a string in a spec's field", u"f'{x:{\"#\"}>{w}}' # c", u"f'{x:{\"#\"}>{w}}' ", u"# c"},
      {"conversion and =", u"f\"{x!r:>{w}} {x=}\" # c", u"f\"{x!r:>{w}} {x=}\" ", u"# c"},
      {"a ':' in brackets is code", u"f\"{d[1:2]} {(lambda y: y)(x)} # no\" # c",
       u"f\"{d[1:2]} {(lambda y: y)(x)} # no\" ", u"# c"},
      {"a dict in a field", u"f\"{ {'a': 1}['a'] } # no\" # c", u"f\"{ {'a': 1}['a'] } # no\" ", u"# c"},
      {"a comment in a field of a triple-quoted f-string", u"f\"\"\"{\n  x # c\n} # no\"\"\"",
       u"f\"\"\"{\n  x \n} # no\"\"\"", u"\n# c\n"},
      {"a comment in a field over lines, one quote", u"f\"{x # c\r\n}\" # d", u"f\"{x \r\n}\" ", u"# c\r\n# d"},
      {"unclosed, the f-string ends at the line break", u"f\"{x} abc\n# c", u"f\"{x} abc\n", u"\n# c"},
      {"a named character", u"f\"\\N{NUMBER SIGN} {x}\" # c", u"f\"\\N{NUMBER SIGN} {x}\" ", u"# c"},
      {"no named character in a raw f-string", u"rf\"\\N{x # c\n}\"", u"rf\"\\N{x \n}\"", u"# c\n"},
      {"a backslash before a brace", u"f\"\\{x # c\n}\"", u"f\"\\{x \n}\"", u"# c\n"},
      {"an escaped quote", u"f\"\\\"{x}\\\" # no\" # c", u"f\"\\\"{x}\\\" # no\" ", u"# c"},
  };
  for (const Case& c : cases) Expect("python", c);
}

// The cases expect f or t in either letter case, alone or beside r, to make the braces fields. b,
// r and their mixes without f, unknown pairs like bf or uf, and a name such as `xf` before the
// quote leave `{` as plain text. A backslash keeps a raw string's quote from closing it and
// carries a plain string over a line break, which would otherwise end it.
TEST(Python, Prefixes) {
  const Case cases[] = {
      {"F, rf, fR, Rf, FR", u"F'{x}#' + rf\"\\{x}#\" + fR'{x}#' + Rf\"#\" + FR'#' # c",
       u"F'{x}#' + rf\"\\{x}#\" + fR'{x}#' + Rf\"#\" + FR'#' ", u"# c"},
      {"a template string", u"t\"{x # c\n}\" + Tr'{y}#' # d", u"t\"{x \n}\" + Tr'{y}#' ", u"# c\n# d"},
      {"bytes and raw strings are no f-strings", u"rb\"{\" + b'{' + Br\"{\" # c", u"rb\"{\" + b'{' + Br\"{\" ",
       u"# c"},
      {"a raw string's backslash still escapes its quote", u"r'\\'#' # c", u"r'\\'#' ", u"# c"},
      {"a name before the quote makes no prefix", u"xf\"{\" # c", u"xf\"{\" ", u"# c"},
      {"nor a prefix that Python does not know", u"bf\"{\" + ff\"{\" + uf\"{\" # c", u"bf\"{\" + ff\"{\" + uf\"{\" ",
       u"# c"},
      {"triple quotes", u"f'''{x}\n'#'\n''' # c", u"f'''{x}\n'#'\n''' ", u"\n\n# c"},
      {"plain strings end at the line break", u"'abc\n# c", u"'abc\n", u"\n# c"},
      {"a backslash carries a string over", u"'a\\\n#' # c", u"'a\\\n#' ", u"\n# c"},
  };
  for (const Case& c : cases) Expect("python", c);
}

}  // namespace
}  // namespace kelvorat
