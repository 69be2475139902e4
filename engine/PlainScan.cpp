/*
 * Scans UTF-16 text against a brace table, in 1-based inclusive positions, either deleting
 * comments or extracting them. DeleteSteps and ExtractSteps go from opener to opener found by
 * FindFirstBrace, ask CloserPosFrom where each region ends, and report through copy, separate and
 * tell callbacks. RunIntoText turns those callbacks into a new string for PlainDeleteComments and
 * PlainExtractComments. PlainScanComments turns them into merged 0-based half-open stretches and
 * comment notices for a StretchSink.
 */
#include "engine/PlainScan.h"

namespace kelvorat {
namespace {

// Clamps the size to kThroughEnd so every position fits the 32-bit positions the scan works in.
std::int32_t LengthOf(WideView s) {
  return s.size() > static_cast<std::size_t>(kThroughEnd) ? kThroughEnd
                                                          : static_cast<std::int32_t>(s.size());
}

bool IsBreak(char16_t u) { return u == u'\r' || u == u'\n'; }

// 1 at a lone CR or LF, 2 at CR LF. Precondition: a line break stands at I.
std::int32_t BreakLength(WideView Text, std::int32_t I) {
  return Text[static_cast<std::size_t>(I - 1)] == u'\r' && I < LengthOf(Text) &&
                 Text[static_cast<std::size_t>(I)] == u'\n'
             ? 2
             : 1;
}

// The first position from Start at which Entry's region ends, 0 if none; its
// length in Length. The region's opener stands at OpenerPos and is
// OpenerLength code units long.
std::int32_t CloserPosFrom(const TBraceInfo& Entry, WideView Text, std::int32_t Start,
                           std::int32_t OpenerPos, std::int32_t OpenerLen, std::int32_t& Length) {
  const std::int32_t n = LengthOf(Text);
  auto at = [&](std::int32_t i) { return Text[static_cast<std::size_t>(i - 1)]; };
  switch (Entry.Closer) {
    case CloserKind::None:
      return 0;
    case CloserKind::Text:
      Length = LengthOf(Entry.EndBrace);
      return PosFrom(Entry.EndBrace, Text, Start, kThroughEnd, true);
    case CloserKind::TextWithEscapes: {
      Length = LengthOf(Entry.EndBrace);
      // With an empty closer the region never ends.
      if (Length == 0) return 0;
      for (std::int32_t i = Start; i >= 1 && i <= n;) {
        // A backslash skips the unit after it, so with closer " the text a\"b" ends at its last
        // quote, not the escaped one.
        if (at(i) == u'\\') {
          i += 2;
        } else if (i <= n - Length + 1 && CompareSubStr(Text, Entry.EndBrace, i, 1, Length, true)) {
          return i;
        } else {
          ++i;
        }
      }
      return 0;
    }
    case CloserKind::EndOfLine:
    case CloserKind::SplicedEndOfLine:
      // The break is not part of the closer: Length stays 0 and the region ends at the break.
      Length = 0;
      for (std::int32_t i = Start; i >= 1 && i <= n; ++i) {
        if (!IsBreak(at(i))) continue;
        if (Entry.Closer == CloserKind::SplicedEndOfLine) {
          // A backslash, perhaps with spaces after it, splices this break.
          std::int32_t k = i - 1;
          while (k >= Start && IsSpliceSpace(at(k))) --k;
          // Only a backslash inside the region counts, as k stays at or after Start. A spliced CR
          // LF is skipped whole, so its LF is not taken for a second break.
          if (k >= Start && at(k) == u'\\') {
            i += BreakLength(Text, i) - 1;
            continue;
          }
        }
        return i;
      }
      return 0;
    case CloserKind::TextOnLine:
    case CloserKind::TextWithEscapesOnLine: {
      const bool escapes = Entry.Closer == CloserKind::TextWithEscapesOnLine;
      const std::int32_t m = LengthOf(Entry.EndBrace);
      for (std::int32_t i = Start; i >= 1 && i <= n;) {
        // Here an unclosed region ends at its line break, reported with Length 0.
        if (IsBreak(at(i))) {
          Length = 0;
          return i;
        }
        if (escapes && at(i) == u'\\') {
          std::int32_t k = i + 1;
          while (k <= n && IsSpliceSpace(at(k))) ++k;
          // A backslash followed only by splice spaces and a break carries the region onto the
          // next line; otherwise it escapes the one unit after it.
          i = k <= n && IsBreak(at(k)) ? k + BreakLength(Text, k) : i + 2;
          continue;
        }
        if (i <= n - m + 1 && CompareSubStr(Text, Entry.EndBrace, i, 1, m, true)) {
          Length = m;
          return i;
        }
        ++i;
      }
      return 0;
    }
    case CloserKind::RawString: {
      // ) d " with the opener's d, as written.
      WideText closer(u")");
      // The delimiter is the opener minus its first two units and its last one: an opener of
      // length 4 gives a one-unit delimiter, its third unit.
      closer.append(Text.substr(static_cast<std::size_t>(OpenerPos + 1), static_cast<std::size_t>(OpenerLen - 3)));
      closer += u'"';
      Length = LengthOf(closer);
      return PosFrom(closer, Text, Start, kThroughEnd, false);
    }
    case CloserKind::QuoteRun: {
      // An opener of length 3 is closed by three quotes.
      const WideText closer(static_cast<std::size_t>(OpenerLen), u'"');
      Length = OpenerLen;
      return PosFrom(closer, Text, Start, kThroughEnd, false);
    }
    case CloserKind::Element: {
      Length = LengthOf(Entry.EndBrace);
      std::int32_t p = AsciiPosFrom(Entry.EndBrace, Text, Start);
      while (p > 0 && !(p + Length <= n && EndsTagName(at(p + Length)))) p = AsciiPosFrom(Entry.EndBrace, Text, p + 1);
      return p;
    }
  }
  // Reached only for a value outside the listed kinds.
  return 0;
}

bool EndsAtLineBreak(CloserKind k) { return k == CloserKind::EndOfLine || k == CloserKind::SplicedEndOfLine; }

// What a comment found is, for a sink that wants comments.
CommentShape ShapeOf(const TBraceInfo& found) {
  // Regions ending at a line break are line comments; every other comment, including one without a
  // closer, is a block.
  return EndsAtLineBreak(found.Closer) ? CommentShape::Line : CommentShape::Block;
}

// Copy(From, To) keeps the 1-based stretch From..To of the text; Separate()
// puts one space between two kept stretches; Tell(From, To, shape) is told
// of each comment, 1-based too.
template <class Copy, class Separate, class Tell>
void DeleteSteps(WideView Text, const TBraceTable& Table, Copy copy, Separate separate, Tell tell) {
  const std::int32_t n = LengthOf(Text);
  std::int32_t CurPos = 1;
  std::int32_t FoundPos = 0;
  TBraceInfo Found;
  // Where the last kept stretch ends (0: none yet), and whether a comment
  // that keeps tokens apart was deleted since.
  std::int32_t keptTo = 0;
  bool gap = false;
  auto keep = [&](std::int32_t From, std::int32_t To) {
    if (To < From) return;
    if (gap && keptTo > 0 &&
        JoinsAsToken(Text[static_cast<std::size_t>(keptTo - 1)], Text[static_cast<std::size_t>(From - 1)])) {
      separate();
    }
    gap = false;
    copy(From, To);
    keptTo = To;
  };
  for (;;) {
    if (!FindFirstBrace(Text, CurPos, Table, FoundPos, Found)) {
      keep(CurPos, n);
      return;
    }
    const std::int32_t openerPos = FoundPos;
    const std::int32_t openerLen = OpenerLength(Found, Text, FoundPos);
    const std::int32_t openerEnd = FoundPos + openerLen;
    std::int32_t closerLength = 0;
    // A protected region such as a string is kept whole, opener and closer included, so comment
    // openers inside it are ignored; unclosed, it runs to the end.
    if (!Found.IsComment) {
      keep(CurPos, openerEnd - 1);
      CurPos = openerEnd;
      if (Found.Closer == CloserKind::None) continue;
      FoundPos = CloserPosFrom(Found, Text, CurPos, openerPos, openerLen, closerLength);
      if (FoundPos == 0) {
        keep(CurPos, n);
        return;
      }
      keep(CurPos, FoundPos + closerLength - 1);
      CurPos = FoundPos + closerLength;
    } else {
      keep(CurPos, FoundPos - 1);
      CurPos = openerEnd;
      if (Found.Closer == CloserKind::None) {
        // A line-break row is never reported as a comment.
        if (Found.Opener != OpenerKind::LineBreak) tell(openerPos, openerEnd - 1, ShapeOf(Found));
        continue;
      }
      FoundPos = CloserPosFrom(Found, Text, CurPos, openerPos, openerLen, closerLength);
      if (FoundPos == 0) {
        // An unclosed comment runs to the end of the text and is dropped.
        tell(openerPos, n, ShapeOf(Found));
        return;
      }
      // A line comment stops before its break, so the break is kept as code on the next pass.
      CurPos = EndsAtLineBreak(Found.Closer) ? FoundPos : FoundPos + closerLength;
      tell(openerPos, CurPos - 1, ShapeOf(Found));
      if (Found.KeepsTokensApart) gap = true;
    }
  }
}

template <class Copy, class Tell>
void ExtractSteps(WideView Text, const TBraceTable& Table, Copy copy, Tell tell) {
  const std::int32_t n = LengthOf(Text);
  std::int32_t CurPos = 1;
  std::int32_t FoundPos = 0;
  TBraceInfo Found;
  // The line breaks of a protected region stay, without its other text.
  auto copyLineBreaks = [&](std::int32_t From, std::int32_t To) {
    for (std::int32_t i = From; i <= To; ++i) {
      if (IsBreak(Text[static_cast<std::size_t>(i - 1)])) copy(i, i);
    }
  };
  for (;;) {
    // Code after the last opener is dropped, since extraction copies only comments and line
    // breaks.
    if (!FindFirstBrace(Text, CurPos, Table, FoundPos, Found)) return;
    const std::int32_t openerPos = FoundPos;
    const std::int32_t openerLen = OpenerLength(Found, Text, FoundPos);
    const std::int32_t openerEnd = FoundPos + openerLen;
    std::int32_t closerLength = 0;
    if (!Found.IsComment) {
      // A protected region is skipped so that comment openers in strings are not extracted; only
      // its line breaks are copied.
      CurPos = openerEnd;
      if (Found.Closer == CloserKind::None) continue;
      FoundPos = CloserPosFrom(Found, Text, CurPos, openerPos, openerLen, closerLength);
      if (FoundPos == 0) {
        copyLineBreaks(CurPos, n);
        return;
      }
      copyLineBreaks(CurPos, FoundPos - 1);
      CurPos = FoundPos + closerLength;
      continue;
    }
    // Code between the last region and this opener is skipped by moving CurPos onto the opener.
    CurPos = FoundPos;
    if (Found.Closer == CloserKind::None) {
      if (Found.Opener != OpenerKind::LineBreak) tell(CurPos, openerEnd - 1, ShapeOf(Found));
      // A row without a closer is copied as it stands. For the line-break row this is how code's
      // line breaks reach the output, untold.
      copy(CurPos, openerEnd - 1);
      CurPos = openerEnd;
      continue;
    }
    // Searches from openerEnd, since CurPos now marks the opener.
    FoundPos = CloserPosFrom(Found, Text, openerEnd, openerPos, openerLen, closerLength);
    if (FoundPos == 0) {
      tell(CurPos, n, ShapeOf(Found));
      copy(CurPos, n);
      return;
    }
    // A line comment ends before its break, which the line-break row copies on the next pass.
    const std::int32_t to = EndsAtLineBreak(Found.Closer) ? FoundPos - 1 : FoundPos + closerLength - 1;
    tell(CurPos, to, ShapeOf(Found));
    copy(CurPos, to);
    CurPos = to + 1;
  }
}

template <class Steps>
WideText RunIntoText(WideView Text, const TBraceTable& Table, Steps steps) {
  // Output goes into a buffer of the input's length and is trimmed afterwards, so kept stretches
  // and spaces must fit in it.
  WideText Result(Text.size(), u'\0');
  std::int32_t OutPos = 1;
  std::int32_t SrcPos = 1;
  steps(
      Text, Table,
      [&](std::int32_t From, std::int32_t To) {
        // CopyRange reads from SrcPos, so SrcPos is set to each stretch's start.
        SrcPos = From;
        CopyRange(From, To, OutPos, SrcPos, Result, Text);
      },
      [&] { Result[static_cast<std::size_t>(OutPos++ - 1)] = u' '; });
  // OutPos is the next free 1-based slot, so OutPos - 1 units were written.
  Result.resize(static_cast<std::size_t>(OutPos - 1));
  return Result;
}

}  // namespace

WideText PlainDeleteComments(WideView Text, const TBraceTable& Table) {
  return RunIntoText(Text, Table, [](WideView t, const TBraceTable& tb, auto copy, auto separate) {
    DeleteSteps(t, tb, copy, separate, [](std::int32_t, std::int32_t, CommentShape) {});
  });
}

WideText PlainExtractComments(WideView Text, const TBraceTable& Table) {
  // Extraction never separates, so that callback is ignored.
  return RunIntoText(Text, Table, [](WideView t, const TBraceTable& tb, auto copy, auto) {
    ExtractSteps(t, tb, copy, [](std::int32_t, std::int32_t, CommentShape) {});
  });
}

void PlainScanComments(ScanKind Kind, WideView Text, const TBraceTable& Table, StretchSink& Sink) {
  // Stretches are merged as the fast scan merges them.
  std::size_t begin = 0;
  std::size_t end = 0;
  auto copy = [&](std::int32_t From, std::int32_t To) {
    if (To < From) return;
    // 1-based [From, To] becomes 0-based [From - 1, To). For example, copy(1, 3) then copy(4, 6)
    // give b = 3 == end, so a single Keep(0, 6) goes out.
    const auto b = static_cast<std::size_t>(From - 1);
    const auto e = static_cast<std::size_t>(To);
    if (b == end) {
      end = e;
      return;
    }
    if (begin < end) Sink.Keep(begin, end);
    begin = b;
    end = e;
  };
  auto separate = [&] {
    if (begin < end) Sink.Keep(begin, end);
    // Emptying the pending stretch stops the next stretch from joining across the space.
    begin = end;
    Sink.Separate();
  };
  const bool comments = Sink.WantsComments();
  auto tell = [&](std::int32_t From, std::int32_t To, CommentShape shape) {
    if (!comments) return;
    // Flushing before each comment keeps stretches from joining across a comment told of.
    if (begin < end) Sink.Keep(begin, end);
    begin = end;
    Sink.Comment(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(To), shape);
  };
  if (Kind == ScanKind::Delete) {
    DeleteSteps(Text, Table, copy, separate, tell);
  } else {
    ExtractSteps(Text, Table, copy, tell);
  }
  // Sends the stretch still pending.
  if (begin < end) Sink.Keep(begin, end);
}

}  // namespace kelvorat
