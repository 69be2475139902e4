// Where a file's bytes come from: standard input, a file named on the
// command line (a pipe too), or a file found in a folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/Failure.h"
#include "cli/FileIo.h"
#include "cli/Walk.h"
#include "platform/FileSystem.h"

namespace kelvorat::cli {

struct Input {
  Input() = default;
  ~Input() {
    if (fd >= 0 && fd != standardInput) platform::Files().Close(fd);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  Bytes bytes;
  platform::FileStatus status;  // of the open file
  int fd = -1;                  // open as long as the input is
  int standardInput = -1;
};

// Reads a task's file whole. Before it is opened, admit is given its status
// (links followed) and may refuse it. A character or block device or a
// socket is refused; a FIFO is read until its writer closes it. A file that
// -r found and that holds a NUL byte in its first 8 KiB (and no UTF-16
// BOM) is binary: nothing is read and note says so, unless `textOnly` is
// false (an encoding was forced that has NUL bytes).
Failure ReadInput(const FileTask& task, int standardInput, bool textOnly,
                  const std::function<Failure(const platform::FileStatus&)>& admit, Input& in,
                  std::string& note);

// The language that a regular file's "#!" line names, read from its first
// bytes; none for anything else (a pipe is not read from).
std::optional<Language> LanguageOfScript(const FileTask& task);

// Whether bytes look binary as grep decides: a NUL byte in the first 8 KiB,
// unless a UTF-16 BOM starts them.
bool LooksBinary(std::string_view bytes);

}  // namespace kelvorat::cli
