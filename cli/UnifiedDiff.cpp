#include "cli/UnifiedDiff.h"

#include <algorithm>

namespace kelvorat::cli {
namespace {

constexpr std::size_t kContext = 3;

// The offsets where each line starts, and one past the end.
std::vector<std::size_t> LineStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  starts.reserve(text.size() / 32 + 2);
  starts.push_back(0);
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    starts.push_back(at + 1);
  }
  if (starts.back() != text.size()) starts.push_back(text.size());
  return starts;
}

// Lines [inBegin, inEnd) of the input became lines [outBegin, outEnd) of
// the result; the lines around them are the same on both sides.
struct Change {
  std::size_t inBegin, inEnd, outBegin, outEnd;
};

class Writer {
 public:
  Writer(std::string_view in, std::string_view out, DiffColors colors)
      : in_(in), out_(out), inLines_(LineStarts(in)), outLines_(LineStarts(out)), colors_(colors) {}

  // Room for a diff of every line, so that the text is not moved as it grows.
  void Reserve() { text_.reserve(in_.size() + out_.size() + 2 * (InLines() + OutLines()) + 64); }

  std::size_t InLines() const { return inLines_.size() - 1; }
  std::size_t OutLines() const { return outLines_.size() - 1; }
  const std::vector<std::size_t>& InStarts() const { return inLines_; }
  const std::vector<std::size_t>& OutStarts() const { return outLines_; }

  void Header(std::string_view path) {
    Colored("\033[1m", std::string("--- a/").append(path));
    Colored("\033[1m", std::string("+++ b/").append(path));
  }

  // One hunk: the changes [first, last] with their context.
  void Hunk(const std::vector<Change>& changes, std::size_t first, std::size_t last) {
    const Change& a = changes[first];
    const Change& z = changes[last];
    const std::size_t inBegin = a.inBegin - std::min(a.inBegin, kContext);
    const std::size_t outBegin = a.outBegin - (a.inBegin - inBegin);
    const std::size_t inEnd = z.inEnd + std::min(InLines() - z.inEnd, kContext);
    const std::size_t outEnd = z.outEnd + (inEnd - z.inEnd);
    std::string head = "@@ -" + Range(inBegin, inEnd) + " +" + Range(outBegin, outEnd) + " @@";
    Colored("\033[36m", head);
    std::size_t i = inBegin;
    for (std::size_t k = first; k <= last; ++k) {
      const Change& c = changes[k];
      for (; i < c.inBegin; ++i) Line(' ', in_, inLines_, i);
      for (; i < c.inEnd; ++i) Line('-', in_, inLines_, i);
      for (std::size_t j = c.outBegin; j < c.outEnd; ++j) Line('+', out_, outLines_, j);
    }
    for (; i < inEnd; ++i) Line(' ', in_, inLines_, i);
  }

  std::string Take() { return std::move(text_); }

 private:
  // A hunk's range: its first line (1-based; the line before it when empty)
  // and its length.
  static std::string Range(std::size_t begin, std::size_t end) {
    return std::to_string(end > begin ? begin + 1 : begin) + "," + std::to_string(end - begin);
  }

  void Colored(const char* color, std::string_view line) {
    if (colors_.on) text_ += color;
    text_ += line;
    if (colors_.on) text_ += "\033[m";
    text_ += '\n';
  }

  void Line(char mark, std::string_view text, const std::vector<std::size_t>& starts, std::size_t n) {
    std::string_view line = text.substr(starts[n], starts[n + 1] - starts[n]);
    const bool broken = !line.empty() && line.back() == '\n';
    if (broken) line.remove_suffix(1);
    const char* color = mark == '-' ? "\033[31m" : mark == '+' ? "\033[32m" : nullptr;
    if (colors_.on && color != nullptr) text_ += color;
    text_ += mark;
    text_ += line;
    if (colors_.on && color != nullptr) text_ += "\033[m";
    text_ += '\n';
    if (!broken) text_ += "\\ No newline at end of file\n";
  }

  std::string_view in_;
  std::string_view out_;
  std::vector<std::size_t> inLines_;
  std::vector<std::size_t> outLines_;
  DiffColors colors_;
  std::string text_;
};

}  // namespace

void DiffSink::Put(const char* data, std::size_t size) {
  if (size == 0) return;
  const bool fromInput = !input_.empty() && std::less_equal<const char*>()(input_.data(), data) &&
                         std::less_equal<const char*>()(data + size, input_.data() + input_.size());
  if (fromInput) {
    const std::size_t in = static_cast<std::size_t>(data - input_.data());
    if (!pieces_.empty() && pieces_.back().in + pieces_.back().size == in &&
        pieces_.back().out + pieces_.back().size == output_.size()) {
      pieces_.back().size += size;
    } else {
      pieces_.push_back({output_.size(), in, size});
    }
  }
  output_.append(data, size);
}

std::string UnifiedDiff(const DiffSink& sink, std::string_view path, DiffColors colors) {
  if (!sink.Changed()) return {};
  Writer w(sink.Input(), sink.Output(), colors);
  const std::string_view in = sink.Input();
  const std::vector<std::size_t>& inStarts = w.InStarts();
  const std::vector<std::size_t>& outStarts = w.OutStarts();
  // Lines of the result that are whole lines of the input, copied in one
  // piece, pair with those lines; the lines between two pairs changed.
  std::vector<Change> changes;
  std::size_t nextIn = 0;   // the input line after the last pair
  std::size_t nextOut = 0;
  std::size_t inLine = 0;   // the input line holding the current offset
  std::size_t piece = 0;
  const auto& pieces = sink.Pieces();
  const auto pair = [&](std::size_t i, std::size_t j) {
    if (i != nextIn || j != nextOut) changes.push_back({nextIn, i, nextOut, j});
    nextIn = i + 1;
    nextOut = j + 1;
  };
  for (std::size_t j = 0; j < w.OutLines(); ++j) {
    const std::size_t p = outStarts[j];
    const std::size_t q = outStarts[j + 1];
    while (piece < pieces.size() && pieces[piece].out + pieces[piece].size <= p) ++piece;
    if (piece == pieces.size()) break;
    const DiffSink::Piece& k = pieces[piece];
    if (k.out > p || q > k.out + k.size) continue;
    const std::size_t a = k.in + (p - k.out);
    const std::size_t b = a + (q - p);
    // Whole input line: it starts a line and ends one (or the input).
    if (a != 0 && in[a - 1] != '\n') continue;
    if (in[b - 1] != '\n' && b != in.size()) continue;
    while (inStarts[inLine + 1] <= a) ++inLine;
    if (inLine < nextIn) continue;
    pair(inLine, j);
  }
  if (nextIn != w.InLines() || nextOut != w.OutLines()) changes.push_back({nextIn, w.InLines(), nextOut, w.OutLines()});
  if (changes.empty()) return {};
  w.Reserve();
  w.Header(path);
  // Changes whose contexts touch or overlap share a hunk.
  std::size_t first = 0;
  for (std::size_t k = 1; k <= changes.size(); ++k) {
    if (k == changes.size() || changes[k].inBegin - changes[k - 1].inEnd > 2 * kContext) {
      w.Hunk(changes, first, k - 1);
      first = k;
    }
  }
  return w.Take();
}

}  // namespace kelvorat::cli
