#include "registry/database_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kernel/errors.h"
#include "kernel/machine_root_trust.h"
#include "registry/schema.h"

namespace vek::registry {

namespace {

using Kind = StoreProblem::Kind;

StoreProblem Problem(Kind kind, const std::string& path, int systemError = 0, std::string finding = {}) {
  StoreProblem problem;
  problem.kind = kind;
  problem.path = path;
  problem.systemError = systemError;
  problem.finding = std::move(finding);
  return problem;
}

// Holds the root folder's lock while a new database is built: two processes
// never both put one in place, and neither builds over one the other placed.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : m_folder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_folder >= 0)
      while (flock(m_folder, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (m_folder >= 0) close(m_folder);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return m_folder >= 0; }

 private:
  int m_folder;
};

// The name a new database is built under before it is linked in; SQLite's
// journal and log files of the build take it with an ending.
std::string BuildingPrefix(const std::string& path) { return path + ".new-"; }

// Removes what builds killed midway left in the root folder. Builds run only
// under the folder's lock, which the caller holds: none is going on.
void RemoveUnfinishedBuilds(const std::string& root, const std::string& path) {
  const std::string prefix = std::filesystem::path(BuildingPrefix(path)).filename().string();
  DIR* folder = opendir(root.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder))
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) unlinkat(dirfd(folder), entry->d_name, 0);
  closedir(folder);
}

// Builds a new database in a file of its own, owner-only, and links it in at
// the database's name. A name taken meanwhile is left to whoever took it.
LONG CreateDatabaseFile(const std::string& root, const std::string& path, StoreProblem* problem) {
  FolderLock lock(root);
  if (!lock.held()) return ERROR_PATH_NOT_FOUND;
  RemoveUnfinishedBuilds(root, path);
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 || errno != ENOENT) return ERROR_SUCCESS;
  // Log files without their database belong to none: a new one must not take them up.
  unlink((path + "-wal").c_str());
  unlink((path + "-shm").c_str());

  std::string building = BuildingPrefix(path) + "XXXXXX";
  int file = mkostemp(building.data(), O_CLOEXEC);  // 0600: SQLite gives its log files the same
  if (file < 0) {
    *problem = Problem(Kind::CannotCreate, path, errno);
    return ERROR_CANTWRITE;
  }
  close(file);
  LONG error = ERROR_SUCCESS;
  {
    Database database;
    error = database.Open(building, OpenMode::ReadWrite);
    if (error == ERROR_SUCCESS) error = CreateSchema(database);
    if (error == ERROR_SUCCESS) error = database.UseLog();
    if (error != ERROR_SUCCESS) *problem = Problem(Kind::CannotCreate, path, 0, database.LastErrorText());
  }  // the close copies the log into the file and removes it
  if (error == ERROR_SUCCESS && link(building.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    *problem = Problem(Kind::CannotCreate, path, errno);
    error = ERROR_CANTWRITE;
  }
  unlink(building.c_str());
  return error;
}

// The first line of SQLite's own check of every page, "ok" when sound.
LONG CheckPages(Database& database, std::string* finding) {
  Statement check(database, "PRAGMA quick_check(1)");
  std::string first = check.Next() ? check.Text(0) : "";
  if (check.error() != ERROR_SUCCESS) {
    *finding = database.LastErrorText();
    return check.error();
  }
  if (first == "ok") return ERROR_SUCCESS;
  // The finding without the heading SQLite puts over it, on one line.
  std::string text;
  std::size_t start = 0;
  while (start < first.size()) {
    std::size_t end = std::min(first.find('\n', start), first.size());
    std::string line = first.substr(start, end - start);
    if (!line.empty() && line.rfind("***", 0) != 0) text += (text.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  *finding = text.empty() ? first : text;
  return ERROR_REGISTRY_CORRUPT;
}

// Why a file that opened cannot be used, by what reading it gave.
StoreProblem Reason(LONG error, const std::string& path, const std::string& detail) {
  switch (error) {
    case ERROR_BADDB: return Problem(Kind::NotADatabase, path);
    case ERROR_REGISTRY_CORRUPT: return Problem(Kind::Damaged, path, 0, detail);
    case ERROR_CANTOPEN: return Problem(Kind::CannotOpen, path, 0, detail);
    default: return Problem(Kind::CannotRead, path, 0, detail);
  }
}

}  // namespace

std::string DatabaseFile(const std::string& root) { return root + "/registry.db"; }

void ClearUnfinishedDatabases(const std::string& root) {
  FolderLock lock(root);
  if (lock.held()) RemoveUnfinishedBuilds(root, DatabaseFile(root));
}

LONG OpenDatabaseFile(const std::string& root, std::unique_ptr<Database>* database, StoreProblem* problem) {
  const std::string path = DatabaseFile(root);
  // What another user could have placed or changed is not opened, let alone built on.
  if (CheckMachineRootTrust(root, &problem->trust) != ERROR_SUCCESS) {
    problem->kind = StoreProblem::Kind::Untrusted;
    problem->path = root;
    return ERROR_CANTOPEN;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    if (LONG error = CreateDatabaseFile(root, path, problem)) return error;
  }
  if (stat(path.c_str(), &info) != 0) {
    *problem = Problem(Kind::CannotOpen, path, errno);
    return ERROR_CANTOPEN;
  }
  if (S_ISDIR(info.st_mode)) {
    *problem = Problem(Kind::Folder, path);
    return ERROR_BADDB;
  }
  if (!S_ISREG(info.st_mode)) {
    *problem = Problem(Kind::NotAFile, path);
    return ERROR_BADDB;
  }
  if (info.st_size == 0) {
    *problem = Problem(Kind::Empty, path);
    return ERROR_BADDB;
  }
  // The owner's mark is kept even where the system would let this process write.
  bool writable = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(path.c_str(), W_OK) == 0;
  auto opened = std::make_unique<Database>();
  LONG error = opened->Open(path, writable ? OpenMode::ReadWrite : OpenMode::ReadOnly);
  std::string detail;
  if (error == ERROR_SUCCESS) {
    error = CheckSchema(*opened);
    if (error != ERROR_SUCCESS) detail = opened->LastErrorText();
  }
  if (error == ERROR_SUCCESS) error = CheckPages(*opened, &detail);
  if (error == ERROR_SUCCESS && (error = opened->UseLog()) != ERROR_SUCCESS) detail = opened->LastErrorText();
  if (error != ERROR_SUCCESS) {
    *problem = Reason(error, path, detail);
    return error;
  }
  *database = std::move(opened);
  return ERROR_SUCCESS;
}

}  // namespace vek::registry
