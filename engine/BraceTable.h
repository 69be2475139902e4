// The delimiter-table model of the comment engine.
//
// A language is described by an ordered table of delimiter pairs. Each entry
// tells how a region opens, how it closes, and whether the region is a comment
// (deleted or extracted) or protected (a string literal, a compiler directive,
// an escape), whose content is never searched for delimiters. Delimiters match
// without regard to letter case. At equal positions the earlier entry wins.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "library/StringUnit.h"

namespace kelvorat {

// Where an opener counts.
enum class OpenerKind : std::uint8_t {
  Text,       // StartBrace, wherever it stands
  WholeWord,  // StartBrace, only where no identifier character touches it
  LineBreak,  // any line break: CR LF, a lone CR or a lone LF (StartBrace unused)
  RawString,  // R"d( as written, after an optional u8, u, U or L, where no
              // identifier character stands before it; d is 0 to 16 ASCII
              // graphic characters other than ( ) and backslash
  QuoteRun,   // a run of three or more double quotes, all of it
  Element,    // StartBrace followed by white space, '/' or '>' (HTML)
  CharQuote,  // StartBrace ('), except where it separates the digits of a
              // number (1'000, 0xFF'FF: a number before it, a digit or
              // letter after it)
};

// How a region ends.
enum class CloserKind : std::uint8_t {
  None,                   // the region is the opener alone
  Text,                   // at the first EndBrace after the opener
  TextWithEscapes,        // the same, but every code unit after a backslash is stepped over
  EndOfLine,              // before the first CR or LF after the opener; the break is not part of it
  SplicedEndOfLine,       // the same, but a backslash before a break (spaces and tabs
                          // between allowed) splices the lines: the region goes on
  TextOnLine,             // at EndBrace, or before the first line break
  TextWithEscapesOnLine,  // at EndBrace, stepping over what a backslash escapes, or
                          // before the first line break that no backslash splices
  RawString,              // at ) d " with the d of the opener, as written
  QuoteRun,               // at the next run of as many double quotes as opened it
  Element,                // at EndBrace followed by white space, '/' or '>'
};

struct TBraceInfo {
  WideText StartBrace;
  WideText EndBrace;
  bool IsComment = false;
  OpenerKind Opener = OpenerKind::Text;
  CloserKind Closer = CloserKind::Text;
  // A comment whose deletion would join the tokens on either side into one
  // (int/*x*/y) leaves one space in its place.
  bool KeepsTokensApart = false;
};

using TBraceTable = std::vector<TBraceInfo>;

// One row of a language table as written in the source: the same fields as
// TBraceInfo, as constants.
struct BraceRow {
  WideView StartBrace;
  WideView EndBrace;
  bool IsComment;
  OpenerKind Opener;
  CloserKind Closer;
  bool KeepsTokensApart = false;
};

// Row constructors, so that a language table reads as its catalogue does.
// An empty closer makes the region the opener alone, as with the one-argument
// Protected.
constexpr CloserKind ClosedBy(WideView closer, CloserKind kind) {
  return closer.empty() ? CloserKind::None : kind;
}
constexpr BraceRow Protected(WideView opener) {
  return {opener, {}, false, OpenerKind::Text, CloserKind::None};
}
constexpr BraceRow Protected(WideView opener, WideView closer) {
  return {opener, closer, false, OpenerKind::Text, ClosedBy(closer, CloserKind::Text)};
}
constexpr BraceRow ProtectedWithEscapes(WideView opener, WideView closer) {
  return {opener, closer, false, OpenerKind::Text, ClosedBy(closer, CloserKind::TextWithEscapes)};
}
// A string that ends at its closer or, unclosed, before the line break.
constexpr BraceRow ProtectedOnLine(WideView opener, WideView closer) {
  return {opener, closer, false, OpenerKind::Text, ClosedBy(closer, CloserKind::TextOnLine)};
}
constexpr BraceRow ProtectedWithEscapesOnLine(WideView opener, WideView closer) {
  return {opener, closer, false, OpenerKind::Text, ClosedBy(closer, CloserKind::TextWithEscapesOnLine)};
}
// A C++ raw string: R"d( ... )d".
constexpr BraceRow RawString() {
  return {u"R\"", u")\"", false, OpenerKind::RawString, CloserKind::RawString};
}
// Three or more double quotes to as many again (C# raw strings, Java text blocks).
constexpr BraceRow QuoteRun() {
  return {u"\"\"\"", u"\"\"\"", false, OpenerKind::QuoteRun, CloserKind::QuoteRun};
}
// A character literal that the digit separator of C++ (1'000) does not open:
// ' to ', stepping over escapes; unclosed, it ends at the line break.
constexpr BraceRow CharLiteral() {
  return {u"'", u"'", false, OpenerKind::CharQuote, CloserKind::TextWithEscapesOnLine};
}
// An element whose content is text to a browser: "<script" to "</script".
constexpr BraceRow TextElement(WideView startTag, WideView endTag) {
  return {startTag, endTag, false, OpenerKind::Element, CloserKind::Element};
}
constexpr BraceRow Comment(WideView opener, WideView closer) {
  return {opener, closer, true, OpenerKind::Text, ClosedBy(closer, CloserKind::Text)};
}
// A comment that stands between tokens, which its deletion keeps apart.
constexpr BraceRow BlockComment(WideView opener, WideView closer) {
  return {opener, closer, true, OpenerKind::Text, ClosedBy(closer, CloserKind::Text), true};
}
constexpr BraceRow LineComment(WideView opener) {
  return {opener, {}, true, OpenerKind::Text, CloserKind::EndOfLine};
}
// A line comment that a backslash at the end of its line carries on (C).
constexpr BraceRow SplicedLineComment(WideView opener) {
  return {opener, {}, true, OpenerKind::Text, CloserKind::SplicedEndOfLine};
}
constexpr BraceRow WordLineComment(WideView opener) {
  return {opener, {}, true, OpenerKind::WholeWord, CloserKind::EndOfLine};
}
// The last row of every extraction table: each line break outside protected
// regions and other comments is copied as it stands.
constexpr BraceRow LineBreakRow() {
  return {{}, {}, true, OpenerKind::LineBreak, CloserKind::None};
}

TBraceTable MakeBraceTable(std::span<const BraceRow> rows);

// Identifier characters, for whole-word openers: ASCII letters and digits,
// underscore, and every code unit from U+0080 up except U+00A0 and U+3000.
constexpr bool IsIdentifierUnit(char16_t u) noexcept {
  if (u >= 0x80) return u != 0x00A0 && u != 0x3000;
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'_';
}

// White space before a line break that still lets a backslash splice it.
constexpr bool IsSpliceSpace(char16_t u) noexcept {
  return u == u' ' || u == u'\t' || u == 0x0B || u == 0x0C;
}

// HTML white space, which ends a tag name.
constexpr bool IsHtmlSpace(char16_t u) noexcept {
  return u == u' ' || u == u'\t' || u == u'\n' || u == 0x0C || u == u'\r';
}

// Whether a code unit may follow a tag name of an Element opener or closer.
constexpr bool EndsTagName(char16_t u) noexcept { return IsHtmlSpace(u) || u == u'/' || u == u'>'; }

// Whether a code unit may stand in a number as the preprocessor reads it
// (1'000, 0x1F, 1.5e3, 10_km): digits, letters, underscore, dot, and the
// digit separator.
constexpr bool IsNumberUnit(char16_t u) noexcept {
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' ||
         u == u'.' || u == u'\'';
}

// ASCII letters and digits and underscore: what may follow a digit separator.
constexpr bool IsAsciiWordUnit(char16_t u) noexcept { return u < 0x80 && IsIdentifierUnit(u); }

// Whether a run of number units whose first two units are given begins a
// number (a digit, or a dot and a digit): then a quote that ends the run,
// followed by a digit or letter, separates digits.
constexpr bool RunIsNumber(char16_t first, char16_t second) noexcept {
  return (first >= u'0' && first <= u'9') || (first == u'.' && second >= u'0' && second <= u'9');
}

// Whether a code unit may stand in the delimiter of a raw string.
constexpr bool IsRawDelimiterUnit(char16_t u) noexcept {
  return u > 0x20 && u < 0x7F && u != u'(' && u != u')' && u != u'\\';
}
inline constexpr std::size_t kMaxRawDelimiter = 16;

// Whether two characters, once a comment between them is gone, would read as
// one token or begin a new one: identifier characters (int/*x*/y), operator
// characters (+/**/+, :{x}=), a number and a dot, a prefix or suffix and a
// quote (u8/**/"x"), and "(" before "*" (Pascal's comment opener).
// Precondition: a unit from U+0080 up stands for any such character as
// IsIdentifierUnit classes it.
constexpr bool JoinsAsToken(char16_t before, char16_t after) noexcept {
  auto op = [](char16_t u) {
    return u == u'!' || u == u'%' || u == u'&' || u == u'*' || u == u'+' || u == u'-' || u == u'.' ||
           u == u'/' || u == u':' || u == u'<' || u == u'=' || u == u'>' || u == u'^' || u == u'|' ||
           u == u'#';
  };
  auto quote = [](char16_t u) { return u == u'"' || u == u'\''; };
  auto digit = [](char16_t u) { return u >= u'0' && u <= u'9'; };
  const bool wordBefore = IsIdentifierUnit(before);
  const bool wordAfter = IsIdentifierUnit(after);
  if (wordBefore && wordAfter) return true;
  if (op(before) && op(after)) return true;
  if ((wordBefore && after == u'.') || (before == u'.' && digit(after))) return true;
  if ((wordBefore && quote(after)) || (quote(before) && wordAfter)) return true;
  return before == u'(' && after == u'*';
}

// The first position from StartPos at which Name stands, ASCII letters in
// either case (HTML names, which know no other case folding); 0 if none.
std::int32_t AsciiPosFrom(WideView Name, WideView Text, std::int32_t StartPos);

// The length of the opener of Entry that stands in Text at the 1-based
// Position (for a line-break row, 2 at CR LF and 1 otherwise).
std::int32_t OpenerLength(const TBraceInfo& Entry, WideView Text, std::int32_t Position);

// From StartPos on, the earliest opener of any entry, and which entry: every
// entry is searched with PosFrom from StartPos, and the lowest position wins,
// the earlier entry at equal positions. On false, FoundPos is kThroughEnd.
bool FindFirstBrace(WideView Text, std::int32_t StartPos, const TBraceTable& Table,
                    std::int32_t& FoundPos, TBraceInfo& Found);

}  // namespace kelvorat
