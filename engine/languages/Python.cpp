// Python, as 3.12 reads it. A '#' outside strings opens a comment to the
// line's end. A string may take a prefix of r, b, u, f or t (in either
// case, at most two, no identifier character before them); a backslash
// escapes the next character for the lexer even in a raw string (r'\'' is
// one string); triple-quoted strings run over lines, a string in one quote
// ends at the line break unless a backslash carries it over.
//
// An f-string (or a template string, t) holds replacement fields, {...},
// whose code is read again: strings of any quote, its own among them,
// nested f-strings, and comments where the field runs over lines. In its
// text {{ and }} are braces, and \N{...} names a character; a ':' outside
// the field's brackets starts the format spec, text again, which may hold
// fields of its own and which the field's closing brace ends. A file that
// 3.11 reads (whose fields hold no quote of their string, no backslash and
// no '#') reads the same. Which of these a character opens depends on what
// came before, so Python has a scan of its own, on an explicit stack of
// nested strings.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/LanguageRecord.h"
#include "engine/ScanOutput.h"

namespace kelvorat {
namespace {

template <class Unit>
class PythonScan {
 public:
  PythonScan(ScanKind kind, const Unit* s, std::size_t n, StretchSink& sink)
      : out_(kind, s, n, sink), s_(s), n_(n) {
    stack_.push_back(Frame{Mode::Code, 0, 0, false, 0});
    for (const char c : {'#', '"', '\''}) {
      code_.Add(static_cast<Unit>(c));
      field_.Add(static_cast<Unit>(c));
    }
    for (const char c : {'(', ')', '[', ']', '{', '}', ':'}) field_.Add(static_cast<Unit>(c));
    for (const char c : {'"', '\'', '\\', '\r', '\n'}) string_.Add(static_cast<Unit>(c));
    for (const char c : {'{', '}'}) string_.Add(static_cast<Unit>(c));
  }

  void Run() {
    std::size_t i = 0;
    while (i < n_) {
      switch (stack_.back().mode) {
        case Mode::Code:
        case Mode::Field:
          i = Code(i);
          break;
        case Mode::Text:
        case Mode::Spec:
          i = FieldText(i);
          break;
      }
    }
    Text(from_, n_);
    out_.Finish();
  }

 private:
  enum class Mode : std::uint8_t {
    Code,   // outside every f-string: the text's bottom frame
    Field,  // the code of a replacement field
    Text,   // the text of an f-string
    Spec,   // a field's format spec
  };
  // A Text frame is the f-string; a Field stands on the frame of its
  // f-string or of a format spec, a Spec on its field's. Each holds its
  // f-string's quote, 1 or 3 of them, and whether it is raw.
  struct Frame {
    Mode mode;
    char quote;
    std::uint8_t quotes;
    bool raw;
    std::uint32_t depth;  // a field's open brackets of its own code
  };

  bool At(std::size_t i, char c) const { return i < n_ && s_[i] == static_cast<Unit>(c); }
  bool Break(std::size_t i) const { return At(i, '\r') || At(i, '\n'); }
  std::size_t LineEnd(std::size_t i) const { return Next(out_.Breaks(), i); }
  // The first unit of the set from i on, or n_.
  std::size_t Next(const BasicUnitSet<Unit>& set, std::size_t i) const {
    return i >= n_ ? n_ : static_cast<std::size_t>(set.FindIn(s_ + i, s_ + n_) - s_);
  }
  // Past a backslash at i and what it escapes: a line break whole.
  std::size_t Escaped(std::size_t i) const {
    if (At(i + 1, '\r') && At(i + 2, '\n')) return i + 3;
    return i + 2 <= n_ ? i + 2 : n_;
  }

  void Text(std::size_t begin, std::size_t end) { out_.Text(begin, end); }
  void Comment(std::size_t begin, std::size_t end) {
    Text(from_, begin);
    out_.Comment(begin, end, CommentShape::Line);
    from_ = end;
  }

  // The prefix of the string whose quote is at q: whether it makes an
  // f-string (or t-string), and a raw one. Nothing for an identifier that
  // is no prefix (xf"..." is a name and a plain string).
  struct Prefix {
    bool interpolated = false;
    bool raw = false;
  };
  Prefix PrefixBefore(std::size_t q) const {
    Prefix p;
    std::size_t length = 0;
    while (length < 3 && UnitTraits<Unit>::IdentifierBefore(s_, q - length)) ++length;
    if (length == 0 || length == 3) return p;
    bool bytes = false;
    bool unicode = false;
    for (std::size_t k = q - length; k < q; ++k) {
      if (s_[k] >= 0x80) return {};
      switch (static_cast<char>(s_[k] | 0x20)) {
        case 'f':
        case 't':
          if (p.interpolated) return {};
          p.interpolated = true;
          break;
        case 'r':
          if (p.raw) return {};
          p.raw = true;
          break;
        case 'b':
          if (bytes) return {};
          bytes = true;
          break;
        case 'u':
          unicode = true;
          break;
        default:
          return {};
      }
    }
    if ((unicode && length > 1) || (bytes && p.interpolated)) return {};
    return p;
  }

  // Code from i, up to and past the next thing that matters.
  std::size_t Code(std::size_t i) {
    Frame& f = stack_.back();
    const bool field = f.mode == Mode::Field;
    const BasicUnitSet<Unit>& units = field ? field_ : code_;
    for (; (i = Next(units, i)) < n_; ++i) {
      const Unit c = s_[i];
      switch (static_cast<char>(c)) {
        case '#': {
          const std::size_t end = LineEnd(i + 1);
          Comment(i, end);
          return end;
        }
        case '"':
        case '\'': {
          const char quote = static_cast<char>(c);
          const std::uint8_t quotes = At(i + 1, quote) && At(i + 2, quote) ? 3 : 1;
          const Prefix p = PrefixBefore(i);
          if (p.interpolated) {
            stack_.push_back(Frame{Mode::Text, quote, quotes, p.raw, 0});
            return i + quotes;
          }
          return StringEnd(i + quotes, quote, quotes);
        }
        default:
          break;
      }
      if (!field) continue;
      switch (static_cast<char>(c)) {
        case '(':
        case '[':
        case '{':
          ++f.depth;
          continue;
        case ')':
        case ']':
          if (f.depth > 0) --f.depth;
          continue;
        case '}':
          if (f.depth > 0) {
            --f.depth;
            continue;
          }
          stack_.pop_back();
          return i + 1;
        case ':':
          if (f.depth > 0) continue;
          stack_.push_back(Frame{Mode::Spec, f.quote, f.quotes, f.raw, 0});
          return i + 1;
        default:
          continue;
      }
    }
    return n_;
  }

  // The end of a plain string whose text starts at i: past its closing
  // quotes, or at the line break that ends it unclosed.
  std::size_t StringEnd(std::size_t i, char quote, std::size_t quotes) const {
    while ((i = Next(string_, i)) < n_) {
      if (At(i, '\\')) {
        i = Escaped(i);
      } else if (At(i, quote) && (quotes == 1 || (At(i + 1, quote) && At(i + 2, quote)))) {
        return i + quotes;
      } else if (quotes == 1 && Break(i)) {
        return i;
      } else {
        ++i;
      }
    }
    return n_;
  }

  void CloseString() {
    while (stack_.back().mode != Mode::Text) stack_.pop_back();
    stack_.pop_back();
  }

  // The text of an f-string, or of a format spec, from i.
  std::size_t FieldText(std::size_t i) {
    const Frame string = stack_.back();
    const bool spec = string.mode == Mode::Spec;
    const Unit quote = static_cast<Unit>(string.quote);
    while ((i = Next(string_, i)) < n_) {
      const Unit c = s_[i];
      if (c == quote && (string.quotes == 1 || (At(i + 1, string.quote) && At(i + 2, string.quote)))) {
        CloseString();
        return i + string.quotes;
      }
      if (c == static_cast<Unit>('\\')) {
        // Before a brace, the backslash is text and the brace is read as one.
        if (At(i + 1, '{') || At(i + 1, '}')) {
          ++i;
        } else if (!string.raw && At(i + 1, 'N') && At(i + 2, '{')) {
          i += 3;
          while (i < n_ && !At(i, '}') && !At(i, string.quote) && !Break(i)) ++i;
          if (At(i, '}')) ++i;
        } else {
          i = Escaped(i);
        }
      } else if ((c == static_cast<Unit>('\r') || c == static_cast<Unit>('\n')) && string.quotes == 1) {
        CloseString();  // unclosed on its line
        return i;
      } else if (c == static_cast<Unit>('{')) {
        if (!spec && At(i + 1, '{')) {
          i += 2;
          continue;
        }
        stack_.push_back(Frame{Mode::Field, string.quote, string.quotes, string.raw, 0});
        return i + 1;
      } else if (c == static_cast<Unit>('}')) {
        if (spec) {
          stack_.pop_back();  // the format specification
          stack_.pop_back();  // its field
          return i + 1;
        }
        i += At(i + 1, '}') ? 2 : 1;
      } else {
        ++i;
      }
    }
    return n_;
  }

  ScanOutput<Unit> out_;
  const Unit* s_;
  std::size_t n_;
  std::size_t from_ = 0;  // the start of the text not yet sent
  std::vector<Frame> stack_;
  BasicUnitSet<Unit> code_;    // what may start something in code
  BasicUnitSet<Unit> field_;   // the same in a field, with brackets and ':'
  BasicUnitSet<Unit> string_;  // what may end a string or its text, or escape
};

void ScanUnits(ScanKind kind, WideView text, StretchSink& sink) {
  PythonScan<char16_t>(kind, text.data(), text.size(), sink).Run();
}

void ScanBytes(ScanKind kind, std::string_view text, StretchSink& sink) {
  PythonScan<unsigned char>(kind, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sink).Run();
}

constexpr OwnScan kScan{ScanUnits, ScanBytes};
constexpr std::string_view kAliases[] = {"py"};
constexpr std::string_view kExtensions[] = {"py", "pyi", "pyw"};
constexpr std::string_view kInterpreters[] = {"python", "python3", "python2"};

// Comments that Python, linters, type checkers and formatters read: the
// encoding line (-*- coding: ... -*-, vim:, coding=) among them.
constexpr std::string_view kDirectives[] = {"-*-", "vim:", "coding:", "coding=", "noqa", "NOQA", "type:",
                                            "pylint:", "fmt:", "pragma:", "mypy:", "pyright:", "isort:",
                                            "nosec", "ruff:", "region", "endregion"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord PythonLanguage{"python", kAliases, "Python", kExtensions, {}, kInterpreters, {}, nullptr,
                                           &kScan, &kConventions};

}  // namespace kelvorat
