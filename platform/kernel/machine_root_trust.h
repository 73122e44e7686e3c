// The machine root is trusted like a private key: the registry in it names the
// libraries and programs this machine loads and runs, and its spool folder takes
// the jobs' data. Only its owner (or the system's administrator) may change it.
#pragma once

#include <string>

#include "kernel/types.h"

namespace vek {

// Checks the root folder, its registry database and its spool folder, those of
// them that are there: each owned by this process's user or by root and
// writable by nobody else, and the spool folder a folder of its own, not a link.
// ERROR_SUCCESS, or ERROR_ACCESS_DENIED with *problem naming the path and what
// is wrong with it. Callers refuse such a root before they load, run or write
// anything of it.
DWORD CheckMachineRootTrust(const std::string& root, std::string* problem);

}  // namespace vek
