// Helpers of the tool's tests: a scratch folder, whole files, the real
// binary run as a user runs it; text in each encoding comes from
// tests/encodings/EncodingSupport.h.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/encodings/EncodingSupport.h"

namespace kelvorat::testing {

// A fresh folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvorat-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Read-only folders made by a test would stop the removal.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The names in a folder, sorted, hidden ones included.
inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct RunResult {
  int status = -1;  // the exit status, or -1 when the process did not exit
  std::string out;
  std::string err;
};

// Runs the kelvorat binary in `folder` with args and `input` on standard
// input; standard error is not a terminal. KELVORAT_TEST_BINARY, an absolute
// path, names another binary to run (kelvorat.exe), and KELVORAT_TEST_RUNNER
// the program that runs it (tests/wine/wine-run). asUser >= 0: run as that
// user (and group of the same number), which only root may ask.
inline RunResult RunKelvorat(const std::string& folder, const std::vector<std::string>& args,
                             const std::string& input = {}, int asUser = -1) {
  TempDir io;
  WriteBytes(io / "in", input);
  std::vector<std::string> argv;
  const char* runner = std::getenv("KELVORAT_TEST_RUNNER");
  const char* binary = std::getenv("KELVORAT_TEST_BINARY");
  if (runner != nullptr && *runner != '\0') argv.emplace_back(runner);
  argv.emplace_back(binary != nullptr && *binary != '\0' ? binary : KELVORAT_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open((io / "in").c_str(), O_RDONLY);
    const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    if (asUser >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(asUser)) != 0 ||
                        ::setuid(static_cast<uid_t>(asUser)) != 0)) {
      ::_exit(126);
    }
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    ::execv(cargs[0], cargs.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  RunResult r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = ReadBytes(io / "out");
  r.err = ReadBytes(io / "err");
  return r;
}

// Command lines that are usage errors: exit status 2, a message holding
// `message`, nothing on standard output. Run in `folder`.
struct UsageErrorCase {
  std::vector<std::string> args;
  const char* message;
};

inline std::vector<std::string> UsageErrorFailures(const std::string& folder,
                                                   const std::vector<UsageErrorCase>& cases) {
  std::vector<std::string> failures;
  for (const UsageErrorCase& c : cases) {
    const RunResult r = RunKelvorat(folder, c.args);
    if (r.status != 2 || r.err.find(c.message) == std::string::npos || !r.out.empty()) {
      failures.push_back(std::string("expected status 2 and \"") + c.message + "\", got " +
                         std::to_string(r.status) + ": " + r.err);
    }
  }
  return failures;
}

}  // namespace kelvorat::testing
