// Shell (sh, bash, dash, ksh, zsh), as bash reads it. A '#' opens a comment
// only where a word begins: at a line's start, after a blank or after one of
// ; & | ( ) < >; inside a word ($#, ${#x}, ${x#y}, a#b, x=#), in quotes, in
// ${ }, in arithmetic and in here-document bodies it is text. Which of these
// holds depends on what came before, so the shell has a scan of its own.
//
// Contexts nest on an explicit stack: $( ), ( ), ` `, case ... esac and the
// parentheses of an array assignment read commands (and comments); " ",
// ${ } and $(( )) hold words, which may hold commands again. A comment runs
// to the line break (kept), or inside ` ` to the closing backquote.
//
// A here-document's body starts after the line break that ends the line of
// its operator (the rest of that line is still code) and runs to the line
// that is its delimiter (after leading tabs, with <<-), or to the end of the
// text; several on one line follow in order. With an unquoted delimiter a
// backslash at a body line's end joins it to the next, as bash does before
// comparing. A case pattern's ')' closes nothing. The #! line is the
// interpreter's: deletion keeps it, so extraction leaves it out.
//
// CR counts as a line break, as in the other languages: a CR LF stays whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/LanguageRecord.h"

namespace kelvorat {
namespace {

// What an ASCII unit is to the scan; 0 for every other unit.
enum : std::uint8_t {
  kBlank = 1,      // space, tab
  kBreak = 2,      // CR, LF
  kOperator = 4,   // ; & | ( ) < >
  kQuoting = 8,    // ' " \ $ `
  kHash = 16,      // #
  kCloser = 32,    // } ) ` and ( inside words
};

constexpr std::uint8_t ClassOf(unsigned c) {
  switch (c) {
    case ' ':
    case '\t': return kBlank;
    case '\r':
    case '\n': return kBreak;
    case ';':
    case '&':
    case '|':
    case '<':
    case '>': return kOperator;
    case '(':
    case ')': return kOperator | kCloser;
    case '\'':
    case '"':
    case '\\':
    case '$': return kQuoting;
    case '`': return kQuoting | kCloser;
    case '#': return kHash;
    case '}': return kCloser;
    default: return 0;
  }
}

// Every byte's class, so that a byte needs no range check.
struct Classes {
  std::uint8_t of[256];
  constexpr Classes() : of() {
    for (unsigned c = 0; c < 128; ++c) of[c] = ClassOf(c);
  }
};
constexpr Classes kClasses;

enum class Kind : std::uint8_t {
  Top,        // the text itself
  CommandSub, // $( ), <( ), >( ): a word part
  Subshell,   // ( ): an operator
  Backquote,  // ` `: a word part
  Array,      // x=( ): words and comments
  Case,       // case ... esac
  Double,     // " " and $" "
  Parameter,  // ${ }
  Arithmetic, // $(( )) (a word part) and (( )) (a command)
  Group,      // ( ) inside a word: @(a|b), f()
};

// Where a case stands: its subject, "in", a pattern, or a pattern's commands.
enum class CasePart : std::uint8_t { Subject, In, Pattern, Body };

struct Frame {
  Kind kind;
  CasePart part = CasePart::Subject;
  bool inWord = false;       // a word has begun: a '#' is text
  bool commandStart = true;  // the next word may be a reserved word
  bool plainWord = false;    // no quote, escape or expansion in the word so far
  bool patternStart = true;  // in a case pattern, nothing read yet
  bool functionName = false; // the word after "function"
  bool command = false;      // Arithmetic: (( )) rather than $(( ))
  std::uint32_t depth = 0;   // Arithmetic and Group: parentheses open inside
  std::size_t wordStart = 0;
};

constexpr unsigned Bit(Kind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kCommandKinds =
    Bit(Kind::Top) | Bit(Kind::CommandSub) | Bit(Kind::Subshell) | Bit(Kind::Backquote) | Bit(Kind::Case);

bool ReadsCommands(Kind k) { return (Bit(k) & kCommandKinds) != 0; }

template <class Unit>
class ShellScan {
 public:
  ShellScan(ScanKind kind, const Unit* s, std::size_t n, StretchSink& sink)
      : extract_(kind == ScanKind::Extract), comments_(sink.WantsComments()), s_(s), n_(n), sink_(sink) {}

  void Run() {
    stack_.push_back(Frame{Kind::Top});
    std::size_t i = 0;
    if (At(0, '#') && At(1, '!')) i = LineEnd(0);  // the interpreter's line: code
    while (i < n_) i = Step(i);
    Text(from_, n_);
    Flush();
  }

 private:
  struct Here {
    std::size_t begin = 0;  // the delimiter, in delimiters_
    std::size_t end = 0;
    bool tabs = false;      // <<-: leading tabs stripped
    bool quoted = false;    // no line joining in the body
  };

  bool At(std::size_t i, char c) const { return i < n_ && s_[i] == static_cast<Unit>(c); }
  std::uint8_t Class(std::size_t i) const { return ClassOfUnit(s_[i]); }
  static std::uint8_t ClassOfUnit(Unit c) {
    if constexpr (sizeof(Unit) == 1) {
      return kClasses.of[c];
    } else {
      return c < 128 ? kClasses.of[static_cast<unsigned>(c)] : 0;
    }
  }
  bool Break(std::size_t i) const { return At(i, '\r') || At(i, '\n'); }
  std::size_t AfterBreak(std::size_t i) const { return At(i, '\r') && At(i + 1, '\n') ? i + 2 : i + 1; }
  std::size_t LineEnd(std::size_t i) const { return BreakIn(i, n_); }

  // Deletion keeps all but comments; extraction keeps comments and every
  // line break. Stretches go out in order, joined where they touch.
  void Keep(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (pendingEnd_ == begin) {
      pendingEnd_ = end;
      return;
    }
    Flush();
    pendingBegin_ = begin;
    pendingEnd_ = end;
  }
  void Flush() {
    if (pendingEnd_ > pendingBegin_) sink_.Keep(pendingBegin_, pendingEnd_);
    pendingBegin_ = pendingEnd_ = kNone;
  }
  void Text(std::size_t begin, std::size_t end) {
    if (!extract_) {
      Keep(begin, end);
      return;
    }
    for (std::size_t i = BreakIn(begin, end); i < end; i = BreakIn(i + 1, end)) Keep(i, i + 1);
  }
  // The first line break in [i, end), or end.
  std::size_t BreakIn(std::size_t i, std::size_t end) const {
    if constexpr (sizeof(Unit) == 1) {
      if (i >= end) return end;
      const void* lf = std::memchr(s_ + i, '\n', end - i);
      const std::size_t at = lf != nullptr ? static_cast<std::size_t>(static_cast<const Unit*>(lf) - s_) : end;
      const void* cr = std::memchr(s_ + i, '\r', at - i);
      return cr != nullptr ? static_cast<std::size_t>(static_cast<const Unit*>(cr) - s_) : at;
    } else {
      while (i < end && s_[i] != static_cast<Unit>('\n') && s_[i] != static_cast<Unit>('\r')) ++i;
      return i;
    }
  }
  void Comment(std::size_t begin, std::size_t end) {
    Text(from_, begin);
    if (comments_) {
      // A comment in backquotes ends at the closing one, on its line.
      Flush();
      sink_.Comment(begin, end, end >= n_ || Break(end) ? CommentShape::Line : CommentShape::Block);
    }
    if (extract_) Keep(begin, end);
    from_ = end;
  }

  Frame& Top() { return stack_.back(); }
  void Push(Kind kind) {
    Frame f{kind};
    stack_.push_back(f);
  }
  bool InBackquote() const { return backquotes_ > 0; }

  // One step from i in the innermost context; answers where the next starts.
  std::size_t Step(std::size_t i) {
    switch (Top().kind) {
      case Kind::Double: return DoubleStep(i);
      case Kind::Parameter:
      case Kind::Arithmetic:
      case Kind::Group: return WordStep(i);
      default: return CommandStep(i);
    }
  }

  // A word part begins at i in a context that reads commands.
  void WordGoes(Frame& f, std::size_t i) {
    if (!f.inWord) {
      f.inWord = true;
      f.plainWord = true;
      f.wordStart = i;
    }
  }

  // The word of a command context ends before i: a reserved word may change
  // the context.
  void EndWord(std::size_t i) {
    Frame& f = Top();
    if (!f.inWord) return;
    f.inWord = false;
    const bool plain = f.plainWord;
    const std::size_t start = f.wordStart;
    const bool commandStart = f.commandStart;
    f.commandStart = false;
    if (f.functionName) {
      f.functionName = false;
      f.commandStart = true;  // function name: its body follows
      return;
    }
    if (f.kind == Kind::Case && f.part != CasePart::Body) {
      if (f.part == CasePart::Subject) {
        f.part = CasePart::In;
      } else if (f.part == CasePart::In) {
        f.part = CasePart::Pattern;  // "in"; anything else is an error
        f.patternStart = true;
      } else if (f.patternStart && plain && Reserved(start, i) == Word::Esac) {
        PopCase();
      } else {
        f.patternStart = false;
      }
      return;
    }
    if (commandStart && i >= start + 3 && s_[i - 1] == static_cast<Unit>(')') && s_[i - 2] == static_cast<Unit>('(')) {
      f.commandStart = true;  // name(): a function's body follows
      return;
    }
    if (!plain || !commandStart || f.kind == Kind::Array) return;
    switch (Reserved(start, i)) {
      case Word::Function:
        f.functionName = true;
        return;
      case Word::Case:
        Push(Kind::Case);
        Top().commandStart = false;
        return;
      case Word::Esac:
        if (f.kind == Kind::Case) PopCase();
        return;
      case Word::Leading:
        f.commandStart = true;  // the next word is a command's first
        return;
      case Word::Other: return;
    }
  }

  // What a plain word in a command's first place is: its ASCII units,
  // packed into one number, compared with the reserved words'.
  enum class Word : std::uint8_t { Other, Function, Case, Esac, Leading };
  static constexpr std::uint64_t Packed(const char* w) {
    std::uint64_t v = 0;
    for (; *w != 0; ++w) v = v << 8 | static_cast<unsigned char>(*w);
    return v;
  }
  Word Reserved(std::size_t begin, std::size_t end) const {
    if (end - begin > 8) return Word::Other;
    std::uint64_t v = 0;
    for (std::size_t k = begin; k < end; ++k) {
      if (s_[k] >= 128) return Word::Other;
      v = v << 8 | static_cast<std::uint64_t>(s_[k]);
    }
    switch (v) {
      case Packed("case"): return Word::Case;
      case Packed("esac"): return Word::Esac;
      case Packed("function"): return Word::Function;
      case Packed("!"):
      case Packed("{"):
      case Packed("if"):
      case Packed("do"):
      case Packed("then"):
      case Packed("else"):
      case Packed("elif"):
      case Packed("time"):
      case Packed("while"):
      case Packed("until"): return Word::Leading;
      default: return Word::Other;
    }
  }

  void PopCase() {
    stack_.pop_back();
    Top().inWord = false;
    Top().commandStart = false;
  }

  // Contexts that read commands: Top, $( ), ( ), ` `, case, x=( ). Steps
  // on while the innermost context is one of them.
  std::size_t CommandStep(std::size_t i) {
    do {
      i = CommandUnit(i);
    } while (i < n_ && (Bit(Top().kind) & (kCommandKinds | Bit(Kind::Array))) != 0);
    return i;
  }

  // One step in such a context.
  std::size_t CommandUnit(std::size_t i) {
    Frame& f = Top();
    // Ordinary units: part of a word.
    if (Class(i) == 0) {
      WordGoes(f, i);
      ++i;
      while (i < n_ && Class(i) == 0) ++i;
      return i;
    }
    const Unit c = s_[i];
    if (c == static_cast<Unit>('#')) {
      if (f.inWord) {
        ++i;
        return i;
      }
      std::size_t end = i + 1;
      if (InBackquote()) {
        // The backquote is found before the comment is: it ends it.
        while (end < n_ && !Break(end) && s_[end] != static_cast<Unit>('`')) end += At(end, '\\') && !Break(end + 1) ? 2 : 1;
        if (end > n_) end = n_;
      } else {
        end = LineEnd(end);
      }
      Comment(i, end);
      return end;
    }
    if (c == static_cast<Unit>(' ') || c == static_cast<Unit>('\t')) {
      EndWord(i);
      ++i;
      while (i < n_ && (s_[i] == static_cast<Unit>(' ') || s_[i] == static_cast<Unit>('\t'))) ++i;
      return i;
    }
    if (c == static_cast<Unit>('\n') || c == static_cast<Unit>('\r')) {
      EndWord(i);
      Frame& g = Top();
      g.commandStart = true;
      const std::size_t next = AfterBreak(i);
      return pending_.empty() ? next : Bodies(next);
    }
    if (c == static_cast<Unit>('\\')) {
      if (Break(i + 1)) return AfterBreak(i + 1);  // the line goes on
      WordGoes(f, i);
      f.plainWord = false;
      return i + 2 <= n_ ? i + 2 : n_;
    }
    if (c == static_cast<Unit>('`')) {
      if (InBackquote()) return CloseBackquote(i);
      WordGoes(f, i);
      f.plainWord = false;
      Push(Kind::Backquote);
      ++backquotes_;
      return i + 1;
    }
    if (c == static_cast<Unit>('\'') || c == static_cast<Unit>('"') || c == static_cast<Unit>('$')) {
      WordGoes(f, i);
      f.plainWord = false;
      return Quoting(i);
    }
    if (c == static_cast<Unit>('}')) {
      WordGoes(f, i);
      return i + 1;
    }
    // An operator: ; & | ( ) < >
    if (c == static_cast<Unit>('(') && f.inWord) {
      // x=(...) is an array; @(a|b) and f() are parts of words.
      const bool array = i > 0 && s_[i - 1] == static_cast<Unit>('=') && ReadsCommands(f.kind) &&
                         !(f.kind == Kind::Case && f.part == CasePart::Pattern);
      f.plainWord = false;
      Push(array ? Kind::Array : Kind::Group);
      return i + 1;
    }
    EndWord(i);
    Frame& g = Top();  // EndWord may have closed a case
    if (c == static_cast<Unit>(')')) return CloseParenthesis(i);
    if (c == static_cast<Unit>('(')) {
      if (g.kind == Kind::Case && g.part == CasePart::Pattern) {
        g.patternStart = false;  // (a|b): the pattern's own opener
        return i + 1;
      }
      if (At(i + 1, '(') && Arithmetic(i)) {
        Push(Kind::Arithmetic);
        Top().command = true;
        return i + 2;
      }
      g.commandStart = true;
      Push(Kind::Subshell);
      return i + 1;
    }
    if (c == static_cast<Unit>('<') || c == static_cast<Unit>('>')) {
      if (At(i + 1, '(')) {
        // <(...) and >(...): commands, as a word part.
        WordGoes(g, i);
        g.plainWord = false;
        Push(Kind::CommandSub);
        return i + 2;
      }
      if (c == static_cast<Unit>('<') && At(i + 1, '<')) {
        if (At(i + 2, '<')) return i + 3;  // <<< a here-string: a word follows
        if (g.kind != Kind::Array) return HereOperator(i + 2);
      }
      return i + 1;
    }
    // ; & |
    if (g.kind == Kind::Case) {
      if (g.part == CasePart::Body && c == static_cast<Unit>(';') && (At(i + 1, ';') || At(i + 1, '&'))) {
        g.part = CasePart::Pattern;  // ;; ;& ;;&
        g.patternStart = true;
        std::size_t next = i + 2;
        if (At(i + 1, ';') && At(next, '&')) ++next;
        return next;
      }
      if (g.part == CasePart::Pattern && c == static_cast<Unit>('|')) {
        g.patternStart = false;
        return i + 1;
      }
    }
    g.commandStart = true;
    return i + 1;
  }

  std::size_t CloseParenthesis(std::size_t i) {
    Frame& f = Top();
    if (f.kind == Kind::Case && f.part == CasePart::Pattern) {
      f.part = CasePart::Body;  // the pattern's end
      f.commandStart = true;
      return i + 1;
    }
    if (f.kind == Kind::Top || f.kind == Kind::Backquote || f.kind == Kind::Case) return i + 1;  // an error
    const Kind closed = f.kind;
    stack_.pop_back();
    Frame& g = Top();
    if (closed == Kind::CommandSub || closed == Kind::Array) {
      g.inWord = true;  // a word part: the word goes on
    } else {
      g.inWord = false;
      g.commandStart = false;
    }
    return i + 1;
  }

  std::size_t CloseBackquote(std::size_t i) {
    // The first backquote that no backslash escapes ends the innermost
    // ` `, whatever was opened inside it.
    while (stack_.back().kind != Kind::Backquote) stack_.pop_back();
    stack_.pop_back();
    --backquotes_;
    Frame& g = Top();
    if (ReadsCommands(g.kind) || g.kind == Kind::Array) {
      g.inWord = true;
      g.plainWord = false;
    }
    return i + 1;
  }

  // A quote or '$' at i, in any context but single quotes: answers where the
  // scan goes on.
  std::size_t Quoting(std::size_t i) {
    const Unit c = s_[i];
    const bool inDouble = Top().kind == Kind::Double;
    if (c == static_cast<Unit>('\'')) return SingleQuoted(i + 1, false);
    if (c == static_cast<Unit>('"')) {
      Push(Kind::Double);
      return i + 1;
    }
    // '$'
    if (At(i + 1, '(')) {
      if (At(i + 2, '(') && Arithmetic(i + 1)) {
        Push(Kind::Arithmetic);
        return i + 3;
      }
      Push(Kind::CommandSub);
      return i + 2;
    }
    if (At(i + 1, '{')) {
      Push(Kind::Parameter);
      return i + 2;
    }
    if (!inDouble && At(i + 1, '\'')) return SingleQuoted(i + 2, true);
    if (!inDouble && At(i + 1, '"')) {
      Push(Kind::Double);
      return i + 2;
    }
    return i + 1;  // $#, $$, $x: the next unit is read as it comes
  }

  // Whether "((" at i opens arithmetic: as bash decides, when the
  // parenthesis that closes the second '(' (quotes and backslashes heeded,
  // nothing else) is followed by ')'; else it opens ( ( ... ) ... ). The
  // scan that finds it notes every pair it passes, so that the '((' inside
  // are answered without scanning again: each unit is looked at once.
  bool Arithmetic(std::size_t i) {
    const std::size_t open = i + 1;
    auto known = matches_.find(open);
    if (known == matches_.end()) {
      std::vector<std::size_t>& opens = lookahead_;
      opens.clear();
      opens.push_back(open);
      std::size_t k = open + 1;
      while (k < n_ && !opens.empty()) {
        const Unit c = s_[k];
        if (c == static_cast<Unit>('\\')) {
          k += 2;
          continue;
        }
        if (c == static_cast<Unit>('\'') || c == static_cast<Unit>('"')) {
          for (++k; k < n_ && s_[k] != c; ++k) {
            if (c == static_cast<Unit>('"') && s_[k] == static_cast<Unit>('\\')) ++k;
          }
        } else if (c == static_cast<Unit>('(')) {
          if (auto inner = matches_.find(k); inner != matches_.end()) {
            if (inner->second == kNone) break;
            k = inner->second;  // a pair already known
          } else {
            opens.push_back(k);
          }
        } else if (c == static_cast<Unit>(')')) {
          matches_[opens.back()] = k;
          opens.pop_back();
        }
        ++k;
      }
      for (const std::size_t unclosed : opens) matches_[unclosed] = kNone;
      known = matches_.find(open);
    }
    return known->second != kNone && At(known->second + 1, ')');
  }

  // From inside '...' (or $'...', whose backslash escapes): after its end.
  std::size_t SingleQuoted(std::size_t i, bool escapes) {
    while (i < n_) {
      const Unit c = s_[i];
      if (c == static_cast<Unit>('\'')) return i + 1;
      if (InBackquote() && c == static_cast<Unit>('`')) return i;  // ends the ` ` first
      i += escapes && c == static_cast<Unit>('\\') ? 2 : 1;
    }
    return n_;
  }

  // Inside " ".
  std::size_t DoubleStep(std::size_t i) {
    const Unit c = s_[i];
    if (c == static_cast<Unit>('"')) {
      stack_.pop_back();
      return i + 1;
    }
    if (c == static_cast<Unit>('\\')) return i + 2 <= n_ ? i + 2 : n_;
    if (c == static_cast<Unit>('$')) return Quoting(i);
    if (c == static_cast<Unit>('`')) return Backquote(i);
    ++i;  // a quote ' among them is text here
    while (i < n_ && (ClassOfUnit(s_[i]) & kQuoting) == 0) ++i;
    return i;
  }

  std::size_t Backquote(std::size_t i) {
    if (InBackquote()) return CloseBackquote(i);
    Push(Kind::Backquote);
    ++backquotes_;
    return i + 1;
  }

  // Inside ${ }, $(( )), (( )) or a group in a word: no comments, and no
  // here-documents.
  std::size_t WordStep(std::size_t i) {
    Frame& f = Top();
    const Unit c = s_[i];
    if ((ClassOfUnit(c) & (kQuoting | kCloser)) == 0) {
      ++i;
      while (i < n_ && (ClassOfUnit(s_[i]) & (kQuoting | kCloser)) == 0) ++i;
      return i;
    }
    if (c == static_cast<Unit>('\\')) return Break(i + 1) ? AfterBreak(i + 1) : (i + 2 <= n_ ? i + 2 : n_);
    if (c == static_cast<Unit>('`')) return Backquote(i);
    if (c == static_cast<Unit>('\'') || c == static_cast<Unit>('"') || c == static_cast<Unit>('$')) {
      return Quoting(i);
    }
    if (f.kind == Kind::Parameter) {
      if (c == static_cast<Unit>('}')) {
        stack_.pop_back();
        return i + 1;
      }
      return i + 1;
    }
    if (c == static_cast<Unit>('(')) {
      ++f.depth;
      return i + 1;
    }
    if (c == static_cast<Unit>(')')) {
      if (f.depth > 0) {
        --f.depth;
        return i + 1;
      }
      if (f.kind == Kind::Arithmetic) {
        if (!At(i + 1, ')')) return i + 1;  // not arithmetic after all; read on
        const bool command = f.command;
        stack_.pop_back();
        Frame& g = Top();
        if (command) {
          g.inWord = false;
          g.commandStart = false;
        }
        return i + 2;
      }
      stack_.pop_back();  // a group in a word: the word goes on
      return i + 1;
    }
    return i + 1;  // '}' outside ${ }
  }

  // After "<<" or "<<-" at i: reads the delimiter word and queues its body.
  std::size_t HereOperator(std::size_t i) {
    Here h;
    if (At(i, '-')) {
      h.tabs = true;
      ++i;
    }
    while (At(i, ' ') || At(i, '\t')) ++i;
    h.begin = delimiters_.size();
    while (i < n_) {
      const Unit c = s_[i];
      if ((ClassOfUnit(c) & (kBlank | kBreak | kOperator)) != 0) break;
      if (c == static_cast<Unit>('\'')) {
        h.quoted = true;
        for (++i; i < n_ && s_[i] != static_cast<Unit>('\''); ++i) delimiters_.push_back(s_[i]);
        i = i < n_ ? i + 1 : n_;
      } else if (c == static_cast<Unit>('"')) {
        h.quoted = true;
        for (++i; i < n_ && s_[i] != static_cast<Unit>('"'); ++i) {
          if (s_[i] == static_cast<Unit>('\\') && i + 1 < n_ &&
              (s_[i + 1] == static_cast<Unit>('"') || s_[i + 1] == static_cast<Unit>('\\') ||
               s_[i + 1] == static_cast<Unit>('$') || s_[i + 1] == static_cast<Unit>('`'))) {
            ++i;
          }
          delimiters_.push_back(s_[i]);
        }
        i = i < n_ ? i + 1 : n_;
      } else if (c == static_cast<Unit>('\\')) {
        if (Break(i + 1)) {
          i = AfterBreak(i + 1);
          continue;
        }
        h.quoted = true;
        if (i + 1 < n_) delimiters_.push_back(s_[i + 1]);
        i += 2;
      } else {
        delimiters_.push_back(c);
        ++i;
      }
    }
    if (i > n_) i = n_;
    h.end = delimiters_.size();
    if (h.end > h.begin || h.quoted) pending_.push_back(h);
    Top().inWord = false;
    return i;
  }

  // The bodies of the here-documents queued on the line that ended before
  // i, in order; answers where the code goes on.
  std::size_t Bodies(std::size_t i) {
    for (const Here& h : pending_) {
      bool last = false;
      while (i < n_ && !last) i = BodyLine(i, h, last);
    }
    pending_.clear();
    delimiters_.clear();
    return i;
  }

  // One line of a body from i; answers where the next line starts, and
  // whether this one was the delimiter.
  std::size_t BodyLine(std::size_t i, const Here& h, bool& delimiter) {
    if (h.tabs) {
      while (At(i, '\t')) ++i;
    }
    // Compares as it goes, joining lines at a backslash before a break when
    // the delimiter is unquoted.
    std::size_t k = h.begin;
    bool same = true;
    while (i < n_) {
      const Unit c = s_[i];
      if (c == static_cast<Unit>('\n') || c == static_cast<Unit>('\r')) break;
      if (!h.quoted && c == static_cast<Unit>('\\')) {
        if (Break(i + 1)) {
          i = AfterBreak(i + 1);
          continue;
        }
        // A pair: the second cannot join lines.
        for (int twice = 0; twice < 2 && i < n_ && !Break(i); ++twice, ++i) {
          same = same && k < h.end && delimiters_[k] == s_[i];
          ++k;
        }
        continue;
      }
      same = same && k < h.end && delimiters_[k] == c;
      ++k;
      ++i;
    }
    delimiter = same && k == h.end;
    return i < n_ ? AfterBreak(i) : n_;
  }


  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool extract_;
  bool comments_;  // the sink is told of each comment
  const Unit* s_;
  std::size_t n_;
  StretchSink& sink_;
  std::size_t pendingBegin_ = kNone;
  std::size_t pendingEnd_ = kNone;
  std::size_t from_ = 0;  // text not yet sent
  std::vector<Frame> stack_;
  std::size_t backquotes_ = 0;  // ` ` frames on the stack
  std::vector<Here> pending_;   // here-documents whose bodies come next
  std::unordered_map<std::size_t, std::size_t> matches_;  // '(' to its ')', or kNone
  std::vector<std::size_t> lookahead_;
  std::basic_string<Unit> delimiters_;
};

void ScanUnits(ScanKind kind, WideView text, StretchSink& sink) {
  ShellScan<char16_t>(kind, text.data(), text.size(), sink).Run();
}

void ScanBytes(ScanKind kind, std::string_view text, StretchSink& sink) {
  ShellScan<unsigned char>(kind, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sink).Run();
}

constexpr OwnScan kScan{ScanUnits, ScanBytes};
constexpr std::string_view kAliases[] = {"shell", "bash"};
constexpr std::string_view kExtensions[] = {"sh", "bash", "zsh", "ksh"};
constexpr std::string_view kInterpreters[] = {"sh", "bash", "zsh", "ksh", "dash", "mksh", "ash"};

// Comments that linters and editors read.
constexpr std::string_view kDirectives[] = {"shellcheck ", "-*-", "vim:"};
constexpr CommentConventions kConventions{kDirectives, {}};

}  // namespace

extern const LanguageRecord ShellLanguage{"sh", kAliases, "Shell", kExtensions, {}, kInterpreters, {}, nullptr, &kScan, &kConventions};

}  // namespace kelvorat
