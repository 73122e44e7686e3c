#include "kernel/machine_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "kernel/errors.h"
#include "kernel/machine_root.h"

namespace vek {
namespace {

// The holds of this process, by lock file: the file lock keeps other processes
// out, this table the other threads of this one (a second open file of the same
// path would wait on the first) and counts a thread's nested holds.
struct Hold {
  std::thread::id owner;
  int depth = 0;
  int file = -1;
};

std::mutex g_mutex;
std::condition_variable g_released;
std::map<std::string, Hold> g_holds;

DWORD FileError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ELOOP: return ERROR_BAD_PATHNAME;
    default: return ERROR_CANTOPEN;
  }
}

// Takes the file lock by the deadline; the open file, or -1 with *error.
int LockFile(const std::string& path, std::chrono::steady_clock::time_point deadline, DWORD* error) {
  int file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    *error = FileError(errno);
    return -1;
  }
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (flock(file, LOCK_EX | LOCK_NB) == 0) return file;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *error = FileError(errno);
      break;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      *error = WAIT_TIMEOUT;
      break;
    }
    // A hold lasts a registry hand-over: short waits, a little longer each time.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  close(file);
  return -1;
}

}  // namespace

MachineLock::MachineLock(std::string name) : m_name(std::move(name)) {}

MachineLock::~MachineLock() { Release(); }

std::string MachineLock::Path() const { return MachineRoot() + "/" + m_name + ".lock"; }

bool MachineLock::Acquire(DWORD timeoutMs, DWORD* error) {
  if (Held()) return true;
  const std::string path = Path();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(g_mutex);
  Hold& hold = g_holds[path];
  if (hold.depth > 0 && hold.owner == self) {
    ++hold.depth;
    m_path = path;
    return true;
  }
  if (!g_released.wait_until(guard, deadline, [&] { return hold.depth == 0; })) {
    *error = WAIT_TIMEOUT;
    return false;
  }
  // Claimed in this process while the file lock is waited for.
  hold.owner = self;
  hold.depth = 1;
  guard.unlock();
  int file = LockFile(path, deadline, error);
  guard.lock();
  if (file < 0) {
    hold.depth = 0;
    g_released.notify_all();
    return false;
  }
  hold.file = file;
  m_path = path;
  return true;
}

void MachineLock::Release() {
  if (!Held()) return;
  std::lock_guard guard(g_mutex);
  Hold& hold = g_holds[m_path];
  m_path.clear();
  if (--hold.depth > 0) return;
  if (hold.file >= 0) close(hold.file);
  hold.file = -1;
  g_released.notify_all();
}

}  // namespace vek
