// A language as one record: its names, the files written in it, its lexical
// rules and, for the languages of the plug-in's menu, its menu entries. Each
// record lives in a file of its own under languages/ and is listed once, in
// languages/List.inc; everything that lists languages (the catalogue, the
// tool's options, help and file names, the plug-in's menu labels) reads the
// records.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/BraceTable.h"
#include "engine/CommentScan.h"

namespace kelvorat {

// The plug-in's two actions for a language: delete and extract, with their
// menu ids, labels (the host shows them in code page 932) and names. Rows,
// when not empty, are the rows the plug-in's actions use instead of the
// language's own (C++, C# and Java share one action in the menu).
struct MenuEntry {
  std::string_view Title;  // in `kelvorat list`: "C++/C#/Java"
  int DeleteId;
  WideView DeleteLabel;
  std::string_view DeleteName;  // DeleteCComments, ...
  int ExtractId;
  WideView ExtractLabel;
  std::string_view ExtractName;
  std::span<const BraceRow> Rows;
};

// The scan of a language whose comments depend on what came before them
// (rows cannot tell), in place of rows: it sends the stretches it keeps to
// the sink in order, for text as UTF-16 code units and as UTF-8 bytes (in
// byte offsets). Its delimiters are ASCII, so the two give the same text.
struct OwnScan {
  void (*Units)(ScanKind kind, WideView text, StretchSink& sink);
  void (*Bytes)(ScanKind kind, std::string_view text, StretchSink& sink);
};

// What the tool's options that keep comments read of a language: the
// markers that open the comments its tools read (eslint-disable, NOLINT,
// noqa), the openers of its documentation comments, and whether a comment
// in a preprocessor directive must keep the directive on one logical line
// (C and C++ splice lines with a backslash), and whether comments stand in
// text where a line break is white space of the text (HTML, XML).
struct CommentConventions {
  std::span<const std::string_view> Directives;  // what such a comment's text starts with, past its opener
  std::span<const std::string_view> DocOpeners;  // "/**", "///"
  bool SplicedDirectives = false;
  bool InText = false;
};

struct LanguageRecord {
  std::string_view Key;                             // for --lang: "cpp"
  std::span<const std::string_view> Aliases;        // also for --lang: "c++"
  std::string_view Title;                           // "C++"
  std::span<const std::string_view> Extensions;     // lower case, without the dot
  std::span<const std::string_view> FileNames;      // exact names: "CMakeLists.txt"
  std::span<const std::string_view> Interpreters;   // of a #! line: "bash"
  std::span<const BraceRow> Rows;                   // its lexical rules
  const MenuEntry* Menu = nullptr;                  // the plug-in's actions, if any
  const OwnScan* Scan = nullptr;                    // in place of rows, if any
  const CommentConventions* Conventions = nullptr;  // for --keep and --keep-lines, if any
};

// A language of the registry. Compares by identity.
class Language {
 public:
  // No language until one is assigned; only for storage filled later.
  constexpr Language() = default;
  constexpr explicit Language(const LanguageRecord& record) : record_(&record) {}
  const LanguageRecord& Record() const { return *record_; }
  std::string_view Key() const { return record_->Key; }
  std::string_view Title() const { return record_->Title; }
  friend bool operator==(Language a, Language b) { return a.record_ == b.record_; }

 private:
  const LanguageRecord* record_ = nullptr;
};

}  // namespace kelvorat
