#include "cli/DeletionLayout.h"

#include <algorithm>
#include <functional>

namespace kelvorat::cli {
using encodings::Encoding;

DeletionLayout::DeletionLayout(const LayoutOptions& options, Language language, Encoding encoding,
                               std::string_view input, encodings::ByteSink& out)
    : options_(options),
      rules_(options.keep, language),
      conventions_(language.Record().Conventions),
      encoding_(encoding),
      input_(input),
      out_(out),
      space_(encodings::SpaceIn(encoding)) {
  if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
    width_ = 2;
    bigEndian_ = encoding == Encoding::Utf16BE;
    backslash_ = bigEndian_ ? std::string_view("\0\\", 2) : std::string_view("\\\0", 2);
  } else {
    backslash_ = "\\";
  }
  if (rules_.KeepsLicenses()) group_ = Group::Collecting;
}

unsigned DeletionLayout::UnitAt(const char* p) const {
  const auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(p[k])); };
  if (width_ == 1) return b(0);
  return bigEndian_ ? (b(0) << 8) | b(1) : b(0) | (b(1) << 8);
}

const char* DeletionLayout::AfterBreak(const char* p, const char* end) const {
  if (UnitAt(p) == '\r' && p + width_ < end && UnitAt(p + width_) == '\n') return p + 2 * width_;
  return p + width_;
}

bool DeletionLayout::FromInput(const char* data) const {
  return std::less_equal<const char*>()(input_.data(), data) &&
         std::less<const char*>()(data, input_.data() + input_.size());
}

// ------------------------------------------------------------------ events

void DeletionLayout::Put(const char* data, std::size_t size) {
  if (size == 0) return;
  Dispatch({FromInput(data) ? Event::Kept : Event::Space, data, size, CommentShape::Line});
}

void DeletionLayout::Comment(const char* data, std::size_t size, CommentShape shape) {
  Dispatch({Event::Comment, data, size, shape});
}

void DeletionLayout::Dispatch(const Event& e) {
  if (group_ == Group::Collecting && Collect(e)) return;
  switch (e.kind) {
    case Event::Kept:
      Kept(static_cast<std::size_t>(e.data - input_.data()), e.size);
      break;
    case Event::Space:
      gapSpace_ = true;
      break;
    case Event::Comment:
      gap_.push_back({static_cast<std::size_t>(e.data - input_.data()), e.size, e.shape});
      break;
  }
}

// The first comment of the file and the line comments on the lines right
// after it make one group, whose licence keeps it all. Events wait until the
// group is whole; answers whether e waits too.
bool DeletionLayout::Collect(const Event& e) {
  if (e.kind == Event::Comment) {
    const std::size_t at = static_cast<std::size_t>(e.data - input_.data());
    if (!groupComments_.empty()) {
      const Found& last = groupComments_.back();
      bool joins = last.shape == CommentShape::Line && e.shape == CommentShape::Line;
      // Between them: blanks and one line break.
      std::size_t breaks = 0;
      for (const char* p = input_.data() + last.at + last.size; joins && p < e.data;) {
        if (IsBreakAt(p)) {
          ++breaks;
          p = AfterBreak(p, e.data);
        } else {
          joins = IsBlankAt(p);
          p += width_;
        }
      }
      if (!joins || breaks != 1) {
        CloseGroup();
        return false;
      }
    }
    groupComments_.push_back({at, e.size, e.shape});
  }
  held_events_.push_back(e);
  return true;
}

void DeletionLayout::CloseGroup() {
  if (group_ != Group::Collecting) return;
  group_ = Group::Done;
  if (!groupComments_.empty()) {
    const Found& first = groupComments_.front();
    const Found& last = groupComments_.back();
    const std::string_view text = input_.substr(first.at, last.at + last.size - first.at);
    keepGroup_ = KeepRules::HoldsLicense(Utf8Of(text, encoding_));
  }
  std::vector<Event> events;
  events.swap(held_events_);
  for (const Event& e : events) Dispatch(e);
}

void DeletionLayout::Finish() {
  CloseGroup();
  ResolveGap(input_.size());
  EndLine(false);
}

// ------------------------------------------------------------ what stays

void DeletionLayout::Kept(std::size_t at, std::size_t size) {
  if (!gap_.empty() && at < gap_.back().at + gap_.back().size) {
    inner_.emplace_back(at, size);
    return;
  }
  ResolveGap(at);
  Out(input_.data() + at, size);
  keptEnd_ = at + size;
}

bool DeletionLayout::KeepsComment(const Found& c) const {
  if (keepGroup_ && std::any_of(groupComments_.begin(), groupComments_.end(),
                                [&](const Found& g) { return g.at == c.at; })) {
    return true;
  }
  const std::string_view bom = encodings::BomOf(encoding_);
  const bool atStart = c.at == (input_.substr(0, bom.size()) == bom && !bom.empty() ? bom.size() : 0);
  return rules_.Keeps(input_.substr(c.at, c.size), encoding_, atStart);
}

// Whether the gap's comments stand inside a word of text (a<!-- -->b):
// there a line break would put white space into the text, so --keep-lines
// leaves none.
bool DeletionLayout::JoinsText() const {
  if (conventions_ == nullptr || !conventions_->InText || gap_.empty()) return false;
  const std::size_t begin = gap_.front().at;
  const std::size_t end = gap_.back().at + gap_.back().size;
  if (begin < width_ || end + width_ > input_.size()) return false;
  const unsigned before = UnitAt(input_.data() + begin - width_);
  const unsigned after = UnitAt(input_.data() + end);
  const auto space = [](unsigned u) { return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\f'; };
  return !space(before) && before != '>' && !space(after) && after != '<';
}

// Whether the line holding `at` is a preprocessor directive: its logical
// line, over the lines that backslashes splice to it, starts with '#'.
bool DeletionLayout::DirectiveLine(std::size_t at) {
  // The text starts after the byte order mark.
  const std::string_view bom = encodings::BomOf(encoding_);
  const char* const begin =
      input_.data() + (!bom.empty() && input_.substr(0, bom.size()) == bom ? bom.size() : 0);
  const char* p = begin + at;
  // Back to the start of the physical line.
  while (p > begin && !IsBreakAt(p - width_)) p -= width_;
  const auto lineStart = static_cast<std::size_t>(p - input_.data());
  if (lineStart == directiveLine_) return directive_;
  // Back over the lines that end in a backslash (blanks may follow it).
  for (;;) {
    if (p == begin) break;
    const char* q = p - width_;  // the line break before p
    if (UnitAt(q) == '\n' && q > begin && UnitAt(q - width_) == '\r') q -= width_;
    const char* r = q;
    while (r > begin && IsBlankAt(r - width_)) r -= width_;
    if (r == begin || UnitAt(r - width_) != '\\') break;
    p = q;
    while (p > begin && !IsBreakAt(p - width_)) p -= width_;
  }
  const char* const end = input_.data() + input_.size();
  while (p < end && IsBlankAt(p)) p += width_;
  directiveLine_ = lineStart;
  directive_ = p < end && UnitAt(p) == '#';
  return directive_;
}

void DeletionLayout::EmitBreaks(const Found& c, bool directive) {
  const char* const end = input_.data() + c.at + c.size;
  for (const char* p = input_.data() + c.at; p < end;) {
    if (!IsBreakAt(p)) {
      p += width_;
      continue;
    }
    const char* after = AfterBreak(p, end);
    if (directive) Out(backslash_.data(), backslash_.size());
    Out(p, static_cast<std::size_t>(after - p));
    p = after;
  }
}

void DeletionLayout::EmitInner(const Found& c) {
  for (const auto& [at, size] : inner_) {
    if (at >= c.at && at < c.at + c.size) Out(input_.data() + at, size);
  }
}

// What stood between the last kept stretch and the next (at `next`): the
// comments found there, deleted or kept, and anything else the scan left
// out with them.
void DeletionLayout::ResolveGap(std::size_t next) {
  if (gap_.empty()) {
    if (gapSpace_) Out(space_.data(), space_.size());
    gapSpace_ = false;
    return;
  }
  std::vector<bool> keeps(gap_.size());
  bool anyKept = false;
  for (std::size_t k = 0; k < gap_.size(); ++k) {
    keeps[k] = options_.keep.Any() && KeepsComment(gap_[k]);
    anyKept = anyKept || keeps[k];
  }
  const bool spliced = options_.keepLines && conventions_ != nullptr && conventions_->SplicedDirectives;
  if (!anyKept) {
    Deleted();
    bool breaks = false;
    if (options_.keepLines && !JoinsText()) {
      for (const Found& c : gap_) {
        const char* const end = input_.data() + c.at + c.size;
        for (const char* p = input_.data() + c.at; p < end && !breaks; p += width_) breaks = IsBreakAt(p);
      }
    }
    if (!breaks) {
      for (const Found& c : gap_) EmitInner(c);
      if (gapSpace_) Out(space_.data(), space_.size());
    } else {
      const bool directive = spliced && DirectiveLine(gap_.front().at);
      if (directive && gapSpace_) Out(space_.data(), space_.size());
      for (const Found& c : gap_) EmitBreaks(c, directive);
    }
  } else {
    // Piece by piece, split at the line breaks that no comment holds: a piece
    // with a kept comment comes back without its deleted ones, any other
    // stays out.
    const char* p = input_.data() + keptEnd_;
    const char* const end = input_.data() + next;
    std::size_t k = 0;
    while (p < end) {
      const char* pieceEnd = p;
      std::size_t firstComment = k;
      while (pieceEnd < end) {
        const auto offset = static_cast<std::size_t>(pieceEnd - input_.data());
        if (k < gap_.size() && offset == gap_[k].at) {
          pieceEnd += gap_[k].size;
          ++k;
        } else if (IsBreakAt(pieceEnd)) {
          pieceEnd = AfterBreak(pieceEnd, end);
          break;
        } else {
          pieceEnd += width_;
        }
      }
      bool holdsKept = false;
      for (std::size_t j = firstComment; j < k; ++j) holdsKept = holdsKept || keeps[j];
      if (!holdsKept) {
        if (k > firstComment) Deleted();
      } else {
        const char* from = p;
        for (std::size_t j = firstComment; j < k; ++j) {
          if (keeps[j]) continue;
          const char* at = input_.data() + gap_[j].at;
          Out(from, static_cast<std::size_t>(at - from));
          Deleted();
          if (options_.keepLines) {
            EmitBreaks(gap_[j], spliced && DirectiveLine(gap_[j].at));
          } else {
            EmitInner(gap_[j]);
          }
          from = at + gap_[j].size;
        }
        Out(from, static_cast<std::size_t>(pieceEnd - from));
      }
      p = pieceEnd;
    }
  }
  gap_.clear();
  inner_.clear();
  gapSpace_ = false;
}

// ------------------------------------------------------------------ layout

void DeletionLayout::Out(const char* data, std::size_t size) {
  if (size == 0) return;
  if (!options_.tidy) {
    out_.Put(data, size);
    return;
  }
  const char* const end = data + size;
  const char* p = data;
  while (p < end) {
    // The end of the first line in [p, end), its break included.
    const char* q = p;
    while (q < end && !IsBreakAt(q)) q += width_;
    if (q == end) {
      line_.emplace_back(p, static_cast<std::size_t>(end - p));
      return;
    }
    q = AfterBreak(q, end);
    if (line_.empty() && !held_) {
      // Lines that held no deleted comment go out as they are, all at once.
      const char* last = end;
      while (last > q && !IsBreakAt(last - width_)) last -= width_;
      out_.Put(p, static_cast<std::size_t>(last - p));
      // Whether the last of them goes on over its line break.
      const char* b = last - width_;
      if (UnitAt(b) == '\n' && b - width_ >= p && UnitAt(b - width_) == '\r') b -= width_;
      spliced_ = b > p && UnitAt(b - width_) == '\\';
      p = last;
      continue;
    }
    line_.emplace_back(p, static_cast<std::size_t>(q - p));
    EndLine(true);
    p = q;
  }
}

// The last unit of the line made so far, up to `size` bytes of its last
// piece: 0 when it has none.
unsigned DeletionLayout::LastUnit() const {
  for (auto it = line_.rbegin(); it != line_.rend(); ++it) {
    if (it->second >= width_) return UnitAt(it->first + it->second - width_);
  }
  return 0;
}

void DeletionLayout::EndLine(bool hasBreak) {
  // The line break is the end of the last piece: cut off, to go out last.
  std::string_view lineBreak;
  if (hasBreak) {
    auto& [data, size] = line_.back();
    const std::size_t breakSize =
        size >= 2 * width_ && UnitAt(data + size - 2 * width_) == '\r' && UnitAt(data + size - width_) == '\n'
            ? 2 * width_
            : width_;
    lineBreak = std::string_view(data + size - breakSize, breakSize);
    size -= breakSize;
  }
  if (!held_) {
    for (const auto& [data, size] : line_) out_.Put(data, size);
    if (!lineBreak.empty()) {
      out_.Put(lineBreak.data(), lineBreak.size());
      spliced_ = LastUnit() == '\\';
    }
    line_.clear();
    return;
  }
  held_ = false;
  // Trailing blanks go, but one after a backslash, which would otherwise
  // escape the line break (a line splice in C, a continued line in the
  // shell); a line of blanks alone goes with its break, unless the line
  // before goes on over its break into it.
  std::vector<std::pair<const char*, std::size_t>> blanks;  // what trimming takes, last first
  while (!line_.empty()) {
    auto& [data, size] = line_.back();
    std::size_t trimmed = size;
    while (trimmed >= width_ && IsBlankAt(data + trimmed - width_)) trimmed -= width_;
    if (trimmed < size) blanks.emplace_back(data + trimmed, size - trimmed);
    size = trimmed;
    if (size > 0) break;
    line_.pop_back();
  }
  if (line_.empty() && !spliced_) return;
  if (LastUnit() == '\\' && !blanks.empty()) line_.emplace_back(blanks.back().first, width_);
  for (const auto& [data, size] : line_) out_.Put(data, size);
  if (!lineBreak.empty()) out_.Put(lineBreak.data(), lineBreak.size());
  spliced_ = false;
  line_.clear();
}

}  // namespace kelvorat::cli
