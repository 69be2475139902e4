#include "platform/TemporaryFiles.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "platform/FileSystem.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace kelvorat::platform {
namespace {

struct Recorded {
  int folder;
  std::string name;
};

struct Registry {
  std::mutex mutex;  // held while a file is created, so none escapes an interrupt
  std::map<std::size_t, Recorded> files;
  std::size_t next = 0;
  std::shared_mutex rewrites;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: the watcher may outlive main
  return *registry;
}

// Removes every recorded file and ends the process; nothing returns from it.
[[noreturn]] void RemoveAllAndExit(int status) {
  Registry& r = TheRegistry();
  std::unique_lock<std::shared_mutex> rewrites(r.rewrites);
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& [ticket, file] : r.files) Files().RemoveAt(file.folder, file.name);
  std::_Exit(status);
}

#ifdef _WIN32

BOOL WINAPI OnConsoleEvent(DWORD event) {
  RemoveAllAndExit(event == CTRL_C_EVENT ? 128 + 2 : 128 + 15);
}

#else

void WatchSignals(sigset_t signals) {
  int signal = 0;
  while (::sigwait(&signals, &signal) != 0) {
  }
  RemoveAllAndExit(128 + signal);
}

#endif

}  // namespace

int TemporaryFiles::Create(int folder, const std::string& name, std::uint32_t permissions, int& fd,
                           std::size_t& ticket) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (const int e = Files().OpenAt(folder, name, OpenMode::CreateNew, permissions, fd)) return e;
  ticket = r.next++;
  r.files.emplace(ticket, Recorded{folder, name});
  return 0;
}

void TemporaryFiles::Forget(std::size_t ticket) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.files.erase(ticket);
}

TemporaryFiles::Uninterrupted::Uninterrupted() { TheRegistry().rewrites.lock_shared(); }
TemporaryFiles::Uninterrupted::~Uninterrupted() { TheRegistry().rewrites.unlock_shared(); }

void TemporaryFiles::RemoveOnInterrupt() {
  TheRegistry();
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  std::thread(WatchSignals, signals).detach();
#endif
}

}  // namespace kelvorat::platform
