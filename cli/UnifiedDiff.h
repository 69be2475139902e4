// A unified diff between a file and its result, for --diff.
//
// The result is made of stretches of the input (and single spaces between
// them), so which lines stayed as they were is known from where each
// stretch came from: a line of the result that is one whole line of the
// input, copied in one stretch, is a context line; every other line is
// removed or added. The diff is found in one pass, linear in the file,
// however many lines changed; it may not be the shortest, but it applies
// (patch -p1, git apply) to give exactly the result. Lines end at LF, as
// patch reads them: a CR stays part of its line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "encodings/ByteSink.h"

namespace kelvorat::cli {

// Collects a result and where each of its pieces came from in the input.
class DiffSink final : public encodings::ByteSink {
 public:
  // The input whose stretches the result is made of.
  explicit DiffSink(std::string_view input) : input_(input) { output_.reserve(input.size()); }
  void Put(const char* data, std::size_t size) override;

  std::string_view Output() const { return output_; }
  // Whether the result differs from the input.
  bool Changed() const {
    if (output_.size() != input_.size()) return true;
    return !input_.empty() && (pieces_.size() != 1 || pieces_[0].size != input_.size());
  }

  // One stretch of the result copied from the input.
  struct Piece {
    std::size_t out;    // where it starts in the result
    std::size_t in;     // where it starts in the input
    std::size_t size;
  };
  const std::vector<Piece>& Pieces() const { return pieces_; }
  std::string_view Input() const { return input_; }

 private:
  std::string_view input_;
  std::string output_;
  std::vector<Piece> pieces_;
};

struct DiffColors {
  bool on = false;
};

// The diff of the sink's input and result, with "--- a/PATH" and
// "+++ b/PATH" headers and three lines of context; empty when nothing
// changed.
std::string UnifiedDiff(const DiffSink& sink, std::string_view path, DiffColors colors);

}  // namespace kelvorat::cli
