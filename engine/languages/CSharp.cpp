// C#. Besides /* */ and // comments (/// doc comments among them), strings
// of every kind: "..." with escapes, which ends at its line; '...' character
// literals; verbatim @"..." where "" stands for a quote; raw strings from a
// run of three or more quotes to a run as long; and interpolated strings
// ($"...", $@"..." or @$"...", $$"""...""") whose holes hold code again:
// strings, comments and nested interpolated strings, with braces counted.
// In the text of an interpolated string {{ and }} are braces; in a raw one
// with N dollars, a run of fewer than N braces is text and the last N of a
// longer run open a hole. A hole's format clause (after a ':' outside
// brackets) is text to the hole's closing brace. The rest of a #region,
// #endregion, #error or #warning line is its message, not code: a // there
// is kept. Which of these a character opens depends on what came before,
// so C# has a scan of its own, on an explicit stack of nested strings.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/LanguageRecord.h"
#include "engine/ScanOutput.h"

namespace kelvorat {
namespace {

template <class Unit>
class CSharpScan {
 public:
  CSharpScan(ScanKind kind, const Unit* s, std::size_t n, StretchSink& sink)
      : out_(kind, s, n, sink), s_(s), n_(n) {
    stack_.push_back(Frame{Mode::Code, Kind::Regular, 0, 0, 0});
    for (const char c : {'/', '"', '\'', '@', '$', '#'}) {
      code_.Add(static_cast<Unit>(c));
      hole_.Add(static_cast<Unit>(c));
    }
    for (const char c : {'(', ')', '[', ']', '{', '}', ':'}) hole_.Add(static_cast<Unit>(c));
    for (const char c : {'"', '\\', '\r', '\n'}) {
      string_.Add(static_cast<Unit>(c));
      text_.Add(static_cast<Unit>(c));
    }
    text_.Add(static_cast<Unit>('{'));
    text_.Add(static_cast<Unit>('}'));
    star_.Add(static_cast<Unit>('*'));
  }

  void Run() {
    std::size_t i = 0;
    while (i < n_) {
      switch (stack_.back().mode) {
        case Mode::Code:
        case Mode::Hole:
          i = Code(i);
          break;
        case Mode::Text:
          i = InterpolatedText(i);
          break;
        case Mode::Format:
          i = Format(i);
          break;
      }
    }
    Text(from_, n_);
    out_.Finish();
  }

 private:
  enum class Mode : std::uint8_t {
    Code,    // outside every string: the text's bottom frame
    Hole,    // code inside the braces of an interpolated string
    Text,    // the text of an interpolated string
    Format,  // the format clause of a hole, up to its closing brace
  };
  enum class Kind : std::uint8_t { Regular, Verbatim, Raw };
  // A Text frame is the string: its kind, the braces that open a hole and
  // the quotes that close it (raw); a Hole stands on its string's frame and a
  // Format on its hole's.
  struct Frame {
    Mode mode;
    Kind kind;
    std::uint32_t braces;
    std::uint32_t quotes;
    std::uint32_t depth;  // a hole's open brackets of its own code
  };

  bool At(std::size_t i, char c) const { return i < n_ && s_[i] == static_cast<Unit>(c); }
  bool Break(std::size_t i) const { return At(i, '\r') || At(i, '\n'); }
  bool Blank(std::size_t i) const { return At(i, ' ') || At(i, '\t') || At(i, '\v') || At(i, '\f'); }
  std::size_t RunOf(std::size_t i, char c) const {
    std::size_t j = i;
    while (At(j, c)) ++j;
    return j - i;
  }
  std::size_t LineEnd(std::size_t i) const { return Next(out_.Breaks(), i); }
  // The first unit of the set from i on, or n_.
  std::size_t Next(const BasicUnitSet<Unit>& set, std::size_t i) const {
    return i >= n_ ? n_ : static_cast<std::size_t>(set.FindIn(s_ + i, s_ + n_) - s_);
  }

  // Everything between the comments is text: sent when a comment starts.
  void Text(std::size_t begin, std::size_t end) { out_.Text(begin, end); }
  void Comment(std::size_t begin, std::size_t end, CommentShape shape) {
    Text(from_, begin);
    out_.Comment(begin, end, shape);
    from_ = end;
  }

  // Whether the '#' at i is the first character of its line but blanks.
  bool StartsLine(std::size_t i) const {
    while (i > 0 && (s_[i - 1] == static_cast<Unit>(' ') || s_[i - 1] == static_cast<Unit>('\t'))) --i;
    return i == 0 || s_[i - 1] == static_cast<Unit>('\r') || s_[i - 1] == static_cast<Unit>('\n');
  }

  // A directive at the '#' at i: after one whose rest is a message, its line
  // end; else after its name, the rest of the line being code.
  std::size_t Directive(std::size_t i) const {
    std::size_t j = i + 1;
    while (Blank(j)) ++j;
    const std::size_t name = j;
    while (j < n_ && s_[j] >= static_cast<Unit>('a') && s_[j] <= static_cast<Unit>('z')) ++j;
    auto is = [&](const char* word) {
      std::size_t k = name;
      for (; *word != '\0'; ++word, ++k) {
        if (!At(k, *word)) return false;
      }
      return k == j;
    };
    if (is("region") || is("endregion") || is("error") || is("warning")) return LineEnd(j);
    return j;
  }

  // Code from i, up to and past the next thing that matters.
  std::size_t Code(std::size_t i) {
    Frame& f = stack_.back();
    const bool hole = f.mode == Mode::Hole;
    const BasicUnitSet<Unit>& units = hole ? hole_ : code_;
    for (; (i = Next(units, i)) < n_; ++i) {
      const Unit c = s_[i];
      switch (static_cast<char>(c)) {
        case '/':
          if (At(i + 1, '/')) {
            const std::size_t end = LineEnd(i + 2);
            Comment(i, end, CommentShape::Line);
            return end;
          }
          if (At(i + 1, '*')) {
            std::size_t end = Next(star_, i + 2);
            while (end < n_ && !At(end + 1, '/')) end = Next(star_, end + 1);
            end = end < n_ ? end + 2 : n_;
            Comment(i, end, CommentShape::Block);
            return end;
          }
          continue;
        case '\'':
          return Quoted(i + 1, '\'');
        case '"': {
          const std::size_t run = RunOf(i, '"');
          if (run >= 3) return RawEnd(i + run, run);
          if (run == 2) return i + 2;
          return Quoted(i + 1, '"');
        }
        case '@':
          if (At(i + 1, '"')) return VerbatimEnd(i + 2);
          if (At(i + 1, '$') && At(i + 2, '"')) return Open(Kind::Verbatim, 1, 0, i + 3);
          continue;
        case '$': {
          const std::size_t dollars = RunOf(i, '$');
          const std::size_t q = i + dollars;
          if (At(q, '@') && At(q + 1, '"')) return Open(Kind::Verbatim, 1, 0, q + 2);
          const std::size_t run = RunOf(q, '"');
          if (run >= 3) return Open(Kind::Raw, dollars, run, q + run);
          if (run >= 1) return Open(Kind::Regular, 1, 0, q + 1);
          i = q - 1;
          continue;
        }
        case '#':
          if (!hole && stack_.size() == 1 && StartsLine(i)) return Directive(i);
          continue;
        default:
          break;
      }
      if (!hole) continue;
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
        case '}': {
          if (f.depth > 0) {
            --f.depth;
            continue;
          }
          const std::size_t run = RunOf(i, '}');
          const std::size_t braces = stack_[stack_.size() - 2].braces;
          if (run < braces) {
            i += run - 1;
            continue;
          }
          stack_.pop_back();
          return i + braces;
        }
        case ':':
          if (f.depth > 0) continue;
          stack_.push_back(Frame{Mode::Format, Kind::Regular, 0, 0, 0});
          return i + 1;
        default:
          continue;
      }
    }
    return n_;
  }

  std::size_t Open(Kind kind, std::size_t braces, std::size_t quotes, std::size_t next) {
    stack_.push_back(Frame{Mode::Text, kind, static_cast<std::uint32_t>(braces),
                           static_cast<std::uint32_t>(quotes), 0});
    return next;
  }

  // The end of a string or character literal whose text starts at i: past
  // its closing quote, or at the line break that ends it unclosed.
  std::size_t Quoted(std::size_t i, char quote) const {
    while ((i = quote == '"' ? Next(string_, i) : i) < n_) {
      if (At(i, '\\')) {
        i += Break(i + 1) ? 1 : 2;
      } else if (At(i, quote)) {
        return i + 1;
      } else if (Break(i)) {
        return i;
      } else {
        ++i;
      }
    }
    return n_;
  }

  // Past the quote that ends a verbatim string whose text starts at i.
  std::size_t VerbatimEnd(std::size_t i) const {
    while (i < n_) {
      if (!At(i, '"')) {
        ++i;
      } else if (At(i + 1, '"')) {
        i += 2;
      } else {
        return i + 1;
      }
    }
    return n_;
  }

  // Past the run of at least `quotes` quotes that ends a raw string whose
  // text starts at i; a longer run is the closer all the same.
  std::size_t RawEnd(std::size_t i, std::size_t quotes) const {
    while (i < n_) {
      const std::size_t run = RunOf(i, '"');
      if (run >= quotes) return i + run;
      i += run > 0 ? run : 1;
    }
    return n_;
  }

  // Ends the string whose text or hole is on top of the stack.
  void CloseString() {
    while (stack_.back().mode != Mode::Text) stack_.pop_back();
    stack_.pop_back();
  }

  // Whether the string of the frame on top closes at i; if so, its length.
  std::size_t Closer(const Frame& string, std::size_t i) const {
    if (!At(i, '"')) return 0;
    switch (string.kind) {
      case Kind::Regular:
        return 1;
      case Kind::Verbatim:
        return At(i + 1, '"') ? 0 : 1;
      case Kind::Raw: {
        const std::size_t run = RunOf(i, '"');
        return run >= string.quotes ? run : 0;
      }
    }
    return 0;
  }

  // The text of an interpolated string from i.
  std::size_t InterpolatedText(std::size_t i) {
    const Frame string = stack_.back();
    while ((i = Next(text_, i)) < n_) {
      if (const std::size_t closer = Closer(string, i)) {
        stack_.pop_back();
        return i + closer;
      }
      const Unit c = s_[i];
      if (c == static_cast<Unit>('"')) {
        i += string.kind == Kind::Raw ? RunOf(i, '"') : 2;  // "" in a verbatim string; a short run in a raw one
      } else if (c == static_cast<Unit>('\\') && string.kind == Kind::Regular) {
        i += Break(i + 1) ? 1 : 2;
      } else if ((c == static_cast<Unit>('\r') || c == static_cast<Unit>('\n')) && string.kind == Kind::Regular) {
        stack_.pop_back();  // unclosed on its line
        return i;
      } else if (c == static_cast<Unit>('{')) {
        const std::size_t run = RunOf(i, '{');
        if (string.kind != Kind::Raw) {
          // Pairs are braces of the text; an odd one left opens a hole.
          i += run - run % 2;
          if (run % 2 == 0) continue;
          stack_.push_back(Frame{Mode::Hole, string.kind, 0, 0, 0});
          return i + 1;
        }
        if (run < string.braces) {
          i += run;
          continue;
        }
        stack_.push_back(Frame{Mode::Hole, string.kind, 0, 0, 0});
        return i + run;
      } else if (c == static_cast<Unit>('}')) {
        i += string.kind == Kind::Raw ? RunOf(i, '}') : (At(i + 1, '}') ? 2 : 1);
      } else {
        ++i;
      }
    }
    return n_;
  }

  // A hole's format clause from i: text up to the hole's closing braces.
  std::size_t Format(std::size_t i) {
    const Frame& string = stack_[stack_.size() - 3];
    const Kind kind = string.kind;
    const std::size_t braces = string.braces;
    while ((i = Next(text_, i)) < n_) {
      if (const std::size_t closer = Closer(string, i)) {
        CloseString();
        return i + closer;
      }
      const Unit c = s_[i];
      if (c == static_cast<Unit>('"')) {
        i += kind == Kind::Raw ? RunOf(i, '"') : 2;
      } else if (c == static_cast<Unit>('\\') && kind == Kind::Regular) {
        i += Break(i + 1) ? 1 : 2;
      } else if ((c == static_cast<Unit>('\r') || c == static_cast<Unit>('\n')) && kind == Kind::Regular) {
        CloseString();
        return i;
      } else if (c == static_cast<Unit>('}')) {
        const std::size_t run = kind == Kind::Raw ? RunOf(i, '}') : 1;
        if (run < braces) {
          i += run;
          continue;
        }
        stack_.pop_back();  // the format clause
        stack_.pop_back();  // its hole
        return i + braces;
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
  BasicUnitSet<Unit> hole_;    // the same in a hole, with brackets and ':'
  BasicUnitSet<Unit> string_;  // what may end a string or escape
  BasicUnitSet<Unit> text_;    // the same, and braces: in an interpolated string
  BasicUnitSet<Unit> star_;
};

void ScanUnits(ScanKind kind, WideView text, StretchSink& sink) {
  CSharpScan<char16_t>(kind, text.data(), text.size(), sink).Run();
}

void ScanBytes(ScanKind kind, std::string_view text, StretchSink& sink) {
  CSharpScan<unsigned char>(kind, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sink).Run();
}

constexpr OwnScan kScan{ScanUnits, ScanBytes};
constexpr std::string_view kAliases[] = {"csharp", "c#"};
constexpr std::string_view kExtensions[] = {"cs"};

// Comments that analysers and formatters read (#region is a directive of
// the language, not a comment).
constexpr std::string_view kDirectives[] = {"ReSharper disable", "ReSharper restore", "@formatter:off",
                                            "@formatter:on", "<auto-generated", "language=", "NOLINT"};
constexpr std::string_view kDocOpeners[] = {"///", "/**"};
constexpr CommentConventions kConventions{kDirectives, kDocOpeners};

}  // namespace

extern const LanguageRecord CSharpLanguage{"cs", kAliases, "C#", kExtensions, {}, {}, {}, nullptr, &kScan,
                                          &kConventions};

}  // namespace kelvorat
