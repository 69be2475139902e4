// YAML. A '#' opens a comment at the start of a line or after white space,
// except inside a quoted scalar or in the body of a block scalar (| or >),
// which runs over the lines indented more than the line of its indicator,
// or as much as its indentation indicator says. A quote opens a quoted
// scalar only where a scalar starts: at a line's start, after an indicator
// ("- ", "? ", ": ", "[", "{", ","), or after an anchor or tag; inside a
// plain scalar (it's) it is text. Which of these holds depends on what came
// before, so YAML has a scan of its own rather than rows.
//
// A block scalar that keeps its trailing line breaks (|+, >+) takes every
// empty line after it, up to the comment lines that may follow it: deleting
// one of those comments leaves its line whole, to be deleted with the empty
// lines after it, or the scalar would gain a line break.
#include <cstddef>

#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

template <class Unit>
class YamlScan {
 public:
  YamlScan(ScanKind kind, const Unit* s, std::size_t n, StretchSink& sink)
      : extract_(kind == ScanKind::Extract), comments_(sink.WantsComments()), s_(s), n_(n), sink_(sink) {}

  void Run() {
    std::size_t i = 0;
    while (i < n_) i = Line(i);
    Flush(n_);
  }

 private:
  bool At(std::size_t i, char c) const { return i < n_ && s_[i] == static_cast<Unit>(c); }
  bool Blank(std::size_t i) const { return At(i, ' ') || At(i, '\t'); }
  bool Break(std::size_t i) const { return At(i, '\r') || At(i, '\n'); }
  bool BlankOrEnd(std::size_t i) const { return i >= n_ || Blank(i) || Break(i); }
  // The end of the line break at i (CR LF, CR or LF).
  std::size_t AfterBreak(std::size_t i) const { return At(i, '\r') && At(i + 1, '\n') ? i + 2 : i + 1; }

  // Deletion keeps all but comments; extraction keeps comments and every
  // line break. Stretches go out in order, joined where they touch.
  void Keep(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (pendingEnd_ == begin) {
      pendingEnd_ = end;
      return;
    }
    Flush(begin);
    pendingBegin_ = begin;
    pendingEnd_ = end;
  }
  void Flush(std::size_t) {
    if (pendingEnd_ > pendingBegin_) sink_.Keep(pendingBegin_, pendingEnd_);
    pendingBegin_ = pendingEnd_ = kNone;
  }
  void Text(std::size_t begin, std::size_t end) {
    if (!extract_) {
      Keep(begin, end);
      return;
    }
    for (std::size_t i = begin; i < end; ++i) {
      if (Break(i)) Keep(i, i + 1);
    }
  }
  void Comment(std::size_t begin, std::size_t end) {
    if (comments_) {
      Flush(begin);
      sink_.Comment(begin, end, CommentShape::Line);
    }
    if (extract_) Keep(begin, end);
  }

  // One line from i, its line break included; answers where the next starts.
  std::size_t Line(std::size_t i) {
    const std::size_t start = i;
    while (At(i, ' ')) ++i;
    const std::size_t indent = i - start;
    if (block_) {
      std::size_t j = i;
      while (Blank(j)) ++j;
      const bool empty = j >= n_ || Break(j);
      if (blockIndent_ == kNone && !empty) blockIndent_ = indent > blockParent_ ? indent : kNone;
      if (empty || (blockIndent_ != kNone && indent >= blockIndent_)) {
        std::size_t end = j;
        while (end < n_ && !Break(end)) ++end;
        const std::size_t next = end < n_ ? AfterBreak(end) : n_;
        Text(start, next);
        return next;
      }
      block_ = false;  // the block scalar ends before this line
      trail_ = blockKeeps_;
    }
    if (trail_) {
      std::size_t j = i;
      while (Blank(j)) ++j;
      if (j >= n_ || Break(j) || At(j, '#')) {
        std::size_t end = j;
        while (end < n_ && !Break(end)) ++end;
        const std::size_t next = end < n_ ? AfterBreak(end) : n_;
        if (At(j, '#')) Comment(j, end);
        if (extract_) Text(end, next);
        return next;  // deleted whole
      }
      trail_ = false;
    }
    lineIndent_ = indent;
    if (quote_ == 0 && flow_ == 0) expecting_ = true;
    return Rest(start, i);
  }

  // The rest of a line from i; start is where the line began.
  std::size_t Rest(std::size_t start, std::size_t i) {
    std::size_t from = start;  // text not yet sent
    bool afterBlank = true;    // at the line's start or after white space
    while (i < n_ && !Break(i)) {
      const Unit c = s_[i];
      if (quote_ != 0) {
        if (c == static_cast<Unit>('\\') && quote_ == '"') {
          i += Break(i + 1) ? 1 : 2;
          continue;
        }
        if (c == static_cast<Unit>(quote_)) {
          if (quote_ == '\'' && At(i + 1, '\'')) {
            i += 2;  // '' is a quote inside the scalar
            continue;
          }
          quote_ = 0;
          expecting_ = false;
          afterBlank = false;
        }
        ++i;
        continue;
      }
      if (c == static_cast<Unit>('#') && afterBlank) {
        std::size_t end = i;
        while (end < n_ && !Break(end)) ++end;
        Text(from, i);
        Comment(i, end);
        from = i = end;
        break;
      }
      if (c == static_cast<Unit>(' ') || c == static_cast<Unit>('\t')) {
        afterBlank = true;
        ++i;
        continue;
      }
      afterBlank = false;
      if (expecting_ && (c == static_cast<Unit>('\'') || c == static_cast<Unit>('"'))) {
        quote_ = static_cast<char>(c);
        ++i;
        continue;
      }
      if (expecting_ && flow_ == 0 && (c == static_cast<Unit>('|') || c == static_cast<Unit>('>'))) {
        // A block scalar: its header to the line's end (a comment may
        // follow it), then its body from the next line.
        std::size_t j = i + 1;
        std::size_t explicitIndent = kNone;
        blockKeeps_ = false;
        while (j < n_ && !Blank(j) && !Break(j)) {
          if (s_[j] >= static_cast<Unit>('1') && s_[j] <= static_cast<Unit>('9')) {
            explicitIndent = static_cast<std::size_t>(s_[j] - static_cast<Unit>('0'));
          }
          if (s_[j] == static_cast<Unit>('+')) blockKeeps_ = true;
          ++j;
        }
        block_ = true;
        blockParent_ = lineIndent_;
        blockIndent_ = explicitIndent != kNone ? lineIndent_ + explicitIndent : kNone;
        expecting_ = false;
        i = j;
        continue;
      }
      if ((c == static_cast<Unit>('-') || c == static_cast<Unit>('?') || c == static_cast<Unit>(':')) &&
          (BlankOrEnd(i + 1) || (flow_ > 0 && c == static_cast<Unit>(':')))) {
        if (c == static_cast<Unit>('-') && i == start && At(i + 1, '-') && At(i + 2, '-')) {
          // "---": a document starts; the rest of the line may hold a node.
          i += 3;
          expecting_ = true;
          continue;
        }
        expecting_ = true;
        ++i;
        continue;
      }
      if (c == static_cast<Unit>('[') || c == static_cast<Unit>('{')) {
        if (expecting_ || flow_ > 0) {
          ++flow_;
          expecting_ = true;
        }
        ++i;
        continue;
      }
      if (flow_ > 0 && (c == static_cast<Unit>(']') || c == static_cast<Unit>('}'))) {
        --flow_;
        expecting_ = false;
        ++i;
        continue;
      }
      if (flow_ > 0 && c == static_cast<Unit>(',')) {
        expecting_ = true;
        ++i;
        continue;
      }
      if (expecting_ && (c == static_cast<Unit>('&') || c == static_cast<Unit>('!'))) {
        // An anchor or a tag: a scalar may still start after it.
        while (i < n_ && !Blank(i) && !Break(i)) ++i;
        continue;
      }
      expecting_ = false;  // a plain scalar, or an alias
      ++i;
    }
    const std::size_t next = i < n_ ? AfterBreak(i) : n_;
    Text(from, next);
    return next;
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool extract_;
  bool comments_;
  const Unit* s_;
  std::size_t n_;
  StretchSink& sink_;
  std::size_t pendingBegin_ = kNone;
  std::size_t pendingEnd_ = kNone;
  char quote_ = 0;          // inside a quoted scalar: its quote
  int flow_ = 0;            // depth of [ ] and { }
  bool expecting_ = true;   // a scalar may start here
  std::size_t lineIndent_ = 0;
  bool block_ = false;      // inside a block scalar's body
  std::size_t blockParent_ = 0;
  std::size_t blockIndent_ = kNone;  // none: found from its first line
  bool blockKeeps_ = false;          // its trailing line breaks are its own
  bool trail_ = false;               // after such a scalar: its comment lines
};

void ScanUnits(ScanKind kind, WideView text, StretchSink& sink) {
  YamlScan<char16_t>(kind, text.data(), text.size(), sink).Run();
}

void ScanBytes(ScanKind kind, std::string_view text, StretchSink& sink) {
  YamlScan<unsigned char>(kind, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sink).Run();
}

constexpr OwnScan kScan{ScanUnits, ScanBytes};
constexpr std::string_view kAliases[] = {"yml"};
constexpr std::string_view kExtensions[] = {"yml", "yaml"};

// Comments that editors and linters read.
constexpr std::string_view kDirectives[] = {"yaml-language-server:", "yamllint ", "prettier-ignore",
                                            "@formatter:off", "@formatter:on"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord YamlLanguage{"yaml", kAliases, "YAML", kExtensions, {}, {}, {}, nullptr, &kScan, &kConventions};

}  // namespace kelvorat
