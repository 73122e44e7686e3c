// The hand-over of a port through a monitor's TempPort key (write the record,
// AddPort, delete the record) is one step for the whole machine: whoever hands a
// port over holds this lock from before the record is written until it is gone,
// and a monitor holds it while it looks for a record. So no AddPort takes
// another program's record, and none finds its own deleted under it.
#pragma once

#include "kernel/machine_lock.h"

namespace vek::spooler {

class PortHandOverLock : public MachineLock {
 public:
  // A hold lasts a registry write and an AddPort: anything longer is a holder
  // that does not end.
  static constexpr DWORD kWaitMs = 60000;

  PortHandOverLock() : MachineLock("port-handover") {}
  bool Acquire(DWORD* error) { return MachineLock::Acquire(kWaitMs, error); }
};

}  // namespace vek::spooler
