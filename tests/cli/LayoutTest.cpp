// The options that keep comments and lay out what deletion leaves (--keep,
// --keep-matching, --tidy, --keep-lines) and comments as data (extract
// --format json and tsv), through the real binary.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/cli/Support.h"

namespace kelvorat::testing {
namespace {

// Table-driven checks of the delete layout options and the extract output formats, all run through
// the real binary. RunCases writes each Case's input to a fresh directory and runs command, then
// the options, then the file name. It expects status 0 and standard output equal to output, byte
// for byte. A seeded random test checks --keep-lines line counts and compares --tidy with plain
// deletion. Further tests cover the TSV header across files, -o and standard input, and a table of
// usage errors checked by UsageErrorFailures.
struct Case {
  const char* name;
  const char* file;
  std::string input;
  std::vector<std::string> options;
  std::string output;
};

// Each case gets its own TempDir and SCOPED_TRACE(c.name), so a failure names its case. The file
// is given by relative name because RunKelvorat runs in dir.Path().
void RunCases(const std::vector<Case>& cases, const char* command) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / c.file, c.input);
    std::vector<std::string> args = {command};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.file);
    const RunResult r = RunKelvorat(dir.Path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ShowBytes(r.out), ShowBytes(c.output));
  }
}

TEST(Keep, KeepsTheKindsAsked) {
  const std::string header = "// Copyright 2024 A\n// SPDX-License-Identifier: MIT\n";
  const std::vector<Case> cases = {
      {"LicenseHeaderOfLineComments", "a.c", header + "int a; // b\n", {"--keep", "license"}, header + "int a; \n"},
      {"NoLicenseInTheFirstComment", "a.c", "// hello\nint a;\n// Copyright\n", {"--keep", "license"}, "\nint a;\n\n"},
      {"BlankLineEndsTheHeader", "a.c", "// Licensed MIT\n\n// Copyright\nx;\n", {"--keep", "license"},
       "// Licensed MIT\n\n\nx;\n"},
      {"BangAndLicenseTags", "a.js.c", "/*! keep */ a; /* @license x */ b; /* no */ c;", {"--keep", "license"},
       "/*! keep */ a; /* @license x */ b;  c;"},
      {"Shebang", "a.py", "#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\nx = 1  # noqa: E501\ny = 2  # no\n",
       {"--keep", "directives"}, "#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\nx = 1  # noqa: E501\ny = 2  \n"},
      {"ClangDirectives", "a.cpp", "int a;  // NOLINT\n// clang-format off\nint b; // plain\n",
       {"--keep", "directives"}, "int a;  // NOLINT\n// clang-format off\nint b; \n"},
      {"HtmlConditionalComment", "a.html", "<!--[if IE]><p>x</p><![endif]--><!-- no -->", {"--keep", "directives"},
       "<!--[if IE]><p>x</p><![endif]-->"},
      {"DocComments", "a.java", "/** doc */ class A { /* no */ /**/ //// rule\n}", {"--keep", "doc"},
       "/** doc */ class A {   \n}"},
      {"TodoAsAWord", "a.c", "a; // TODO: x\nb; // TODOS\nc; /* FIXME */ d; // todo\n", {"--keep", "todo"},
       "a; // TODO: x\nb; \nc; /* FIXME */ d; \n"},
      {"TwoKinds", "a.c", "// TODO\n/** d */\n/* x */\n", {"--keep=todo,doc"}, "// TODO\n/** d */\n\n"},
      {"Matching", "a.c", "a; // keep me\nb; // not\n", {"--keep-matching", "^// keep"}, "a; // keep me\nb; \n"},
      {"KeptNextToDeleted", "a.c", "x/*a*//* TODO */y", {"--keep", "todo"}, "x/* TODO */y"},
      // JavaScript's deletion keeps the line break of a block comment; a kept
      // comment holds it already.
      {"JsBlockCommentKept", "a.js", "return /* TODO\n */ x; /* a\n */ y;", {"--keep", "todo"},
       "return /* TODO\n */ x; \n y;"},
      {"KeptInUtf16", "a.c", "\xFF\xFE" + Utf16Bytes(u"a; // TODO\nb; // no\n", false), {"--keep", "todo"},
       "\xFF\xFE" + Utf16Bytes(u"a; // TODO\nb; \n", false)},
      // After a block scalar that keeps its trailing line breaks, a comment
      // line goes whole, and comes back whole when kept.
      {"YamlWholeLines", "a.yaml", "k: |+\n  text\n\n# TODO\n# no\nn: 1\n", {"--keep", "todo"},
       "k: |+\n  text\n\n# TODO\nn: 1\n"},
  };
  RunCases(cases, "delete");
}

TEST(Tidy, RemovesWhatDeletionLeftAndNothingElse) {
  // --tidy drops a line only when removing its comments leaves it blank, and trims trailing blanks
  // only on lines that lost a comment. So "b;   \n" and the existing blank lines stay. Line breaks
  // keep their form (LF, CRLF or a lone CR), and text inside a Python string is never treated as a
  // comment.
  const std::vector<Case> cases = {
      {"CommentLinesGo", "a.c", "int a;\n// one\n   /* two */   \nint b;\n", {"--tidy"}, "int a;\nint b;\n"},
      {"TrailingBlanksOfCommentLines", "a.c", "a;   // x\nb;   \n", {"--tidy"}, "a;\nb;   \n"},
      {"BlankLinesStay", "a.c", "a;\n\n  \n// x\nb;\n", {"--tidy"}, "a;\n\n  \nb;\n"},
      {"CrLfKept", "a.c", "a; // x\r\n// y\r\nb;\r\n", {"--tidy"}, "a;\r\nb;\r\n"},
      {"LoneCr", "a.c", "a; // x\r// y\rb;", {"--tidy"}, "a;\rb;"},
      {"LastLineWithoutBreak", "a.c", "a;\n// x", {"--tidy"}, "a;\n"},
      {"BlockAcrossLines", "a.c", "a; /* x\ny */ b;\n/* z\n*/\nc;\n", {"--tidy"}, "a;  b;\nc;\n"},
      {"StringLinesUntouched", "a.py", "s = '''\n  # no  \n'''  # yes\n", {"--tidy"}, "s = '''\n  # no  \n'''\n"},
      {"WithKeep", "a.c", "// TODO x   \n// y\nz;\n", {"--tidy", "--keep", "todo"}, "// TODO x   \nz;\n"},
      // A line that the one before goes on into stays, and a blank after a
      // backslash stays, or the backslash would take the line break.
      {"ShellContinuedLine", "a.sh", "echo a \\\n# c\necho b\n", {"--tidy"}, "echo a \\\n\necho b\n"},
      {"ShellEscapedBlank", "a.sh", "echo x\\  # y\nz\n", {"--tidy"}, "echo x\\ \nz\n"},
      {"CSplice", "a.c", "#define A 1 \\\n// c\nint b; /* d */  \\  \n", {"--tidy"},
       "#define A 1 \\\n\nint b;   \\ \n"},
      {"Utf16", "a.c", "\xFF\xFE" + Utf16Bytes(u"a; // x\n// y\nb;\n", false), {"--tidy"},
       "\xFF\xFE" + Utf16Bytes(u"a;\nb;\n", false)},
  };
  RunCases(cases, "delete");
}

TEST(KeepLines, EveryLineKeepsItsNumber) {
  const std::vector<Case> cases = {
      {"BlockComment", "a.c", "x /* a\r\nb */ y\n", {"--keep-lines"}, "x \r\n y\n"},
      {"Directive", "a.c", "#define A 1 /* a\nb */ + 2\nint/* c\n*/x;\n", {"--keep-lines"},
       "#define A 1 \\\n + 2\nint\nx;\n"},
      {"DirectiveKeepsTokensApart", "a.c", "#define T int/*\n*/x\n", {"--keep-lines"}, "#define T int \\\nx\n"},
      {"SplicedDirective", "a.c", "#define A \\\n  1 /* a\n*/ + 2\n", {"--keep-lines"}, "#define A \\\n  1 \\\n + 2\n"},
      {"JsBlockCommentOnce", "a.js", "return /* a\r\n b\n */ x;", {"--keep-lines"}, "return \r\n\n x;"},
      {"NotADirectiveInCSharp", "a.cs", "#if X /* a\n*/\n#endif\n", {"--keep-lines"}, "#if X \n\n#endif\n"},
      {"HtmlBetweenTags", "a.html", "<p>\n<!-- a\nb -->\n</p>", {"--keep-lines"}, "<p>\n\n\n</p>"},
      {"HtmlInsideAWord", "a.html", "<p>a<!-- a\nb -->b</p>", {"--keep-lines"}, "<p>ab</p>"},
      {"Utf16Directive", "a.c", "\xFE\xFF" + Utf16Bytes(u"#if A /* x\n*/\n", true), {"--keep-lines"},
       "\xFE\xFF" + Utf16Bytes(u"#if A \\\n\n", true)},
  };
  RunCases(cases, "delete");
}

// On random C with comments everywhere, --keep-lines keeps the number of
// lines, and --tidy leaves every line that held no comment as it was.
TEST(KeepLines, RandomFilesKeepTheirLineCount) {
  // The pieces include multi-line comments with LF and with CRLF, a string holding comment-like
  // text, and a directive. "\n" is listed twice, so it is drawn more often.
  static const char* const kPieces[] = {"int a;", " ", "/* x */", "/* a\nb */", "/* a\r\nb\r\n*/", "// c",
                                        "\"/* s */\"", "#define X 1", "\n", "\r\n", "\n", "\t", "x"};
  // The fixed seed means every run draws the same 40 files of 60 pieces.
  std::mt19937 rng(11);
  TempDir dir;
  for (int file = 0; file < 40; ++file) {
    std::string text;
    for (int k = 0; k < 60; ++k) text += kPieces[rng() % std::size(kPieces)];
    WriteBytes(dir / "a.c", text);
    const RunResult lines = RunKelvorat(dir.Path(), {"delete", "--keep-lines", "a.c"});
    // Counts line breaks as LF, plus each CR not followed by LF. A CRLF counts once, through its
    // LF, so "a\r\nb\rc\n" gives 3.
    const auto breaks = [](const std::string& s) {
      std::size_t n = 0;
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
      }
      return n;
    };
    EXPECT_EQ(breaks(lines.out), breaks(text)) << ShowBytes(text) << "\n gave " << ShowBytes(lines.out);
    // Tidy only drops blank lines and trims blanks at line ends: with both
    // undone by the same normalisation, it is the plain deletion.
    const RunResult tidy = RunKelvorat(dir.Path(), {"delete", "--tidy", "a.c"});
    const RunResult plain = RunKelvorat(dir.Path(), {"delete", "a.c"});
    // Splits at each LF or CR, trims trailing spaces and tabs, and drops lines left empty. The
    // others are joined with '|', so "a;  \n\n b;\r\n" gives "a;| b;|".
    const auto normal = [](const std::string& s) {
      std::string out;
      std::string line;
      // The loop runs to i == s.size() so that a last line without a break is still flushed.
      for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\n' || s[i] == '\r') {
          while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
          if (!line.empty()) out += line + '|';
          line.clear();
        } else {
          line += s[i];
        }
      }
      return out;
    };
    EXPECT_EQ(normal(tidy.out), normal(plain.out)) << ShowBytes(text);
    // --tidy only removes text compared with plain deletion, so its output can never be longer.
    EXPECT_LE(tidy.out.size(), plain.out.size());
  }
}

TEST(Format, JsonAndTsvRecords) {
  const std::vector<Case> cases = {
      {"Json", "a.c", "int a; /* one\n two */ b; // c\n/** d */\n", {"--format", "json"},
       "{\"path\":\"a.c\",\"language\":\"c\",\"line\":1,\"column\":8,\"end_line\":2,\"end_column\":7,\"kind\":\"block\","
       "\"text\":\"/* one\\n two */\"}\n"
       "{\"path\":\"a.c\",\"language\":\"c\",\"line\":2,\"column\":12,\"end_line\":2,\"end_column\":15,\"kind\":\"line\","
       "\"text\":\"// c\"}\n"
       "{\"path\":\"a.c\",\"language\":\"c\",\"line\":3,\"column\":1,\"end_line\":3,\"end_column\":8,\"kind\":\"doc\","
       "\"text\":\"/** d */\"}\n"},
      // Columns count characters; CR LF is one line break; a BOM is no column.
      {"ColumnsInCharacters", "a.py", "\xEF\xBB\xBFs = '\xC3\xA9\xF0\x9F\x98\x80'  # \"q\"\r\n# \t\r\n",
       {"--format=json"},
       "{\"path\":\"a.py\",\"language\":\"python\",\"line\":1,\"column\":11,\"end_line\":1,\"end_column\":15,"
       "\"kind\":\"line\",\"text\":\"# \\\"q\\\"\"}\n"
       "{\"path\":\"a.py\",\"language\":\"python\",\"line\":2,\"column\":1,\"end_line\":2,\"end_column\":3,"
       "\"kind\":\"line\",\"text\":\"# \\t\"}\n"},
      {"Utf16AsUtf8", "a.c", "\xFF\xFE" + Utf16Bytes(u"x; // \u00E9\U0001F600\n", false), {"--format", "json"},
       "{\"path\":\"a.c\",\"language\":\"c\",\"line\":1,\"column\":4,\"end_line\":1,\"end_column\":8,\"kind\":\"line\","
       "\"text\":\"// \xC3\xA9\xF0\x9F\x98\x80\"}\n"},
      {"Cp932AsUtf8", "a.c", "/* \x83\x5C\x82\xA0 */", {"--format", "json", "--encoding", "cp932"},
       "{\"path\":\"a.c\",\"language\":\"c\",\"line\":1,\"column\":1,\"end_line\":1,\"end_column\":8,\"kind\":\"block\","
       "\"text\":\"/* \xE3\x82\xBD\xE3\x81\x82 */\"}\n"},
      {"Tsv", "a.c", "a; /* x\ty\\z\r\n*/\n", {"--format", "tsv"},
       "path\tlanguage\tline\tcolumn\tend_line\tend_column\tkind\ttext\n"
       "a.c\tc\t1\t4\t2\t2\tblock\t/* x\\ty\\\\z\\r\\n*/\n"},
  };
  RunCases(cases, "extract");
}

TEST(Format, TsvHeaderOnceForManyFilesAndInTheFileOfDashO) {
  TempDir dir;
  WriteBytes(dir / "src/a.c", "// a\n");
  WriteBytes(dir / "src/b.py", "# b\n");
  // Two files under -r still give a single header line.
  const RunResult r = RunKelvorat(dir.Path(), {"extract", "--format", "tsv", "-r", "src"});
  EXPECT_EQ(r.out,
            "path\tlanguage\tline\tcolumn\tend_line\tend_column\tkind\ttext\n"
            "src/a.c\tc\t1\t1\t1\t4\tline\t// a\n"
            "src/b.py\tpython\t1\t1\t1\t3\tline\t# b\n");
  const RunResult o = RunKelvorat(dir.Path(), {"extract", "--format", "tsv", "src/a.c", "-o", "out.tsv"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadBytes(dir / "out.tsv"),
            "path\tlanguage\tline\tcolumn\tend_line\tend_column\tkind\ttext\nsrc/a.c\tc\t1\t1\t1\t4\tline\t// a\n");
  // The third argument is the input text, and with no file named the record's path is "-".
  const RunResult in = RunKelvorat(dir.Path(), {"extract", "--format", "json", "--lang", "c"}, "x; /*y*/");
  EXPECT_EQ(in.out,
            "{\"path\":\"-\",\"language\":\"c\",\"line\":1,\"column\":4,\"end_line\":1,\"end_column\":8,"
            "\"kind\":\"block\",\"text\":\"/*y*/\"}\n");
}

TEST(LayoutOptions, UsageErrors) {
  // Each entry pairs arguments with the text expected in the message. Comparing the result with an
  // empty vector means any entry UsageErrorFailures returns appears in the failure output. a.c
  // exists, so only the options make these runs invalid.
  const std::vector<UsageErrorCase> cases = {
      {{"extract", "--tidy", "a.c"}, "go with delete"},
      {{"extract", "--keep", "todo", "a.c"}, "go with delete"},
      {{"delete", "--tidy", "--keep-lines", "a.c"}, "cannot go together"},
      {{"delete", "--keep", "todo,notes", "a.c"}, "unknown kind 'notes'"},
      {{"delete", "--keep-matching", "(", "a.c"}, "--keep-matching '('"},
      {{"delete", "--format", "json", "a.c"}, "--format goes with extract"},
      {{"extract", "--format", "xml", "a.c"}, "needs text, json or tsv"},
      {{"extract", "--format", "json", "-i", "a.c"}, "not with -i"},
  };
  TempDir dir;
  WriteBytes(dir / "a.c", "int a;\n");
  EXPECT_EQ(UsageErrorFailures(dir.Path(), cases), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvorat::testing
