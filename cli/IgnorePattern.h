// One pattern of an ignore file, as git reads a line of .gitignore; --glob
// takes the same syntax.
//
// "*" matches any run of characters but '/', "?" one character but '/',
// "[a-z]" ("[!a-z]", "[^a-z]") one of a set; a backslash makes the next
// character plain. A pattern with a '/' before its end is anchored: it
// matches the path relative to the folder of its file, where "**" as a
// whole part matches any number of folders ("a/**/b", "**/b", "a/**"); one
// without matches the name at any depth. A trailing '/' matches folders
// only; a leading '!' negates. Matching takes time linear in the path for
// each '*' of the pattern at most, never more.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorat::cli {

class IgnorePattern {
 public:
  // The pattern of one line of an ignore file; none for a blank line or a
  // comment ('#'). Trailing spaces are cut unless escaped.
  static std::optional<IgnorePattern> Parse(std::string_view line);

  // Whether the path (its parts, relative to the pattern's folder) matches;
  // `folder`: the path is a folder.
  bool Matches(std::span<const std::string_view> parts, bool folder) const;
  bool Negated() const { return negated_; }

 private:
  bool negated_ = false;
  bool folderOnly_ = false;
  bool anchored_ = false;
  // The parts of the pattern between slashes; "**" parts stand for any
  // number of folders.
  std::vector<std::string> parts_;
};

// Whether name matches the glob of one part of a path (no '/').
bool MatchPart(std::string_view glob, std::string_view name);

}  // namespace kelvorat::cli
