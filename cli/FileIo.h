// Whole files in and out, through the file-system seam (platform/FileSystem.h).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Failure.h"
#include "platform/FileSystem.h"

namespace kelvorat::cli {

// A file's bytes: read into storage that is not cleared first, or, for a
// large file, mapped into memory, which saves copying it.
class Bytes {
 public:
  Bytes() = default;
  Bytes(Bytes&& other) noexcept { *this = std::move(other); }
  Bytes& operator=(Bytes&& other) noexcept;
  ~Bytes() { Release(); }

  std::string_view View() const { return {data_, size_}; }
  std::size_t Size() const { return size_; }
  // For a mapped file, a copy of the bytes that may be overwritten, its pages
  // copied only when written; else nullptr.
  char* Scratch() const { return scratch_; }

 private:
  friend struct BytesAccess;
  void Release() noexcept;

  std::unique_ptr<char[]> owned_;
  char* data_ = nullptr;
  char* scratch_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mappedSize_ = 0;  // non-zero: data_ is a mapping of this size
};

// Reads an open file to its end: a regular file of status.size bytes is
// mapped when large, anything else read until it ends.
Failure ReadOpenFile(int fd, const platform::FileStatus& status, Bytes& out);
// Writes all of data to fd.
Failure WriteAll(int fd, std::string_view data);

// What a file rewritten in place keeps: its status when it was read, and an
// open descriptor of it, for its extended attributes, which the replacement
// takes and closes before the rename (Windows renames over no open file).
struct Original {
  int fd = -1;
  platform::FileStatus status;
};

// A file's new content, written in one step: a temporary file in the
// file's folder takes the content, and Commit gives it the original's
// owner, group, extended attributes and mode, flushes it to the device,
// checks that the original is still as it was read, and renames it over the
// file. Where the owner or group cannot be kept the setuid or setgid bit is
// dropped with it. Until Commit succeeds the file is as it was; a
// replacement dropped or failed leaves no temporary file, and an interrupt
// removes it (platform/TemporaryFiles.h).
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // name is in the open folder (folderPath, for messages), which stays open
  // until Commit; no original: a new file, whose permissions follow the
  // umask.
  Failure Begin(int folder, const std::string& folderPath, const std::string& name,
                std::optional<Original> original);
  // The temporary file, for writing the content; valid after Begin succeeds.
  int Fd() const { return fd_; }
  Failure Commit();

 private:
  Failure KeepIdentity();
  void Drop();

  int folder_ = -1;
  std::string name_;
  std::string temporary_;
  std::optional<Original> original_;
  int fd_ = -1;
  std::size_t ticket_ = 0;
};

// Writes data over the file name in an open folder through its own inode,
// so that every hard link to it sees it; not in one step, but an interrupt
// waits for it. expected, when given, is the file's status when it was
// read: a file changed since is left as it is.
Failure Overwrite(int folder, const std::string& name, const platform::FileStatus* expected,
                  std::string_view data);

// The temporary file that a file's replacement is written to: hidden, beside
// it, starting with its name. Found after a crash with
// find . -name '.*.kelvorat-*'.
std::string TemporaryName(const std::string& name, unsigned attempt);

// The folder of a path: "." for a bare name; and the name after it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace kelvorat::cli
