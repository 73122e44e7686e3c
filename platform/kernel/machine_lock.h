// A lock of the whole machine root: one process at a time holds it, and in that
// process one thread, which may take it again while it holds it (the holds nest).
// It is a file lock on "<root>/<name>.lock", so a process that dies frees it.
#pragma once

#include <string>

#include "kernel/types.h"

namespace vek {

class MachineLock {
 public:
  explicit MachineLock(std::string name);
  ~MachineLock();
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;

  // Waits up to timeoutMs for the lock. False with *error: WAIT_TIMEOUT when
  // another holder kept it that long, else why the lock file cannot be had.
  bool Acquire(DWORD timeoutMs, DWORD* error);
  // Gives up this hold (the lock itself goes with the last of a thread's holds).
  void Release();
  bool Held() const { return !m_path.empty(); }
  // The lock file's path in the current machine root.
  std::string Path() const;

 private:
  std::string m_name;
  std::string m_path;  // of the hold; empty when none
};

}  // namespace vek
