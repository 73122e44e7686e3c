// The machine root as a private key: who may shape it, what a program refuses,
// and a set-up that is sound under any umask, beside other set-ups and after
// one that was killed.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "registry/store_check.h"
#include "spooler/monitors.h"
#include "support/damaged_registry.h"
#include "vek_spool_runs.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 1;
constexpr int kNoMonitor = 6;
constexpr uid_t kOtherUser = 65534;

int ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The names in a folder, with what each link points to: what a program wrote there shows.
std::string Listing(const std::string& folder) {
  std::string names;
  std::error_code failed;
  for (const auto& entry : fs::recursive_directory_iterator(folder, failed))
    names += entry.path().string() + (entry.is_symlink() ? " -> " + fs::read_symlink(entry.path()).string() : "") + "\n";
  return names;
}

std::string MonitorDriver() {
  std::string driver;
  spooler::store::Key key;
  if (key.Open(HKEY_LOCAL_MACHINE, kMonitorKey) == ERROR_SUCCESS) spooler::store::ReadString(key.get(), "Driver", &driver);
  return driver;
}

class MachineRootTrust : public Tool {
 protected:
  std::string Mark() const { return m_dir.path() + "/loaded"; }
  std::vector<std::string> Marking() const { return {"VEK_FAKE_MONITOR_MARK=" + Mark()}; }
};

// Each way another user could have shaped the root, the database or the spool
// folder: every command refuses it naming the path and what is wrong, loads no
// library the registry names and writes nothing, in the root or through it.
// The sound roots, readable by others or with the spool folder still to make,
// load the monitor and print.
TEST_F(MachineRootTrust, ARootAnotherUserCouldShapeIsRefusedBeforeAnythingIsLoadedOrWritten) {
  SetUpPrinter();
  const std::string root = m_rootPath, database = root + "/registry.db", spool = root + "/spool";
  const std::string elsewhere = m_dir.path() + "/elsewhere";
  fs::create_directory(elsewhere);
  const std::string page = MakeFile("page", "a page");
  auto chmodOf = [](const std::string& path, mode_t mode) { return [=] { chmod(path.c_str(), mode); }; };
  auto chownOf = [](const std::string& path, uid_t user) { return [=] { ASSERT_EQ(0, chown(path.c_str(), user, 0)); }; };
  auto spoolLinked = [&] {
    fs::rename(spool, root + "/spool.kept");
    fs::create_directory_symlink(elsewhere, spool);
  };
  auto spoolKept = [&] {
    fs::remove(spool);
    fs::rename(root + "/spool.kept", spool);
  };
  struct Case {
    const char* what;
    std::string path;
    std::function<void()> spoil, mend;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"root writable by its group", root, chmodOf(root, 0775), chmodOf(root, 0700), "is writable by its group (mode 0775)"},
      {"root writable by others", root, chmodOf(root, 01757), chmodOf(root, 0700), "is writable by others (mode 1757)"},
      {"root of another user", root, chownOf(root, kOtherUser), chownOf(root, 0), "belongs to user 65534"},
      {"database writable by its group", database, chmodOf(database, 0660), chmodOf(database, 0600), "is writable by its group"},
      {"database writable by others", database, chmodOf(database, 0606), chmodOf(database, 0600), "is writable by others"},
      {"database of another user", database, chownOf(database, kOtherUser), chownOf(database, 0), "belongs to user 65534"},
      {"spool writable by its group", spool, chmodOf(spool, 0770), chmodOf(spool, 0700), "is writable by its group"},
      {"spool writable by others", spool, chmodOf(spool, 0703), chmodOf(spool, 0700), "is writable by others"},
      {"spool of another user", spool, chownOf(spool, kOtherUser), chownOf(spool, 0), "belongs to user 65534"},
      {"spool a link out of the root", spool, spoolLinked, spoolKept, "is a link (to " + elsewhere + "), not a folder"},
  };
  const std::vector<std::vector<std::string>> commands = {
      {"ports"}, {"printers"}, {"print", "Net", page}, {"jobs"}, {"init", "--monitor", FAKE_MONITOR_PATH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = DatabaseContent(root) + ReadFile(database + "-wal");
    c.spoil();
    const std::string listing = Listing(root);
    for (const auto& command : commands) {
      SCOPED_TRACE(command.front());
      Result result = Run(command, Marking());
      EXPECT_EQ(kFailed, result.code) << result.out << result.err;
      EXPECT_NE(std::string::npos, result.err.find(c.path + " " + c.says)) << result.err;
      EXPECT_FALSE(fs::exists(Mark())) << "the monitor was loaded";
      EXPECT_EQ(listing, Listing(root)) << "something was written";
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
    c.mend();
    EXPECT_EQ(before, DatabaseContent(root) + ReadFile(database + "-wal"));
  }

  struct Sound {
    const char* what;
    std::function<void()> shape;
  };
  const std::vector<Sound> sound = {
      {"as set up", [] {}},
      {"readable by others", [&] {
         chmod(root.c_str(), 0755);
         chmod(database.c_str(), 0644);
         chmod(spool.c_str(), 0755);
       }},
      {"without a spool folder yet", [&] { fs::remove_all(spool); }},
  };
  for (const Sound& s : sound) {
    SCOPED_TRACE(s.what);
    s.shape();
    Result ports = Run({"ports"}, Marking());
    EXPECT_EQ(0, ports.code) << ports.err;
    EXPECT_NE(std::string::npos, ports.out.find("VEK12AB0C-1")) << ports.out;
    EXPECT_EQ("loaded\n", ReadFile(Mark()));
    fs::remove(Mark());
    Result print = Run({"print", "Net", page});
    EXPECT_EQ(0, print.code) << print.out << print.err;
  }
  EXPECT_EQ(0700, ModeOf(spool)) << "made anew for its owner alone";
}

// A program that opened the store before the root went bad (the setup wizard
// keeps it open) loads no monitor from it and spools nothing into it; once the
// root is sound again, it prints.
class RunningProgram : public SpoolerTest {};

TEST_F(RunningProgram, LoadsAndSpoolsNothingFromARootThatWentBad) {
  SeedPort("FAKE1:");
  AddPrinter("Fake", "FAKE1:");
  spooler::Shutdown();  // the monitor is loaded anew from the root as it will be
  const std::string root = m_root.path(), spool = root + "/spool";
  TempDir elsewhere;
  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"spool a link out of the root",
       [&] {
         fs::rename(spool, root + "/spool.kept");
         fs::create_directory_symlink(elsewhere.path(), spool);
       },
       [&] {
         fs::remove(spool);
         fs::rename(root + "/spool.kept", spool);
       },
       spool + " is a link"},
      {"root writable by others", [&] { chmod(root.c_str(), 0777); }, [&] { chmod(root.c_str(), 0700); },
       root + " is writable by its group and others"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int inits = fake->inits;
    c.spoil();
    for (const spooler::MonitorPtr& monitor : spooler::LoadMonitors())
      EXPECT_NE(spooler::kVekMonitorName, monitor->name);
    EXPECT_NE(std::string::npos, spooler::LoadError(spooler::kVekMonitorName).find(c.says))
        << spooler::LoadError(spooler::kVekMonitorName);
    HANDLE printer = Open("Fake");
    std::u16string name = u"doc";
    DOC_INFO_1W info{name.data(), nullptr, nullptr};
    EXPECT_EQ(0u, StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)));
    ClosePrinter(printer);
    EXPECT_EQ(inits, fake->inits) << "the monitor was initialised";
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    c.mend();
    spooler::Shutdown();
    EXPECT_EQ(spooler::JobState::Printed, WaitEnd(Print("Fake", "page")).state);
    spooler::Shutdown();
  }
}

// Whatever the umask, every folder and file a set-up makes, the root and a
// missing folder above it included, is writable by its owner alone; the
// database, its log and the spool folder are its owner's alone altogether.
TEST_F(MachineRootTrust, ASetUpUnderAnyUmaskIsWritableByItsOwnerAlone) {
  for (mode_t mask : {0000, 0002}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    const std::string above = m_dir.path() + "/umask-" + std::to_string(mask);
    m_rootPath = above + "/machine";
    const mode_t kept = umask(mask);
    Result init = Run({"init", "--monitor", FAKE_MONITOR_PATH});
    Result printer = Run({"add-printer", "Local", "LPT1:"});
    Result print = Run({"print", "Local", MakeFile("page", "a page")});
    umask(kept);
    ASSERT_EQ(0, init.code) << init.err;
    ASSERT_EQ(0, printer.code) << printer.err;
    ASSERT_EQ(0, print.code) << print.err;
    ASSERT_TRUE(fs::is_symlink(m_rootPath + "/drives/c/WINDOWS/system32/RunDLL32.exe")) << Listing(m_rootPath);
    std::vector<std::string> made = {above, m_rootPath};
    for (const auto& entry : fs::recursive_directory_iterator(m_rootPath))
      if (!entry.is_symlink()) made.push_back(entry.path().string());
    for (const std::string& path : made) EXPECT_EQ(0, ModeOf(path) & 022) << path << " mode " << std::oct << ModeOf(path);
    for (const char* mine : {"/registry.db", "/registry.db-wal", "/registry.db-shm", "/spool", "/spool/ports", "/spool/local"})
      if (fs::exists(m_rootPath + mine)) {
        EXPECT_EQ(0, ModeOf(m_rootPath + mine) & 077) << mine;
      }
  }
}

// A file that is no port monitor is refused as the monitor's library, and
// nothing is changed: not the registered library, nor a root not made yet. A
// library still to be built is taken, with a warning.
TEST_F(MachineRootTrust, InitTakesOnlyALoadablePortMonitor) {
  ASSERT_EQ(0, Run({"init", "--monitor", FAKE_MONITOR_PATH}).code);
  const std::string empty = MakeFile("empty.so", "");
  const std::string folder = m_dir.path() + "/folder.so";
  fs::create_directory(folder);
  struct Case {
    std::string library;
    std::string says;
  };
  const std::vector<Case> cases = {{"/etc/passwd", "invalid ELF header"},
                                   {empty, "file too short"},
                                   {folder, ""},
                                   {PLATFORM_LIBRARY_PATH, "exports no InitializePrintMonitor"}};
  const std::string set = m_rootPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    for (const std::string& root : {set, m_dir.path() + "/not-made"}) {
      m_rootPath = root;
      Result init = Run({"init", "--monitor", c.library});
      EXPECT_EQ(kNoMonitor, init.code) << init.out << init.err;
      EXPECT_NE(std::string::npos, init.err.find(c.library + " is no port monitor the spooler can load")) << init.err;
      EXPECT_NE(std::string::npos, init.err.find(c.says)) << init.err;
      EXPECT_NE(std::string::npos, init.err.find("nothing was changed")) << init.err;
    }
    EXPECT_EQ(FAKE_MONITOR_PATH, MonitorDriver());
    EXPECT_FALSE(fs::exists(m_dir.path() + "/not-made"));
  }
  m_rootPath = set;
  Result later = Run({"init", "--monitor", m_dir.path() + "/built-later/libDriver.so"});
  EXPECT_EQ(0, later.code) << later.err;
  EXPECT_NE(std::string::npos, later.err.find("does not exist yet")) << later.err;
}

// Set-ups run at once on a set-up root all succeed, the Add Printer program is
// at its place whenever it is looked at, and the registry is whole afterwards.
TEST_F(MachineRootTrust, SetUpsAtOnceAllSucceedAndTheAddPrinterProgramIsAlwaysThere) {
  SetUpPrinter();
  const std::string place = m_rootPath + "/drives/c/WINDOWS/system32/RunDLL32.exe";
  ASSERT_TRUE(fs::is_symlink(place));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<pid_t> inits;
    for (int i = 0; i < 4; ++i) inits.push_back(Start({"init", "--monitor", FAKE_MONITOR_PATH}));
    // Looked at as often as it can be until every set-up has ended.
    auto ended = [](pid_t pid) {
      siginfo_t info{};
      return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    };
    int looks = 0, missed = 0;
    for (bool running = true; running;) {
      running = !std::all_of(inits.begin(), inits.end(), ended);
      struct stat info {};
      ++looks;
      if (lstat(place.c_str(), &info) != 0) ++missed;
    }
    EXPECT_EQ(0, missed) << "of " << looks << " looks";
    for (pid_t pid : inits) {
      Result init = Wait(pid);
      EXPECT_EQ(0, init.code) << init.err;
    }
  }
  EXPECT_EQ(ERROR_SUCCESS, registry::CheckStore());
  EXPECT_EQ(FAKE_MONITOR_PATH, MonitorDriver());
  Result printers = Run({"printers"});
  EXPECT_EQ(0, printers.code) << printers.err;
  EXPECT_NE(std::string::npos, printers.out.find("* Net")) << printers.out;
  EXPECT_EQ(0, Run({"print", "Net", MakeFile("page", "a page")}).code);
}

// A set-up killed while it built the database leaves its files beside the
// root's database; the next set-up clears them, whether the killed one got to
// place the database or another set-up did.
TEST_F(MachineRootTrust, WhatAKilledSetUpLeftIsClearedByTheNext) {
  auto leaveBuildFiles = [&](const std::string& root) {
    // As a set-up leaves them when it is killed inside its build.
    for (const char* name : {"registry.db.new-Qx81bZ", "registry.db.new-Qx81bZ-journal", "registry.db.new-7hTm2a",
                             "registry.db.new-7hTm2a-wal", "registry.db.new-7hTm2a-shm"})
      std::ofstream(root + "/" + name) << std::string(4096, 'S');
  };
  auto leftovers = [](const std::string& root) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().filename().string().rfind("registry.db.new-", 0) == 0) names += entry.path().filename().string() + " ";
    return names;
  };
  const std::string killedFirst = m_dir.path() + "/killed-first";
  fs::create_directory(killedFirst, m_dir.path());
  const std::vector<std::string> roots = {m_rootPath, killedFirst};
  ASSERT_EQ(0, Run({"init", "--monitor", FAKE_MONITOR_PATH}).code);  // the first root is set up; the other never was
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    m_rootPath = root;
    leaveBuildFiles(root);
    Result init = Run({"init", "--monitor", FAKE_MONITOR_PATH});
    EXPECT_EQ(0, init.code) << init.err;
    EXPECT_EQ("", leftovers(root));
    Result printers = Run({"printers"});
    EXPECT_EQ(0, printers.code) << printers.err;
  }
}

// The log holds none of the machine once the programs that changed it ended:
// the database file alone, copied away without it, has the printer and its job.
TEST_F(MachineRootTrust, TheLogIsFoldedIntoTheDatabaseWhenAProgramThatChangedItEnds) {
  SetUpPrinter();
  auto logSize = [&] {
    std::error_code absent;
    const std::uintmax_t size = fs::file_size(m_rootPath + "/registry.db-wal", absent);
    return absent ? 0 : size;
  };
  const std::vector<std::vector<std::string>> changes = {{"init", "--monitor", FAKE_MONITOR_PATH},
                                                         {"add-printer", "Second", "LPT1:"},
                                                         {"print", "Second", MakeFile("more", "more")}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.front());
    Result result = Run(change);
    ASSERT_EQ(0, result.code) << result.err;
    EXPECT_EQ(0u, logSize());
  }
  const std::string copy = m_dir.path() + "/copy";
  fs::create_directory(copy, m_dir.path());
  fs::copy_file(m_rootPath + "/registry.db", copy + "/registry.db");
  m_rootPath = copy;
  Result printers = Run({"printers"});
  EXPECT_NE(std::string::npos, printers.out.find("Net")) << printers.out << printers.err;
  EXPECT_NE(std::string::npos, printers.out.find("Second")) << printers.out;
  Result jobs = Run({"jobs"});
  EXPECT_NE(std::string::npos, jobs.out.find("more")) << jobs.out << jobs.err;
}

}  // namespace
}  // namespace vek::test
