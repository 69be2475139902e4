// A deletion shaped by the options that keep comments and lay out what is
// left: --keep and --keep-matching (cli/KeepRules.h), --tidy and
// --keep-lines. It sits between the scan and the destination, taking the
// scan's stretches and comments and giving the destination the result.
//
// A kept comment stays byte for byte. Where the scan left out more than
// comments (whole lines of YAML after a block scalar that keeps its line
// breaks), a line that holds a kept comment comes back whole, and the other
// lines stay out.
//
// --tidy: a line of the result that held a deleted comment and is left
// empty or blank goes, with its line break; the blanks such a line ends with
// go. Lines that held no deleted comment are never touched.
//
// --keep-lines: a deleted comment leaves its line breaks, so that every line
// keeps its number. In a preprocessor directive of C or C++, a backslash
// before each break keeps the directive on one logical line (and a space
// before it keeps tokens apart, where the deletion left one).
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/KeepRules.h"
#include "encodings/ByteSink.h"
#include "encodings/Encoding.h"

namespace kelvorat::cli {

struct LayoutOptions {
  bool tidy = false;
  bool keepLines = false;
  KeepOptions keep;
  bool Any() const { return tidy || keepLines || keep.Any(); }
};

class DeletionLayout final : public encodings::ByteSink {
 public:
  // input: the file's bytes, BOM included, of which the scan's stretches
  // and comments are ranges.
  DeletionLayout(const LayoutOptions& options, Language language, encodings::Encoding encoding,
                 std::string_view input, encodings::ByteSink& out);

  void Put(const char* data, std::size_t size) override;
  bool WantsComments() const override { return true; }
  void Comment(const char* data, std::size_t size, CommentShape shape) override;
  // After the scan: what is still held goes out.
  void Finish();

 private:
  struct Found {
    std::size_t at;
    std::size_t size;
    CommentShape shape;
  };
  struct Event {
    enum Kind { Kept, Space, Comment } kind;
    const char* data;
    std::size_t size;
    CommentShape shape;
  };

  bool FromInput(const char* data) const;
  void Dispatch(const Event& e);
  // The licence group at the start of a file: collected, then decided.
  bool Collect(const Event& e);
  void CloseGroup();

  void Kept(std::size_t at, std::size_t size);
  void ResolveGap(std::size_t next);
  bool KeepsComment(const Found& c) const;
  void EmitBreaks(const Found& c, bool directive);
  void EmitInner(const Found& c);
  bool DirectiveLine(std::size_t at);
  bool JoinsText() const;

  // The layout stage: --tidy works on the lines of the result.
  void Out(const char* data, std::size_t size);
  void Deleted() { held_ = true; }
  void EndLine(bool hasBreak);
  unsigned LastUnit() const;

  // Code units of the encoding, at byte offsets.
  std::size_t Width() const { return width_; }
  unsigned UnitAt(const char* p) const;
  bool IsBreakAt(const char* p) const {
    const unsigned u = UnitAt(p);
    return u == '\r' || u == '\n';
  }
  bool IsBlankAt(const char* p) const {
    const unsigned u = UnitAt(p);
    return u == ' ' || u == '\t';
  }
  // The end of the line break at p.
  const char* AfterBreak(const char* p, const char* end) const;

  LayoutOptions options_;
  KeepRules rules_;
  const CommentConventions* conventions_;
  encodings::Encoding encoding_;
  std::string_view input_;
  encodings::ByteSink& out_;
  std::size_t width_ = 1;
  bool bigEndian_ = false;
  std::string_view space_;
  std::string_view backslash_;

  std::size_t keptEnd_ = 0;      // where the last kept stretch ends in the input
  std::vector<Found> gap_;       // the comments since
  // What the scan kept inside them: a line break of a JavaScript block
  // comment, which ends a line for automatic semicolons.
  std::vector<std::pair<std::size_t, std::size_t>> inner_;
  bool gapSpace_ = false;        // the scan put a space there
  bool anyComment_ = false;      // a comment was seen before

  enum class Group { Off, Collecting, Done } group_ = Group::Off;
  std::vector<Event> held_events_;
  std::vector<Found> groupComments_;
  bool keepGroup_ = false;

  std::size_t directiveLine_ = static_cast<std::size_t>(-1);  // the line start last asked about
  bool directive_ = false;

  std::vector<std::pair<const char*, std::size_t>> line_;  // the line being made
  bool held_ = false;  // it held a deleted comment
  bool spliced_ = false;  // the last line put out ends in a backslash: it goes on into the next
};

}  // namespace kelvorat::cli
