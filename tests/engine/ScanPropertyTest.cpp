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

// YAML's own scan: on random texts of its
// delimiters, the scan of code units and the scan of UTF-8 bytes keep the
// same stretches, in order and apart. Deletion drops comments ('#' to the
// line's end) and, where a line must go whole (after a block scalar that
// keeps its line breaks), lines of nothing but blanks and comments;
// extraction keeps every line break, and nothing that deletion keeps.
TEST(ScanProperty, OwnScansAgreeInBothWidthsAndKeepTheLines) {
  static const WideView fragments[] = {
      u"#", u" #", u"x#y", u"'", u"''", u"\"", u"\\\"", u"\\", u"|", u">", u"|-", u">+2", u"- ", u"? ",
      u": ", u":", u"[", u"]", u"{", u"}", u",", u"&a ", u"!t ", u"*a", u"---", u"...", u"a", u"it's",
      u" ", u"  ", u"\t", u"\n", u"\r\n", u"\r", u"\u00E9", u"\U0001F600",
  };
  const std::uint64_t seed = Seed();
  Random random(seed);
  int reports = 0;
  for (int i = 0; i < 3000 && reports < kMaxReports; ++i) {
    const WideText text = RandomText(random, fragments, 160);
    std::string bytes;
    std::vector<std::size_t> offsets;
    ASSERT_TRUE(EncodeUtf8(text, bytes, offsets));
    for (const Language l : Languages()) {
      const OwnScan* own = l.Record().Scan;
      if (own == nullptr || l.Key() != "yaml") continue;
      std::vector<Stretch> kept[2];  // delete, extract
      std::vector<ScanEvent> comments[2];
      for (const ScanKind kind : {ScanKind::Delete, ScanKind::Extract}) {
        StretchCollector units;
        StretchCollector narrow;
        own->Units(kind, text, units);
        own->Bytes(kind, bytes, narrow);
        std::string problem;
        std::size_t last = 0;
        WideText out;
        for (std::size_t k = 0; k < units.stretches.size() && problem.empty(); ++k) {
          const Stretch& s = units.stretches[k];
          if (s.space || s.begin < last || s.end <= s.begin || s.end > text.size()) {
            problem = "stretches out of order: " + ShowStretches(units.stretches);
          } else if (k >= narrow.stretches.size() || narrow.stretches[k].begin != offsets[s.begin] ||
                     narrow.stretches[k].end != offsets[s.end]) {
            problem = "the UTF-8 scan keeps " + ShowStretches(narrow.stretches) + ", the code units " +
                      ShowStretches(units.stretches);
          }
          last = s.end;
          out += WideView(text).substr(s.begin, s.end - s.begin);
        }
        if (problem.empty() && narrow.stretches.size() != units.stretches.size()) {
          problem = "the UTF-8 scan keeps " + ShowStretches(narrow.stretches);
        }
        if (problem.empty() && kind == ScanKind::Extract && LineBreaks(out) != LineBreaks(text)) {
          problem = "line breaks " + Show(LineBreaks(out)) + " for " + Show(LineBreaks(text));
        }
        if (problem.empty() && kind == ScanKind::Delete) {
          // Each stretch deletion drops: a comment, or whole lines of blanks and comments.
          const auto isBreak = [&](std::size_t p) { return text[p] == u'\r' || text[p] == u'\n'; };
          std::size_t from = 0;
          for (std::size_t k = 0; k <= units.stretches.size() && problem.empty(); ++k) {
            const std::size_t to = k < units.stretches.size() ? units.stretches[k].begin : text.size();
            if (from < to) {
              const WideView gap = WideView(text).substr(from, to - from);
              const bool comment = gap[0] == u'#' && gap.find_first_of(u"\r\n") == WideView::npos;
              const bool lines = (from == 0 || isBreak(from - 1)) && (to == text.size() || isBreak(to - 1));
              if (!comment && !lines) problem = "dropped " + Show(gap) + ", neither a comment nor whole lines";
            }
            if (k < units.stretches.size()) from = units.stretches[k].end;
          }
        }
        // Told of comments: the same stretches, comments in order, in both
        // widths, and the same comments for deletion and extraction.
        CommentCollector told;
        CommentCollector toldBytes;
        own->Units(kind, text, told);
        own->Bytes(kind, bytes, toldBytes);
        if (problem.empty()) problem = CheckCommentEvents(kind, text, told.events, units.stretches, false);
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
        kept[kind == ScanKind::Delete ? 0 : 1] = units.stretches;
        if (!problem.empty()) {
          ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << l.Key()
                        << (kind == ScanKind::Delete ? " delete" : " extract") << " on " << Show(text) << ": "
                        << problem;
          ++reports;
        }
      }
      if (comments[0] != comments[1]) {
        ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << l.Key() << " on " << Show(text)
                      << ": deletion finds the comments " << ShowEvents(comments[0]) << ", extraction "
                      << ShowEvents(comments[1]);
        ++reports;
      }
      // Extraction keeps nothing that deletion keeps, but line breaks.
      std::vector<bool> deletionKeeps(text.size(), false);
      for (const Stretch& s : kept[0]) {
        for (std::size_t p = s.begin; p < s.end && p < text.size(); ++p) deletionKeeps[p] = true;
      }
      for (const Stretch& s : kept[1]) {
        for (std::size_t p = s.begin; p < s.end && p < text.size(); ++p) {
          if (deletionKeeps[p] && text[p] != u'\r' && text[p] != u'\n') {
            ADD_FAILURE() << "seed " << seed << ", case " << i << ", " << l.Key() << " on " << Show(text)
                          << ": extraction and deletion both keep unit " << p;
            ++reports;
            p = s.end;
          }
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
