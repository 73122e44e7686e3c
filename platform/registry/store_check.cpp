#include "registry/store_check.h"

#include "kernel/errors.h"
#include "kernel/machine_root.h"
#include "registry/database_file.h"
#include "registry/store_session.h"

namespace vek::registry {

LONG CheckStore() {
  return RunTransaction(Access::Read, [](KeyStore&) { return static_cast<LONG>(ERROR_SUCCESS); });
}

bool IsStoreError(LONG error) {
  switch (error) {
    case ERROR_BADDB:
    case ERROR_CANTOPEN:
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE:
    case ERROR_REGISTRY_CORRUPT:
    case ERROR_REGISTRY_IO_FAILED:
      return true;
    default:
      return false;
  }
}

std::string DescribeStoreError(LONG error, WORD primaryLanguage) {
  if (!IsStoreError(error)) return {};
  // The open's own finding says most; an error met later is told by its kind.
  std::optional<StoreProblem> problem = OpenProblem(error);
  return StoreProblemText(problem ? *problem : ProblemOfError(error, DatabaseFile(MachineRoot())), primaryLanguage);
}

}  // namespace vek::registry
