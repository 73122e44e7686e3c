#include "kernel/machine_root_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "kernel/errors.h"

namespace vek {

namespace {

constexpr const char* kRefused = ": refused, as a machine root must be its owner's alone";

std::string Mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// What is wrong with the owner or the mode of one path; empty when nothing is.
std::string Judge(const std::string& path, const struct stat& info) {
  const uid_t user = geteuid();
  if (info.st_uid != user && info.st_uid != 0)
    return path + " belongs to user " + std::to_string(info.st_uid) + ", not to this user (" +
           std::to_string(user) + ") or root" + kRefused;
  const mode_t writers = info.st_mode & (S_IWGRP | S_IWOTH);
  if (writers == 0) return {};
  const char* who = writers == S_IWGRP ? "its group" : writers == S_IWOTH ? "others" : "its group and others";
  return path + " is writable by " + who + " (mode " + Mode(info.st_mode) + ")" + kRefused + " (chmod go-w " +
         path + ")";
}

}  // namespace

DWORD CheckMachineRootTrust(const std::string& root, std::string* problem) {
  struct stat info {};
  // The root and the database as they are reached: a link to either is placed by
  // whoever may write the folder it is in, which is checked.
  const std::string database = root + "/registry.db";
  for (const std::string& path : {root, database}) {
    if (stat(path.c_str(), &info) != 0) continue;  // not there yet, or the open says why
    if (std::string wrong = Judge(path, info); !wrong.empty()) {
      *problem = wrong;
      return ERROR_ACCESS_DENIED;
    }
  }
  // The spool folder itself: a link would carry the jobs' data elsewhere.
  const std::string spool = root + "/spool";
  if (lstat(spool.c_str(), &info) != 0) return ERROR_SUCCESS;  // made when it is first needed
  if (S_ISLNK(info.st_mode)) {
    std::error_code unknown;
    const std::string target = std::filesystem::read_symlink(spool, unknown).string();
    *problem = spool + " is a link" + (target.empty() ? "" : " (to " + target + ")") +
               ", not a folder: refused, as the jobs' data must stay in the machine root";
    return ERROR_ACCESS_DENIED;
  }
  if (!S_ISDIR(info.st_mode)) {
    *problem = spool + " is not a folder: refused, as the jobs' data must stay in the machine root";
    return ERROR_ACCESS_DENIED;
  }
  if (std::string wrong = Judge(spool, info); !wrong.empty()) {
    *problem = wrong;
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

}  // namespace vek
