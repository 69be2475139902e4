#include "platform/TemporaryFiles.h"

#include <cstdlib>
#include <functional>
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

// The recorded files in shards, each with its own lock, so that threads
// creating files at once do not wait for each other; an interrupt takes
// every lock. A file is created with its shard's lock held, so none
// escapes an interrupt.
constexpr std::size_t kShards = 64;

struct Shard {
  std::mutex mutex;
  std::map<std::size_t, Recorded> files;
  std::size_t next = 0;
};

struct Registry {
  Shard shards[kShards];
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
  for (Shard& shard : r.shards) shard.mutex.lock();  // held until the end
  for (Shard& shard : r.shards) {
    for (const auto& [ticket, file] : shard.files) Files().RemoveAt(file.folder, file.name);
  }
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
  const std::size_t index = std::hash<std::thread::id>{}(std::this_thread::get_id()) % kShards;
  Shard& shard = TheRegistry().shards[index];
  std::lock_guard<std::mutex> lock(shard.mutex);
  if (const int e = Files().OpenAt(folder, name, OpenMode::CreateNew, permissions, fd)) return e;
  ticket = shard.next++ * kShards + index;
  shard.files.emplace(ticket, Recorded{folder, name});
  return 0;
}

void TemporaryFiles::Forget(std::size_t ticket) {
  Shard& shard = TheRegistry().shards[ticket % kShards];
  std::lock_guard<std::mutex> lock(shard.mutex);
  shard.files.erase(ticket);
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
