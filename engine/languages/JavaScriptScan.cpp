// JavaScript and TypeScript, read token by token as their parsers read them,
// keeping only what decides where comments are: strings, template literals,
// regular expressions, JSX, and the comments themselves.
//
// A '/' opens a regular expression where an expression may start and
// divides after one; which holds follows the tokens before it, as acorn's
// tokenizer tracks it: after ')' of if/for/while/with a regular expression
// follows, after another ')' a division; '}' of a block (a statement, a
// function declaration's body, an arrow function's body) is followed by a
// regular expression, '}' of an object literal, a function or class
// expression by a division. A brace opens a block at a statement's start,
// after ')', '}', '=>', 'else' and in a block after a label or case; after an
// operator, '(' or ',' it opens an object; after 'return' it opens a block
// only across a line break. Postfix '++' and '--' keep what came before.
//
// Template literals nest code in ${ } to any depth; the frames of braces,
// parentheses, templates and JSX elements are an explicit stack. JSX opens
// where an expression may start with '<' and a name or '>' (in both
// languages: .jsx and .tsx files are common); in its text and attribute
// strings nothing is a comment, between its attributes and in { } is code.
//
// JavaScript reads the HTML-like comments of scripts: '<!--' anywhere in
// code and '-->' first on a line, as line comments. TypeScript has none.
// TypeScript differs where its grammar does: '!' right after an expression
// on its line is the non-null assertion and keeps it an expression (x!/2
// divides), '>' that closes type arguments opened right after a name ends
// an expression (f<T> / x divides; a '<' is no such opening once a token
// that no type holds follows it: '/', '=', '+', '-', '!', '*', ';'), '<T>(' '<T,' and '<T extends' open type
// parameters rather than JSX (so do '<T =', '<const T', '<in T' and
// '<out T'), and a name before '{' (interface, namespace,
// enum) opens a block. A '<T>x' cast reads as JSX, as it must in .tsx.
//
// A #! first line is the interpreter's: deletion keeps it, extraction leaves
// it out, as it is no comment. Line terminators are CR, LF, U+2028 and
// U+2029: line comments and regular expressions end there, and extraction
// keeps them all. A deleted block comment holding a line terminator keeps
// its first one, since it ends a line for automatic semicolon insertion
// (return /*\n*/ x).
#include "engine/languages/JavaScriptScan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/BraceTable.h"

namespace kelvorat {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// What a character from U+0080 up is to the scan.
enum class Wide : std::uint8_t { Word, Blank, Break };

template <class Unit>
struct ScriptUnits;

template <>
struct ScriptUnits<char16_t> {
  // The character at i (s[i] >= 0x80) and its length in units.
  static Wide Kind(const char16_t* s, std::size_t, std::size_t i, std::size_t& length) {
    length = 1;
    const char16_t u = s[i];
    if (u == 0x2028 || u == 0x2029) return Wide::Break;
    if (u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F ||
        u == 0x3000 || u == 0xFEFF) {
      return Wide::Blank;
    }
    return Wide::Word;
  }
  // The first position from i before end that may hold a line terminator:
  // every unit before it is printable ASCII or a tab.
  static std::size_t SkipPlain(const char16_t* s, std::size_t i, std::size_t end) {
    while (i < end && s[i] > u'\r' && s[i] < 0x80) ++i;
    return i;
  }
  // The length of U+2028 or U+2029 at i, else 0.
  static std::size_t WideBreak(const char16_t* s, std::size_t, std::size_t i) {
    return s[i] == 0x2028 || s[i] == 0x2029 ? 1 : 0;
  }
  // The character that ends before c, and the one at e, as JoinsAsToken reads them.
  static char16_t Before(const char16_t* s, std::size_t c) { return s[c - 1]; }
  static char16_t At(const char16_t* s, std::size_t, std::size_t e) { return s[e]; }
};

// Valid UTF-8: a byte from 0x80 up is a lead byte or a continuation byte, and
// a continuation byte never starts a sequence that matters here.
template <>
struct ScriptUnits<unsigned char> {
  static Wide Kind(const unsigned char* s, std::size_t n, std::size_t i, std::size_t& length) {
    length = 1;
    const unsigned char b = s[i];
    auto at = [&](std::size_t k, unsigned char v) { return i + k < n && s[i + k] == v; };
    if (b == 0xC2 && at(1, 0xA0)) {
      length = 2;
      return Wide::Blank;
    }
    if (b < 0xE1 || b > 0xEF || i + 2 >= n) return Wide::Word;
    const unsigned char b1 = s[i + 1];
    const unsigned char b2 = s[i + 2];
    Wide kind = Wide::Word;
    if (b == 0xE2 && b1 == 0x80) {
      if (b2 == 0xA8 || b2 == 0xA9) kind = Wide::Break;
      if ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xAF) kind = Wide::Blank;
    } else if ((b == 0xE1 && b1 == 0x9A && b2 == 0x80) || (b == 0xE2 && b1 == 0x81 && b2 == 0x9F) ||
               (b == 0xE3 && b1 == 0x80 && b2 == 0x80) || (b == 0xEF && b1 == 0xBB && b2 == 0xBF)) {
      kind = Wide::Blank;
    }
    if (kind != Wide::Word) length = 3;
    return kind;
  }
  // Eight bytes at a time while none is below 0x0E or from 0x80 up.
  static std::size_t SkipPlain(const unsigned char* s, std::size_t i, std::size_t end) {
    constexpr std::uint64_t kLow = 0x0E0E0E0E0E0E0E0Eull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (i + 8 <= end) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (((w - kLow) | w) & kHigh) break;
      i += 8;
    }
    while (i < end && s[i] > '\r' && s[i] < 0x80) ++i;
    return i;
  }
  static std::size_t WideBreak(const unsigned char* s, std::size_t n, std::size_t i) {
    return s[i] == 0xE2 && i + 2 < n && s[i + 1] == 0x80 && (s[i + 2] == 0xA8 || s[i + 2] == 0xA9) ? 3 : 0;
  }
  // Beyond ASCII, U+0080 stands for an identifier character and U+00A0 for
  // any other.
  static char16_t Before(const unsigned char* s, std::size_t c) {
    const unsigned char b = s[c - 1];
    if (b < 0x80) return b;
    if (b == 0xA0 && c >= 2 && s[c - 2] == 0xC2) return 0xA0;
    if (b == 0x80 && c >= 3 && s[c - 2] == 0x80 && s[c - 3] == 0xE3) return 0xA0;
    return 0x80;
  }
  static char16_t At(const unsigned char* s, std::size_t n, std::size_t e) {
    const unsigned char b = s[e];
    if (b < 0x80) return b;
    if (b == 0xC2 && e + 1 < n && s[e + 1] == 0xA0) return 0xA0;
    if (b == 0xE3 && e + 2 < n && s[e + 1] == 0x80 && s[e + 2] == 0x80) return 0xA0;
    return 0x80;
  }
};

// ASCII classes.
enum : std::uint8_t { kOther, kBlank, kBreak, kWord, kDigit };

constexpr std::uint8_t ClassOf(unsigned c) {
  if (c == ' ' || c == '\t' || c == 0x0B || c == 0x0C) return kBlank;
  if (c == '\n' || c == '\r') return kBreak;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$') return kWord;
  if (c >= '0' && c <= '9') return kDigit;
  return kOther;
}

struct ClassTable {
  std::uint8_t c[128];
  // Of every byte or code unit below 256: 1 a part of a name, 2 perhaps
  // (a character beyond ASCII that may be a blank or a line terminator),
  // 0 not.
  std::uint8_t word[256];
  constexpr ClassTable() : c{}, word{} {
    for (unsigned i = 0; i < 128; ++i) {
      c[i] = ClassOf(i);
      word[i] = c[i] == kWord || c[i] == kDigit ? 1 : 0;
    }
    for (unsigned i = 128; i < 256; ++i) word[i] = 2;
  }
};
constexpr ClassTable kClasses;

// What the stack holds: the open braces, parentheses, templates and JSX
// elements, innermost last.
enum class Frame : std::uint8_t {
  Block,          // { } of statements
  Object,         // { } of an expression
  ParenStat,      // ( ) after if, for, while, with
  ParenExpr,      // other ( )
  FuncStat,       // a function or class declaration, to its body's end
  FuncExpr,       // a function or class expression, to its body's end
  Subst,          // ${ } in a template literal
  // Not code from here on.
  TemplateText,   // the text of a template literal
  JsxFreshTag,    // right after a JSX '<'
  JsxTag,         // an opening tag, among its attributes
  JsxClosingTag,  // </...>
  JsxChildren,    // an element's content
};

// The token before, as far as the reading of '{' and 'function' needs it.
enum class Prev : std::uint8_t { Start, Name, Var, Dot, Colon, BraceL, BraceR, ParenR, Semi, Else, Return, Arrow,
                                 Head, Op, Value };

template <class Unit>
class ScriptScan {
  using U = ScriptUnits<Unit>;

 public:
  ScriptScan(ScriptDialect dialect, ScanKind kind, const Unit* s, std::size_t n, StretchSink& sink)
      : extract_(kind == ScanKind::Extract),
        comments_(sink.WantsComments()),
        ts_(dialect == ScriptDialect::TypeScript),
        s_(s),
        n_(n),
        sink_(sink) {}

  void Run() {
    std::size_t i = 0;
    if (At(0, '#') && At(1, '!')) i = LineEnd(2);  // the interpreter's line: code
    while (i < n_) {
      switch (Top()) {
        case Frame::TemplateText: i = Template(i); break;
        case Frame::JsxFreshTag:
        case Frame::JsxTag:
        case Frame::JsxClosingTag: i = Tag(i); break;
        case Frame::JsxChildren: i = Children(i); break;
        default: i = Code(i); break;
      }
    }
    Text(from_, n_);
    Flush();
  }

 private:
  bool At(std::size_t i, char c) const { return i < n_ && s_[i] == static_cast<Unit>(c); }
  Frame Top() const { return stack_.empty() ? Frame::Block : stack_.back(); }
  void Push(Frame f) {
    stack_.push_back(f);
    code_ = f < Frame::TemplateText;
  }
  Frame Pop() {
    if (stack_.empty()) return Frame::Block;
    const Frame f = stack_.back();
    stack_.pop_back();
    code_ = Top() < Frame::TemplateText;
    return f;
  }

  // The length of the line terminator at i, else 0.
  std::size_t BreakAt(std::size_t i) const {
    const Unit u = s_[i];
    if (u == static_cast<Unit>('\n')) return 1;
    if (u == static_cast<Unit>('\r')) return At(i + 1, '\n') ? 2 : 1;
    return u >= 0x80 ? U::WideBreak(s_, n_, i) : 0;
  }
  // Where the line from i ends: at its line terminator, or at the end.
  std::size_t LineEnd(std::size_t i) const {
    for (; i < n_; ++i) {
      const Unit u = s_[i];
      if (u == static_cast<Unit>('\n') || u == static_cast<Unit>('\r')) return i;
      if (u >= 0x80 && U::WideBreak(s_, n_, i) != 0) return i;
    }
    return n_;
  }
  bool WordUnit(std::size_t i) const {
    const Unit u = s_[i];
    if (u < 0x80) {
      const std::uint8_t c = kClasses.c[u];
      return c == kWord || c == kDigit;
    }
    std::size_t length;
    return U::Kind(s_, n_, i, length) == Wide::Word;
  }
  bool WordStart(std::size_t i) const {
    if (i >= n_) return false;
    const Unit u = s_[i];
    if (u < 0x80) return kClasses.c[u] == kWord || u == static_cast<Unit>('\\');
    return WordUnit(i);
  }
  // The end of the name or number that starts at i.
  std::size_t WordEnd(std::size_t i) const {
    while (i < n_) {
      const Unit u = s_[i];
      std::uint8_t w = 2;
      if constexpr (sizeof(Unit) == 1) {
        w = kClasses.word[u];
      } else if (u < 0x100) {
        w = kClasses.word[u];
      }
      if (w == 1) {
        ++i;
      } else if (w == 0) {
        if (u != static_cast<Unit>('\\')) break;
        i += 2;  // \u escape in a name
      } else {
        std::size_t length;
        if (U::Kind(s_, n_, i, length) != Wide::Word) break;
        i += length;
      }
    }
    return i < n_ ? i : n_;
  }
  bool Is(std::size_t b, std::size_t e, const char* word) const {
    std::size_t i = b;
    for (; *word != 0; ++word, ++i) {
      if (i >= e || s_[i] != static_cast<Unit>(*word)) return false;
    }
    return i == e;
  }

  // Output. Deletion keeps all but comments; extraction keeps comments and
  // every line terminator. Stretches go out in order, joined where they touch.
  void Keep(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (gap_) {
      gap_ = false;
      if (lastEnd_ != kNone && JoinsAsToken(Joinable(U::Before(s_, lastEnd_)), Joinable(U::At(s_, n_, begin)))) {
        Flush();
        sink_.Separate();
      }
    }
    lastEnd_ = end;
    if (pendingEnd_ == begin) {
      pendingEnd_ = end;
      return;
    }
    Flush();
    pendingBegin_ = begin;
    pendingEnd_ = end;
  }
  // '$' and a backslash (an escape) belong to names here.
  static char16_t Joinable(char16_t u) { return u == u'$' || u == u'\\' ? u'a' : u; }
  void Flush() {
    if (pendingBegin_ != kNone && pendingEnd_ > pendingBegin_) sink_.Keep(pendingBegin_, pendingEnd_);
    pendingBegin_ = pendingEnd_ = kNone;
  }
  void Text(std::size_t begin, std::size_t end) {
    if (!extract_) {
      Keep(begin, end);
      return;
    }
    const Unit* const s = s_;
    for (std::size_t i = U::SkipPlain(s, begin, end); i < end; i = U::SkipPlain(s, i + 1, end)) {
      const Unit u = s[i];
      if (u == static_cast<Unit>('\n') || u == static_cast<Unit>('\r')) {
        Keep(i, i + 1);
      } else if (u >= 0x80) {
        if (const std::size_t length = U::WideBreak(s, n_, i)) {
          Keep(i, i + length);
          i += length - 1;
        }
      }
    }
  }
  // Every comment comes here, with its delimiters. Deletion keeps the first
  // line terminator of a block comment, which ends a line for the parser,
  // and elsewhere a space where the tokens on either side would join.
  void Comment(std::size_t begin, std::size_t end) {
    const bool block = s_[begin] == static_cast<Unit>('/') && s_[begin + 1] == static_cast<Unit>('*');
    if (comments_) {
      Flush();
      sink_.Comment(begin, end, block ? CommentShape::Block : CommentShape::Line);
    }
    if (extract_) {
      Keep(begin, end);
      return;
    }
    if (block) {
      for (std::size_t i = begin + 2; i < end; ++i) {
        if (const std::size_t length = BreakAt(i)) {
          Keep(i, i + length);
          return;
        }
      }
    }
    gap_ = true;
  }
  // Sends the text before a comment at [begin, end), and the comment.
  void CommentAt(std::size_t begin, std::size_t end) {
    Text(from_, begin);
    Comment(begin, end);
    from_ = end;
  }

  // A token ends at end: whether an expression may start after it, and what
  // it was.
  void Token(std::size_t end, bool exprAllowed, Prev prev) {
    exprAllowed_ = exprAllowed;
    prev_ = prev;
    newline_ = false;
    tokenEnd_ = end;
  }

  // Whether '{' now opens a block, as acorn's tokenizer reads it.
  bool BraceIsBlock() const {
    const Frame parent = Top();
    if (parent == Frame::FuncStat || parent == Frame::FuncExpr) return true;
    if (prev_ == Prev::Colon && (parent == Frame::Block || parent == Frame::Object)) return parent == Frame::Block;
    if (prev_ == Prev::Return || (prev_ == Prev::Name && exprAllowed_)) return newline_;
    switch (prev_) {
      case Prev::Start:
      case Prev::BraceR:  // a statement after a block; nothing else may follow a '}' there
      case Prev::Else:
      case Prev::Semi:
      case Prev::ParenR:
      case Prev::Arrow: return true;
      case Prev::BraceL: return parent == Frame::Block;
      case Prev::Var: return false;
      case Prev::Name: return ts_;
      default: return !exprAllowed_;
    }
  }

  // ')' or '}': the frame it closes; a function's body closes the function too.
  void Close(std::size_t end, Prev prev) {
    Frame out = Pop();
    if (out == Frame::Block && (Top() == Frame::FuncStat || Top() == Frame::FuncExpr) && !stack_.empty()) {
      out = Pop();
    }
    const bool expr = out == Frame::Object || out == Frame::ParenExpr || out == Frame::FuncExpr;
    Token(end, !expr, prev);
  }

  // A JSX element ended: back to its parent's content, or to code after an
  // expression.
  void ElementEnd(std::size_t end) {
    if (Top() != Frame::JsxChildren) Token(end, false, Prev::Value);
  }

  // 'function' or 'class': a declaration or an expression, as acorn tells.
  void Function() {
    const Frame parent = Top();
    const bool beforeExpr = exprAllowed_ && prev_ != Prev::ParenR && prev_ != Prev::BraceR && prev_ != Prev::Start &&
                            prev_ != Prev::Else;
    const bool expr = beforeExpr && !(prev_ == Prev::Semi && parent != Frame::ParenStat) &&
                      !(prev_ == Prev::Return && newline_) &&
                      !((prev_ == Prev::Colon || prev_ == Prev::BraceL) && parent == Frame::Block);
    Push(expr ? Frame::FuncExpr : Frame::FuncStat);
  }

  // A name or keyword at [b, e).
  void Word(std::size_t b, std::size_t e) {
    if (prev_ == Prev::Dot || e - b > 10 || s_[b] < static_cast<Unit>('a') || s_[b] > static_cast<Unit>('z')) {
      Token(e, false, Prev::Name);
      return;
    }
    switch (static_cast<char>(s_[b])) {
      case 'a':
        if (Is(b, e, "await")) return Token(e, true, Prev::Op);
        break;
      case 'c':
        if (Is(b, e, "case")) return Token(e, true, Prev::Op);
        if (Is(b, e, "const")) return Token(e, false, Prev::Var);
        if (Is(b, e, "class")) {
          Function();
          return Token(e, false, Prev::Value);
        }
        break;
      case 'd':
        if (Is(b, e, "do") || Is(b, e, "default") || Is(b, e, "delete")) return Token(e, true, Prev::Op);
        break;
      case 'e':
        if (Is(b, e, "else")) return Token(e, true, Prev::Else);
        if (Is(b, e, "extends")) return Token(e, true, Prev::Op);
        break;
      case 'f':
        if (Is(b, e, "for")) return Token(e, false, Prev::Head);
        if (Is(b, e, "function")) {
          Function();
          return Token(e, false, Prev::Value);
        }
        break;
      case 'i':
        if (Is(b, e, "if")) return Token(e, false, Prev::Head);
        if (Is(b, e, "in") || Is(b, e, "instanceof")) return Token(e, true, Prev::Op);
        break;
      case 'l':
        if (Is(b, e, "let")) return Token(e, false, Prev::Var);
        break;
      case 'n':
        if (Is(b, e, "new")) return Token(e, true, Prev::Op);
        break;
      case 'o':
        // 'of' after an expression (for (x of /re/)); otherwise a name.
        if (Is(b, e, "of")) return Token(e, !exprAllowed_, Prev::Name);
        break;
      case 'r':
        if (Is(b, e, "return")) return Token(e, true, Prev::Return);
        break;
      case 't':
        if (Is(b, e, "typeof") || Is(b, e, "throw")) return Token(e, true, Prev::Op);
        break;
      case 'v':
        if (Is(b, e, "void")) return Token(e, true, Prev::Op);
        if (Is(b, e, "var")) return Token(e, false, Prev::Var);
        break;
      case 'w':
        if (Is(b, e, "while") || Is(b, e, "with")) return Token(e, false, Prev::Head);
        break;
      case 'y':
        if (Is(b, e, "yield")) return Token(e, true, Prev::Op);
        break;
      default: break;
    }
    Token(e, false, Prev::Name);
  }

  // A string from its quote at i; it ends at its line unless a backslash
  // carries it over.
  std::size_t String(std::size_t i) {
    const Unit quote = s_[i];
    ++i;
    while (i < n_) {
      const Unit u = s_[i];
      if (u == quote) return i + 1;
      if (u == static_cast<Unit>('\\')) {
        i += At(i + 1, '\r') && At(i + 2, '\n') ? 3 : 2;
      } else if (u == static_cast<Unit>('\n') || u == static_cast<Unit>('\r')) {
        return i;
      } else {
        ++i;
      }
    }
    return n_;
  }

  // A regular expression from its '/' at i, with its flags; it never
  // crosses a line terminator.
  std::size_t Regex(std::size_t i) {
    bool inClass = false;
    ++i;
    while (i < n_) {
      const Unit u = s_[i];
      if (u == static_cast<Unit>('\\')) {
        if (i + 1 >= n_ || BreakAt(i + 1) != 0) return i + 1;
        i += 2;
      } else if (u == static_cast<Unit>('[')) {
        inClass = true;
        ++i;
      } else if (u == static_cast<Unit>(']')) {
        inClass = false;
        ++i;
      } else if (u == static_cast<Unit>('/') && !inClass) {
        return WordEnd(i + 1);
      } else if (BreakAt(i) != 0) {
        return i;
      } else {
        ++i;
      }
    }
    return n_;
  }

  // A line comment from i to its line's end.
  std::size_t LineComment(std::size_t i) {
    const std::size_t end = LineEnd(i);
    CommentAt(i, end);
    return end;
  }
  std::size_t BlockComment(std::size_t i) {
    std::size_t end = n_;
    for (std::size_t k = i + 2; k + 1 < n_; ++k) {
      if (s_[k] == static_cast<Unit>('*') && s_[k + 1] == static_cast<Unit>('/')) {
        end = k + 2;
        break;
      }
    }
    for (std::size_t k = i + 2; k < end && !newline_; ++k) newline_ = BreakAt(k) != 0;
    CommentAt(i, end);
    return end;
  }

  // Whether '<' at i, where an expression may start, opens a JSX element.
  bool JsxAt(std::size_t i) const {
    if (At(i + 1, '>')) return true;
    if (!WordStart(i + 1)) return false;
    if (!ts_) return true;
    // TypeScript's type parameters: <T>( <T, <T = <T extends <const T <in T <out T
    const std::size_t name = WordEnd(i + 1);
    std::size_t k = name;
    while (k < n_ && s_[k] < 0x80 && kClasses.c[s_[k]] == kBlank) ++k;
    if (At(k, ',') || At(k, '=')) return false;
    if (At(k, '>') && At(k + 1, '(')) return false;
    if (k > name && (Is(i + 1, name, "const") || Is(i + 1, name, "in") || Is(i + 1, name, "out")) && WordStart(k)) {
      return false;
    }
    return !Is(k, WordEnd(k), "extends");
  }

  // Code from i, token by token, until a template's text or JSX.
  std::size_t Code(std::size_t i) {
    do {
      i = CodeToken(i);
    } while (i < n_ && code_);
    return i;
  }

  // One token of code at i, or the blanks there.
  std::size_t CodeToken(std::size_t i) {
    const Unit u = s_[i];
    if (u >= 0x80) {
      std::size_t length;
      switch (U::Kind(s_, n_, i, length)) {
        case Wide::Break: newline_ = true; return i + length;
        case Wide::Blank: return i + length;
        case Wide::Word: {
          const std::size_t e = WordEnd(i);
          Word(i, e);
          return e;
        }
      }
    }
    switch (kClasses.c[u]) {
      case kBlank:
        ++i;
        while (i < n_ && s_[i] < 0x80 && kClasses.c[s_[i]] == kBlank) ++i;
        return i;
      case kBreak: newline_ = true; return i + 1;
      case kWord: {
        const std::size_t e = WordEnd(i);
        Word(i, e);
        return e;
      }
      case kDigit: {
        std::size_t e = i;
        while (e < n_ && (At(e, '.') || WordUnit(e))) ++e;
        Token(e, false, Prev::Value);
        return e;
      }
      default: break;
    }
    switch (static_cast<char>(u)) {
      case '\\': {
        const std::size_t e = WordEnd(i);
        Token(e, false, Prev::Name);
        return e;
      }
      case '"':
      case '\'': {
        const std::size_t e = String(i);
        Token(e, false, Prev::Value);
        return e;
      }
      case '`':
        Push(Frame::TemplateText);
        return i + 1;
      case '/':
        if (At(i + 1, '/')) return LineComment(i);
        if (At(i + 1, '*')) return BlockComment(i);
        angles_ = 0;  // no type holds a regular expression or a division
        if (exprAllowed_) {
          const std::size_t e = Regex(i);
          Token(e, false, Prev::Value);
          return e;
        }
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case '(':
        Push(prev_ == Prev::Head ? Frame::ParenStat : Frame::ParenExpr);
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case ')':
        Close(i + 1, Prev::ParenR);
        return i + 1;
      case '{':
        angles_ = 0;
        Push(BraceIsBlock() ? Frame::Block : Frame::Object);
        Token(i + 1, true, Prev::BraceL);
        return i + 1;
      case '}':
        angles_ = 0;
        if (Top() == Frame::Subst) {
          Pop();  // back to the template's text
          return i + 1;
        }
        Close(i + 1, Prev::BraceR);
        return i + 1;
      case '[':
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case ']':
        Token(i + 1, false, Prev::Value);
        return i + 1;
      case ';':
        angles_ = 0;
        // A function without a body (a TypeScript overload) ends here.
        if (Top() == Frame::FuncStat || Top() == Frame::FuncExpr) Pop();
        Token(i + 1, true, Prev::Semi);
        return i + 1;
      case ':':
        Token(i + 1, true, Prev::Colon);
        return i + 1;
      case '.':
        if (i + 1 < n_ && s_[i + 1] < 0x80 && kClasses.c[s_[i + 1]] == kDigit) {
          std::size_t e = i + 1;
          while (e < n_ && (At(e, '.') || WordUnit(e))) ++e;
          Token(e, false, Prev::Value);
          return e;
        }
        if (At(i + 1, '.') && At(i + 2, '.')) {
          Token(i + 3, true, Prev::Op);
          return i + 3;
        }
        Token(i + 1, false, Prev::Dot);
        return i + 1;
      case '?':
        if (At(i + 1, '.') && !(i + 2 < n_ && s_[i + 2] < 0x80 && kClasses.c[s_[i + 2]] == kDigit)) {
          Token(i + 2, false, Prev::Dot);
          return i + 2;
        }
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case '=':
        if (At(i + 1, '>')) {
          Token(i + 2, true, Prev::Arrow);
          return i + 2;
        }
        angles_ = 0;
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case '+':
      case '-':
        angles_ = 0;
        if (At(i + 1, static_cast<char>(u))) {
          if (!ts_ && u == static_cast<Unit>('-') && At(i + 2, '>') && (newline_ || tokenEnd_ == 0)) {
            return LineComment(i);  // --> first on its line
          }
          Token(i + 2, exprAllowed_, Prev::Value);  // ++ and -- keep what came before
          return i + 2;
        }
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case '<':
        if (!ts_ && At(i + 1, '!') && At(i + 2, '-') && At(i + 3, '-')) return LineComment(i);
        if (exprAllowed_ && JsxAt(i)) {
          Push(Frame::JsxFreshTag);
          return i + 1;
        }
        if (ts_ && prev_ == Prev::Name && tokenEnd_ == i) {
          ++angles_;  // type arguments, perhaps
          Token(i + 1, true, Prev::Op);
          return i + 1;
        }
        {
          std::size_t e = i + 1;
          if (At(e, '<')) ++e;
          if (At(e, '=')) ++e;
          Token(e, true, Prev::Op);
          return e;
        }
      case '>':
        if (ts_ && angles_ > 0) {
          --angles_;
          Token(i + 1, false, Prev::Value);
          return i + 1;
        }
        {
          std::size_t e = i + 1;
          while (At(e, '>') && e < i + 3) ++e;
          if (At(e, '=')) ++e;
          Token(e, true, Prev::Op);
          return e;
        }
      case '!':
        angles_ = 0;
        if (ts_ && !exprAllowed_ && !newline_ && !At(i + 1, '=')) {
          Token(i + 1, false, Prev::Value);  // x! asserts non-null
          return i + 1;
        }
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case '#':
        if (WordStart(i + 1)) {
          const std::size_t e = WordEnd(i + 1);
          Token(e, false, Prev::Value);
          return e;
        }
        Token(i + 1, true, Prev::Op);
        return i + 1;
      case '@':
        Token(i + 1, false, Prev::Op);
        return i + 1;
      default:
        if (u != static_cast<Unit>('&') && u != static_cast<Unit>('|')) angles_ = 0;  // '&' and '|' join types
        Token(i + 1, true, Prev::Op);
        return i + 1;
    }
  }

  // The text of a template literal from i, to its end or to a ${.
  std::size_t Template(std::size_t i) {
    while (i < n_) {
      const Unit u = s_[i];
      if (u == static_cast<Unit>('`')) {
        Pop();
        Token(i + 1, false, Prev::Value);
        return i + 1;
      }
      if (u == static_cast<Unit>('\\')) {
        i += 2;
      } else if (u == static_cast<Unit>('$') && At(i + 1, '{')) {
        Push(Frame::Subst);
        Token(i + 2, true, Prev::Op);
        return i + 2;
      } else {
        ++i;
      }
    }
    return n_;
  }

  // Inside a JSX tag, from i: names, attributes, strings, { } and comments.
  std::size_t Tag(std::size_t i) {
    const Unit u = s_[i];
    if (u >= 0x80) {
      std::size_t length;
      if (U::Kind(s_, n_, i, length) != Wide::Word) return i + length;
    } else if (kClasses.c[u] == kBlank || kClasses.c[u] == kBreak) {
      return i + 1;
    }
    if (u == static_cast<Unit>('/') && At(i + 1, '/')) return LineComment(i);
    if (u == static_cast<Unit>('/') && At(i + 1, '*')) return BlockComment(i);
    const bool fresh = Top() == Frame::JsxFreshTag;
    if (fresh) stack_.back() = Frame::JsxTag;
    switch (static_cast<char>(u)) {
      case '/':
        if (fresh) {
          stack_.back() = Frame::JsxClosingTag;
          return i + 1;
        }
        if (At(i + 1, '>')) {
          Pop();
          ElementEnd(i + 2);
          return i + 2;
        }
        return i + 1;
      case '>':
        if (Top() == Frame::JsxClosingTag) {
          Pop();
          if (Top() == Frame::JsxChildren) Pop();
          ElementEnd(i + 1);
        } else {
          stack_.back() = Frame::JsxChildren;
        }
        return i + 1;
      case '"':
      case '\'':
        for (std::size_t k = i + 1; k < n_; ++k) {
          if (s_[k] == u) return k + 1;
        }
        return n_;
      case '{':
        Push(Frame::Object);
        Token(i + 1, true, Prev::BraceL);
        return i + 1;
      case '<':
        Push(Frame::JsxFreshTag);
        return i + 1;
      default:
        return i + 1;
    }
  }

  // An element's content from i: text up to a tag or a { }.
  std::size_t Children(std::size_t i) {
    for (; i < n_; ++i) {
      const Unit u = s_[i];
      if (u == static_cast<Unit>('<')) {
        Push(Frame::JsxFreshTag);
        return i + 1;
      }
      if (u == static_cast<Unit>('{')) {
        Push(Frame::Object);
        Token(i + 1, true, Prev::BraceL);
        return i + 1;
      }
    }
    return n_;
  }

  const bool extract_;
  const bool comments_;  // the sink is told of each comment
  const bool ts_;
  const Unit* s_;
  std::size_t n_;
  StretchSink& sink_;
  std::size_t pendingBegin_ = kNone;
  std::size_t pendingEnd_ = kNone;
  std::size_t lastEnd_ = kNone;  // the end of the last kept stretch
  bool gap_ = false;             // a comment was deleted since it
  std::size_t from_ = 0;         // text not yet sent starts here
  std::vector<Frame> stack_;
  bool exprAllowed_ = true;  // an expression may start here: '/' opens a regular expression
  Prev prev_ = Prev::Start;
  bool newline_ = false;    // a line terminator since the last token
  std::size_t tokenEnd_ = 0;  // 0: no token yet
  bool code_ = true;          // the innermost frame holds code
  int angles_ = 0;  // TypeScript: '<' right after a name, not yet closed
};

}  // namespace

void ScanScript(ScriptDialect dialect, ScanKind kind, WideView text, StretchSink& sink) {
  ScriptScan<char16_t>(dialect, kind, text.data(), text.size(), sink).Run();
}

void ScanScriptUtf8(ScriptDialect dialect, ScanKind kind, std::string_view text, StretchSink& sink) {
  ScriptScan<unsigned char>(dialect, kind, reinterpret_cast<const unsigned char*>(text.data()), text.size(), sink)
      .Run();
}

namespace {

constexpr std::string_view kScriptDirectives[] = {
    "eslint-", "eslint ", "global ", "globals ", "exported ", "@ts-", "<reference", "<amd-", "prettier-ignore",
    "istanbul ignore", "c8 ignore", "v8 ignore", "@jsx", "@flow", "@noflow", "jshint", "jscs:", "#region",
    "#endregion", "webpackChunkName", "webpackIgnore", "@vite-ignore", "biome-ignore",
    "deno-lint-ignore", "oxlint-", "@formatter:off", "@formatter:on", "tslint:", "#__PURE__", "@__PURE__",
    "sourceMappingURL=", "@ sourceMappingURL="};
constexpr std::string_view kScriptDocOpeners[] = {"/**"};

}  // namespace

extern const CommentConventions kScriptConventions{kScriptDirectives, kScriptDocOpeners, false, false, true};

}  // namespace kelvorat
