#include "kernel/machine_root_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "kernel/errors.h"

namespace vek {

namespace {

using Fault = RootTrustProblem::Fault;

std::string Mode(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode & 07777);
  return text;
}

// What is wrong with the owner or the mode of one path; Fault::None when nothing is.
RootTrustProblem Judge(const std::string& path, const struct stat& info) {
  RootTrustProblem problem;
  problem.path = path;
  const uid_t user = geteuid();
  if (info.st_uid != user && info.st_uid != 0) {
    problem.fault = Fault::ForeignOwner;
    problem.owner = info.st_uid;
    problem.user = user;
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem.fault = Fault::Writable;
    problem.mode = info.st_mode & 07777;
  }
  return problem;
}

std::string English(const RootTrustProblem& problem) {
  constexpr const char* kRefused = ": refused, as a machine root must be its owner's alone";
  constexpr const char* kJobsStay = ": refused, as the jobs' data must stay in the machine root";
  const std::string& path = problem.path;
  switch (problem.fault) {
    case Fault::ForeignOwner:
      return path + " belongs to user " + std::to_string(problem.owner) + ", not to this user (" +
             std::to_string(problem.user) + ") or root" + kRefused;
    case Fault::Writable: {
      const unsigned writers = problem.mode & (S_IWGRP | S_IWOTH);
      const char* who = writers == S_IWGRP ? "its group" : writers == S_IWOTH ? "others" : "its group and others";
      return path + " is writable by " + who + " (mode " + Mode(problem.mode) + ")" + kRefused + " (chmod go-w " +
             path + ")";
    }
    case Fault::Link:
      return path + " is a link" + (problem.linkTarget.empty() ? "" : " (to " + problem.linkTarget + ")") +
             ", not a folder" + kJobsStay;
    case Fault::NotAFolder: return path + " is not a folder" + kJobsStay;
    case Fault::None: break;
  }
  return {};
}

std::string Japanese(const RootTrustProblem& problem) {
  constexpr const char* kRefused = "マシンルートは所有者だけのものでなければならないため、使用を拒否しました";
  constexpr const char* kJobsStay = "ジョブのデータはマシンルートの中に置かなければならないため、使用を拒否しました";
  const std::string& path = problem.path;
  switch (problem.fault) {
    case Fault::ForeignOwner:
      return path + " はこのユーザー（" + std::to_string(problem.user) + "）でも root でもなく、ユーザー " +
             std::to_string(problem.owner) + " のものです。" + kRefused;
    case Fault::Writable: {
      const unsigned writers = problem.mode & (S_IWGRP | S_IWOTH);
      const char* who = writers == S_IWGRP ? "グループ" : writers == S_IWOTH ? "他のユーザー" : "グループと他のユーザー";
      return path + " は" + who + "が書き込めます（モード " + Mode(problem.mode) + "）。" + kRefused +
             "（chmod go-w " + path + "）";
    }
    case Fault::Link:
      return path + " はフォルダではなくリンクです" +
             (problem.linkTarget.empty() ? "" : "（リンク先: " + problem.linkTarget + "）") + "。" + kJobsStay;
    case Fault::NotAFolder: return path + " はフォルダではありません。" + kJobsStay;
    case Fault::None: break;
  }
  return {};
}

}  // namespace

DWORD CheckMachineRootTrust(const std::string& root, RootTrustProblem* problem) {
  struct stat info {};
  // The root and the database as they are reached: a link to either is placed by
  // whoever may write the folder it is in, which is checked.
  const std::string database = root + "/registry.db";
  for (const std::string& path : {root, database}) {
    if (stat(path.c_str(), &info) != 0) continue;  // not there yet, or the open says why
    if (RootTrustProblem wrong = Judge(path, info); wrong.fault != Fault::None) {
      *problem = wrong;
      return ERROR_ACCESS_DENIED;
    }
  }
  // The spool folder itself: a link would carry the jobs' data elsewhere.
  const std::string spool = root + "/spool";
  if (lstat(spool.c_str(), &info) != 0) return ERROR_SUCCESS;  // made when it is first needed
  if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
    *problem = RootTrustProblem{};
    problem->path = spool;
    problem->fault = S_ISLNK(info.st_mode) ? Fault::Link : Fault::NotAFolder;
    std::error_code unknown;
    if (problem->fault == Fault::Link) problem->linkTarget = std::filesystem::read_symlink(spool, unknown).string();
    return ERROR_ACCESS_DENIED;
  }
  if (RootTrustProblem wrong = Judge(spool, info); wrong.fault != Fault::None) {
    *problem = wrong;
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

DWORD CheckMachineRootTrust(const std::string& root, std::string* problem) {
  RootTrustProblem found;
  DWORD result = CheckMachineRootTrust(root, &found);
  if (result != ERROR_SUCCESS) *problem = English(found);
  return result;
}

std::string RootTrustText(const RootTrustProblem& problem, WORD primaryLanguage) {
  return primaryLanguage == LANG_JAPANESE ? Japanese(problem) : English(problem);
}

}  // namespace vek
