// The file-system seam in the tool's tests: the system's calls passed
// through, for a test to replace the few it needs; installing one for a
// scope; and the tool run in this process, so that it uses them.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/Tool.h"
#include "platform/FileSystem.h"
#include "tests/cli/Support.h"

namespace kelvorat::testing {

// Every override passes the call to the system's file system unchanged. A test can subclass this
// and override only the calls it wants to fail or watch, and the rest stay real.
class PassThroughFiles : public platform::FileSystem {
 public:
  using OpenMode = platform::OpenMode;
  using FileStatus = platform::FileStatus;

  int OpenAt(int folder, const std::string& name, OpenMode mode, std::uint32_t permissions, int& fd) override {
    return Real().OpenAt(folder, name, mode, permissions, fd);
  }
  int Read(int fd, void* buffer, std::size_t size, std::size_t& got) override {
    return Real().Read(fd, buffer, size, got);
  }
  int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
    return Real().Write(fd, data, size, written);
  }
  int Sync(int fd) override { return Real().Sync(fd); }
  int Truncate(int fd, std::uint64_t size) override { return Real().Truncate(fd, size); }
  int Close(int fd) override { return Real().Close(fd); }
  int Status(int fd, FileStatus& status) override { return Real().Status(fd, status); }
  int StatusAt(int folder, const std::string& name, bool follow, FileStatus& status) override {
    return Real().StatusAt(folder, name, follow, status);
  }
  int ListFolder(int folder, std::vector<platform::FolderEntry>& entries) override {
    return Real().ListFolder(folder, entries);
  }
  int ReadLinkAt(int folder, const std::string& name, std::string& target) override {
    return Real().ReadLinkAt(folder, name, target);
  }
  int RenameAt(int folder, const std::string& from, const std::string& to) override {
    return Real().RenameAt(folder, from, to);
  }
  int RemoveAt(int folder, const std::string& name) override { return Real().RemoveAt(folder, name); }
  int CheckAccessAt(int folder, const std::string& name, platform::Access access) override {
    return Real().CheckAccessAt(folder, name, access);
  }
  int ChangePermissions(int fd, std::uint32_t permissions) override { return Real().ChangePermissions(fd, permissions); }
  int ChangeOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
    return Real().ChangeOwner(fd, owner, group);
  }
  int CopyAttributes(int from, int to) override { return Real().CopyAttributes(from, to); }
  int Map(int fd, std::size_t size, bool privateCopy, char*& data) override {
    return Real().Map(fd, size, privateCopy, data);
  }
  void Unmap(char* data, std::size_t size) override { Real().Unmap(data, size); }

 protected:
  // Protected, so a subclass can still reach the real call from inside its own override, for
  // example to fail once and then pass calls through.
  static platform::FileSystem& Real() { return platform::SystemFiles(); }
};

// Installs a file system for one scope.
class Installed {
 public:
  // Keeps the file system that UseFiles hands back and puts it back on destruction, so nested
  // installs unwind in reverse order. Copying is deleted, so the restore happens once.
  explicit Installed(platform::FileSystem* fs) : before_(platform::UseFiles(fs)) {}
  ~Installed() { platform::UseFiles(before_); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  platform::FileSystem* before_;
};

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// The tool in this process, its standard streams in files of `io`.
inline ToolRun RunInProcess(const TempDir& io, const std::vector<std::string>& args) {
  cli::ToolStreams streams;
  // Both output files start empty because of O_TRUNC; the tool writes to these descriptors
  // directly.
  streams.out = ::open((io / "stdout").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  streams.err = ::open((io / "stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  streams.cores = 2;
  // RunTool runs in this process, so the file system installed by Installed applies to it.
  const int status = cli::RunTool(args, streams);
  ::close(streams.out);
  ::close(streams.err);
  // The descriptors are closed before the files are read back by path.
  return {status, ReadBytes(io / "stdout"), ReadBytes(io / "stderr")};
}

}  // namespace kelvorat::testing
