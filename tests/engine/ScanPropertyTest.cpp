// The fast scan against the step-by-step scan on random texts built from
// delimiter fragments: with the ten commands' tables, and with random tables
// built from the row constructors. Every run uses the same seed, so a failure
// comes back the same way; KELVORAT_PROPERTY_SEED picks another seed, to look
// further. A failure prints the seed, the case and the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/Catalogue.h"
#include "engine/LanguageRegistry.h"
#include "tests/engine/ScanChecks.h"

namespace kelvorat {
namespace {

using testing::CheckCommentEvents;
using testing::CheckScan;
using testing::CommentCollector;
using testing::CommentsOf;
using testing::ScanEvent;
using testing::Show;
using testing::ShowEvents;

// SplitMix64: the same numbers on every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

std::uint64_t Seed() {
  if (const char* s = std::getenv("KELVORAT_PROPERTY_SEED")) return std::strtoull(s, nullptr, 0);
  return 0x4B656C766F726174ull;
}

const WideView kFragments[] = {
    u"/",  u"*",  u"/*",   u"*/",  u"//", u"\"", u"\\", u"'",      u"@",      u"{",
    u"{$", u"}",  u"(*",   u"*)",  u"<!--", u"-->", u"<", u"!",    u"-",      u"rem",
    u"REM", u"Rem", u"r",  u"e",   u"m",  u"x",  u" ",  u"_",      u"\r",     u"\n",
    u"\r\n", u"\u3000", u"\u00A0", u"\u00E9", u"\U0001F600", u"@\"", u"'\"'", u"\\\"",
    // Raw strings, triple quotes, verbatim strings, directives, HTML elements,
    // splices, and characters that join into tokens.
    u"R\"", u"R\"(", u"R\"x(", u")x\"", u")\"", u"u8", u"L", u"(", u")", u"\"\"\"", u"$@\"", u"@$\"",
    u"$", u"(*$", u"<script", u"</script", u"<STYLE>", u"</style ", u"<title/", u"</title>", u"<textarea",
    u">", u"\\\n", u"\\ \r\n", u"+", u".", u"1", u":", u"=", u"1'000", u"0x1'F", u"u8'", u"don't",
    // Python and TOML strings and comments, XML sections and entities.
    u"#", u"'''", u"<![CDATA[", u"]]>", u"<?", u"?>", u"<!ENTITY", u"<!--#-->",
};

// Fragments appended until the text holds at least a random length of up to
// maxUnits code units.
WideText RandomText(Random& random, std::span<const WideView> fragments, std::size_t maxUnits) {
  const std::size_t target = random.Below(maxUnits + 1);
  WideText text;
  while (text.size() < target) text += fragments[random.Below(fragments.size())];
  return text;
}

// The CR and LF code units of a text, in order.
WideText LineBreaks(WideView text) {
  WideText breaks;
  for (const char16_t u : text) {
    if (u == u'\r' || u == u'\n') breaks += u;
  }
  return breaks;
}

// Stops a test after a few reported failures: one fault tends to show in
// many cases.
constexpr int kMaxReports = 5;

TEST(ScanProperty, LanguageTablesAgreeWithThePlainScan) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  // The plug-in's commands, and the tool's table of every language.
  struct Prepared {
    const CatalogueCommand* command;  // null: a language's table in the tool
    ScanKind scan;
    TBraceTable table;
  };
  std::vector<Prepared> commands;
  for (const CatalogueCommand& c : Catalogue()) {
    commands.push_back({&c, c.Scan, c.Table()});
  }
  for (const Language l : Languages()) {
    for (const ScanKind k : {ScanKind::Delete, ScanKind::Extract}) commands.push_back({nullptr, k, LanguageTable(l, k)});
  }
  int reports = 0;
  constexpr int kCases = 2000;
  for (int i = 0; i < kCases && reports < kMaxReports; ++i) {
    const WideText text = RandomText(random, kFragments, 200);
    for (const Prepared& p : commands) {
      WideText viaTable;
      std::string problem = CheckScan(p.scan, text, p.table, true, &viaTable);
      if (problem.empty() && p.command != nullptr) {
        const WideText viaCommand = p.command->Run(text);
        WideText into(u"stale");
        p.command->RunInto(text, into);
        if (viaCommand != viaTable || into != viaTable) {
          problem = "the command gives " + Show(viaCommand) + " and " + Show(into) +
                    " but its table gives " + Show(viaTable);
        }
      }
      // Extraction keeps every line break of the input, and nothing else of
      // what it does not extract, so each comment stays on its line.
      if (problem.empty() && p.scan == ScanKind::Extract && LineBreaks(viaTable) != LineBreaks(text)) {
        problem = "the output's line breaks " + Show(LineBreaks(viaTable)) + " are not the input's " +
                  Show(LineBreaks(text)) + " (output " + Show(viaTable) + ")";
      }
      if (!problem.empty()) {
        ADD_FAILURE() << "seed " << seed << ", case " << i << ", "
                      << (p.command != nullptr ? std::string(p.command->Name) : "a language's table in the tool")
                      << " on " << Show(text) << ": " << problem;
        ++reports;
      }
    }
  }
}

// Code units for random delimiters: letters in both cases (one beyond ASCII;
// none of the ASCII ones has a case form beyond ASCII), punctuation that the
// tables use, line breaks, a backslash, a surrogate half.
const WideView kUnits[] = {u"a", u"A", u"b",  u"r", u"R", u"\u00E9", u"\u00C9", u"/",      u"*",
                           u"\"", u"'", u"\\", u"{", u"}", u"\r",     u"\n",     u" ",      u"_",
                           u"(", u")", u"<",  u">", u"\t", u"u",     u"8",      u"\u3000", u"\xD83D"};

WideText RandomDelimiter(Random& random, std::size_t minUnits) {
  const std::size_t length = minUnits + random.Below(4 - minUnits);
  WideText d;
  for (std::size_t i = 0; i < length; ++i) d += kUnits[random.Below(std::size(kUnits))];
  return d;
}

// A random row from one of the row constructors. Openers are mostly
// non-empty; an empty opener is never found, an empty closer makes the
// region the opener alone.
BraceRow RandomRow(Random& random, std::vector<WideText>& storage) {
  storage.push_back(RandomDelimiter(random, random.OneIn(20) ? 0 : 1));
  const WideView opener = storage.back();
  storage.push_back(RandomDelimiter(random, random.OneIn(8) ? 0 : 1));
  const WideView closer = storage.back();
  switch (random.Below(15)) {
    case 0: return Protected(opener);
    case 1: return Protected(opener, closer);
    case 2: return ProtectedWithEscapes(opener, closer);
    case 3: return Comment(opener, closer);
    case 4: return LineComment(opener);
    case 5: return WordLineComment(opener);
    case 6: return ProtectedOnLine(opener, closer);
    case 7: return ProtectedWithEscapesOnLine(opener, closer);
    case 8: return RawString();
    case 9: return QuoteRun();
    case 10: return TextElement(opener, closer);
    case 11: return BlockComment(opener, closer);
    case 12: return SplicedLineComment(opener);
    case 13: return CharLiteral();
    default: return LineBreakRow();
  }
}

TEST(ScanProperty, RandomTablesAgreeWithThePlainScan) {
  const std::uint64_t seed = Seed();
  Random random(seed ^ 0x7461626C6573ull);  // numbers of their own, from the same seed
  int reports = 0;
  constexpr int kTables = 1500;
  constexpr int kTextsPerTable = 4;
  for (int i = 0; i < kTables && reports < kMaxReports; ++i) {
    // Storage reserved up front: the rows keep views into it.
    std::vector<WideText> storage;
    storage.reserve(16);
    std::vector<BraceRow> rows;
    const std::size_t rowCount = 1 + random.Below(6);
    for (std::size_t r = 0; r < rowCount; ++r) rows.push_back(RandomRow(random, storage));
    const TBraceTable table = MakeBraceTable(rows);
    // Delimiters made only of code units that have no letter-case form beyond
    // ASCII can be sought in UTF-8 bytes as they are.
    bool asciiInEveryCase = true;
    for (const WideText& d : storage) {
      for (const char16_t u : d) asciiInEveryCase = asciiInEveryCase && u < 0x80;
    }

    // Texts from the table's own delimiters and single code units.
    std::vector<WideView> fragments(std::begin(kUnits), std::end(kUnits));
    for (const WideView f : {u"R\"(", u")\"", u"\"\"\"", u"\\\n", u"1'0", u"0x", u".5", u"'"}) fragments.push_back(f);
    for (const WideText& d : storage) {
      if (!d.empty()) fragments.push_back(d);
    }
    for (int t = 0; t < kTextsPerTable; ++t) {
      const WideText text = RandomText(random, fragments, 120);
      for (ScanKind kind : {ScanKind::Delete, ScanKind::Extract}) {
        const std::string problem = CheckScan(kind, text, table, asciiInEveryCase);
        if (!problem.empty()) {
          ADD_FAILURE() << "seed " << seed << ", table " << i << ", text " << t << ", "
                        << (kind == ScanKind::Delete ? "deletion" : "extraction") << " of "
                        << Show(text) << " with rows" << testing::ShowTable(table) << "\n"
                        << problem;
          ++reports;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvorat

namespace kelvorat {
namespace {

using testing::EncodeUtf8;
using testing::ShowStretches;
using testing::Stretch;
using testing::StretchCollector;

// What a deletion may drop: the stretch [from, to) between two kept ones.
// YAML: a comment ('#' to the line's end), or, where a line must go whole
// (after a block scalar that keeps its line breaks), lines of nothing but
// blanks and comments.
bool YamlMayDrop(WideView text, std::size_t from, std::size_t to) {
  const auto isBreak = [&](std::size_t p) { return text[p] == u'\r' || text[p] == u'\n'; };
  const WideView gap = text.substr(from, to - from);
  const bool comment = gap[0] == u'#' && gap.find_first_of(u"\r\n") == WideView::npos;
  const bool lines = (from == 0 || isBreak(from - 1)) && (to == text.size() || isBreak(to - 1));
  return comment || lines;
}

// JavaScript and TypeScript: comments back to back; the first may be the
// rest of a block comment after the line terminator deletion keeps of it. A
// comment that the stretch cuts short ends before a line terminator.
bool ScriptMayDrop(WideView text, std::size_t from, std::size_t to) {
  const auto isBreak = [](char16_t u) { return u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029; };
  const auto cutAtBreak = [&](std::size_t p) {
    for (std::size_t k = p; k < to; ++k) {
      if (isBreak(text[k])) return false;
    }
    return to == text.size() || isBreak(text[to]);
  };
  const WideView all = text.substr(0, to);
  // Comments back to back from p to the stretch's end.
  const auto comments = [&](std::size_t p) {
    while (p < to) {
      const WideView rest = all.substr(p);
      if (rest.starts_with(u"/*")) {
        const std::size_t close = all.find(u"*/", p + 2);
        if (close == WideView::npos) return cutAtBreak(p);
        p = close + 2;
      } else if (rest.starts_with(u"//") || rest.starts_with(u"<!--") || rest.starts_with(u"-->")) {
        return cutAtBreak(p);
      } else {
        return false;
      }
    }
    return true;
  };
  if (comments(from)) return true;
  if (from == 0 || !isBreak(text[from - 1])) return false;
  const std::size_t close = all.find(u"*/", from);
  return close == WideView::npos ? to == text.size() : comments(close + 2);
}

const WideView kYamlFragments[] = {
    u"#", u" #", u"x#y", u"'", u"''", u"\"", u"\\\"", u"\\", u"|", u">", u"|-", u">+2", u"- ", u"? ",
    u": ", u":", u"[", u"]", u"{", u"}", u",", u"&a ", u"!t ", u"*a", u"---", u"...", u"a", u"it's",
    u" ", u"  ", u"\t", u"\n", u"\r\n", u"\r", u"\u00E9", u"\U0001F600",
};

// Pieces of scripts: every token that decides between a regular expression
// and a division, templates and their substitutions, JSX tags, HTML-like
// comments, the four line terminators and the blanks beyond ASCII.
const WideView kScriptFragments[] = {
    u"/",      u"//",     u"/*",      u"*/",     u"*",       u"`",      u"${",    u"}",       u"{",
    u"(",      u")",      u"[",       u"]",      u"'",       u"\"",     u"\\",    u"\\\n",    u"\n",
    u"\r\n",   u"\r",     u"\u2028",  u"\u2029", u"a",       u"x ",     u"1",     u".5",      u"=",
    u"=>",     u"+",      u"++",      u"--",     u"-->",     u"<!--",   u"<",     u">",       u"<a>",
    u"</a>",   u"/>",     u"<>",      u"</>",    u"<b c=\"", u"!",      u"?",     u"?.",      u":",
    u";",      u",",      u".",       u"return ", u"if(",    u"while (", u"typeof ", u"function ", u"class ",
    u"of ",    u"in ",    u" ",       u"\t",     u"#!",      u"#x",     u"$",     u"\u00E9",  u"\U0001F600",
    u"\u00A0", u"\u3000", u"\uFEFF",  u"<T,>(",  u"<T>(",    u"as ",    u"=/[/]/", u"x! /",    u"let ",
};

// Languages with a scan of their own: on random texts of their delimiters,
// the scan of code units and the scan of UTF-8 bytes keep the same
// stretches, in order and apart; deletion drops only what the language's
// MayDrop allows, with a space only between two kept stretches; extraction
// keeps every line break (with wideBreaks, U+2028 and U+2029 too) and
// nothing that deletion keeps but line breaks; with complementary, what
// deletion drops extraction keeps.
struct OwnScanCase {
  std::string_view key;
  std::span<const WideView> fragments;
  bool (*mayDrop)(WideView text, std::size_t from, std::size_t to);
  bool spaces;  // deletion may keep tokens apart with a space
  bool wideBreaks;
  bool complementary;
};

const OwnScanCase kOwnScanCases[] = {
    {"yaml", kYamlFragments, YamlMayDrop, false, false, false},
    {"js", kScriptFragments, ScriptMayDrop, true, true, true},
    {"ts", kScriptFragments, ScriptMayDrop, true, true, true},
};

bool IsBreakUnit(char16_t u, bool wide) {
  return u == u'\r' || u == u'\n' || (wide && (u == 0x2028 || u == 0x2029));
}

TEST(ScanProperty, OwnScansAgreeInBothWidthsAndKeepTheLines) {
  const std::uint64_t seed = Seed();
  for (const Language l : Languages()) {
    const OwnScan* own = l.Record().Scan;
    // C#'s, Python's and the shell's scans are checked below.
    if (own == nullptr || l.Key() == "cs" || l.Key() == "python" || l.Key() == "sh") continue;
    const OwnScanCase* c = nullptr;
    for (const OwnScanCase& k : kOwnScanCases) {
      if (k.key == l.Key()) c = &k;
    }
    if (c == nullptr) {
      ADD_FAILURE() << l.Key() << " has a scan of its own and no fragments here";
      continue;
    }
    Random random(seed);
    int reports = 0;
    for (int i = 0; i < 3000 && reports < kMaxReports; ++i) {
      const WideText text = RandomText(random, c->fragments, 160);
      std::string bytes;
      std::vector<std::size_t> offsets;
      ASSERT_TRUE(EncodeUtf8(text, bytes, offsets));
      std::vector<Stretch> kept[2];  // delete, extract
      std::vector<ScanEvent> comments[2];
      for (const ScanKind kind : {ScanKind::Delete, ScanKind::Extract}) {
        StretchCollector units;
        StretchCollector narrow;
        own->Units(kind, text, units);
        own->Bytes(kind, bytes, narrow);
        const std::vector<Stretch>& st = units.stretches;
        std::string problem;
        std::size_t last = 0;
        WideText breaks;
        for (std::size_t k = 0; k < st.size() && problem.empty(); ++k) {
          const Stretch& s = st[k];
          const bool narrowSame = k < narrow.stretches.size() && narrow.stretches[k].space == s.space &&
                                  (s.space || (narrow.stretches[k].begin == offsets[s.begin] &&
                                               narrow.stretches[k].end == offsets[s.end]));
          if (s.space) {
            if (!c->spaces || kind != ScanKind::Delete || k == 0 || k + 1 == st.size() || st[k + 1].space ||
                st[k + 1].begin == st[k - 1].end) {
              problem = "a space out of place: " + ShowStretches(st);
            }
          } else if (s.begin < last || s.end <= s.begin || s.end > text.size() || (k > 0 && s.begin == last)) {
            problem = "stretches out of order: " + ShowStretches(st);
          }
          if (problem.empty() && !narrowSame) {
            problem = "the UTF-8 scan keeps " + ShowStretches(narrow.stretches) + ", the code units " +
                      ShowStretches(st);
          }
          if (s.space) continue;
          last = s.end;
          for (std::size_t p = s.begin; p < s.end; ++p) {
            if (IsBreakUnit(text[p], c->wideBreaks)) breaks += text[p];
          }
        }
        if (problem.empty() && narrow.stretches.size() != st.size()) {
          problem = "the UTF-8 scan keeps " + ShowStretches(narrow.stretches);
        }
        if (problem.empty() && kind == ScanKind::Extract) {
          WideText all;
          for (const char16_t u : text) {
            if (IsBreakUnit(u, c->wideBreaks)) all += u;
          }
          if (breaks != all) problem = "line breaks " + Show(breaks) + " for " + Show(all);
        }
        if (problem.empty() && kind == ScanKind::Delete) {
          std::size_t from = 0;
          for (std::size_t k = 0; k <= st.size() && problem.empty(); ++k) {
            if (k < st.size() && st[k].space) continue;
            const std::size_t to = k < st.size() ? st[k].begin : text.size();
            if (from < to && !c->mayDrop(text, from, to)) {
              problem = "dropped " + Show(WideView(text).substr(from, to - from)) + ", which it may not";
            }
            if (k < st.size()) from = st[k].end;
          }
        }
        // Told of comments: the same stretches, comments in order, in both
        // widths, and the same comments for deletion and extraction.
        CommentCollector told;
        CommentCollector toldBytes;
        own->Units(kind, text, told);
        own->Bytes(kind, bytes, toldBytes);
        if (problem.empty()) problem = CheckCommentEvents(kind, text, told.events, st, false);
        if (problem.empty()) {
          std::vector<ScanEvent> mapped = told.events;
          for (ScanEvent& e : mapped) {
            if (e.kind != ScanEvent::Space) e = {e.kind, offsets[e.begin], offsets[e.end], e.shape};
          }
          if (mapped != toldBytes.events) {
            problem = "told of comments, the UTF-8 scan sends " + ShowEvents(toldBytes.events) + ", the code units " +
                      ShowEvents(told.events);
          }
        }
        comments[kind == ScanKind::Delete ? 0 : 1] = CommentsOf(told.events);
        kept[kind == ScanKind::Delete ? 0 : 1] = st;
        if (!problem.empty()) {
          ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << l.Key()
                        << (kind == ScanKind::Delete ? " delete" : " extract") << " on " << Show(text) << ": "
                        << problem;
          ++reports;
        }
      }
      if (comments[0] != comments[1] && reports < kMaxReports) {
        ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << l.Key() << " on " << Show(text)
                      << ": deletion finds the comments " << ShowEvents(comments[0]) << ", extraction "
                      << ShowEvents(comments[1]);
        ++reports;
      }
      // Extraction keeps nothing that deletion keeps, but line breaks; and,
      // where complementary, everything that deletion drops.
      std::vector<int> keeps(text.size(), 0);  // bit 1: deletion, bit 2: extraction
      for (int which = 0; which < 2; ++which) {
        for (const Stretch& s : kept[which]) {
          for (std::size_t p = s.begin; p < s.end && !s.space; ++p) keeps[p] |= 1 << which;
        }
      }
      for (std::size_t p = 0; p < text.size() && reports < kMaxReports; ++p) {
        const bool lineBreak = IsBreakUnit(text[p], c->wideBreaks);
        if ((keeps[p] == 3 && !lineBreak) || (c->complementary && keeps[p] == 0)) {
          ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << l.Key() << " on " << Show(text)
                        << ": unit " << p << (keeps[p] == 3 ? " kept by both" : " kept by neither");
          ++reports;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvorat

namespace kelvorat {
namespace {

// C#'s, Python's and the shell's own scans on random texts of their strings
// of every kind, holes and fields (the shell's $( ), ${ }, $(( )), backquotes
// and here-documents), brackets and comments: both widths keep the same
// stretches, extraction keeps every line break and deletion drops comments
// alone (CheckOwnScan), and each stretch deletion drops is whole comments:
// block comments of C#, or a line comment without its line break (in the
// shell's backquotes, to the closing one).
TEST(ScanProperty, InterpolatingScansDropWholeCommentsAlone) {
  static const WideView csharp[] = {
      u"$\"", u"$@\"", u"@$\"", u"$$\"\"\"", u"$\"\"\"", u"\"\"\"", u"\"\"\"\"", u"\"", u"\"\"", u"@\"", u"@",
      u"$", u"{", u"}", u"{{", u"}}", u":", u",", u"(", u")", u"[", u"]", u"?", u"/*", u"*/", u"//", u"/", u"*",
      u"'", u"\\", u"#region ", u"#if ", u"#error ", u" #", u"x", u"1", u" ", u"\t", u"\n", u"\r\n", u"\r",
      u"\u00E9", u"\U0001F600", u"\u00A0",
  };
  static const WideView python[] = {
      u"f\"", u"f'", u"rf\"", u"F'''", u"fR\"\"\"", u"t'", u"b\"", u"xf\"", u"u'", u"\"", u"'", u"\"\"\"",
      u"'''", u"{", u"}", u"{{", u"}}", u":", u"!r", u"=", u"(", u")", u"[", u"]", u"#", u"\\", u"\\N{", u"N",
      u"x", u"1", u" ", u"\n", u"\r\n", u"\r", u"\u00E9", u"\U0001F600", u"\u00A0",
  };
  static const WideView shell[] = {
      u"#", u" #", u"x#y", u"'", u"\"", u"\\", u"$(", u")", u"(", u"((", u"))", u"${", u"}", u"$((", u"`", u"\\`",
      u"<<", u"<<-", u"<<'E'", u"<<\"E\"", u"E", u"\tE", u"<<<", u"case ", u" in ", u"esac", u";;", u";", u"&",
      u"|", u"$'", u"$\"", u"$#", u"#!", u"=(", u"<(", u"\\\n", u"\\\r\n", u"x", u" ", u"\t", u"\n", u"\r\n",
      u"\r", u"\u00E9", u"\U0001F600",
  };
  struct Subject {
    std::string_view key;
    std::span<const WideView> fragments;
  };
  const Subject subjects[] = {{"cs", csharp}, {"python", python}, {"sh", shell}};
  const std::uint64_t seed = Seed();
  Random random(seed);
  int reports = 0;
  for (const Subject& subject : subjects) {
    const Language l = LanguageNamed(subject.key);
    ASSERT_NE(l.Record().Scan, nullptr) << subject.key;
    for (int i = 0; i < 3000 && reports < kMaxReports; ++i) {
      const WideText text = RandomText(random, subject.fragments, 160);
      std::string problem = testing::CheckOwnScan(*l.Record().Scan, text, true);
      if (problem.empty()) {
        testing::StretchCollector kept;
        l.Record().Scan->Units(ScanKind::Delete, text, kept);
        std::size_t from = 0;
        for (std::size_t k = 0; k <= kept.stretches.size() && problem.empty(); ++k) {
          if (k < kept.stretches.size() && kept.stretches[k].space) continue;
          const std::size_t to = k < kept.stretches.size() ? kept.stretches[k].begin : text.size();
          if (from < to) {
            const WideView gap = WideView(text).substr(from, to - from);
            // Comments side by side: block comments, each to its first
            // closer (or the text's end), then maybe one line comment.
            bool comment = true;
            for (WideView rest = gap; comment && !rest.empty();) {
              const std::size_t closer = rest.find(u"*/", 2);
              if (subject.key == "cs" && rest.starts_with(u"/*") && closer != WideView::npos) {
                rest.remove_prefix(closer + 2);
              } else if (subject.key == "cs" && rest.starts_with(u"/*")) {
                comment = to == text.size();
                rest = {};
              } else {
                const bool line = rest.starts_with(subject.key == "cs" ? u"//" : u"#");
                comment = line && rest.find_first_of(u"\r\n") == WideView::npos;
                rest = {};
              }
            }
            if (!comment) problem = "dropped " + Show(gap) + ", which is not comments alone";
          }
          if (k < kept.stretches.size()) from = kept.stretches[k].end;
        }
      }
      if (!problem.empty()) {
        ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << subject.key << " on " << Show(text) << ": "
                      << problem;
        ++reports;
      }
    }
  }
}

}  // namespace
}  // namespace kelvorat
