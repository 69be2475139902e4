// Checks shared by the engine tests and the fuzz target: a visible form of
// wide text, and the properties every scan must have whatever the text and
// the table.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/BraceTable.h"
#include "engine/CommentScan.h"
#include "engine/LanguageRecord.h"
#include "engine/PlainScan.h"

namespace kelvorat::testing {

// Wide text as printable ASCII: a backslash is doubled, CR and LF read \r and
// \n, every other code unit outside ' '..'~' reads \uXXXX. Two texts have the
// same form only when they are equal.
inline std::string Show(WideView text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char16_t u : text) {
    if (u == u'\\') {
      out += "\\\\";
    } else if (u == u'\r') {
      out += "\\r";
    } else if (u == u'\n') {
      out += "\\n";
    } else if (u == u'"') {
      out += "\\\"";
    } else if (u >= 0x20 && u <= 0x7E) {
      out += static_cast<char>(u);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(u));
      out += buffer;
    }
  }
  out += '"';
  return out;
}

// A kept stretch of the input, or (space) one space the scan put in.
struct Stretch {
  std::size_t begin;
  std::size_t end;
  bool space = false;
  bool operator==(const Stretch&) const = default;
};

class StretchCollector final : public StretchSink {
 public:
  void Keep(std::size_t begin, std::size_t end) override { stretches.push_back({begin, end}); }
  void Separate() override { stretches.push_back({0, 0, true}); }
  std::vector<Stretch> stretches;
};

inline std::string ShowStretches(const std::vector<Stretch>& stretches) {
  std::string out;
  for (const Stretch& s : stretches) {
    out += s.space ? std::string("[space]") : '[' + std::to_string(s.begin) + ',' + std::to_string(s.end) + ')';
  }
  return out.empty() ? "none" : out;
}

// A scan's stretches and the comments it tells of, in the order they came.
struct ScanEvent {
  enum Kind { Kept, Space, Comment } kind;
  std::size_t begin = 0;
  std::size_t end = 0;
  CommentShape shape = CommentShape::Line;
  bool operator==(const ScanEvent&) const = default;
};

class CommentCollector final : public StretchSink {
 public:
  void Keep(std::size_t begin, std::size_t end) override { events.push_back({ScanEvent::Kept, begin, end}); }
  void Separate() override { events.push_back({ScanEvent::Space}); }
  bool WantsComments() const override { return true; }
  void Comment(std::size_t begin, std::size_t end, CommentShape shape) override {
    events.push_back({ScanEvent::Comment, begin, end, shape});
  }
  std::vector<ScanEvent> events;
};

inline std::string ShowEvents(const std::vector<ScanEvent>& events) {
  std::string out;
  for (const ScanEvent& e : events) {
    const std::string range = std::to_string(e.begin) + ',' + std::to_string(e.end) + ')';
    out += e.kind == ScanEvent::Space ? std::string("[space]")
           : e.kind == ScanEvent::Kept ? '[' + range
                                       : (e.shape == CommentShape::Line ? "{line " : "{block ") + range + '}';
  }
  return out.empty() ? "none" : out;
}

// What a scan that tells of comments must hold, given the events it sent and
// the stretches the same scan keeps without telling:
// - its stretches, merged where they touch, are those stretches;
// - each comment is non-empty, in the text, after the one before, and after
//   every stretch sent before it; a line comment ends at a line break or at
//   the end of the text;
// - a deletion keeps nothing of a comment; with exactGaps, what it leaves out
//   is exactly its comments; an extraction keeps every comment whole.
inline std::string CheckCommentEvents(ScanKind kind, WideView text, const std::vector<ScanEvent>& events,
                                      const std::vector<Stretch>& without, bool exactGaps) {
  std::vector<Stretch> merged;
  std::vector<std::pair<std::size_t, std::size_t>> comments;
  std::size_t lastEnd = 0;
  for (const ScanEvent& e : events) {
    if (e.kind == ScanEvent::Space) {
      merged.push_back({0, 0, true});
    } else if (e.kind == ScanEvent::Kept) {
      if (!merged.empty() && !merged.back().space && merged.back().end == e.begin) {
        merged.back().end = e.end;
      } else {
        merged.push_back({e.begin, e.end});
      }
      lastEnd = e.end;
    } else {
      const std::string which = "comment " + ShowEvents({e}) + " in " + ShowEvents(events);
      if (e.begin >= e.end || e.end > text.size()) return which + " is empty or outside the text";
      if (!comments.empty() && e.begin < comments.back().second) return which + " overlaps the one before";
      if (e.begin < lastEnd && kind == ScanKind::Delete) return which + " comes after a stretch past its start";
      // (JavaScript's line terminators count too.)
      if (e.shape == CommentShape::Line && e.end < text.size() && text[e.end] != u'\r' && text[e.end] != u'\n' &&
          text[e.end] != 0x2028 && text[e.end] != 0x2029) {
        return which + " is a line comment that does not end at a line break";
      }
      comments.emplace_back(e.begin, e.end);
    }
  }
  if (merged != without) {
    return "telling of comments, the scan keeps " + ShowStretches(merged) + " but without, " + ShowStretches(without);
  }
  // Where each unit went: kept, or in a comment.
  std::vector<char> kept(text.size(), 0);
  for (const Stretch& s : without) {
    for (std::size_t i = s.begin; !s.space && i < s.end; ++i) kept[i] = 1;
  }
  std::vector<char> inComment(text.size(), 0);
  for (const auto& [b, e] : comments) {
    for (std::size_t i = b; i < e; ++i) inComment[i] = 1;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line break a deletion keeps of a comment (JavaScript keeps one of a
    // block comment, where automatic semicolons read it) is the only unit of
    // a comment it may keep.
    const bool lineBreak = text[i] == u'\r' || text[i] == u'\n' || text[i] == 0x2028 || text[i] == 0x2029;
    if (kind == ScanKind::Delete && kept[i] && inComment[i] && !lineBreak) {
      return "unit " + std::to_string(i) + " is kept by the deletion but in a comment: " + ShowEvents(events);
    }
    if (kind == ScanKind::Delete && exactGaps && !kept[i] && !inComment[i]) {
      return "unit " + std::to_string(i) + " is left out by the deletion but in no comment: " + ShowEvents(events);
    }
    if (kind == ScanKind::Extract && inComment[i] && !kept[i]) {
      return "unit " + std::to_string(i) + " is in a comment that the extraction does not keep: " + ShowEvents(events);
    }
  }
  return {};
}

// The comments a scan tells of, as ranges.
inline std::vector<ScanEvent> CommentsOf(const std::vector<ScanEvent>& events) {
  std::vector<ScanEvent> out;
  for (const ScanEvent& e : events) {
    if (e.kind == ScanEvent::Comment) out.push_back(e);
  }
  return out;
}


// A table, one row a line.
inline std::string ShowTable(const TBraceTable& table) {
  std::string out;
  for (const TBraceInfo& row : table) {
    out += "\n  {" + Show(row.StartBrace) + ", " + Show(row.EndBrace) +
           (row.IsComment ? ", comment" : ", protected") +
           ", opener kind " + std::to_string(static_cast<int>(row.Opener)) +
           ", closer kind " + std::to_string(static_cast<int>(row.Closer)) + "}";
  }
  return out;
}

// UTF-8 of Text, and for every code unit boundary of Text its byte offset
// (kNoOffset between the halves of a surrogate pair). False when Text holds
// a lone surrogate, which UTF-8 cannot carry.
inline constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

inline bool EncodeUtf8(WideView text, std::string& bytes, std::vector<std::size_t>& offsets) {
  bytes.clear();
  offsets.assign(text.size() + 1, kNoOffset);
  for (std::size_t i = 0; i < text.size();) {
    offsets[i] = bytes.size();
    char32_t c = text[i];
    std::size_t step = 1;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      step = 2;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    auto put = [&](char32_t b) { bytes += static_cast<char>(static_cast<unsigned char>(b)); };
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
    i += step;
  }
  offsets[text.size()] = bytes.size();
  return true;
}

// The scan of the UTF-8 form of Text (when it has one) against the stretches
// that the scan of Text keeps: either it declines and sends nothing, or its
// stretches are those in byte offsets. With mustApply, declining is a fault.
inline std::string CheckScanUtf8(ScanKind kind, WideView text, const TBraceTable& table,
                                 const std::vector<Stretch>& wide, bool mustApply) {
  std::string bytes;
  std::vector<std::size_t> offsets;
  if (!EncodeUtf8(text, bytes, offsets)) return {};
  StretchCollector narrow;
  if (!ScanCommentsUtf8(kind, bytes, table, narrow)) {
    if (!narrow.stretches.empty()) return "the UTF-8 scan declined but kept " + ShowStretches(narrow.stretches);
    if (mustApply) return "the UTF-8 scan declined a table whose delimiters are ASCII in every case";
    return {};
  }
  std::vector<Stretch> mapped;
  for (const Stretch& s : wide) {
    if (s.space) {
      mapped.push_back(s);
      continue;
    }
    if (offsets[s.begin] == kNoOffset || offsets[s.end] == kNoOffset) {
      return "UTF-16 stretch " + ShowStretches({s}) + " cuts a surrogate pair";
    }
    mapped.push_back({offsets[s.begin], offsets[s.end]});
  }
  if (mapped != narrow.stretches) {
    return "the UTF-8 scan keeps bytes " + ShowStretches(narrow.stretches) +
           " but the UTF-16 scan keeps " + ShowStretches(mapped);
  }
  return {};
}

// Runs one scan of Text with Table every way the engine offers and answers
// what went wrong, or the empty string when all of this holds:
// - the fast scan (DeleteComments / ExtractComments, in both forms) gives
//   what the step-by-step scan gives;
// - ScanComments reports stretches of the input that are non-empty, inside
//   the text, in increasing order, apart from one another (adjacent ones
//   arrive merged), and whose concatenation is the output; a space stands
//   only in a deletion, alone, between two stretches with text left out
//   between them;
// - the step-by-step scan reports the very same stretches;
// - the output is never longer than the input;
// - the scan of the UTF-8 form of the text agrees (CheckScanUtf8).
// The output goes to *output when it is given.
inline std::string CheckScan(ScanKind kind, WideView text, const TBraceTable& table,
                             bool utf8MustApply = false, WideText* output = nullptr) {
  const bool del = kind == ScanKind::Delete;
  const WideText fast = del ? DeleteComments(text, table) : ExtractComments(text, table);
  const WideText plain = del ? PlainDeleteComments(text, table) : PlainExtractComments(text, table);
  if (output != nullptr) *output = fast;
  if (fast != plain) {
    return "fast scan gives " + Show(fast) + " but the plain scan gives " + Show(plain);
  }
  // The form that hands the result back through a parameter discards what
  // the parameter held.
  WideText reused(u"stale content that must go");
  if (del) {
    DeleteComments(text, table, reused);
  } else {
    ExtractComments(text, table, reused);
  }
  if (reused != fast) {
    return "the result-parameter form gives " + Show(reused) + " but the returning form gives " +
           Show(fast);
  }
  if (fast.size() > text.size()) {
    return "output " + Show(fast) + " is longer than the input";
  }

  StretchCollector fastStretches;
  ScanComments(kind, text, table, fastStretches);
  WideText joined;
  std::size_t previousEnd = 0;
  const std::vector<Stretch>& kept = fastStretches.stretches;
  bool afterSpace = false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Stretch& s = kept[i];
    const std::string which = "stretch " + std::to_string(i) + " of " + ShowStretches(kept);
    if (s.space) {
      if (!del) return which + " is a space in an extraction";
      if (i == 0 || i + 1 == kept.size() || kept[i - 1].space || kept[i + 1].space) {
        return which + " is a space that does not stand between two stretches";
      }
      joined += u' ';
      afterSpace = true;
      continue;
    }
    if (s.begin >= s.end) return which + " is empty or reversed";
    if (s.end > text.size()) return which + " passes the end of the text";
    if (i > 0 && s.begin < previousEnd) return which + " overlaps or goes back";
    if (i > 0 && s.begin == previousEnd) {
      return which + (afterSpace ? " follows a space, but nothing was left out" : " touches the one before (not merged)");
    }
    joined.append(text.substr(s.begin, s.end - s.begin));
    previousEnd = s.end;
    afterSpace = false;
  }
  if (joined != fast) {
    return "stretches " + ShowStretches(fastStretches.stretches) + " spell " + Show(joined) +
           " but the output is " + Show(fast);
  }

  StretchCollector plainStretches;
  PlainScanComments(kind, text, table, plainStretches);
  if (plainStretches.stretches != fastStretches.stretches) {
    return "fast scan keeps " + ShowStretches(fastStretches.stretches) +
           " but the plain scan keeps " + ShowStretches(plainStretches.stretches);
  }

  // Told of comments, both scans tell the same, and deletion and extraction
  // find the same comments.
  CommentCollector fastComments;
  ScanComments(kind, text, table, fastComments);
  // A comment row of line breaks deletes breaks that are no comment.
  bool exactGaps = true;
  for (const TBraceInfo& row : table) exactGaps = exactGaps && !(row.IsComment && row.Opener == OpenerKind::LineBreak);
  if (std::string problem = CheckCommentEvents(kind, text, fastComments.events, fastStretches.stretches, exactGaps);
      !problem.empty()) {
    return problem;
  }
  CommentCollector plainComments;
  PlainScanComments(kind, text, table, plainComments);
  if (plainComments.events != fastComments.events) {
    return "told of comments, the fast scan sends " + ShowEvents(fastComments.events) + " but the plain scan " +
           ShowEvents(plainComments.events);
  }
  CommentCollector other;
  ScanComments(del ? ScanKind::Extract : ScanKind::Delete, text, table, other);
  if (CommentsOf(other.events) != CommentsOf(fastComments.events)) {
    return "the deletion and the extraction find different comments: " + ShowEvents(CommentsOf(fastComments.events)) +
           " and " + ShowEvents(CommentsOf(other.events));
  }
  return CheckScanUtf8(kind, text, table, fastStretches.stretches, utf8MustApply);
}

// Runs a language's own scan (deletion and extraction, on code units and on
// the UTF-8 form of Text) and answers what went wrong, or the empty string
// when all of this holds:
// - the stretches are non-empty, inside the text, in increasing order and
//   apart; a space stands only in a deletion, between two stretches;
// - the scan of the UTF-8 bytes keeps the same stretches, in byte offsets;
// - extraction keeps exactly the input's line breaks, and nothing else that
//   deletion keeps;
// - with dropsOnlyComments, what deletion drops extraction keeps: deletion
//   drops comments and nothing else;
// - told of comments, the scan sends the same stretches and its comments in
//   order (CheckCommentEvents), the same in both widths, and the same
//   comments for deletion and extraction.
// The outputs go to *deleted and *extracted when they are given.
inline std::string CheckOwnScan(const OwnScan& scan, WideView text, bool dropsOnlyComments,
                                WideText* deleted = nullptr, WideText* extracted = nullptr) {
  std::string bytes;
  std::vector<std::size_t> offsets;
  const bool hasUtf8 = EncodeUtf8(text, bytes, offsets);
  std::vector<Stretch> kept[2];
  std::vector<ScanEvent> comments[2];
  for (const ScanKind kind : {ScanKind::Delete, ScanKind::Extract}) {
    const bool del = kind == ScanKind::Delete;
    const std::string what = del ? "deletion: " : "extraction: ";
    StretchCollector units;
    scan.Units(kind, text, units);
    const std::vector<Stretch>& s = units.stretches;
    WideText out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const std::string which = what + "stretch " + std::to_string(i) + " of " + ShowStretches(s);
      if (s[i].space) {
        if (!del || i == 0 || i + 1 == s.size() || s[i - 1].space || s[i + 1].space) {
          return which + " is a space that does not stand between two stretches of a deletion";
        }
        out += u' ';
        continue;
      }
      if (s[i].begin >= s[i].end || s[i].end > text.size()) return which + " is empty or outside the text";
      if (i > 0 && !s[i - 1].space && s[i].begin <= s[i - 1].end) return which + " overlaps or touches the one before";
      if (i > 1 && s[i - 1].space && s[i].begin <= s[i - 2].end) return which + " leaves nothing out around a space";
      out.append(text.substr(s[i].begin, s[i].end - s[i].begin));
    }
    if (out.size() > text.size()) return what + "output " + Show(out) + " is longer than the input";
    if (hasUtf8) {
      StretchCollector narrow;
      scan.Bytes(kind, bytes, narrow);
      std::vector<Stretch> mapped;
      for (const Stretch& t : s) {
        if (t.space) {
          mapped.push_back(t);
        } else if (offsets[t.begin] == kNoOffset || offsets[t.end] == kNoOffset) {
          return what + "stretch " + ShowStretches({t}) + " cuts a surrogate pair";
        } else {
          mapped.push_back({offsets[t.begin], offsets[t.end]});
        }
      }
      if (mapped != narrow.stretches) {
        return what + "the UTF-8 scan keeps bytes " + ShowStretches(narrow.stretches) +
               " but the UTF-16 scan keeps " + ShowStretches(mapped);
      }
    }
    if (!del) {
      WideText in;
      WideText got;
      for (const char16_t u : text) {
        if (u == u'\r' || u == u'\n') in += u;
      }
      for (const char16_t u : out) {
        if (u == u'\r' || u == u'\n') got += u;
      }
      if (in != got) return what + "line breaks " + Show(got) + " for the input's " + Show(in);
    }
    CommentCollector told;
    scan.Units(kind, text, told);
    if (std::string problem = CheckCommentEvents(kind, text, told.events, s, dropsOnlyComments); !problem.empty()) {
      return what + problem;
    }
    if (hasUtf8) {
      CommentCollector toldBytes;
      scan.Bytes(kind, bytes, toldBytes);
      std::vector<ScanEvent> mapped = told.events;
      for (ScanEvent& e : mapped) {
        if (e.kind != ScanEvent::Space) e = {e.kind, offsets[e.begin], offsets[e.end], e.shape};
      }
      if (mapped != toldBytes.events) {
        return what + "told of comments, the UTF-8 scan sends " + ShowEvents(toldBytes.events) +
               ", the code units " + ShowEvents(told.events);
      }
    }
    comments[del ? 0 : 1] = CommentsOf(told.events);
    if (del && deleted != nullptr) *deleted = out;
    if (!del && extracted != nullptr) *extracted = out;
    kept[del ? 0 : 1] = s;
  }
  if (comments[0] != comments[1]) {
    return "deletion finds the comments " + ShowEvents(comments[0]) + ", extraction " + ShowEvents(comments[1]);
  }
  // 0: nobody keeps the unit, 1: deletion, 2: extraction.
  std::vector<int> owner(text.size(), 0);
  for (const Stretch& t : kept[0]) {
    for (std::size_t p = t.begin; p < t.end; ++p) owner[p] = 1;
  }
  for (const Stretch& t : kept[1]) {
    for (std::size_t p = t.begin; p < t.end; ++p) {
      // Both keep line breaks (JavaScript's U+2028 and U+2029 among them).
      const bool lineBreak = text[p] == u'\r' || text[p] == u'\n' || text[p] == 0x2028 || text[p] == 0x2029;
      if (owner[p] == 1 && !lineBreak) {
        return "extraction and deletion both keep unit " + std::to_string(p);
      }
      owner[p] = 2;
    }
  }
  if (dropsOnlyComments) {
    for (std::size_t p = 0; p < text.size(); ++p) {
      if (owner[p] == 0) return "unit " + std::to_string(p) + " is neither in the deletion nor in the extraction";
    }
  }
  return {};
}

}  // namespace kelvorat::testing
