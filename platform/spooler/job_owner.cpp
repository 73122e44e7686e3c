#include "spooler/job_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/errors.h"
#include "spooler/spool_folder.h"

namespace vek::spooler {

namespace {

// The whole file, from its first byte on, however long it grows.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

}  // namespace

std::string JobSpoolFile(DWORD id) { return SpoolFolder() + "/" + std::to_string(id) + ".spl"; }

DWORD HoldJobSpoolFile(int file) {
  // A lock of the open file, not of the process: another descriptor of the file
  // this process opens and closes (the job's reading of it) leaves it held.
  struct flock lock = WholeFile(F_WRLCK);
  return fcntl(file, F_OFD_SETLK, &lock) == 0 ? ERROR_SUCCESS : ERROR_NOT_LOCKED;
}

bool JobOwnerLives(DWORD id) {
  // Never blocks on what someone else left at the name (a pipe) and never follows
  // a link: the owner's file is always a plain file made anew.
  int file = open(JobSpoolFile(id).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info {};
  struct flock lock = WholeFile(F_WRLCK);
  bool held = fstat(file, &info) == 0 && S_ISREG(info.st_mode) && fcntl(file, F_OFD_GETLK, &lock) == 0 &&
              lock.l_type != F_UNLCK;
  close(file);
  return held;
}

}  // namespace vek::spooler
