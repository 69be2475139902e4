/*
 * Reads whole files into Bytes, either owned storage or, from kMapFrom on, a mapping with a
 * copy-on-write second view, and puts results in place in two ways. Replacement writes a temporary
 * file beside the target and gives it the original's identity. It then flushes it, checks the
 * original again and renames it over the target. Overwrite writes through the existing inode under
 * an interrupt guard. Begin must succeed before Fd and Commit are used.
 */
#include "cli/FileIo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/TemporaryFiles.h"

namespace kelvorat::cli {

struct BytesAccess {
  static std::unique_ptr<char[]>& Owned(Bytes& b) { return b.owned_; }
  static void SetOwned(Bytes& b, std::size_t size) {
    b.data_ = b.owned_.get();
    b.size_ = size;
  }
  static void SetMapped(Bytes& b, char* data, char* scratch, std::size_t size) {
    b.Release();
    b.data_ = data;
    b.scratch_ = scratch;
    b.size_ = size;
    b.mappedSize_ = size;
  }
};

// Releases what this holds first, then empties other so that its destructor frees or unmaps
// nothing; the self check keeps a self-move from releasing the bytes it is about to take.
Bytes& Bytes::operator=(Bytes&& other) noexcept {
  if (this != &other) {
    Release();
    owned_ = std::move(other.owned_);
    data_ = other.data_;
    scratch_ = other.scratch_;
    size_ = other.size_;
    mappedSize_ = other.mappedSize_;
    other.data_ = nullptr;
    other.scratch_ = nullptr;
    other.size_ = 0;
    other.mappedSize_ = 0;
  }
  return *this;
}

// Only a mapping is unmapped, and the scratch view with the data's size; every field is cleared,
// so a second call does nothing.
void Bytes::Release() noexcept {
  if (mappedSize_ != 0) {
    platform::Files().Unmap(data_, mappedSize_);
    if (scratch_ != nullptr) platform::Files().Unmap(scratch_, mappedSize_);
  }
  owned_.reset();
  data_ = nullptr;
  scratch_ = nullptr;
  size_ = 0;
  mappedSize_ = 0;
}

namespace {

// Files from this size on are mapped rather than read.
constexpr std::uint64_t kMapFrom = 1u << 20;

using platform::FileStatus;
using platform::Files;

// Reads until the end into out's own storage, which holds `capacity` bytes;
// with `known`, stops once that many bytes are in (the size of a regular file).
int ReadRest(int fd, Bytes& out, std::size_t capacity, std::optional<std::size_t> known = std::nullopt) {
  std::unique_ptr<char[]>& storage = BytesAccess::Owned(out);
  std::size_t size = 0;
  // Full storage grows to 64 KiB, then by doubling, copying what was read. An error, end of file
  // (got 0) or reaching the known size ends the loop, and out keeps the bytes read so far.
  for (;;) {
    if (size == capacity) {
      capacity = capacity < 65536 ? 65536 : capacity * 2;
      std::unique_ptr<char[]> bigger(new char[capacity]);
      if (size > 0) std::memcpy(bigger.get(), storage.get(), size);
      storage = std::move(bigger);
    }
    std::size_t got = 0;
    const int e = Files().Read(fd, storage.get() + size, capacity - size, got);
    size += got;
    if (e != 0 || got == 0 || (known && size == *known)) {
      BytesAccess::SetOwned(out, size);
      return e;
    }
  }
}

// Owner or group ids that ChangeOwner leaves as they are.
constexpr std::uint32_t kKeep = 0xFFFFFFFFu;

}  // namespace

// '/' and '\\' both separate: "a/b/c" gives "a/b", "/c" gives "/" so the root is kept, and "c"
// gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The clock-seeded counter makes names differ across runs and across calls; for "notes.txt" the
// form is ".notes.txt.kelvorat-<hex>-0". The suffix is at most 31 bytes, so with the dot and 200
// bytes of name it stays within 232.
std::string TemporaryName(const std::string& name, unsigned attempt) {
  static std::atomic<unsigned long long> counter{
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count())};
  const unsigned long long n = counter.fetch_add(1, std::memory_order_relaxed);
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".kelvorat-%llx-%u", n & 0xFFFFFFFFFFull, attempt);
  // A name has at most 255 bytes; a long one is cut, at a character's start.
  std::size_t keep = name.size() < 200 ? name.size() : 200;
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string temporary(1, '.');
  temporary.append(name, 0, keep);
  temporary += suffix;
  return temporary;
}

// Starts from empty Bytes, so a failure leaves nothing behind. A large regular file whose size
// fits size_t is mapped; a failed mapping falls back to reading, as does any other input.
Failure ReadOpenFile(int fd, const FileStatus& status, Bytes& out) {
  out = Bytes{};
  if (status.type == platform::FileType::Directory) return Failure("is a folder (use -r to process the files in it)");
  const bool regular = status.type == platform::FileType::Regular;
  if (regular && status.size >= kMapFrom && status.size <= SIZE_MAX) {
    char* data = nullptr;
    char* scratch = nullptr;
    const auto size = static_cast<std::size_t>(status.size);
    if (Files().Map(fd, size, false, data) == 0) {
      // The copy is a second view of the same pages, cheap until written.
      if (Files().Map(fd, size, true, scratch) != 0) scratch = nullptr;
      BytesAccess::SetMapped(out, data, scratch, size);
      return {};
    }
  }
  // One byte more than the size, so that the end is seen without growing.
  const std::size_t capacity = regular ? static_cast<std::size_t>(status.size) + 1 : 0;
  // An empty regular file gets one byte and a single read that returns 0; non-regular input starts
  // with no storage and ReadRest grows it.
  if (capacity > 0) BytesAccess::Owned(out).reset(new char[capacity]);
  const int e = ReadRest(fd, out, capacity, regular ? std::optional<std::size_t>(status.size) : std::nullopt);
  if (e != 0) {
    out = Bytes{};
    return Failure("cannot read", e);
  }
  return {};
}

// Loops over short writes; a write that wrote nothing without an error becomes EIO rather than
// being retried for ever.
Failure WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    std::size_t written = 0;
    const int e = Files().Write(fd, data.data(), data.size(), written);
    if (e != 0) return Failure("cannot write", e);
    if (written == 0) return Failure("cannot write", EIO);
    data.remove_prefix(written);
  }
  return {};
}

Replacement::~Replacement() { Drop(); }

// Can run more than once: descriptors become -1 once closed, and temporary_ is cleared once the
// file is removed, or by Commit after the rename, so the renamed file stays.
void Replacement::Drop() {
  if (original_ && original_->fd >= 0) {
    Files().Close(original_->fd);
    original_->fd = -1;
  }
  if (fd_ >= 0) {
    Files().Close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    Files().RemoveAt(folder_, temporary_);
    platform::TemporaryFiles::Forget(ticket_);
    temporary_.clear();
  }
}

// Only EEXIST retries, through attempt 100, and each retry takes a fresh counter value; the ticket
// lets an interrupt remove the file.
Failure Replacement::Begin(int folder, const std::string& folderPath, const std::string& name,
                           std::optional<Original> original) {
  folder_ = folder;
  name_ = name;
  original_ = original;
  for (unsigned attempt = 0;; ++attempt) {
    const std::string temporary = TemporaryName(name, attempt);
    // Owner-only until the content is complete; a new file's permissions then
    // follow the umask as any file the user creates.
    const int e = platform::TemporaryFiles::Create(folder, temporary, original_ ? 0600 : 0666, fd_, ticket_);
    if (e == 0) {
      temporary_ = temporary;
      return {};
    }
    fd_ = -1;
    if (e != EEXIST || attempt == 100) {
      return Failure("cannot create a temporary file in " + folderPath, e);
    }
  }
}

// The original's owner and group where the process may give them (root, or
// the group for a member of it), then its attributes and mode.
Failure Replacement::KeepIdentity() {
  // Owner and group are set together first; failing that, the group alone is tried when it
  // differs, and setgid goes only if that fails too. The mode is set last, so an owner change,
  // which POSIX systems may follow by clearing setuid and setgid, does not undo it.
  const FileStatus& was = original_->status;
  std::uint32_t permissions = was.permissions;
  FileStatus now;
  if (const int e = Files().Status(fd_, now)) return Failure("cannot read the temporary file's status", e);
  if (now.owner != was.owner || now.group != was.group) {
    if (Files().ChangeOwner(fd_, was.owner, was.group) != 0) {
      // Not the owner: never hand its setuid bit to another.
      permissions &= ~std::uint32_t{04000};
      if (now.group != was.group && Files().ChangeOwner(fd_, kKeep, was.group) != 0) {
        permissions &= ~std::uint32_t{02000};
      }
    }
  }
  if (const int e = Files().CopyAttributes(original_->fd, fd_)) return Failure("cannot copy the extended attributes", e);
  if (const int e = Files().ChangePermissions(fd_, permissions)) return Failure("cannot set the permissions", e);
  return {};
}

// Identity needs the original's descriptor, which is closed afterwards, before the rename. The
// content is synced before close, and a close error counts as a write failure. The name is then
// looked up again, links not followed, and compared with its status at read time, so a file
// changed meanwhile is not replaced. On any failure Drop removes the temporary file.
Failure Replacement::Commit() {
  Failure failure;
  if (original_) {
    failure = KeepIdentity();
    Files().Close(original_->fd);
    original_->fd = -1;
  }
  if (!failure) {
    if (const int e = Files().Sync(fd_)) failure = Failure("cannot flush", e);
  }
  const int closed = Files().Close(fd_);
  fd_ = -1;
  if (!failure && closed != 0) failure = Failure("cannot write", closed);
  if (!failure && original_) {
    FileStatus now;
    const int e = Files().StatusAt(folder_, name_, false, now);
    if (e != 0 || !platform::Unchanged(original_->status, now)) {
      failure = Failure("changed while it was being processed: left as it is");
    }
  }
  if (!failure) {
    if (const int e = Files().RenameAt(folder_, temporary_, name_)) {
      failure = Failure("cannot replace the file", e);
    } else {
      platform::TemporaryFiles::Forget(ticket_);
      temporary_.clear();
    }
  }
  Drop();
  return failure;
}

// The guard spans the whole call, so an interrupt waits for the close. Status is checked on the
// opened descriptor. Truncate cuts old bytes past the new end: a 100-byte file given 60 bytes
// loses its last 40.
Failure Overwrite(int folder, const std::string& name, const FileStatus* expected, std::string_view data) {
  const platform::TemporaryFiles::Uninterrupted guard;
  int fd = -1;
  if (const int e = Files().OpenAt(folder, name, platform::OpenMode::Overwrite, 0, fd)) {
    return Failure("cannot open for writing", e);
  }
  Failure failure;
  FileStatus now;
  if (const int e = Files().Status(fd, now)) {
    failure = Failure("cannot read the file's status", e);
  } else if (expected != nullptr && !platform::Unchanged(*expected, now)) {
    failure = Failure("changed while it was being processed: left as it is");
  }
  if (!failure) failure = WriteAll(fd, data);
  if (!failure) {
    if (const int e = Files().Truncate(fd, data.size())) failure = Failure("cannot set the file's size", e);
  }
  if (!failure) {
    if (const int e = Files().Sync(fd)) failure = Failure("cannot flush", e);
  }
  const int closed = Files().Close(fd);
  if (!failure && closed != 0) failure = Failure("cannot write", closed);
  return failure;
}

}  // namespace kelvorat::cli
