// The temporary files of a run, and what an interrupt does to them.
//
// A file is rewritten by writing its new content to a temporary file beside
// it and renaming that over it. Each temporary file is recorded here from
// the moment it is created until it is renamed or removed, so that SIGINT,
// SIGTERM or SIGHUP (Ctrl+C, Ctrl+Break or a closed console on Windows)
// remove them all before the process ends: a file is always its old content
// or its new one, and no temporary file stays behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvorat::platform {

class TemporaryFiles {
 public:
  // Creates name in the open folder (OpenMode::CreateNew through Files())
  // and records it; answers 0 or the errno value. Precondition: the folder
  // stays open until Forget.
  static int Create(int folder, const std::string& name, std::uint32_t permissions, int& fd,
                    std::size_t& ticket);
  // The file was renamed or removed: no longer the run's to remove.
  static void Forget(std::size_t ticket);

  // While one lives, an interrupt waits: for a file rewritten through its
  // own inode, which is not done in one step.
  class Uninterrupted {
   public:
    Uninterrupted();
    ~Uninterrupted();
    Uninterrupted(const Uninterrupted&) = delete;
    Uninterrupted& operator=(const Uninterrupted&) = delete;
  };

  // From now on the three signals remove every recorded temporary file and
  // end the process with 128 + the signal's number. Called once, before the
  // process starts other threads (they inherit the blocked signals, which
  // one thread of its own waits for).
  static void RemoveOnInterrupt();
};

}  // namespace kelvorat::platform
