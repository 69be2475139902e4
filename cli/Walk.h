// The files that the command line names: files as they are, folders walked
// with -r.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Failure.h"
#include "cli/FolderHandle.h"
#include "cli/IgnoreRules.h"
#include "engine/Catalogue.h"

namespace kelvorat::cli {

struct FileTask {
  std::string path;  // as the user sees it, for messages; "-": standard input
  // The open folder that name is in; null: name is a path as the process
  // sees it.
  Folder folder;
  std::string name;
  std::optional<Language> language;  // none: the path's extension is unknown
  Failure error;                     // fails with this, unread
  std::string note;                  // skipped with this note, not a failure
  bool found = false;                // found in a folder: a regular file, no link
  bool script = false;               // found with no extension: taken if a "#!" line names a language
};

// One task for each PATH in order; with `recursive`, a folder becomes the
// files in it with a known name, and those with no extension at all that
// may be scripts, in name order, its subfolders walked
// too, except hidden ones (a name starting with '.'). Symbolic links found
// in a folder are not followed; a FIFO, device or socket found there is
// skipped with a note. A folder that cannot be opened, listed or searched
// is a task that fails. Folders are walked through their descriptors, so
// depth and path length have no limit but the number of open files.
// `language`, when set, applies to every file named, and a walk takes only
// the files of that language. A walk passes by what the ignore files and
// the globs of `filter` pass by (cli/IgnoreRules.h); a file named is always
// taken.
std::vector<FileTask> ListTasks(const std::vector<std::string>& paths, bool recursive,
                                std::optional<Language> language, const WalkFilter& filter = {});

}  // namespace kelvorat::cli
