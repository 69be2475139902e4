// A real signal to a real run of -i -r on a tree of many files: the tool
// ends with 128 + the signal's number, no temporary file is left, and every
// file is its old content or its new one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/cli/Support.h"

namespace kelvorat::testing {
namespace {

std::string OldText(int i) {
  std::string s;
  for (int line = 0; line < 400; ++line) s += "int v" + std::to_string(i) + "_" + std::to_string(line) + "; /* c */\n";
  return s;
}

std::string NewText(int i) {
  std::string s;
  for (int line = 0; line < 400; ++line) s += "int v" + std::to_string(i) + "_" + std::to_string(line) + "; \n";
  return s;
}

struct SignalCase {
  const char* name;
  int signal;
};

class Interrupted : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, LeavesNoTemporaryFileAndEveryFileOldOrNew) {
  const int signal = GetParam().signal;
  // With 3000 files of 400 lines each, the run is still going when the signal arrives, which the
  // left > 0 check depends on.
  constexpr int kFiles = 3000;
  TempDir dir;
  for (int i = 0; i < kFiles; ++i) WriteBytes(dir / ("t/f" + std::to_string(i) + ".c"), OldText(i));

  // The signal goes as soon as the first temporary file is created.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch is set before the fork, so the child's first creation cannot come before it. The
  // tree already exists at this point, so each IN_CREATE event comes from the run.
  ASSERT_GE(::inotify_add_watch(watch, (dir / "t").c_str(), IN_CREATE), 0);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child has /dev/null as its stdin, stdout and stderr, and runs from dir so that the
    // relative "t" resolves. It exits with 127 if chdir or execl fails.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(dir.Path().c_str()) != 0) ::_exit(127);
    ::execl(KELVORAT_BINARY, KELVORAT_BINARY, "delete", "-i", "-r", "--jobs", "2", "t", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pollfd p{watch, POLLIN, 0};
  const int ready = ::poll(&p, 1, 20000);
  ::close(watch);
  ASSERT_EQ(ready, 1) << "no temporary file was created";
  ASSERT_EQ(::kill(pid, signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);

  // A process killed by the signal's default action reports WIFSIGNALED, not an exit, so this
  // shows the tool caught the signal and exited. For SIGINT (2 on Linux) the expected status is
  // 130.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
  int done = 0;
  int left = 0;
  for (const std::string& name : Names(dir / "t")) {
    EXPECT_EQ(name.find(".kelvorat-"), std::string::npos) << "temporary file left: " << name;
  }
  for (int i = 0; i < kFiles; ++i) {
    const std::string text = ReadBytes(dir / ("t/f" + std::to_string(i) + ".c"));
    if (text == NewText(i)) {
      ++done;
    } else {
      // A file cut off partway through a write matches neither text, so this fails on it.
      EXPECT_TRUE(text == OldText(i)) << "f" << i << ".c is neither its old content nor its new one";
      ++left;
    }
  }
  EXPECT_GT(left, 0) << "the run ended before the signal came";
  EXPECT_EQ(done + left, kFiles);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& p) { return p.param.name; });

}  // namespace
}  // namespace kelvorat::testing
