// What -i, -o, -r and the inputs keep and refuse, shown on real file
// systems: the identity of a rewritten file (owner, group, mode, extended
// attributes and access control lists), hard links, FIFOs and devices,
// folders that cannot be searched, paths longer than the system's limit,
// binary files; and through the file-system seam what a real file system
// cannot show on demand (a file changed during the run, a folder that
// cannot be listed). Tests that need another user run only as root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/SeamFiles.h"
#include "tests/cli/Support.h"

namespace kelvorat::testing {
namespace {

// Used as both user and group ID in chown, and passed as the last argument of RunKelvorat by the
// tests that need the tool to run as someone other than root.
constexpr int kNobody = 65534;

// Checks the effective user ID. Tests that chown to another user, mount a tmpfs or run the tool as
// kNobody depend on it, and the first two kinds skip without it.
bool IsRoot() { return ::geteuid() == 0; }

// Uses lstat so that a symbolic link is reported as itself; ADanglingLinkCreatesItsTarget relies
// on this to see that out.c is still a link after the run.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  // Throws rather than returning a zeroed stat, so a missing file fails the test instead of
  // comparing against zeros.
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  return st;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  // Built with an explicit length so that embedded NUL bytes survive, which the comparison with
  // "binary\0value" needs.
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

// An access control list in the kernel's form: the owner rw, user nobody
// r, the group r, the mask rw, others nothing.
std::string SampleAcl() {
  std::string acl;
  // Appends v low byte first, taking `bytes` bytes. For example, put(2, 4) appends the bytes 02 00
  // 00 00.
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  const std::uint32_t none = 0xFFFFFFFFu;
  // Each row becomes 2 + 2 + 4 bytes, written in the order given. With the 4-byte header and five
  // rows, the list comes to 4 + 5 × 8 = 44 bytes.
  const std::uint32_t entries[][3] = {{0x01, 6, none}, {0x02, 4, kNobody}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 0, none}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

// The names in a folder that are temporary files of the tool.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& n : Names(folder)) {
    // Any name containing ".kelvorat-" counts, wherever it occurs. Tests call this after a run to
    // show that no temporary file was left behind.
    if (n.find(".kelvorat-") != std::string::npos) found.push_back(n);
  }
  return found;
}

// --- What -i keeps -----------------------------------------------------

TEST(InPlaceIdentity, RootKeepsAnotherUsersOwnerGroupAndSetuidBit) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to own a file of another user";
  TempDir dir;
  WriteBytes(dir / "a.c", "a; /* x */\n");
  ASSERT_EQ(::chown((dir / "a.c").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((dir / "a.c").c_str(), 04755), 0);

  // The tool runs as the test's own user, root, on a file owned by kNobody with setuid set. Owner,
  // group and all twelve mode bits must survive the rewrite.
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-i", "a.c"});

  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir / "a.c"), "a; \n");
  const struct stat st = StatOf(dir / "a.c");
  EXPECT_EQ(st.st_uid, static_cast<uid_t>(kNobody));
  EXPECT_EQ(st.st_gid, static_cast<gid_t>(kNobody));
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  EXPECT_EQ(st.st_mode & 07777, 04755u);
  EXPECT_TRUE(Temporaries(dir.Path()).empty());
}

TEST(InPlaceIdentity, AUserWhoCannotKeepTheOwnerDropsTheSetuidAndSetgidBits) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to run as another user";
  TempDir dir;
  // The folder is opened to everyone so that kNobody can create files there during the rewrite.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  WriteBytes(dir / "a.c", "a; /* x */\n");
  ASSERT_EQ(::chmod((dir / "a.c").c_str(), 06777), 0);  // root's, setuid and setgid, writable by all

  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-i", "a.c"}, {}, kNobody);

  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir / "a.c"), "a; \n");
  const struct stat st = StatOf(dir / "a.c");
  // The rewritten file belongs to the running user. Its mode is 06777 with both special bits
  // cleared: 06777 & ~06000 = 0777.
  EXPECT_EQ(st.st_uid, static_cast<uid_t>(kNobody));
  EXPECT_EQ(st.st_mode & 07777, 0777u) << "a setuid or setgid bit was handed to another owner";
}

// Extended attributes and access control lists, on the test's own file
// system and on a tmpfs where one can be mounted.
TEST(InPlaceIdentity, ExtendedAttributesAndAccessControlListsAreKept) {
  TempDir plain;
  TempDir mounted;
  std::vector<std::string> places{plain.Path()};
  // Mounting needs privilege. When it fails, only the test's own file system is checked.
  bool tmpfs = ::mount("tmpfs", mounted.Path().c_str(), "tmpfs", 0, "size=1m") == 0;
  if (tmpfs) places.push_back(mounted.Path());
  // Declared after `mounted`, so its destructor runs first and unmounts before that TempDir is
  // removed, even when an ASSERT returns early.
  struct Unmount {
    bool on;
    std::string path;
    ~Unmount() {
      if (on) ::umount(path.c_str());
    }
  } unmount{tmpfs, mounted.Path()};

  int checked = 0;
  for (const std::string& place : places) {
    SCOPED_TRACE(place);
    const std::string file = place + "/a.c";
    WriteBytes(file, "a; /* x */\n");
    const std::string acl = SampleAcl();
    // The length 12 is given explicitly because the literal holds a NUL. Without it the string
    // would stop after "binary".
    const std::string user("binary\0value", 12);
    // If the user attribute fails, the list is never tried, and the place is skipped as a whole.
    if (::setxattr(file.c_str(), "user.kelvorat", user.data(), user.size(), 0) != 0 ||
        ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
      continue;  // this file system keeps neither
    }
    // The mode is read after both attributes are set, so the comparison is with the mode the file
    // has once the list is in place.
    const mode_t mode = StatOf(file).st_mode & 07777;

    const RunResult r = RunKelvorat(place, {"delete", "-i", "a.c"});

    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(file), "a; \n");
    EXPECT_EQ(Attribute(file, "user.kelvorat"), user);
    EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
    EXPECT_EQ(StatOf(file).st_mode & 07777, mode);
    ++checked;
  }
  // Skips only when no place could be checked at all. A failure in a checked place has already
  // been recorded.
  if (checked == 0) GTEST_SKIP() << "no file system here keeps extended attributes";
}

// --- Hard links ---------------------------------------------------------

class HardLinks : public ::testing::Test {
 protected:
  // Gives one inode three names, a.c, b.c and c.c, so its link count is 3, the number the refusal
  // message must name.
  void SetUp() override {
    WriteBytes(dir / "a.c", "a; /* x */\n");
    ASSERT_EQ(::link((dir / "a.c").c_str(), (dir / "b.c").c_str()), 0);
    ASSERT_EQ(::link((dir / "a.c").c_str(), (dir / "c.c").c_str()), 0);
    // Saved so that later checks can show every name still points at the same inode.
    inode = StatOf(dir / "a.c").st_ino;
  }
  TempDir dir;
  ino_t inode = 0;
};

TEST_F(HardLinks, InPlaceRefusesThemNamingTheCountAndTheOption) {
  // Both the real run and the dry run must refuse, and the dry run must not list the file on
  // standard output.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"delete", "-i", "a.c"},
                                               std::vector<std::string>{"delete", "-i", "--dry-run", "a.c"}}) {
    const RunResult r = RunKelvorat(dir.Path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "a refused file is not listed as one that would change";
    EXPECT_NE(r.err.find("a.c: has 3 hard links"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--hard-links"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir / "a.c"), "a; /* x */\n");
    // b.c still sharing the inode shows the file was neither replaced nor unlinked.
    EXPECT_EQ(StatOf(dir / "b.c").st_ino, inode);
  }
}

TEST_F(HardLinks, TheOptionRewritesTheInodeThatEveryNameSees) {
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-i", "--hard-links", "a.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"a.c", "b.c", "c.c"}) {
    EXPECT_EQ(ReadBytes(dir / name), "a; \n") << name;
    // An unchanged inode under every name means the content was rewritten in place, not moved onto
    // a new file.
    EXPECT_EQ(StatOf(dir / name).st_ino, inode) << name;
  }
  EXPECT_EQ(StatOf(dir / "a.c").st_nlink, 3u);
}

// -o writes as the shell's > would: through the inode, so every name sees it.
TEST_F(HardLinks, OutputToAHardLinkedFileIsSeenByEveryName) {
  WriteBytes(dir / "in.c", "i; /* y */\n");
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "in.c", "-o", "b.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The output went through b.c, but reading a.c shows it reached the shared inode.
  EXPECT_EQ(ReadBytes(dir / "a.c"), "i; \n");
  EXPECT_EQ(StatOf(dir / "b.c").st_ino, inode);
}

// --- FIFOs, devices, pipes ------------------------------------------------

TEST(SpecialFiles, InPlaceAndDryRunRefuseAFifoAndLeaveIt) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "p.c").c_str(), 0644), 0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"delete", "-i", "p.c"},
                                               std::vector<std::string>{"delete", "-i", "--dry-run", "p.c"}}) {
    const RunResult r = RunKelvorat(dir.Path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kelvorat: p.c: is a FIFO: -i rewrites regular files only\n");
    // The name must still be a FIFO afterwards, not a regular file put in its place.
    EXPECT_TRUE(S_ISFIFO(StatOf(dir / "p.c").st_mode));
  }
}

TEST(DryRun, AReadOnlyFileIsAnErrorNotAFileThatWouldChange) {
  TempDir dir;
  WriteBytes(dir / "a.c", "a; /* x */\n");
  WriteBytes(dir / "b.c", "b; /* x */\n");
  ASSERT_EQ(::chmod((dir / "a.c").c_str(), 0444), 0);
  // a.c is made read-only, so a.c gives an error and status 1, while b.c is still listed as a file
  // that would change.
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-i", "--dry-run", "a.c", "b.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "b.c\n");
  EXPECT_EQ(r.err, "kelvorat: a.c: read-only file\n");
}

TEST(SpecialFiles, ADeviceIsRefusedUnread) {
  TempDir dir;
  // Reading /dev/zero would never reach end of file, so the expected result shows the device is
  // refused before any read.
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "--lang", "c", "/dev/zero"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelvorat: /dev/zero: is a character device: not read\n");
}

TEST(SpecialFiles, AFifoAndAPipeAreReadAsInputs) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "p.c").c_str(), 0644), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so this thread waits for the tool
  // and is joined after the run.
  std::thread writer([&] {
    const int fd = ::open((dir / "p.c").c_str(), O_WRONLY);
    if (fd >= 0) {
      const std::string text = "f; /* x */\n";
      if (::write(fd, text.data(), text.size()) < 0) ADD_FAILURE() << "cannot write the FIFO";
      ::close(fd);
    }
  });
  const RunResult fifo = RunKelvorat(dir.Path(), {"delete", "p.c"});
  writer.join();
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(fifo.out, "f; \n");

  // As a shell passes <(command): a pipe named by /dev/fd.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = "p; // y\n";
  // Written before the run, and the write end closed straight after, so the reader gets these 8
  // bytes and then end of file.
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  const RunResult pipe = RunKelvorat(dir.Path(), {"delete", "--lang", "c", "/dev/fd/" + std::to_string(fds[0])});
  ::close(fds[0]);
  EXPECT_EQ(pipe.status, 0) << pipe.err;
  EXPECT_EQ(pipe.out, "p; \n");
}

// --- A file changed during the run --------------------------------------

// Appends to the victim at a chosen call, as another program would while
// the tool works on it.
class ChangingFiles final : public PassThroughFiles {
 public:
  explicit ChangingFiles(std::string victim) : victim_(std::move(victim)) {}
  // Appends to the victim just before the attributes are copied, then carries on as the real file
  // system would.
  int CopyAttributes(int from, int to) override {
    Append();
    return Real().CopyAttributes(from, to);
  }
  int OpenAt(int folder, const std::string& name, OpenMode mode, std::uint32_t permissions, int& fd) override {
    // Only opens in Overwrite mode trigger an append. Other opens pass straight through.
    if (mode == OpenMode::Overwrite) Append();
    return Real().OpenAt(folder, name, mode, permissions, fd);
  }
  // Counts only complete 6-byte appends. The test expects exactly one per run.
  int appended = 0;

 private:
  void Append() {
    const int fd = ::open(victim_.c_str(), O_WRONLY | O_APPEND);
    if (fd >= 0 && ::write(fd, "late;\n", 6) == 6) ++appended;
    if (fd >= 0) ::close(fd);
  }
  std::string victim_;
};

TEST(ChangedDuringTheRun, TheFileIsLeftWithItsNewContent) {
  struct Case {
    const char* name;
    bool hardLinked;
  };
  // The first case lets the tool replace a single-linked file. The second gives a.c a second name,
  // so --hard-links makes the tool rewrite through the inode.
  for (const Case c : {Case{"replaced in one step", false}, Case{"rewritten through its inode", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir io;
    WriteBytes(dir / "a.c", "a; /* x */\n");
    if (c.hardLinked) {
      ASSERT_EQ(::link((dir / "a.c").c_str(), (dir / "b.c").c_str()), 0);
    }
    ChangingFiles fs(dir / "a.c");
    ToolRun r;
    {
      // The seam is installed only for this block, so the checks that follow use the real file
      // system.
      Installed use(&fs);
      r = RunInProcess(io, {"delete", "-i", "--hard-links", dir / "a.c"});
    }
    ASSERT_EQ(fs.appended, 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kelvorat: " + (dir / "a.c") + ": changed while it was being processed: left as it is\n");
    // The original bytes plus the append show that the tool left the file untouched once it saw
    // the change.
    EXPECT_EQ(ReadBytes(dir / "a.c"), "a; /* x */\nlate;\n");
    EXPECT_TRUE(Temporaries(dir.Path()).empty());
  }
}

// --- -o ---------------------------------------------------------------------

TEST(OutputAsTheShellWrites, DashIsStandardOutputAndSecondOutputIsAUsageError) {
  TempDir dir;
  WriteBytes(dir / "a.c", "a; /* x */\n");
  // "-" sends the result to standard output. Names shows that no file called "-" was created.
  const RunResult dash = RunKelvorat(dir.Path(), {"delete", "a.c", "-o", "-"});
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, "a; \n");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.c"});

  // Status 2 marks a usage error. The folder still holds only a.c, so neither x.c nor y.c was
  // created.
  const RunResult twice = RunKelvorat(dir.Path(), {"delete", "a.c", "-o", "x.c", "-o", "y.c"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("-o is given more than once"), std::string::npos) << twice.err;
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.c"});
}

TEST(OutputAsTheShellWrites, ADanglingLinkCreatesItsTarget) {
  TempDir dir;
  WriteBytes(dir / "a.c", "a; /* x */\n");
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  // The target is relative, so it resolves to sub/target.c inside dir, and that file does not
  // exist yet.
  ASSERT_EQ(::symlink("sub/target.c", (dir / "out.c").c_str()), 0);
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "a.c", "-o", "out.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(S_ISLNK(StatOf(dir / "out.c").st_mode));
  EXPECT_EQ(ReadBytes(dir / "sub/target.c"), "a; \n");
}

// /dev/fd/N of a pipe, as /dev/stdout is when standard output is one: the
// name is opened as it is, not taken apart into a folder and a name.
TEST(OutputAsTheShellWrites, APipeNamedByDevFdIsWrittenAsItIs) {
  TempDir dir;
  WriteBytes(dir / "a.c", "a; /* x */\n");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The write end stays open in the test until the run ends, so /dev/fd/N names a live pipe while
  // the tool writes.
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "a.c", "-o", "/dev/fd/" + std::to_string(fds[1])});
  ::close(fds[1]);
  char buffer[64] = {};
  // One read is enough for the four expected bytes. A negative n is mapped to an empty string
  // below.
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "a; \n");
}

TEST(OutputAsTheShellWrites, ATargetTheUserMayNotWriteIsRefused) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to run as another user";
  TempDir dir;
  // The folder is writable by all, so the refusal has to come from the target's own read-only
  // mode, not from the folder.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  WriteBytes(dir / "a.c", "a; /* x */\n");
  WriteBytes(dir / "out.c", "kept");
  ASSERT_EQ(::chmod((dir / "out.c").c_str(), 0444), 0);
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "a.c", "-o", "out.c"}, {}, kNobody);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelvorat: a.c: output out.c: cannot write: permission denied\n");
  EXPECT_EQ(ReadBytes(dir / "out.c"), "kept");
}

// Root writes over a file owned by kNobody with mode 0640. Writing through the existing file must
// keep both.
TEST(OutputAsTheShellWrites, AnExistingTargetKeepsItsOwnerAndMode) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to own a file of another user";
  TempDir dir;
  WriteBytes(dir / "a.c", "a; /* x */\n");
  WriteBytes(dir / "out.c", "old");
  ASSERT_EQ(::chown((dir / "out.c").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod((dir / "out.c").c_str(), 0640), 0);
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "a.c", "-o", "out.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir / "out.c"), "a; \n");
  EXPECT_EQ(StatOf(dir / "out.c").st_uid, static_cast<uid_t>(kNobody));
  EXPECT_EQ(StatOf(dir / "out.c").st_mode & 07777, 0640u);
}

// --- -r -----------------------------------------------------------------------

TEST(Walk, FoldersThatCannotBeOpenedOrSearchedAreReported) {
  if (!IsRoot()) GTEST_SKIP() << "needs root, to run as a user whom permissions stop";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  WriteBytes(dir / "t/ok.c", "ok; /* x */\n");
  WriteBytes(dir / "t/listable/x.c", "x;\n");
  WriteBytes(dir / "t/closed/y.c", "y;\n");
  ASSERT_EQ(::chmod((dir / "t").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir / "t/listable").c_str(), 0444), 0);  // read, not searched
  ASSERT_EQ(::chmod((dir / "t/closed").c_str(), 0111), 0);    // searched, not read

  // Runs as kNobody, whom the modes set above stop. Only ok.c is processed, and each of the other
  // two folders gives one error.
  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-r", "t"}, {}, kNobody);

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ok; \n");
  EXPECT_EQ(r.err,
            "kelvorat: t/closed: cannot open the folder: permission denied\n"
            "kelvorat: t/listable: cannot search the folder: permission denied\n");
}

// Through the seam, for any user: a folder whose listing fails midway.
class UnlistableFolder final : public PassThroughFiles {
 public:
  // Lists the folder through the real call, then reports EIO if broken.c is among the entries. So
  // t/a fails, and t itself lists normally.
  int ListFolder(int folder, std::vector<platform::FolderEntry>& entries) override {
    const int e = Real().ListFolder(folder, entries);
    for (const platform::FolderEntry& entry : entries) {
      if (entry.name == "broken.c") return EIO;
    }
    return e;
  }
};

TEST(Walk, AFolderWhoseListingFailsIsReported) {
  TempDir dir;
  TempDir io;
  WriteBytes(dir / "t/a/broken.c", "b;\n");
  WriteBytes(dir / "t/b.c", "b; // x\n");
  UnlistableFolder fs;
  ToolRun r;
  {
    Installed use(&fs);
    r = RunInProcess(io, {"delete", "-r", dir / "t"});
  }
  EXPECT_EQ(r.status, 1);
  // The message carries the text of EIO. The walk still reaches t/b.c, as the output below shows.
  EXPECT_EQ(r.err, "kelvorat: " + (dir / "t/a") + ": cannot list the folder: Input/output error\n");
  EXPECT_EQ(r.out, "b; \n");
}

// A path far longer than the system's limit (4,096 bytes), below a folder
// named on the command line.
TEST(Walk, DepthAndPathLengthHaveNoLimit) {
  TempDir dir;
  // Each level adds 201 bytes, the name plus its slash. Thirty levels give about 6,030 bytes, past
  // 4,096.
  const std::string step(200, 'd');
  int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::mkdirat(fd, "top", 0755), 0);
  // The tree is built one step at a time with mkdirat and openat, because any full path to the
  // deep levels would be too long for the path-based calls.
  int at = ::openat(fd, "top", O_RDONLY | O_DIRECTORY);
  ::close(fd);
  for (int depth = 0; depth < 30; ++depth) {  // 6,000 bytes of path
    ASSERT_EQ(::mkdirat(at, step.c_str(), 0755), 0);
    const int next = ::openat(at, step.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    ASSERT_GE(next, 0);
    at = next;
  }
  const int file = ::openat(at, "deep.c", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, "d; /* x */\n", 11), 11);
  ::close(file);

  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-i", "-r", "top"});

  // The error text is cut to 300 characters so that a failure does not print the whole deep path.
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
  char buffer[64] = {};
  // Read back through the descriptor held for the deepest folder, since no path to deep.c fits the
  // limit.
  const int back = ::openat(at, "deep.c", O_RDONLY);
  ASSERT_GE(back, 0);
  const ssize_t n = ::read(back, buffer, sizeof buffer);
  ::close(back);
  ::close(at);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "d; \n");
  // The scratch folder's own removal stops at the system's limit.
  EXPECT_EQ(std::system(("rm -rf '" + dir.Path() + "/top'").c_str()), 0);
}

TEST(Walk, BinaryAndSpecialFilesFoundInAFolderAreSkippedWithANote) {
  TempDir dir;
  WriteBytes(dir / "t/a.c", "a; /* x */\n");
  // The explicit length of 15 keeps the NUL bytes. A NUL in the first 8 KiB makes the walk skip
  // the file as binary.
  WriteBytes(dir / "t/b.c", std::string("\x7f" "ELF\0\0\0 /* x */", 15));
  ASSERT_EQ(::mkfifo((dir / "t/p.c").c_str(), 0644), 0);
  WriteBytes(dir / "t/u.c", std::string("\xFF\xFE/\0*\0x\0*\0/\0y\0", 14));  // UTF-16LE: text

  const RunResult r = RunKelvorat(dir.Path(), {"delete", "-r", "t"});

  EXPECT_EQ(r.status, 0);
  // The walk processes u.c as text, and its result follows a.c's in the output.
  EXPECT_EQ(r.out, "a; \n" + std::string("\xFF\xFEy\0", 4));
  EXPECT_EQ(r.err,
            "kelvorat: t/b.c: skipped: binary file (a NUL byte in its first 8 KiB)\n"
            "kelvorat: t/p.c: skipped: a FIFO, not a regular file\n");

  // Named on the command line, a binary file is processed.
  const RunResult named = RunKelvorat(dir.Path(), {"delete", "t/b.c"});
  EXPECT_EQ(named.status, 0) << named.err;
  // Named directly, the binary file is processed: its comment is removed, and the NUL bytes before
  // it are kept, giving 8 bytes.
  EXPECT_EQ(named.out, std::string("\x7f" "ELF\0\0\0 ", 8));
}

}  // namespace
}  // namespace kelvorat::testing
