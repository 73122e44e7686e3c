// The machine lock: one holder in the whole machine, nested holds on the
// holder's thread, and freed by the end of the process that held it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <string>

#include "kernel/errors.h"
#include "kernel/machine_lock.h"
#include "kernel/machine_root.h"
#include "support/temp_root.h"

namespace vek::test {
namespace {

// Whether another process takes the lock file at once, as any program's lock of
// that name does.
int OtherProcessTakes(const std::string& path) {
  pid_t child = fork();
  if (child == 0) {
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    _exit(file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST(MachineLock, OneHolderAtATimeNestedOnItsThreadFreedWhenItsProcessEnds) {
  TempRoot root;
  DWORD error = 0;
  MachineLock outer("hand-over");
  ASSERT_TRUE(outer.Acquire(1000, &error)) << error;
  EXPECT_EQ(root.path() + "/hand-over.lock", outer.Path());
  {
    // The holder's own thread takes it again at once (a call it makes meanwhile).
    MachineLock inner("hand-over");
    ASSERT_TRUE(inner.Acquire(0, &error));
    // Another thread of this process, and another process, wait and give up.
    auto other = std::async(std::launch::async, [] {
      MachineLock lock("hand-over");
      DWORD failed = 0;
      return lock.Acquire(50, &failed) ? 0u : failed;
    });
    EXPECT_EQ(WAIT_TIMEOUT, other.get());
    EXPECT_EQ(0, OtherProcessTakes(outer.Path()));
    // Another name is another lock.
    EXPECT_EQ(1, OtherProcessTakes(MachineLock("other").Path()));
  }
  // The inner hold gone, the outer still holds.
  EXPECT_EQ(0, OtherProcessTakes(outer.Path()));
  outer.Release();
  EXPECT_EQ(1, OtherProcessTakes(outer.Path()));

  // A holder that dies without giving it up frees it.
  pid_t holder = fork();
  if (holder == 0) {
    MachineLock lock("hand-over");
    DWORD failed = 0;
    if (lock.Acquire(1000, &failed)) kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  waitpid(holder, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  MachineLock after("hand-over");
  EXPECT_TRUE(after.Acquire(1000, &error)) << error;

  // No machine root: the lock says why it cannot be had.
  SetMachineRoot(root.path() + "/missing");
  MachineLock nowhere("hand-over");
  EXPECT_FALSE(nowhere.Acquire(0, &error));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, error);
}

}  // namespace
}  // namespace vek::test
