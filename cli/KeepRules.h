// Which comments a deletion keeps: --keep KIND[,KIND...] and
// --keep-matching REGEX.
//
//   license     the first comment of a file (with the line comments on the
//               lines right after it) when it holds "copyright", "license",
//               "licence" or "SPDX-License-Identifier" in any letter case,
//               and every comment that opens with /*! or holds @license or
//               @preserve;
//   directives  a #! first line, and comments whose text, past the opener,
//               starts with a marker of the language's record (eslint-,
//               NOLINT, noqa, -*- coding ...);
//   doc         documentation comments, by the openers of the record (/**,
//               ///, //!, /*!);
//   todo        comments holding TODO, FIXME, XXX or HACK as a word.
// --keep-matching keeps the comments in which REGEX (ECMAScript) finds a
// match; the text it is matched against is the whole comment, opener
// included, in UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encodings/Encoding.h"
#include "engine/LanguageRecord.h"

namespace kelvorat::cli {

enum KeepKind : std::uint8_t {
  kKeepLicense = 1,
  kKeepDirectives = 2,
  kKeepDoc = 4,
  kKeepTodo = 8,
};

// The kinds that --keep takes, by name, for help and completion.
struct KeepKindName {
  std::string_view name;
  KeepKind kind;
};
inline constexpr KeepKindName kKeepKindNames[] = {
    {"license", kKeepLicense}, {"directives", kKeepDirectives}, {"doc", kKeepDoc}, {"todo", kKeepTodo}};

struct KeepOptions {
  unsigned kinds = 0;              // KeepKind bits
  std::vector<std::string> regexes;  // --keep-matching, as given
  bool Any() const { return kinds != 0 || !regexes.empty(); }
};

// Parses "license,todo" into kinds; answers the unknown name, if any.
std::optional<std::string> ParseKeepKinds(std::string_view list, unsigned& kinds);

// Whether a documentation opener opens this comment ("/**" does not open
// "/**/", "///" does not open "////").
bool IsDocComment(std::string_view text, const CommentConventions* conventions);

class KeepRules {
 public:
  // Precondition: every regex of options compiles (CompileKeepRegex).
  KeepRules(const KeepOptions& options, Language language);

  // Whether the comment stays. text is its bytes in the file's encoding;
  // atStart: it opens at the start of the text (a #! line).
  bool Keeps(std::string_view text, encodings::Encoding encoding, bool atStart) const;
  // Whether a comment group that starts a file holds a licence.
  static bool HoldsLicense(std::string_view utf8);
  bool KeepsLicenses() const { return (kinds_ & kKeepLicense) != 0; }

 private:
  struct Regexes;  // compiled where <regex> is read, and only there
  unsigned kinds_;
  const CommentConventions* conventions_;
  // The first bytes of the language's directive markers: most comments start
  // with none of them.
  std::array<bool, 256> markerStarts_{};
  std::shared_ptr<const Regexes> regexes_;
};

// Whether the regex of --keep-matching compiles; else why not.
bool CompileKeepRegex(const std::string& pattern, std::string& error);

// A comment's bytes as UTF-8, whatever the file's encoding.
std::string Utf8Of(std::string_view bytes, encodings::Encoding encoding);

}  // namespace kelvorat::cli
