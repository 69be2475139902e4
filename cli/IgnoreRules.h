// Which files a walk passes by: the ignore files, read as git reads them,
// and the globs of --glob.
//
// In a git work tree (a folder holding .git, the walked folder or one above
// it on the same file system) the .gitignore of every folder from the top
// of the work tree down applies, then .git/info/exclude, then the global
// excludes file (core.excludesFile of the user's git configuration, else
// $XDG_CONFIG_HOME/git/ignore or ~/.config/git/ignore). A folder's .ignore
// applies inside a work tree or not, and comes before its .gitignore. The
// deeper folder's file comes first, and in a file the last matching line
// decides; a '!' line takes a path back. A folder that is passed by is not
// walked, so nothing in it can be taken back, as in git.
//
// --glob patterns, in the same syntax, match paths relative to the walked
// folder: a file is taken when the last glob that matches it is not
// negated, or when none matches and every glob is negated; a folder is
// passed by when the last glob that matches it is negated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Failure.h"
#include "cli/IgnorePattern.h"
#include "platform/FileSystem.h"

namespace kelvorat::cli {

struct WalkFilter {
  bool ignoreFiles = true;          // false: --no-ignore
  std::vector<std::string> globs;   // --glob, in order
};

class IgnoreRules {
 public:
  // For a walk of the open folder `root`, named `path` by the user: finds
  // the work tree it is in and reads the ignore files above it. Files that
  // cannot be read are listed in `failures` with their paths.
  IgnoreRules(const WalkFilter& filter, int root, const std::string& path,
              std::vector<std::pair<std::string, Failure>>& failures);

  // Entering a folder of the walk (the walked folder first, then each one
  // under it, by its name): its ignore files, if its entries hold any, are
  // read. Leave undoes the last Enter.
  void Enter(int folder, const std::string& path, std::string_view name,
             const std::vector<platform::FolderEntry>& entries,
             std::vector<std::pair<std::string, Failure>>& failures);
  void Leave();

  // Whether an entry of the folder entered last is passed by.
  bool Ignored(std::string_view name, bool folder) const;

 private:
  struct List {
    std::vector<IgnorePattern> patterns;
    std::size_t depth;  // the parts of its folder's path from the top
  };
  void Read(int folder, const std::string& name, const std::string& shownPath, std::size_t depth,
            std::vector<std::pair<std::string, Failure>>& failures);
  void ReadPath(const std::string& path, std::size_t depth);
  // The user's global excludes file, or empty.
  std::string GlobalExcludes(int top) const;

  bool ignoreFiles_;
  bool inWorkTree_ = false;
  std::vector<IgnorePattern> globs_;
  bool anyTaken_ = false;        // a glob that is not negated
  std::vector<std::string> parts_;  // the entered folder's path from the top
  std::size_t rootDepth_ = 0;    // of the walked folder
  std::vector<List> lists_;      // the last decides first
  std::vector<std::size_t> marks_;  // the lists before each Enter
  mutable std::vector<std::string_view> path_;  // for Ignored
};

}  // namespace kelvorat::cli
