// Setting up a machine root for the spooler and the system's programs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>

#include "kernel/error_text.h"
#include "kernel/errors.h"
#include "kernel/machine_root.h"
#include "kernel/machine_root_trust.h"
#include "net/netbios_segment.h"
#include "registry/database_file.h"
#include "shell/path_mapping.h"
#include "spooler/local_port.h"
#include "spooler/spool_folder.h"
#include "spooler/spooler.h"
#include "spooler/store.h"
#include "spooler/winsvc.h"

namespace vek::spooler {

namespace {

constexpr const char* kClientProtocols = "SOFTWARE\\Microsoft\\Rpc\\ClientProtocols";

// The modes of the folders a set-up makes, whatever the umask: writable by their
// owner alone. The root lets other users pass to the drives, whose installed
// programs they run, but not list it; the spool folder is the owner's alone.
constexpr mode_t kRootMode = 0711;
constexpr mode_t kFolderMode = 0755;

// Makes the folder and those missing above it, each with exactly its mode (the
// folder's, or kFolderMode above it); folders already there are kept as they are.
bool MakeFolders(const std::string& path, mode_t mode) {
  if (path.size() > 1 && path.back() == '/') return MakeFolders(path.substr(0, path.size() - 1), mode);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string::size_type slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), kFolderMode)) return false;
  // Made for the owner alone first, so no other user has it for a moment.
  if (mkdir(path.c_str(), 0700) != 0) return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return chmod(path.c_str(), mode) == 0;
}

// Runs the steps in order until one fails, naming it in *error.
class Steps {
 public:
  explicit Steps(std::string* error) : m_error(error) {}
  template <typename Step>
  Steps& Then(const std::string& what, Step step) {
    if (m_result == ERROR_SUCCESS) {
      m_result = static_cast<DWORD>(step());
      if (m_result != ERROR_SUCCESS && m_error) *m_error = what + ": " + ErrorText(m_result);
    }
    return *this;
  }
  DWORD result() const { return m_result; }

 private:
  std::string* m_error;
  DWORD m_result = ERROR_SUCCESS;
};

bool HasValue(HKEY key, const char* name) {
  return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG CreateKeys(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    store::Key key;
    if (LONG error = key.Create(HKEY_LOCAL_MACHINE, path)) return error;
  }
  return ERROR_SUCCESS;
}

LONG RegisterMonitor(const std::string& name, const std::string& library, bool replaceLibrary) {
  store::Key key;
  if (LONG error = key.Create(HKEY_LOCAL_MACHINE, store::Join(store::kMonitors, name))) return error;
  if (!library.empty() && (replaceLibrary || !HasValue(key.get(), "Driver")))
    if (LONG error = store::WriteString(key.get(), "Driver", library)) return error;
  return ERROR_SUCCESS;
}

LONG RegisterVekMonitor(const std::string& library) {
  if (LONG error = RegisterMonitor(kVekMonitorName, library, true)) return error;
  store::Key key;
  if (LONG error = key.Open(HKEY_LOCAL_MACHINE, store::Join(store::kMonitors, kVekMonitorName))) return error;
  if (!HasValue(key.get(), "PrintMonitor"))
    if (LONG error = store::WriteString(key.get(), "PrintMonitor", kVekMonitorDisplayName)) return error;
  // The setup wizard accepts the monitor only with a one-byte "Version" of 2.
  const BYTE version = 2;
  return store::WriteBinary(key.get(), "Version", &version, 1);
}

LONG SetUpService() {
  store::Key key;
  if (LONG error = key.Create(HKEY_LOCAL_MACHINE, store::kSpoolerService)) return error;
  if (!HasValue(key.get(), "DisplayName"))
    if (LONG error = store::WriteString(key.get(), "DisplayName", "Print Spooler")) return error;
  if (!HasValue(key.get(), "State"))
    if (LONG error = store::WriteDword(key.get(), "State", SERVICE_RUNNING)) return error;
  return ERROR_SUCCESS;
}

// RPC over NetBIOS installed and bound to the LANAs this machine's NetBIOS layer
// has: what the monitor looks for to use NetBEUI.
LONG SetUpNetbios() {
  store::Key protocols;
  if (LONG error = protocols.Create(HKEY_LOCAL_MACHINE, kClientProtocols)) return error;
  if (!HasValue(protocols.get(), "ncacn_ip_tcp"))
    if (LONG error = store::WriteString(protocols.get(), "ncacn_ip_tcp", "rpcrt4.dll")) return error;
  for (const vek::net::NetbiosRegistryValue& value : vek::net::NetbiosRegistryValues()) {
    store::Key key;
    if (LONG error = key.Create(HKEY_LOCAL_MACHINE, value.key.c_str())) return error;
    if (!HasValue(key.get(), value.name.c_str()))
      if (LONG error = store::WriteString(key.get(), value.name.c_str(), value.text)) return error;
  }
  return ERROR_SUCCESS;
}

}  // namespace

// A link to the program: the build's program runs from the machine's system folder.
// The new link is made beside the place and renamed over it, so the program is
// there at every moment, also while other set-ups place it at once.
DWORD PlaceAddPrinterProgram(const std::string& program) {
  const std::filesystem::path place = AddPrinterProgramPlace();
  if (!MakeFolders(place.parent_path().string(), kFolderMode)) return ERROR_PATH_NOT_FOUND;
  std::error_code failed;
  const std::filesystem::path target = std::filesystem::absolute(program, failed);
  if (failed) return ERROR_PATH_NOT_FOUND;
  // A process id names one living process: a link of that name is a killed set-up's.
  const std::string beside = place.string() + ".new-" + std::to_string(getpid());
  unlink(beside.c_str());
  if (symlink(target.c_str(), beside.c_str()) != 0) return ERROR_ACCESS_DENIED;
  if (rename(beside.c_str(), place.c_str()) != 0) {
    unlink(beside.c_str());
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

std::string AddPrinterProgramPlace() {
  return (std::filesystem::path(vek::shell::HostPath(vek::shell::SystemDirectory())) / "RunDLL32.exe").string();
}

bool MachineRootReady() {
  struct stat info {};
  std::string root = MachineRoot();
  return stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         stat((root + "/registry.db").c_str(), &info) == 0;
}

DWORD SetUpMachine(const MachineSetup& setup, std::string* error) {
  std::string root = MachineRoot();
  // A root another user could have changed is left as it is, with nothing built on it.
  std::string refusal;
  if (DWORD refused = CheckMachineRootTrust(root, &refusal)) {
    if (error) *error = refusal;
    return refused;
  }
  return Steps(error)
      .Then("cannot create " + root,
            [&] {
              if (!MakeFolders(root, kRootMode)) return ERROR_PATH_NOT_FOUND;
              // What set-ups killed while they built the database left behind.
              registry::ClearUnfinishedDatabases(root);
              if (DWORD error = MakeSpoolFolder("ports")) return error;
              return MakeSpoolFolder("local");
            })
      .Then("cannot create the spooler's keys",
            [] { return CreateKeys({store::kPrinters, store::kMonitors, store::kPorts, store::kJobs}); })
      .Then("cannot register the Local Port monitor",
            [] { return RegisterMonitor(kLocalPortMonitor, kLocalPortLibrary, false); })
      .Then("cannot register the VEK monitor", [&] { return RegisterVekMonitor(setup.monitorLibrary); })
      .Then("cannot set up the Spooler service", [] { return SetUpService(); })
      .Then("cannot set up the NetBIOS values", [] { return SetUpNetbios(); })
      .result();
}

}  // namespace vek::spooler
