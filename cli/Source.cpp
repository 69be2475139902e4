/*
 * Opens and reads the bytes of one file task: standard input, a name given on the command line, or
 * a file that the folder walk found. It also reads a script's "#!" line and tests bytes for binary
 * content. Paths open relative to the task's folder descriptor, or to the working folder when
 * there is none. Found files are opened without following links and must still be regular. Named
 * files are checked by status first, then opened and compared with that status, so a file replaced
 * in between is left alone.
 */
#include "cli/Source.h"

#include <cerrno>
#include <cstring>

namespace kelvorat::cli {

using platform::FileStatus;
using platform::FileType;
using platform::Files;

// Any failure to open, stat or read gives no language rather than an error; at most 256 bytes
// reach LanguageForInterpreterLine, and a named file is opened without waiting, so a FIFO does not
// block.
std::optional<Language> LanguageOfScript(const FileTask& task) {
  if (task.path == "-") return std::nullopt;
  const int folder = task.folder ? task.folder->Fd() : platform::kWorkingFolder;
  int fd = -1;
  const platform::OpenMode mode = task.found ? platform::OpenMode::ReadNoLink : platform::OpenMode::ReadNoWait;
  if (Files().OpenAt(folder, task.name, mode, 0, fd) != 0) return std::nullopt;
  std::optional<Language> language;
  FileStatus status;
  if (Files().Status(fd, status) == 0 && status.type == FileType::Regular) {
    char first[256];
    std::size_t got = 0;
    if (Files().Read(fd, first, sizeof first, got) == 0) language = LanguageForInterpreterLine({first, got});
  }
  Files().Close(fd);
  return language;
}

bool LooksBinary(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    return false;
  }
  // Looks at no more than 8192 bytes; empty input is never binary.
  const std::size_t n = bytes.size() < 8192 ? bytes.size() : 8192;
  return n > 0 && std::memchr(bytes.data(), '\0', n) != nullptr;
}

namespace {

// Why a file of this type is not read, or nothing.
Failure Unreadable(FileType type) {
  switch (type) {
    case FileType::Directory:
      return Failure("is a folder (use -r to process the files in it)");
    case FileType::CharacterDevice:
    case FileType::BlockDevice:
    case FileType::Socket:
      return Failure(std::string("is ") + platform::FileTypeText(type) + ": not read");
    default:
      return {};
  }
}

}  // namespace

Failure ReadInput(const FileTask& task, int standardInput, bool textOnly,
                  const std::function<Failure(const FileStatus&)>& admit, Input& in, std::string& note) {
  if (task.path == "-") {
    // Both fields hold the same descriptor, so Input's destructor leaves standard input open.
    in.fd = standardInput;
    in.standardInput = standardInput;
    if (const int e = Files().Status(standardInput, in.status)) return Failure("cannot read", e);
    // Read as a stream: a file given with < may have been read from already.
    FileStatus stream = in.status;
    stream.type = FileType::Other;
    return ReadOpenFile(standardInput, stream, in.bytes);
  }
  const int folder = task.folder ? task.folder->Fd() : platform::kWorkingFolder;
  if (task.found) {
    // Found as a regular file: opened as it is, its status then admitted.
    if (const int e = Files().OpenAt(folder, task.name, platform::OpenMode::ReadNoLink, 0, in.fd)) {
      // Reset so that Input's destructor does not close a descriptor that was never opened.
      in.fd = -1;
      // ELOOP from the no-link open means a link now stands where the walk saw a regular file.
      return e == ELOOP ? Failure("changed while it was being processed: left as it is") : Failure("", e);
    }
    if (const int e = Files().Status(in.fd, in.status)) return Failure("cannot read", e);
    if (in.status.type != FileType::Regular) return Failure("changed while it was being processed: left as it is");
    if (Failure refused = admit(in.status)) return refused;
  } else {
    FileStatus before;
    if (const int e = Files().StatusAt(folder, task.name, true, before)) return Failure("", e);
    if (Failure f = Unreadable(before.type)) return f;
    if (Failure refused = admit(before)) return refused;
    // A FIFO is opened waiting for its writer; anything else without waiting,
    // so that a device put in the file's place meanwhile is not opened for good.
    const platform::OpenMode mode = before.type == FileType::Fifo ? platform::OpenMode::Read : platform::OpenMode::ReadNoWait;
    if (const int e = Files().OpenAt(folder, task.name, mode, 0, in.fd)) {
      in.fd = -1;
      return Failure("", e);
    }
    if (const int e = Files().Status(in.fd, in.status)) return Failure("cannot read", e);
    // The identity and type must match the status taken before opening, or else the file was
    // swapped in between.
    if (!platform::SameFile(before, in.status) || before.type != in.status.type) {
      return Failure("changed while it was being processed: left as it is");
    }
  }
  if (Failure f = ReadOpenFile(in.fd, in.status, in.bytes)) return f;
  // The bytes are still read and the result is an empty Failure, so the caller must check note to
  // skip the file; named files are never judged binary.
  if (task.found && textOnly && LooksBinary(in.bytes.View())) {
    note = "skipped: binary file (a NUL byte in its first 8 KiB)";
  }
  return {};
}

}  // namespace kelvorat::cli
