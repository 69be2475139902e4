#include "engine/CommentScan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/PlainScan.h"
#include "engine/UnitTraits.h"
#include "engine/UnitSet.h"
#include "platform/CaseFold.h"

namespace kelvorat {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kMaxEntries = 64;

WideText Folded(WideView s) {
  WideText f(s);
  for (char16_t& u : f) u = platform::FoldCase(u);
  return f;
}

// Whether `pattern` (whose case-insensitive form is `folded`) stands at `at`.
template <class Unit>
bool MatchesAt(const Unit* text, std::size_t n, std::size_t at, const WideText& pattern,
               const WideText& folded) {
  const std::size_t m = pattern.size();
  if (m == 0 || m > n - at) return false;
  for (std::size_t k = 0; k < m; ++k) {
    const Unit u = text[at + k];
    if (u != pattern[k] && UnitTraits<Unit>::Fold(u) != folded[k]) return false;
  }
  return true;
}

// Whether `pattern` stands at `at`, ASCII letters in either case (HTML
// names: "<ſcript" is no script tag).
template <class Unit>
bool MatchesAtAscii(const Unit* text, std::size_t n, std::size_t at, const WideText& pattern) {
  const std::size_t m = pattern.size();
  if (m == 0 || m > n - at) return false;
  for (std::size_t k = 0; k < m; ++k) {
    Unit u = text[at + k];
    if (u >= u'A' && u <= u'Z') u = static_cast<Unit>(u + 0x20);
    char16_t w = pattern[k];
    if (w >= u'A' && w <= u'Z') w = static_cast<char16_t>(w + 0x20);
    if (u != w) return false;
  }
  return true;
}

// Every code unit that equals `unit` ignoring case.
template <class Unit, class Add>
void ForEachCaseVariant(char16_t unit, Add add) {
  char16_t variants[8];
  const std::size_t n = platform::CaseVariants(unit, variants, 8);
  for (std::size_t i = 0; i < n && i < 8; ++i) {
    if (sizeof(Unit) == 1 && variants[i] >= 0x80) continue;  // cannot stand in ASCII bytes
    add(static_cast<Unit>(variants[i]));
  }
}

// Whether every delimiter of the table, in every letter case, is ASCII, so
// that UTF-8 bytes can be scanned as they are.
bool Utf8Eligible(const TBraceTable& table) {
  auto ascii = [](WideView s) {
    for (char16_t u : s) {
      char16_t variants[8];
      const std::size_t n = platform::CaseVariants(u, variants, 8);
      for (std::size_t i = 0; i < n && i < 8; ++i) {
        if (variants[i] >= 0x80) return false;
      }
      if (n > 8) return false;
    }
    return true;
  };
  auto plain = [](WideView s) {
    return std::all_of(s.begin(), s.end(), [](char16_t u) { return u < 0x80; });
  };
  for (const TBraceInfo& e : table) {
    switch (e.Opener) {
      case OpenerKind::LineBreak:
      case OpenerKind::RawString:
      case OpenerKind::QuoteRun:
        break;
      case OpenerKind::Element:  // matched in ASCII letter case only
        if (!plain(e.StartBrace)) return false;
        break;
      case OpenerKind::CharQuote:  // matched as written
        if (!plain(e.StartBrace)) return false;
        break;
      case OpenerKind::Text:
      case OpenerKind::WholeWord:
        if (!ascii(e.StartBrace)) return false;
        break;
    }
    switch (e.Closer) {
      case CloserKind::RawString:
      case CloserKind::QuoteRun:
        break;
      case CloserKind::Element:
        if (!plain(e.EndBrace)) return false;
        break;
      default:
        if (!ascii(e.EndBrace)) return false;
    }
  }
  return true;
}

template <class Unit>
struct PlanEntry {
  const TBraceInfo* info;
  WideText foldedOpener;
  WideText foldedCloser;
  BasicUnitSet<Unit> closerStarts;  // where a closer search may stop
};

// A table prepared for scanning: which entries an opener candidate may belong
// to, by its first code unit.
template <class Unit>
class ScanPlan {
 public:
  explicit ScanPlan(const TBraceTable& table) {
    AddLineBreaks(lineBreaks_);
    const std::uint64_t anchored = AnchoredRows(table);
    entries_.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      const TBraceInfo& info = table[i];
      PlanEntry<Unit> e{&info, Folded(info.StartBrace), Folded(info.EndBrace), {}};
      const std::uint64_t bit = std::uint64_t{1} << i;
      if ((anchored & bit) != 0) {
        // Sought at its second unit, which other rows seek already, so that
        // the search looks for fewer units; the first one still finds the
        // row where another row's opener begins with it.
        AddAnchor(info.Opener == OpenerKind::RawString ? u'"' : info.StartBrace[1], bit);
        if (info.Opener == OpenerKind::RawString) {
          asciiMask_[u'R'] |= bit;  // as written: r"( is no raw string
        } else {
          ForEachCaseVariant<Unit>(info.StartBrace[0], [&](Unit u) { asciiMask_[u] |= bit; });
        }
      } else if (info.Opener == OpenerKind::LineBreak) {
        AddStart(u'\r', bit);
        AddStart(u'\n', bit);
      } else if (info.Opener == OpenerKind::RawString) {
        AddStart(u'R', bit);
      } else if (info.Opener == OpenerKind::QuoteRun) {
        AddStart(u'"', bit);
      } else if (info.Opener == OpenerKind::Element) {
        AddAsciiCases(info.StartBrace, [&](Unit u) { AddStart(u, bit); });
      } else if (info.Opener == OpenerKind::CharQuote) {
        if (!info.StartBrace.empty()) AddStart(static_cast<Unit>(info.StartBrace[0]), bit);
      } else if (!info.StartBrace.empty()) {
        ForEachCaseVariant<Unit>(info.StartBrace[0], [&](Unit u) { AddStart(u, bit); });
      }
      switch (info.Closer) {
        case CloserKind::None:
          break;
        case CloserKind::EndOfLine:
        case CloserKind::SplicedEndOfLine:
          AddLineBreaks(e.closerStarts);
          break;
        case CloserKind::RawString:
          e.closerStarts.Add(static_cast<Unit>(u')'));
          break;
        case CloserKind::QuoteRun:
          e.closerStarts.Add(static_cast<Unit>(u'"'));
          break;
        case CloserKind::TextWithEscapesOnLine:
          AddLineBreaks(e.closerStarts);
          [[fallthrough]];
        case CloserKind::TextWithEscapes:
          e.closerStarts.Add(static_cast<Unit>(u'\\'));
          AddFirstOf(info.EndBrace, e.closerStarts);
          break;
        case CloserKind::TextOnLine:
          AddLineBreaks(e.closerStarts);
          [[fallthrough]];
        case CloserKind::Text:
          AddFirstOf(info.EndBrace, e.closerStarts);
          break;
        case CloserKind::Element:
          AddAsciiCases(info.EndBrace, [&](Unit u) { e.closerStarts.Add(u); });
          break;
      }
      entries_.push_back(std::move(e));
    }
  }

  // False when the table's openers begin with more distinct code units than
  // the opener search holds; the step-by-step scan then does the work.
  bool Fits() const { return fits_; }
  const PlanEntry<Unit>& Entry(std::size_t i) const { return entries_[i]; }
  const BasicUnitSet<Unit>& OpenerStarts() const { return openerStarts_; }
  // CR and LF, which extraction keeps from protected regions.
  const BasicUnitSet<Unit>& LineBreaks() const { return lineBreaks_; }
  // The rows sought at their second unit, u: a match of one starts one
  // unit before u.
  std::uint64_t EntriesAnchoredAt(Unit u) const { return u < 128 ? anchorMask_[u] : 0; }

  std::uint64_t EntriesStartingWith(Unit u) const {
    if (u < 128) return asciiMask_[u];
    for (const auto& [unit, mask] : otherMasks_) {
      if (unit == u) return mask;
    }
    return 0;
  }

 private:
  // The rows to seek at their second unit: a raw string (at its quote, not
  // at the R that many identifiers hold), and a text opener whose first unit
  // no other row's opener begins with and whose second unit, ASCII in every
  // letter case, another row's opener begins with. Only ASCII units anchor.
  static std::uint64_t AnchoredRows(const TBraceTable& table) {
    auto firstUnits = [](const TBraceInfo& row, auto add) {
      switch (row.Opener) {
        case OpenerKind::LineBreak: add(u'\r'); add(u'\n'); return;
        case OpenerKind::RawString: add(u'R'); return;
        case OpenerKind::QuoteRun: add(u'"'); return;
        case OpenerKind::CharQuote:
          if (!row.StartBrace.empty()) add(row.StartBrace[0]);
          return;
        case OpenerKind::Element:
          if (!row.StartBrace.empty()) {
            const char16_t u = row.StartBrace[0];
            add(u);
            if (u >= u'a' && u <= u'z') add(static_cast<char16_t>(u - 0x20));
            if (u >= u'A' && u <= u'Z') add(static_cast<char16_t>(u + 0x20));
          }
          return;
        case OpenerKind::Text:
        case OpenerKind::WholeWord:
          if (!row.StartBrace.empty()) ForEachCaseVariant<char16_t>(row.StartBrace[0], add);
          return;
      }
    };
    auto candidate = [](const TBraceInfo& row) {
      return row.Opener == OpenerKind::RawString || (row.Opener == OpenerKind::Text && row.StartBrace.size() >= 2);
    };
    // How many rows begin with each ASCII unit; then which units the rows
    // that cannot be anchored begin with, which the search seeks anyway.
    int rows[128] = {};
    for (const TBraceInfo& row : table) {
      firstUnits(row, [&](char16_t u) {
        if (u < 128) ++rows[u];
      });
    }
    auto alone = [&](const TBraceInfo& row) {
      bool only = true;
      firstUnits(row, [&](char16_t u) { only = only && u < 128 && rows[u] == 1; });
      return only;
    };
    bool fixed[128] = {};
    for (const TBraceInfo& row : table) {
      if (candidate(row) && alone(row)) continue;
      firstUnits(row, [&](char16_t u) {
        if (u < 128) fixed[u] = true;
      });
    }
    std::uint64_t anchored = 0;
    for (std::size_t i = 0; i < table.size() && i < 64; ++i) {
      const TBraceInfo& row = table[i];
      if (!candidate(row) || !alone(row)) continue;
      bool sought = true;
      if (row.Opener == OpenerKind::RawString) {
        sought = fixed[u'"'];
      } else {
        ForEachCaseVariant<char16_t>(row.StartBrace[1], [&](char16_t u) { sought = sought && u < 128 && fixed[u]; });
      }
      if (sought) anchored |= std::uint64_t{1} << i;
    }
    return anchored;
  }

  void AddAnchor(char16_t unit, std::uint64_t bit) {
    ForEachCaseVariant<Unit>(unit, [&](Unit u) { anchorMask_[u] |= bit; });
  }

  static void AddLineBreaks(BasicUnitSet<Unit>& set) {
    set.Add(static_cast<Unit>(u'\r'));
    set.Add(static_cast<Unit>(u'\n'));
  }
  // The first code unit of an HTML name, in either ASCII letter case.
  template <class Add>
  static void AddAsciiCases(const WideText& delimiter, Add add) {
    if (delimiter.empty()) return;
    const char16_t u = delimiter[0];
    add(static_cast<Unit>(u));
    if (u >= u'a' && u <= u'z') add(static_cast<Unit>(u - 0x20));
    if (u >= u'A' && u <= u'Z') add(static_cast<Unit>(u + 0x20));
  }
  static void AddFirstOf(const WideText& delimiter, BasicUnitSet<Unit>& set) {
    if (!delimiter.empty()) ForEachCaseVariant<Unit>(delimiter[0], [&](Unit u) { set.Add(u); });
  }

  void AddStart(Unit u, std::uint64_t bit) {
    if (!openerStarts_.TryAdd(u)) {
      fits_ = false;
      return;
    }
    if (u < 128) {
      asciiMask_[u] |= bit;
      return;
    }
    for (auto& [unit, mask] : otherMasks_) {
      if (unit == u) {
        mask |= bit;
        return;
      }
    }
    otherMasks_.emplace_back(u, bit);
  }

  std::vector<PlanEntry<Unit>> entries_;
  bool fits_ = true;
  BasicUnitSet<Unit> openerStarts_;
  std::uint64_t asciiMask_[128] = {};
  std::uint64_t anchorMask_[128] = {};
  BasicUnitSet<Unit> lineBreaks_;
  std::vector<std::pair<Unit, std::uint64_t>> otherMasks_;
};

struct Match {
  std::size_t pos = kNone;
  std::size_t length = 0;
  std::size_t entry = 0;
  // What the closer depends on: a raw string's delimiter (where it starts and
  // its length), or the length of a run of double quotes.
  std::size_t delimiter = 0;
  std::size_t delimiterLength = 0;
};

template <class Unit>
class Scanner {
 public:
  Scanner(const Unit* text, std::size_t n, const ScanPlan<Unit>& plan, StretchSink& sink)
      : t_(text), n_(n), plan_(plan), sink_(sink), comments_(sink.WantsComments()) {}

  void Delete() {
    std::size_t cur = 0;
    for (;;) {
      const Match m = FindOpener(cur);
      if (m.pos == kNone) {
        KeepApart(cur, n_);
        break;
      }
      const PlanEntry<Unit>& e = plan_.Entry(m.entry);
      const TBraceInfo& info = *e.info;
      if (!info.IsComment) {
        KeepApart(cur, m.pos + m.length);
        cur = m.pos + m.length;
        if (info.Closer == CloserKind::None) continue;
        std::size_t closerLength = 0;
        const std::size_t q = FindCloser(e, m, cur, closerLength);
        if (q == kNone) {
          KeepApart(cur, n_);
          break;
        }
        KeepApart(cur, q + closerLength);
        cur = q + closerLength;
      } else {
        KeepApart(cur, m.pos);
        cur = m.pos + m.length;
        if (info.Closer == CloserKind::None) {
          Tell(m.pos, cur, info);
          continue;
        }
        std::size_t closerLength = 0;
        const std::size_t q = FindCloser(e, m, cur, closerLength);
        if (q == kNone) {  // an unclosed comment runs to the end
          Tell(m.pos, n_, info);
          break;
        }
        // A line comment leaves its line break, which goes out with what follows.
        cur = IsLineEnd(info.Closer) ? q : q + closerLength;
        Tell(m.pos, cur, info);
        if (info.KeepsTokensApart) gap_ = true;
      }
    }
    Flush();
  }

  void Extract() {
    std::size_t cur = 0;
    for (;;) {
      const Match m = FindOpener(cur);
      if (m.pos == kNone) break;
      const PlanEntry<Unit>& e = plan_.Entry(m.entry);
      const TBraceInfo& info = *e.info;
      cur = m.pos + m.length;
      if (!info.IsComment) {
        if (info.Closer == CloserKind::None) continue;
        std::size_t closerLength = 0;
        const std::size_t q = FindCloser(e, m, cur, closerLength);
        // The region's text is dropped but its line breaks stay, so that what
        // follows keeps its line; nothing after an unclosed region counts.
        KeepLineBreaks(cur, q == kNone ? n_ : q);
        if (q == kNone) break;
        cur = q + closerLength;
        continue;
      }
      if (info.Closer == CloserKind::None) {
        Tell(m.pos, cur, info);
        Keep(m.pos, cur);  // the opener alone, often a line break
        continue;
      }
      std::size_t closerLength = 0;
      const std::size_t q = FindCloser(e, m, cur, closerLength);
      if (q == kNone) {
        Tell(m.pos, n_, info);
        Keep(m.pos, n_);
        break;
      }
      // A line comment stops before its line break; the line-break row copies it.
      cur = IsLineEnd(info.Closer) ? q : q + closerLength;
      Tell(m.pos, cur, info);
      Keep(m.pos, cur);
    }
    Flush();
  }

 private:
  static bool IsLineEnd(CloserKind k) {
    return k == CloserKind::EndOfLine || k == CloserKind::SplicedEndOfLine;
  }
  static bool IsBreak(Unit u) { return u == u'\r' || u == u'\n'; }

  Match FindOpener(std::size_t from) const {
    const BasicUnitSet<Unit>& starts = plan_.OpenerStarts();
    const Unit* const last = t_ + n_;
    const Unit* p = t_ + from;
    for (;;) {
      p = starts.FindIn(p, last);
      if (p == last) return Match{};
      const auto c = static_cast<std::size_t>(p - t_);
      if (c > from) {
        // A row sought at its second unit starts before every opener here.
        for (std::uint64_t mask = plan_.EntriesAnchoredAt(*p); mask != 0; mask &= mask - 1) {
          const auto i = static_cast<std::size_t>(__builtin_ctzll(mask));
          Match m{c - 1, 0, i, 0, 0};
          if (OpenerAt(plan_.Entry(i), m)) return m;
        }
      }
      for (std::uint64_t mask = plan_.EntriesStartingWith(*p); mask != 0; mask &= mask - 1) {
        const auto i = static_cast<std::size_t>(__builtin_ctzll(mask));
        Match m{c, 0, i, 0, 0};
        if (OpenerAt(plan_.Entry(i), m)) return m;
      }
      ++p;
    }
  }

  // Whether the entry's opener counts at m.pos; if so, its length and what
  // its closer depends on go into m.
  bool OpenerAt(const PlanEntry<Unit>& e, Match& m) const {
    const TBraceInfo& info = *e.info;
    const std::size_t c = m.pos;
    // The two kinds met most often come first, tested directly: a jump
    // through a table costs more here than the test.
    if (info.Opener == OpenerKind::LineBreak) {
      if (t_[c] == u'\r') {
        m.length = (c + 1 < n_ && t_[c + 1] == u'\n') ? 2 : 1;
      } else {
        m.length = t_[c] == u'\n' ? 1 : 0;
      }
      return m.length != 0;
    }
    if (info.Opener == OpenerKind::Text) {
      m.length = info.StartBrace.size();
      return MatchesAt(t_, n_, c, info.StartBrace, e.foldedOpener);
    }
    switch (info.Opener) {
      case OpenerKind::LineBreak:
      case OpenerKind::Text:
        break;
      case OpenerKind::WholeWord:
        m.length = info.StartBrace.size();
        return MatchesAt(t_, n_, c, info.StartBrace, e.foldedOpener) &&
               !UnitTraits<Unit>::IdentifierBefore(t_, c) &&
               !UnitTraits<Unit>::IdentifierAt(t_, n_, c + m.length);
      case OpenerKind::Element:
        m.length = info.StartBrace.size();
        return MatchesAtAscii(t_, n_, c, info.StartBrace) && c + m.length < n_ &&
               t_[c + m.length] < 0x80 && EndsTagName(static_cast<char16_t>(t_[c + m.length]));
      case OpenerKind::QuoteRun: {
        std::size_t k = c;
        while (k < n_ && t_[k] == u'"') ++k;
        m.length = k - c;
        m.delimiterLength = m.length;
        return m.length >= 3;
      }
      case OpenerKind::RawString:
        return RawOpenerAt(m);
      case OpenerKind::CharQuote:
        m.length = info.StartBrace.size();
        return MatchesExactly(c, info.StartBrace) && !SeparatesDigits(c + m.length - 1);
    }
    return false;
  }

  bool MatchesExactly(std::size_t c, const WideText& pattern) const {
    if (pattern.empty() || pattern.size() > n_ - c) return false;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      if (t_[c + k] != pattern[k]) return false;
    }
    return true;
  }

  // Whether the quote at q separates the digits of a number (1'000): a digit
  // or letter after it, and before it a run of number units that begins a
  // number. Quotes are met in increasing order; the run before one is found
  // from the run before the last one met where nothing else stands between
  // them, so every unit is looked at a bounded number of times.
  bool SeparatesDigits(std::size_t q) const {
    if (q + 1 >= n_ || t_[q + 1] >= 0x80 || !IsAsciiWordUnit(static_cast<char16_t>(t_[q + 1]))) return false;
    std::size_t start = q;
    while (start > 0 && t_[start - 1] < 0x80 && IsNumberUnit(static_cast<char16_t>(t_[start - 1]))) {
      if (lastQuote_ != kNone && start - 1 == lastQuote_) {
        start = lastRunStart_;
        break;
      }
      --start;
    }
    lastQuote_ = q;
    lastRunStart_ = start;
    if (start == q) return false;
    const Unit second = start + 1 < n_ ? t_[start + 1] : Unit{0};
    return RunIsNumber(static_cast<char16_t>(t_[start]), static_cast<char16_t>(second < 0x80 ? second : 0));
  }

  // R"d( at m.pos, after its optional prefix, with nothing of an identifier
  // right before it.
  bool RawOpenerAt(Match& m) const {
    const std::size_t c = m.pos;
    if (t_[c] != u'R' || c + 1 >= n_ || t_[c + 1] != u'"') return false;
    std::size_t start = c;
    if (c >= 2 && t_[c - 2] == u'u' && t_[c - 1] == u'8') {
      start = c - 2;
    } else if (c >= 1 && (t_[c - 1] == u'u' || t_[c - 1] == u'U' || t_[c - 1] == u'L')) {
      start = c - 1;
    }
    if (UnitTraits<Unit>::IdentifierBefore(t_, start)) return false;
    const std::size_t d = c + 2;
    std::size_t k = d;
    while (k < n_ && k - d <= kMaxRawDelimiter && t_[k] < 0x80 &&
           IsRawDelimiterUnit(static_cast<char16_t>(t_[k]))) {
      ++k;
    }
    if (k >= n_ || k - d > kMaxRawDelimiter || t_[k] != u'(') return false;
    m.delimiter = d;
    m.delimiterLength = k - d;
    m.length = k + 1 - c;
    return true;
  }

  // The position of the entry's closer from `from` on, or kNone; its length
  // in `length` (0 for a region that ends before a line break).
  std::size_t FindCloser(const PlanEntry<Unit>& e, const Match& m, std::size_t from,
                         std::size_t& length) const {
    const TBraceInfo& info = *e.info;
    const Unit* const last = t_ + n_;
    const Unit* p = t_ + from;
    for (;;) {
      p = e.closerStarts.FindIn(p, last);
      if (p == last) return kNone;
      const auto c = static_cast<std::size_t>(p - t_);
      switch (info.Closer) {
        case CloserKind::EndOfLine:
          length = 0;
          return c;
        case CloserKind::SplicedEndOfLine: {
          std::size_t k = c;
          while (k > from && t_[k - 1] < 0x80 && IsSpliceSpace(static_cast<char16_t>(t_[k - 1]))) --k;
          if (k > from && t_[k - 1] == u'\\') {
            p += BreakLength(c);
            continue;
          }
          length = 0;
          return c;
        }
        case CloserKind::TextWithEscapesOnLine:
        case CloserKind::TextOnLine:
          if (IsBreak(*p)) {
            length = 0;
            return c;
          }
          if (*p == u'\\' && info.Closer == CloserKind::TextWithEscapesOnLine) {
            const std::size_t next = c + EscapeLength(c);
            if (next >= n_) return kNone;
            p = t_ + next;
            continue;
          }
          if (MatchesAt(t_, n_, c, info.EndBrace, e.foldedCloser)) {
            length = info.EndBrace.size();
            return c;
          }
          ++p;
          continue;
        case CloserKind::TextWithEscapes:
          if (*p == u'\\') {
            // The escaped code unit is stepped over, whatever it is. In UTF-8
            // the rest of a stepped-over character is continuation bytes,
            // which match no delimiter.
            if (last - p <= 2) return kNone;
            p += 2;
            continue;
          }
          [[fallthrough]];
        case CloserKind::Text:
          if (MatchesAt(t_, n_, c, info.EndBrace, e.foldedCloser)) {
            length = info.EndBrace.size();
            return c;
          }
          ++p;
          continue;
        case CloserKind::Element:
          if (MatchesAtAscii(t_, n_, c, info.EndBrace) && c + info.EndBrace.size() < n_ &&
              t_[c + info.EndBrace.size()] < 0x80 &&
              EndsTagName(static_cast<char16_t>(t_[c + info.EndBrace.size()]))) {
            length = info.EndBrace.size();
            return c;
          }
          ++p;
          continue;
        case CloserKind::RawString: {
          const std::size_t d = m.delimiterLength;
          if (n_ - c >= d + 2 && t_[c + 1 + d] == u'"' &&
              std::equal(t_ + m.delimiter, t_ + m.delimiter + d, t_ + c + 1)) {
            length = d + 2;
            return c;
          }
          ++p;
          continue;
        }
        case CloserKind::QuoteRun: {
          // A whole run is passed at once, so that runs shorter than the
          // opener's cost their length and no more.
          const Unit* k = p;
          while (k < last && *k == u'"') ++k;
          if (static_cast<std::size_t>(k - p) >= m.delimiterLength) {
            length = m.delimiterLength;
            return c;
          }
          p = k;
          continue;
        }
        case CloserKind::None:
          return kNone;
      }
    }
  }

  // 2 at CR LF, else 1. Precondition: a line break stands at c.
  std::size_t BreakLength(std::size_t c) const {
    return (t_[c] == u'\r' && c + 1 < n_ && t_[c + 1] == u'\n') ? 2 : 1;
  }

  // What a backslash at c takes: itself and the code unit it escapes, or,
  // where only spaces and tabs stand between it and a line break, the break
  // too (a line splice).
  std::size_t EscapeLength(std::size_t c) const {
    std::size_t k = c + 1;
    while (k < n_ && t_[k] < 0x80 && IsSpliceSpace(static_cast<char16_t>(t_[k]))) ++k;
    if (k < n_ && IsBreak(t_[k])) return k + BreakLength(k) - c;
    return 2;
  }

  // Each line break in [begin, end), for extraction.
  void KeepLineBreaks(std::size_t begin, std::size_t end) {
    const Unit* const last = t_ + end;
    for (const Unit* p = t_ + begin;;) {
      p = plan_.LineBreaks().FindIn(p, last);
      if (p == last) return;
      const auto c = static_cast<std::size_t>(p - t_);
      Keep(c, c + 1);
      ++p;
    }
  }

  // Tells a sink that wants them of a comment, after the stretches before it.
  void Tell(std::size_t begin, std::size_t end, const TBraceInfo& info) {
    if (!comments_ || info.Opener == OpenerKind::LineBreak) return;
    Flush();
    sink_.Comment(begin, end, IsLineEnd(info.Closer) ? CommentShape::Line : CommentShape::Block);
  }

  // Keep, for deletion: where a deleted comment would let the characters on
  // either side read as one token, one space goes between them.
  void KeepApart(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (gap_) {
      gap_ = false;
      if (pendingEnd_ > 0 && JoinsAsToken(UnitTraits<Unit>::Before(t_, pendingEnd_),
                                          UnitTraits<Unit>::At(t_, n_, begin))) {
        Flush();
        sink_.Separate();
      }
    }
    Keep(begin, end);
  }

  void Keep(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (begin == pendingEnd_) {
      pendingEnd_ = end;
      return;
    }
    Flush();
    pendingBegin_ = begin;
    pendingEnd_ = end;
  }

  void Flush() {
    if (pendingBegin_ < pendingEnd_) sink_.Keep(pendingBegin_, pendingEnd_);
    pendingBegin_ = pendingEnd_;
  }

  const Unit* t_;
  std::size_t n_;
  const ScanPlan<Unit>& plan_;
  StretchSink& sink_;
  const bool comments_;
  std::size_t pendingBegin_ = 0;
  std::size_t pendingEnd_ = 0;
  bool gap_ = false;  // a comment that keeps tokens apart was deleted since the last stretch
  // The last quote SeparatesDigits looked at, and where the run of number
  // units before it begins.
  mutable std::size_t lastQuote_ = kNone;
  mutable std::size_t lastRunStart_ = 0;
};

// Answers false, having sent nothing, when the table does not fit the plan.
template <class Unit>
bool Scan(ScanKind kind, const Unit* text, std::size_t n, const TBraceTable& table, StretchSink& sink) {
  if (table.size() > kMaxEntries) return false;
  const ScanPlan<Unit> plan(table);
  if (!plan.Fits()) return false;
  Scanner<Unit> scanner(text, n, plan, sink);
  if (kind == ScanKind::Delete) {
    scanner.Delete();
  } else {
    scanner.Extract();
  }
  return true;
}

class TextSink final : public StretchSink {
 public:
  TextSink(WideView text, WideText& out) : text_(text), out_(out) {}
  void Keep(std::size_t begin, std::size_t end) override {
    out_.append(text_.data() + begin, end - begin);
  }
  void Separate() override { out_.push_back(u' '); }

 private:
  WideView text_;
  WideText& out_;
};

void Run(ScanKind kind, WideView text, const TBraceTable& table, WideText& out) {
  out.clear();
  // Room for the longest possible result, so that appending never moves it;
  // pages an extraction never writes are never touched.
  out.reserve(text.size());
  TextSink sink(text, out);
  ScanComments(kind, text, table, sink);
}

}  // namespace

void ScanComments(ScanKind Kind, WideView Text, const TBraceTable& Table, StretchSink& Sink) {
  if (Scan(Kind, Text.data(), Text.size(), Table, Sink)) return;
  // Beyond what the fast scan indexes: the step-by-step scan gives the same result.
  PlainScanComments(Kind, Text, Table, Sink);
}

bool ScanCommentsUtf8(ScanKind Kind, std::string_view Bytes, const TBraceTable& Table, StretchSink& Sink) {
  if (!Utf8Eligible(Table)) return false;
  return Scan(Kind, reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size(), Table, Sink);
}

void DeleteComments(WideView Text, const TBraceTable& Table, WideText& Result) {
  Run(ScanKind::Delete, Text, Table, Result);
}

void ExtractComments(WideView Text, const TBraceTable& Table, WideText& Result) {
  Run(ScanKind::Extract, Text, Table, Result);
}

WideText DeleteComments(WideView Text, const TBraceTable& Table) {
  WideText result;
  Run(ScanKind::Delete, Text, Table, result);
  return result;
}

WideText ExtractComments(WideView Text, const TBraceTable& Table) {
  WideText result;
  Run(ScanKind::Extract, Text, Table, result);
  return result;
}

void CopyRange(std::int32_t From, std::int32_t To, std::int32_t& OutPos, std::int32_t& SrcPos,
               WideText& Dest, WideView Source) {
  if (To < From) return;
  const std::int32_t count = To - From + 1;
  std::memcpy(Dest.data() + (OutPos - 1), Source.data() + (SrcPos - 1),
              static_cast<std::size_t>(count) * sizeof(char16_t));
  OutPos += count;
  SrcPos += count;
}

}  // namespace kelvorat
