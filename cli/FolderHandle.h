// An open folder that files are named in, closed when the last file that
// needs it is done.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/FileSystem.h"

namespace kelvorat::cli {

class FolderHandle {
 public:
  FolderHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FolderHandle() {
    if (fd_ != platform::kWorkingFolder) platform::Files().Close(fd_);
  }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  int Fd() const { return fd_; }
  // As the user named it, for messages.
  const std::string& Path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

using Folder = std::shared_ptr<const FolderHandle>;

}  // namespace kelvorat::cli
