// Whose a job is: the process that prints a job holds a lock on the job's spool
// file from before its record shows until after the record tells the job's end.
// The system frees the lock when that process ends, however it ends, so the
// lock tells a live job from one left behind on any machine sharing the root,
// whatever process ids the processes have there and whatever process has the
// old one's id now. The "Owner" value of a record is only for information.
#pragma once

#include <string>

#include "kernel/types.h"

namespace vek::spooler {

// <root>/spool/<id>.spl
std::string JobSpoolFile(DWORD id);

// Takes the owner's lock on a spool file this process just made, open for
// writing: ERROR_SUCCESS, or why not. The lock goes with the last descriptor
// of that opening (it is never passed on to programs this process starts).
DWORD HoldJobSpoolFile(int file);

// Whether a process holds the job's spool file. False when there is no such
// file: a job that has not ended always has one while its owner lives.
bool JobOwnerLives(DWORD id);

}  // namespace vek::spooler
