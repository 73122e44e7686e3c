// The machine root is trusted like a private key: the registry in it names the
// libraries and programs this machine loads and runs, and its spool folder takes
// the jobs' data. Only its owner (or the system's administrator) may change it.
#pragma once

#include <string>

#include "kernel/types.h"
#include "kernel/version.h"

namespace vek {

// What the check found wrong with one path of the root, kept as found so that
// each program tells it in its user's language.
struct RootTrustProblem {
  enum class Fault {
    None,
    ForeignOwner,  // owned by another user than this one or root
    Writable,      // its group or others may write it
    Link,          // the spool folder is a link
    NotAFolder,    // the spool folder is something else
  };
  Fault fault = Fault::None;
  std::string path;
  unsigned owner = 0;  // ForeignOwner: the path's owner
  unsigned user = 0;   // ForeignOwner: this process's user
  unsigned mode = 0;   // Writable: the path's mode bits
  std::string linkTarget;  // Link: where it leads, when that could be read
};

// Checks the root folder, its registry database and its spool folder, those of
// them that are there: each owned by this process's user or by root and
// writable by nobody else, and the spool folder a folder of its own, not a link.
// ERROR_SUCCESS, or ERROR_ACCESS_DENIED with *problem naming the path and what
// is wrong with it. Callers refuse such a root before they load, run or write
// anything of it.
DWORD CheckMachineRootTrust(const std::string& root, RootTrustProblem* problem);
// The same, with the problem as an English sentence.
DWORD CheckMachineRootTrust(const std::string& root, std::string* problem);

// The problem as a sentence naming the path and the way to mend it, in English
// or Japanese (LANG_JAPANESE).
std::string RootTrustText(const RootTrustProblem& problem, WORD primaryLanguage = LANG_ENGLISH);

}  // namespace vek
