// The file-system calls of the kelvorat tool, in one place.
//
// Every open, read, write, flush, rename, ownership, attribute and listing
// call the tool makes goes through Files(). A test installs its own
// FileSystem with UseFiles() to watch the calls or make any of them fail (a
// write that fails halfway through a file, a rename that fails, a folder
// that cannot be searched); the system's calls are in FileSystem.cpp (POSIX,
// or the C runtime and Win32 on Windows).
//
// Files are named relative to an open folder (a descriptor from
// OpenMode::Folder), so that a walk has no limit of depth or path length;
// kWorkingFolder names paths as the process sees them. Each call answers 0
// on success or an errno value (ENOENT, EACCES, ENOSPC, ...) on failure.
// Names and paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvorat::platform {

enum class FileType : std::uint8_t {
  Regular,
  Directory,
  SymbolicLink,
  Fifo,
  CharacterDevice,
  BlockDevice,
  Socket,
  Other,
};

// A few words for a type, for messages: "a FIFO", "a character device".
const char* FileTypeText(FileType type);

struct FileStatus {
  FileType type = FileType::Other;
  std::uint64_t size = 0;
  std::uint32_t permissions = 0;  // the nine rwx bits and setuid, setgid, sticky
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 1;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970
  std::int64_t changed = 0;   // the last change of content or status, the same
};

// Whether two statuses are of one file, and of one file as it was.
bool SameFile(const FileStatus& a, const FileStatus& b);
bool Unchanged(const FileStatus& before, const FileStatus& now);

// Paths relative to the process's working folder.
inline constexpr int kWorkingFolder = -100;

enum class OpenMode : std::uint8_t {
  Read,          // an existing file, for reading; waits for a FIFO's writer
  ReadNoWait,    // the same, but a FIFO or device opens without waiting (and
                 // its reads do not wait either: for a regular file a no-op)
  ReadNoLink,    // ReadNoWait, refusing a symbolic link (ELOOP)
  Folder,        // a folder, for the calls that take one; follows links
  FolderNoLink,  // the same, refusing a symbolic link (ELOOP)
  CreateNew,     // a new file for writing; fails with EEXIST when the name is taken
  Replace,       // a file for writing, created or emptied, links followed
  Overwrite,     // an existing file for writing, its content kept until written
};

struct FolderEntry {
  std::string name;
  // As the folder tells it; Other when it does not (then StatusAt tells).
  FileType type = FileType::Other;
};

enum class Access : std::uint8_t { Write, Search };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // permissions apply to a file that CreateNew or Replace creates (before the
  // process's umask).
  virtual int OpenAt(int folder, const std::string& name, OpenMode mode, std::uint32_t permissions,
                     int& fd) = 0;
  // got is 0 at the end of the file.
  virtual int Read(int fd, void* buffer, std::size_t size, std::size_t& got) = 0;
  // May write fewer bytes than asked; written tells how many.
  virtual int Write(int fd, const void* data, std::size_t size, std::size_t& written) = 0;
  // Flushes the file's data to the device.
  virtual int Sync(int fd) = 0;
  virtual int Truncate(int fd, std::uint64_t size) = 0;
  virtual int Close(int fd) = 0;
  virtual int Status(int fd, FileStatus& status) = 0;
  // With followLinks false a symbolic link reports itself.
  virtual int StatusAt(int folder, const std::string& name, bool followLinks, FileStatus& status) = 0;
  // Every name in an open folder but "." and "..", in no order.
  virtual int ListFolder(int folder, std::vector<FolderEntry>& entries) = 0;
  // The text of a symbolic link.
  virtual int ReadLinkAt(int folder, const std::string& name, std::string& target) = 0;
  // Replaces `to` when it exists, in one step; both in one folder.
  virtual int RenameAt(int folder, const std::string& from, const std::string& to) = 0;
  virtual int RemoveAt(int folder, const std::string& name) = 0;
  // 0 when this process may write (or search, for a folder) name, by its
  // effective ids.
  virtual int CheckAccessAt(int folder, const std::string& name, Access access) = 0;
  virtual int ChangePermissions(int fd, std::uint32_t permissions) = 0;
  virtual int ChangeOwner(int fd, std::uint32_t owner, std::uint32_t group) = 0;
  // Copies every extended attribute of one open file to another, access
  // control lists included (they are attributes on the systems that have
  // them). 0 when the file system keeps none; an attribute the other file
  // already has with the same value is not written again.
  virtual int CopyAttributes(int from, int to) = 0;
  // Maps the first size bytes of an open file into memory, or answers
  // ENOTSUP (then the file is read instead). Read-only, or with privateCopy
  // a copy the process may write: a page is copied when first written, and
  // the file never changes. Precondition: size > 0.
  virtual int Map(int fd, std::size_t size, bool privateCopy, char*& data) = 0;
  virtual void Unmap(char* data, std::size_t size) = 0;

  // Paths as the process sees them.
  int Open(const std::string& path, OpenMode mode, std::uint32_t permissions, int& fd) {
    return OpenAt(kWorkingFolder, path, mode, permissions, fd);
  }
  int PathStatus(const std::string& path, bool followLinks, FileStatus& status) {
    return StatusAt(kWorkingFolder, path, followLinks, status);
  }
};

// The calls in use: the system's unless a test installed its own.
FileSystem& Files();
// The system's calls.
FileSystem& SystemFiles();
// Installs fs (nullptr: the system's again) and answers the one it replaces.
// Not to be called while another thread uses Files().
FileSystem* UseFiles(FileSystem* fs);

// A readable text for an errno value.
std::string ErrorText(int error);

}  // namespace kelvorat::platform
