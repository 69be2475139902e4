/*
 * Locates delimiter-table openers in text by 1-based position, and builds tables from constant
 * rows. OpenerPosFrom searches for one entry's opener with PosFrom or AsciiPosFrom, then skips the
 * hits that its kind rejects. FindFirstBrace runs that search for every entry and keeps the lowest
 * position. OpenerLength then measures the opener found, which differs from StartBrace's length
 * for line breaks, raw strings and quote runs.
 */
#include "engine/BraceTable.h"

namespace kelvorat {
namespace {

// Sizes above kThroughEnd are clamped to it, so the positions derived from them fit in int32_t.
std::int32_t LengthOf(WideView s) {
  return s.size() > static_cast<std::size_t>(kThroughEnd) ? kThroughEnd
                                                          : static_cast<std::int32_t>(s.size());
}

// Position is 1-based. A match at either end of Text has no neighbour on that side, and that
// counts as a boundary.
bool StandsAsWord(WideView Text, std::int32_t Position, std::int32_t Length) {
  const std::int32_t before = Position - 1;  // 1-based position of the unit before
  const std::int32_t after = Position + Length;
  if (before >= 1 && IsIdentifierUnit(Text[static_cast<std::size_t>(before - 1)])) return false;
  if (after <= LengthOf(Text) && IsIdentifierUnit(Text[static_cast<std::size_t>(after - 1)])) return false;
  return true;
}

// The length of a raw string's opener R"d( at Position, after its optional
// prefix, where no identifier character stands before it; 0 if none is there.
std::int32_t RawOpenerLength(WideView Text, std::int32_t Position) {
  const std::int32_t n = LengthOf(Text);
  auto at = [&](std::int32_t p) { return p >= 1 && p <= n ? Text[static_cast<std::size_t>(p - 1)] : u'\0'; };
  // at() answers '\0' outside 1..n, so the checks below need no bounds tests of their own.
  if (at(Position) != u'R' || at(Position + 1) != u'"') return 0;
  std::int32_t start = Position;
  // A prefix is only checked, not counted: the length returned runs from the R.
  if (at(Position - 2) == u'u' && at(Position - 1) == u'8') {
    start = Position - 2;
  } else if (at(Position - 1) == u'u' || at(Position - 1) == u'U' || at(Position - 1) == u'L') {
    start = Position - 1;
  }
  if (start > 1 && IsIdentifierUnit(at(start - 1))) return 0;
  // At most 16 delimiter units and then the '(' are examined. For R"ab( at position 1, the '('
  // stands at k = 5, so the length is 5 - 1 + 1 = 5.
  for (std::int32_t k = Position + 2; k <= n && k - (Position + 2) <= static_cast<std::int32_t>(kMaxRawDelimiter); ++k) {
    if (at(k) == u'(') return k - Position + 1;
    if (!IsRawDelimiterUnit(at(k))) return 0;
  }
  return 0;
}

std::int32_t QuoteRunLength(WideView Text, std::int32_t Position) {
  std::int32_t k = Position;
  while (k <= LengthOf(Text) && Text[static_cast<std::size_t>(k - 1)] == u'"') ++k;
  return k - Position;
}

}  // namespace

// Tries each start from max(StartPos, 1) while Name still fits. An empty Name finds nothing, and
// only A-Z are folded.
std::int32_t AsciiPosFrom(WideView Name, WideView Text, std::int32_t StartPos) {
  auto lower = [](char16_t u) { return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + 0x20) : u; };
  const std::int32_t n = LengthOf(Text);
  const std::int32_t m = LengthOf(Name);
  for (std::int32_t p = StartPos < 1 ? 1 : StartPos; m > 0 && p + m - 1 <= n; ++p) {
    std::int32_t k = 0;
    while (k < m && lower(Text[static_cast<std::size_t>(p - 1 + k)]) == lower(Name[static_cast<std::size_t>(k)])) ++k;
    if (k == m) return p;
  }
  return 0;
}

namespace {

// Whether the quote at Position opens a character literal: not where it
// separates the digits of a number (a number right before it, a digit or
// letter right after it).
bool QuoteOpensCharacter(WideView Text, std::int32_t Position) {
  const std::int32_t n = LengthOf(Text);
  auto at = [&](std::int32_t p) { return Text[static_cast<std::size_t>(p - 1)]; };
  if (Position >= n) return true;
  if (!IsAsciiWordUnit(at(Position + 1))) return true;
  std::int32_t start = Position;
  while (start > 1 && IsNumberUnit(at(start - 1))) --start;
  if (start == Position) return true;
  // For 1'000 the run "1" begins a number, so the quote opens nothing. For x'a' the run "x" does
  // not, so the quote opens a literal.
  return !RunIsNumber(at(start), start + 1 <= n ? at(start + 1) : u'\0');
}

bool FollowedByTagEnd(WideView Text, std::int32_t Position, std::int32_t Length) {
  const std::int32_t after = Position + Length;
  return after <= LengthOf(Text) && EndsTagName(Text[static_cast<std::size_t>(after - 1)]);
}

// The first position from StartPos at which Entry's opener counts; 0 if none.
std::int32_t OpenerPosFrom(const TBraceInfo& Entry, WideView Text, std::int32_t StartPos) {
  switch (Entry.Opener) {
    case OpenerKind::Text:
      return PosFrom(Entry.StartBrace, Text, StartPos, kThroughEnd, true);
    case OpenerKind::WholeWord: {
      std::int32_t p = PosFrom(Entry.StartBrace, Text, StartPos, kThroughEnd, true);
      // A rejected hit restarts the search one position on. At the last position nothing follows,
      // so 0 ends the loop.
      while (p > 0 && !StandsAsWord(Text, p, LengthOf(Entry.StartBrace))) {
        p = p < LengthOf(Text) ? PosFrom(Entry.StartBrace, Text, p + 1, kThroughEnd, true) : 0;
      }
      return p;
    }
    case OpenerKind::LineBreak: {
      const std::int32_t cr = PosFrom(u"\r", Text, StartPos, kThroughEnd, true);
      const std::int32_t lf = PosFrom(u"\n", Text, StartPos, kThroughEnd, true);
      // The lower nonzero position wins; in CR LF that is the CR.
      if (cr == 0) return lf;
      if (lf == 0) return cr;
      return cr < lf ? cr : lf;
    }
    case OpenerKind::RawString: {
      // Hits of R" that RawOpenerLength rejects are skipped one position at a time.
      std::int32_t p = PosFrom(u"R\"", Text, StartPos, kThroughEnd, false);
      while (p > 0 && RawOpenerLength(Text, p) == 0) p = PosFrom(u"R\"", Text, p + 1, kThroughEnd, false);
      return p;
    }
    case OpenerKind::QuoteRun:
      return PosFrom(u"\"\"\"", Text, StartPos, kThroughEnd, false);
    case OpenerKind::CharQuote: {
      std::int32_t p = PosFrom(Entry.StartBrace, Text, StartPos, kThroughEnd, false);
      while (p > 0 && !QuoteOpensCharacter(Text, p)) p = PosFrom(Entry.StartBrace, Text, p + 1, kThroughEnd, false);
      return p;
    }
    case OpenerKind::Element: {
      const std::int32_t m = LengthOf(Entry.StartBrace);
      std::int32_t p = AsciiPosFrom(Entry.StartBrace, Text, StartPos);
      while (p > 0 && !FollowedByTagEnd(Text, p, m)) p = AsciiPosFrom(Entry.StartBrace, Text, p + 1);
      return p;
    }
  }
  return 0;
}

}  // namespace

// Rows keep their order, which decides ties in FindFirstBrace.
TBraceTable MakeBraceTable(std::span<const BraceRow> rows) {
  TBraceTable table;
  table.reserve(rows.size());
  for (const BraceRow& row : rows) {
    table.push_back(TBraceInfo{WideText(row.StartBrace), WideText(row.EndBrace), row.IsComment,
                               row.Opener, row.Closer, row.KeepsTokensApart});
  }
  return table;
}

std::int32_t OpenerLength(const TBraceInfo& Entry, WideView Text, std::int32_t Position) {
  switch (Entry.Opener) {
    case OpenerKind::LineBreak: {
      const auto i = static_cast<std::size_t>(Position - 1);
      // i is the 0-based index of the opener's first unit; CR LF counts as one break of two units.
      return (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ? 2 : 1;
    }
    case OpenerKind::RawString:
      return RawOpenerLength(Text, Position);
    case OpenerKind::QuoteRun:
      return QuoteRunLength(Text, Position);
    case OpenerKind::Text:
    case OpenerKind::WholeWord:
    case OpenerKind::Element:
    case OpenerKind::CharQuote:
      break;
  }
  return LengthOf(Entry.StartBrace);
}

bool FindFirstBrace(WideView Text, std::int32_t StartPos, const TBraceTable& Table,
                    std::int32_t& FoundPos, TBraceInfo& Found) {
  // kThroughEnd means nothing found yet. The strict < keeps the earlier entry on ties, and Found
  // is written only when an entry wins.
  FoundPos = kThroughEnd;
  for (const TBraceInfo& entry : Table) {
    const std::int32_t p = OpenerPosFrom(entry, Text, StartPos);
    if (p > 0 && p < FoundPos) {
      Found = entry;
      FoundPos = p;
    }
  }
  return FoundPos < kThroughEnd;
}

}  // namespace kelvorat
