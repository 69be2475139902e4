// What a language's own scan sends to its sink: the text of the code, which
// deletion keeps and whose line breaks extraction keeps, and the comments,
// which extraction keeps and deletion drops, and of which a sink that wants
// them is told. Stretches go out in order, joined where they touch (but not
// across a comment told of); where a deleted comment would let the
// characters on either side read as one token, one space goes between them.
#pragma once

#include <cstddef>

#include "engine/BraceTable.h"
#include "engine/CommentScan.h"
#include "engine/UnitSet.h"
#include "engine/UnitTraits.h"

namespace kelvorat {

template <class Unit>
class ScanOutput {
 public:
  ScanOutput(ScanKind kind, const Unit* s, std::size_t n, StretchSink& sink)
      : extract_(kind == ScanKind::Extract), comments_(sink.WantsComments()), s_(s), n_(n), sink_(sink) {
    breaks_.Add(static_cast<Unit>('\r'));
    breaks_.Add(static_cast<Unit>('\n'));
  }
  ScanOutput(const ScanOutput&) = delete;
  ScanOutput& operator=(const ScanOutput&) = delete;
  ~ScanOutput() = default;

  // Code, or any text that is not a comment: [begin, end).
  void Text(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (!extract_) {
      if (gap_) {
        gap_ = false;
        if (pendingEnd_ > 0 && JoinsAsToken(UnitTraits<Unit>::Before(s_, pendingEnd_),
                                            UnitTraits<Unit>::At(s_, n_, begin))) {
          Flush();
          sink_.Separate();
        }
      }
      Keep(begin, end);
      return;
    }
    for (const Unit* p = breaks_.FindIn(s_ + begin, s_ + end); p != s_ + end; p = breaks_.FindIn(p + 1, s_ + end)) {
      const auto i = static_cast<std::size_t>(p - s_);
      Keep(i, i + 1);
    }
  }

  // CR and LF.
  const BasicUnitSet<Unit>& Breaks() const { return breaks_; }

  // Sends what is still held; the last call.
  void Finish() { Flush(); }

  // A comment [begin, end): a line comment without its line break, or a
  // block comment, which may stand between two tokens.
  void Comment(std::size_t begin, std::size_t end, CommentShape shape) {
    if (begin >= end) return;
    if (comments_) {
      Flush();
      sink_.Comment(begin, end, shape);
    }
    if (extract_) {
      Keep(begin, end);
    } else if (shape == CommentShape::Block) {
      gap_ = true;
    }
  }

 private:
  void Keep(std::size_t begin, std::size_t end) {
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

  bool extract_;
  bool comments_;  // the sink is told of each comment
  const Unit* s_;
  std::size_t n_;
  StretchSink& sink_;
  BasicUnitSet<Unit> breaks_;
  std::size_t pendingBegin_ = 0;
  std::size_t pendingEnd_ = 0;
  bool gap_ = false;  // a comment that keeps tokens apart was deleted since the last stretch
};

}  // namespace kelvorat
