// Where a result goes: standard output, the file of -o, or the file itself
// (-i, or --dry-run, which only tells). Each destination owns its safety
// rules: what it refuses before a file is read, and how the result is put
// in place.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "cli/Failure.h"
#include "cli/Options.h"
#include "cli/Source.h"
#include "cli/Transform.h"
#include "cli/Walk.h"

namespace kelvorat::cli {

// What became of one file.
struct Result {
  std::string output;  // for standard output, delivered in order
  Failure failure;
  std::string note;    // skipped, not failed
  bool changed = false;
  std::size_t bytes = 0;
};

class Destination {
 public:
  virtual ~Destination() = default;
  // Before the file is opened, its status (links followed): a refusal fails it.
  virtual Failure Admit(const platform::FileStatus& status) = 0;
  // Receives the result of input; valid after Admit succeeds.
  virtual ByteSink& Sink(std::string_view input) = 0;
  // After the transform: the result put in place.
  virtual Failure Finish(Input& input) = 0;
};

// Whether the folders of -i may be written, asked once each; shared by the
// threads of a run.
class FolderChecks {
 public:
  // Empty, or why files cannot be replaced in the open folder.
  Failure Writable(int folder, const std::string& path);

 private:
  std::mutex mutex_;
  std::map<std::string, bool> writable_;
};

// The destination of a task's result. stream >= 0: standard output gets it
// as it is made. colors: whether a diff is coloured.
std::unique_ptr<Destination> MakeDestination(const Options& o, const FileTask& task, int stream, Result& r,
                                             FolderChecks& folders, bool colors = false);

// Follows the symbolic links of path to the file they name; a dangling
// link's target, which does not exist.
Failure ResolveLinks(const std::string& path, std::string& target);

}  // namespace kelvorat::cli
