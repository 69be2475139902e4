/*
 * Implements the FileSystem calls on the host system and chooses which FileSystem the rest of the
 * tool gets. On POSIX each call is a thin wrapper over an *at call that answers 0 or errno, and
 * most of them retry on EINTR. On Windows the C runtime and Win32 do the work, and an open folder
 * is only a path held in a map under a made-up number that the other calls turn back into a path.
 * One SystemFileSystem is built on first use. Files() answers the one installed through UseFiles,
 * or that system instance when none is installed. Both platforms fill FileStatus, which SameFile
 * and Unchanged compare.
 */
#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <map>
#include <mutex>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace kelvorat::platform {
namespace {

#ifdef _WIN32

// Converts in two passes: the first call, with no buffer, asks for the length in wide characters,
// and the second fills a string of that length. An empty input returns at once, so neither call is
// made with a zero length.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// The same two passes as Wide, in the other direction: measure first, then fill.
std::string Narrow(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The errno value closest to the last Win32 error.
int LastWin32Error() {
  // Reads GetLastError, so it must run right after the failing Win32 call, before any other Win32
  // call can replace the code. Any error not listed here becomes EIO.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

// Fills only the type, size and rwx bits. Owner, group, device, inode, links and times keep
// FileStatus's defaults unless AddIdentity fills them afterwards.
FileStatus FromStat(const struct _stat64& st) {
  FileStatus s;
  s.type = (st.st_mode & _S_IFMT) == _S_IFREG   ? FileType::Regular
           : (st.st_mode & _S_IFMT) == _S_IFDIR ? FileType::Directory
           : (st.st_mode & _S_IFMT) == _S_IFCHR ? FileType::CharacterDevice
                                                : FileType::Other;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.permissions = static_cast<std::uint32_t>(st.st_mode & 0777);
  return s;
}

// What the C runtime's status lacks: the file's volume and index (its
// inode), its links, and its times to the 100 ns, read from an open handle.
void AddIdentity(HANDLE h, FileStatus& s) {
  BY_HANDLE_FILE_INFORMATION info;
  // When there is no handle or the call fails, the identity and time fields stay as FromStat left
  // them.
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return;
  s.device = info.dwVolumeSerialNumber;
  // The index comes in two 32-bit halves: high 1 and low 5 give 0x100000005.
  s.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  s.links = info.nNumberOfLinks;
  const auto nanoseconds = [](const FILETIME& t) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // A FILETIME counts 100 ns ticks from 1601. Subtracting the 1601-to-1970 offset in ticks and
    // multiplying by 100 gives nanoseconds since 1970, so a tick count equal to the offset gives
    // 0.
    return (static_cast<std::int64_t>(ticks) - 116444736000000000LL) * 100;
  };
  s.modified = nanoseconds(info.ftLastWriteTime);
  // Only the last write time is read, so Unchanged compares that one time twice on Windows.
  s.changed = s.modified;
}

// Windows has no folder descriptors: an open folder is its path, kept under
// a number no C runtime descriptor takes.
class SystemFileSystem final : public FileSystem {
 public:
  // For a folder nothing is opened: the path is checked, then stored under the next free number
  // while the mutex is held.
  int OpenAt(int folder, const std::string& name, OpenMode mode, std::uint32_t permissions, int& fd) override {
    const std::wstring path = Path(folder, name);
    if (mode == OpenMode::Folder || mode == OpenMode::FolderNoLink) {
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) return LastWin32Error();
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
      // Refuses a reparse point with ELOOP, as O_NOFOLLOW does on POSIX.
      if (mode == OpenMode::FolderNoLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return ELOOP;
      std::lock_guard<std::mutex> lock(mutex_);
      fd = next_++;
      folders_[fd] = path;
      return 0;
    }
    // _O_BINARY stops newline translation and _O_NOINHERIT keeps the descriptor from child
    // processes. ReadNoWait and ReadNoLink open exactly as Read does here.
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
      case OpenMode::Read:
      case OpenMode::ReadNoWait:
      case OpenMode::ReadNoLink: flags |= _O_RDONLY; break;
      case OpenMode::CreateNew: flags |= _O_WRONLY | _O_CREAT | _O_EXCL; break;
      case OpenMode::Replace: flags |= _O_WRONLY | _O_CREAT | _O_TRUNC; break;
      case OpenMode::Overwrite: flags |= _O_WRONLY; break;
      case OpenMode::Folder:
      case OpenMode::FolderNoLink: break;
    }
    // Only the owner's write bit counts: 0644 creates a writable file, while 0444 creates a
    // read-only one.
    const int pmode = (permissions & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    fd = _wopen(path.c_str(), flags, pmode);
    return fd < 0 ? errno : 0;
  }
  int Read(int fd, void* buffer, std::size_t size, std::size_t& got) override {
    // _read takes an unsigned count and answers an int, so one call reads at most 0x40000000
    // bytes, and got reports the shorter count.
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int n = _read(fd, buffer, chunk);
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? errno : 0;
  }
  int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int n = _write(fd, data, chunk);
    written = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? errno : 0;
  }
  int Sync(int fd) override { return _commit(fd) != 0 ? errno : 0; }
  int Truncate(int fd, std::uint64_t size) override {
    // _chsize_s answers an errno value itself (0 on success), so its result is returned as it is.
    return _chsize_s(fd, static_cast<long long>(size));
  }
  // A folder number is only dropped from the map. The lock is released before _close runs on a
  // real descriptor.
  int Close(int fd) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (folders_.erase(fd) != 0) return 0;
    }
    return _close(fd) != 0 ? errno : 0;
  }
  int Status(int fd, FileStatus& status) override {
    {
      // A folder has no handle here, so its status comes from its path and carries no identity
      // fields.
      std::lock_guard<std::mutex> lock(mutex_);
      const auto it = folders_.find(fd);
      if (it != folders_.end()) {
        struct _stat64 st;
        if (_wstat64(it->second.c_str(), &st) != 0) return errno;
        status = FromStat(st);
        return 0;
      }
    }
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0) return errno;
    status = FromStat(st);
    AddIdentity(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), status);
    return 0;
  }
  int StatusAt(int folder, const std::string& name, bool followLinks, FileStatus& status) override {
    const std::wstring w = Path(folder, name);
    // A reparse point is reported as a SymbolicLink with every other field left at its default.
    // When the attributes cannot be read, the code falls through so that _wstat64 reports the
    // error.
    if (!followLinks) {
      const DWORD attributes = GetFileAttributesW(w.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        status = FileStatus{};
        status.type = FileType::SymbolicLink;
        return 0;
      }
    }
    // Opens with no access rights and with backup semantics, which lets a folder open too, and
    // shares everything so other users are not blocked. The handle serves only AddIdentity, so a
    // failure to open it is tolerated.
    const HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    struct _stat64 st;
    if (_wstat64(w.c_str(), &st) != 0) {
      const int e = errno;
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      return e;
    }
    status = FromStat(st);
    AddIdentity(h, status);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return 0;
  }
  int ListFolder(int folder, std::vector<FolderEntry>& entries) override {
    entries.clear();
    WIN32_FIND_DATAW found;
    // FindFirstFileW lists "." and "..", which are skipped. The reparse-point test comes before
    // the folder test, so a linked folder is reported as a SymbolicLink, and anything else counts
    // as Regular.
    const HANDLE h = FindFirstFileW(Path(folder, "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return LastWin32Error();
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      FolderEntry e;
      e.name = Narrow(name);
      e.type = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileType::SymbolicLink
               : (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? FileType::Directory
                                                                       : FileType::Regular;
      entries.push_back(std::move(e));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return 0;
  }
  // Symbolic links are not read on Windows: every name gets EINVAL.
  int ReadLinkAt(int, const std::string&, std::string&) override { return EINVAL; }
  int RenameAt(int folder, const std::string& from, const std::string& to) override {
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to the
    // disk.
    if (MoveFileExW(Path(folder, from).c_str(), Path(folder, to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    return LastWin32Error();
  }
  int RemoveAt(int folder, const std::string& name) override {
    return _wunlink(Path(folder, name).c_str()) != 0 ? errno : 0;
  }
  // Search is always granted here; for Write, mode 2 asks _waccess about write permission.
  int CheckAccessAt(int folder, const std::string& name, Access access) override {
    if (access == Access::Search) return 0;
    return _waccess(Path(folder, name).c_str(), 2) != 0 ? errno : 0;
  }
  // Windows keeps one permission, read-only or not, which the new file has
  // from OpenAt; owners and attributes are not the tool's to copy there.
  int ChangePermissions(int, std::uint32_t) override { return 0; }
  int ChangeOwner(int, std::uint32_t, std::uint32_t) override { return 0; }
  int CopyAttributes(int, int) override { return 0; }
  int Map(int, std::size_t, bool, char*& data) override {
    data = nullptr;
    return ENOTSUP;
  }
  void Unmap(char*, std::size_t) override {}

 private:
  // kWorkingFolder, or a number not in the map, leaves the name as it stands. Otherwise a
  // backslash joins the two unless the base already ends in a separator: "src" and "a.yml" give
  // "src\a.yml".
  std::wstring Path(int folder, const std::string& name) {
    if (folder == kWorkingFolder) return Wide(name);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = folders_.find(folder);
    const std::wstring base = it != folders_.end() ? it->second : std::wstring();
    if (base.empty() || name.empty()) return base + Wide(name);
    const wchar_t last = base.back();
    return base + (last == L'/' || last == L'\\' ? L"" : L"\\") + Wide(name);
  }

  std::mutex mutex_;
  std::map<int, std::wstring> folders_;
  // Numbers only grow, so a closed folder's number is never reused; mutex_ guards next_ and
  // folders_.
  int next_ = 0x40000000;
};

#else

FileType TypeOf(mode_t mode) {
  return S_ISREG(mode)    ? FileType::Regular
         : S_ISDIR(mode)  ? FileType::Directory
         : S_ISLNK(mode)  ? FileType::SymbolicLink
         : S_ISFIFO(mode) ? FileType::Fifo
         : S_ISCHR(mode)  ? FileType::CharacterDevice
         : S_ISBLK(mode)  ? FileType::BlockDevice
         : S_ISSOCK(mode) ? FileType::Socket
                          : FileType::Other;
}

FileStatus FromStat(const struct stat& st) {
  FileStatus s;
  s.type = TypeOf(st.st_mode);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  s.owner = static_cast<std::uint32_t>(st.st_uid);
  s.group = static_cast<std::uint32_t>(st.st_gid);
  s.links = static_cast<std::uint64_t>(st.st_nlink);
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  // Seconds scaled to nanoseconds plus the nanosecond part: 2 s and 5 ns give 2000000005.
  s.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

// Maps kWorkingFolder to AT_FDCWD, so the *at calls resolve the name against the working folder.
int FolderOf(int folder) { return folder == kWorkingFolder ? AT_FDCWD : folder; }

// The names of a file's extended attributes; ENOTSUP when it keeps none.
int AttributeNames(int fd, std::string& names) {
  // First asks for the size, then fills. An attribute added between the two calls makes the second
  // fail with ERANGE, and the loop then measures again. The names come back NUL-separated, and an
  // empty list answers 0 with empty names.
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno;
    names.assign(static_cast<std::size_t>(size), '\0');
    if (size == 0) return 0;
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;  // ERANGE: an attribute came meanwhile
  }
}

// The same measure-then-fill loop for one value. A zero-length value is valid and comes back
// empty.
int AttributeValue(int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return errno;
    value.assign(static_cast<std::size_t>(size), '\0');
    if (size == 0) return 0;
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

class SystemFileSystem final : public FileSystem {
 public:
  // O_CLOEXEC keeps the descriptor from child processes, and O_NOCTTY stops a terminal from
  // becoming the controlling one. permissions matter only where O_CREAT is set.
  int OpenAt(int folder, const std::string& name, OpenMode mode, std::uint32_t permissions, int& fd) override {
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (mode) {
      case OpenMode::Read: flags |= O_RDONLY; break;
      case OpenMode::ReadNoWait: flags |= O_RDONLY | O_NONBLOCK; break;
      case OpenMode::ReadNoLink: flags |= O_RDONLY | O_NONBLOCK | O_NOFOLLOW; break;
      case OpenMode::Folder: flags |= O_RDONLY | O_DIRECTORY; break;
      case OpenMode::FolderNoLink: flags |= O_RDONLY | O_DIRECTORY | O_NOFOLLOW; break;
      case OpenMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
      case OpenMode::Replace: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
      case OpenMode::Overwrite: flags |= O_WRONLY; break;
    }
    do {
      // Retried on EINTR, which an open can report while it waits, for example for a FIFO's
      // writer.
      fd = ::openat(FolderOf(folder), name.c_str(), flags, static_cast<mode_t>(permissions));
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
  }
  int Read(int fd, void* buffer, std::size_t size, std::size_t& got) override {
    ssize_t n;
    do {
      n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    // An answer of 0 from read means the end of the file, and it comes back as got 0 with no
    // error.
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? errno : 0;
  }
  int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
    ssize_t n;
    do {
      n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    written = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? errno : 0;
  }
  int Sync(int fd) override {
    int r;
    do {
      r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r != 0 ? errno : 0;
  }
  int Truncate(int fd, std::uint64_t size) override {
    int r;
    do {
      r = ::ftruncate(fd, static_cast<off_t>(size));
    } while (r != 0 && errno == EINTR);
    return r != 0 ? errno : 0;
  }
  // Not retried: after an interrupted close the descriptor's state is unspecified, and a second
  // close could hit a number that was reused meanwhile.
  int Close(int fd) override { return ::close(fd) != 0 && errno != EINTR ? errno : 0; }
  int Status(int fd, FileStatus& status) override {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    status = FromStat(st);
    return 0;
  }
  int StatusAt(int folder, const std::string& name, bool followLinks, FileStatus& status) override {
    struct stat st;
    // AT_SYMLINK_NOFOLLOW makes a link report itself rather than its target.
    if (::fstatat(FolderOf(folder), name.c_str(), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return errno;
    status = FromStat(st);
    return 0;
  }
  int ListFolder(int folder, std::vector<FolderEntry>& entries) override {
    entries.clear();
    // The listing reads through a descriptor of its own, so the folder's stays
    // open; a copy rather than a new open, which a folder that may be read
    // but not searched would refuse.
    const int own = folder == kWorkingFolder ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                             : ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return errno;
    // fdopendir takes over own when it succeeds, and closedir releases it later; on failure own is
    // closed here.
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
      const int e = errno;
      ::close(own);
      return e;
    }
    ::rewinddir(dir);
    int e = 0;
    for (;;) {
      // readdir answers null both at the end and on error, so errno is cleared first and is still
      // 0 only at the end.
      errno = 0;
      const dirent* d = ::readdir(dir);
      if (d == nullptr) {
        e = errno;
        break;
      }
      if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
      FolderEntry entry;
      entry.name = d->d_name;
      // A file system that gives no type (DT_UNKNOWN) lands in Other, which StatusAt can then
      // resolve.
      switch (d->d_type) {
        case DT_REG: entry.type = FileType::Regular; break;
        case DT_DIR: entry.type = FileType::Directory; break;
        case DT_LNK: entry.type = FileType::SymbolicLink; break;
        case DT_FIFO: entry.type = FileType::Fifo; break;
        case DT_CHR: entry.type = FileType::CharacterDevice; break;
        case DT_BLK: entry.type = FileType::BlockDevice; break;
        case DT_SOCK: entry.type = FileType::Socket; break;
        default: entry.type = FileType::Other; break;
      }
      entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return e;
  }
  int ReadLinkAt(int folder, const std::string& name, std::string& target) override {
    // readlinkat cuts the text short without saying so. An answer that fills the buffer may be
    // cut, so the buffer doubles (256, 512, ...) until the answer is shorter than the buffer.
    std::string buffer(256, '\0');
    for (;;) {
      const ssize_t n = ::readlinkat(FolderOf(folder), name.c_str(), buffer.data(), buffer.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) < buffer.size()) {
        buffer.resize(static_cast<std::size_t>(n));
        target = std::move(buffer);
        return 0;
      }
      buffer.assign(buffer.size() * 2, '\0');
    }
  }
  int RenameAt(int folder, const std::string& from, const std::string& to) override {
    // Both names are taken in the same folder, as the interface requires.
    return ::renameat(FolderOf(folder), from.c_str(), FolderOf(folder), to.c_str()) != 0 ? errno : 0;
  }
  int RemoveAt(int folder, const std::string& name) override {
    return ::unlinkat(FolderOf(folder), name.c_str(), 0) != 0 ? errno : 0;
  }
  int CheckAccessAt(int folder, const std::string& name, Access access) override {
    // Search is checked as X_OK, the execute bit that governs searching a folder.
    const int how = access == Access::Write ? W_OK : X_OK;
    return ::faccessat(FolderOf(folder), name.c_str(), how, AT_EACCESS) != 0 ? errno : 0;
  }
  int ChangePermissions(int fd, std::uint32_t permissions) override {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) != 0 ? errno : 0;
  }
  int ChangeOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
    return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0 ? errno : 0;
  }
  int CopyAttributes(int from, int to) override {
    std::string names;
    // When the source keeps no attributes (ENOTSUP), there is nothing to copy, and the answer is
    // 0.
    if (const int e = AttributeNames(from, names)) return e == ENOTSUP ? 0 : e;
    std::string value;
    std::string present;
    for (std::size_t at = 0; at < names.size();) {
      const char* name = names.c_str() + at;
      // Steps past each name and its NUL: for "a\0bb\0" the names start at 0 and 2.
      at += std::strlen(name) + 1;
      if (const int e = AttributeValue(from, name, value)) {
        if (e == ENODATA) continue;  // removed meanwhile
        return e;
      }
      // When the value cannot be read on the target, the code goes on to write it.
      if (AttributeValue(to, name, present) == 0 && present == value) continue;
      if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return errno;
    }
    return 0;
  }
  int Map(int fd, std::size_t size, bool privateCopy, char*& data) override {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    // Pages read now, in one call, rather than one fault at a time; not for
    // a writable copy, where it would copy every page.
    if (!privateCopy) flags |= MAP_POPULATE;
#endif
    // The mapping is MAP_PRIVATE either way. With privateCopy the pages are also writable, so
    // writes are copied per page and never reach the file.
    void* p = ::mmap(nullptr, size, privateCopy ? PROT_READ | PROT_WRITE : PROT_READ, flags, fd, 0);
    if (p == MAP_FAILED) return errno;
    data = static_cast<char*>(p);
    return 0;
  }
  void Unmap(char* data, std::size_t size) override { ::munmap(data, size); }
};

#endif

SystemFileSystem& System() {
  // A function-local static is built on its first call, and the language makes that construction
  // thread-safe.
  static SystemFileSystem fs;
  return fs;
}

// Null means that no FileSystem is installed and Files() answers the system's.
std::atomic<FileSystem*> installed{nullptr};

}  // namespace

// Other falls out of the switch to the generic wording.
const char* FileTypeText(FileType type) {
  switch (type) {
    case FileType::Regular: return "a regular file";
    case FileType::Directory: return "a folder";
    case FileType::SymbolicLink: return "a symbolic link";
    case FileType::Fifo: return "a FIFO";
    case FileType::CharacterDevice: return "a character device";
    case FileType::BlockDevice: return "a block device";
    case FileType::Socket: return "a socket";
    case FileType::Other: break;
  }
  return "not a regular file";
}

// Identity is the device and inode alone, so two names linked to one file compare equal.
bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.device == b.device && a.inode == b.inode;
}

// Also requires equal size and equal modification and change times.
bool Unchanged(const FileStatus& before, const FileStatus& now) {
  return SameFile(before, now) && before.size == now.size && before.modified == now.modified &&
         before.changed == now.changed;
}

FileSystem& SystemFiles() { return System(); }

FileSystem& Files() {
  // The acquire load pairs with the exchange in UseFiles, so the FileSystem it installed is seen
  // whole.
  FileSystem* fs = installed.load(std::memory_order_acquire);
  return fs != nullptr ? *fs : System();
}

FileSystem* UseFiles(FileSystem* fs) {
  FileSystem* before = installed.exchange(fs, std::memory_order_acq_rel);
  // A null previous value is answered as the system's, so the answer can always be handed back to
  // UseFiles to restore it.
  return before != nullptr ? before : &System();
}

// Common errors get the tool's own wording, and EACCES and EPERM read alike; any other value goes
// to strerror. EDQUOT is guarded because not every platform defines it.
std::string ErrorText(int error) {
  switch (error) {
    case ENOENT: return "no such file or folder";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC: return "no space left on the device";
    case EISDIR: return "is a folder";
    case EROFS: return "read-only file system";
    case ENOTDIR: return "not a folder";
    case EMFILE: return "too many open files";
#ifdef EDQUOT
    case EDQUOT: return "disk quota exceeded";
#endif
    default: break;
  }
  return std::strerror(error);
}

}  // namespace kelvorat::platform
