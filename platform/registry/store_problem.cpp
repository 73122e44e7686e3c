#include "registry/store_problem.h"

#include <cerrno>
#include <cstring>

#include "kernel/error_text.h"
#include "kernel/errors.h"

namespace vek::registry {
namespace {

using Kind = StoreProblem::Kind;

struct Sentence {
  const char* english;
  const char* japanese;
};

// Each with the file before it; a finding follows as the last column says.
struct KindText {
  Kind kind;
  Sentence sentence;
  bool findingInBrackets;  // else after a colon
};

constexpr KindText kTexts[] = {
    {Kind::CannotCreate, {"", " を作成できません"}, false},
    {Kind::CannotOpen, {" cannot be opened", " を開けません"}, false},
    {Kind::Folder, {" is a folder, not a registry database", " はフォルダであり、レジストリのデータベースではありません"}, false},
    {Kind::NotAFile, {" is not a file", " はファイルではありません"}, false},
    {Kind::Empty, {" is empty: it holds no registry database", " は空で、レジストリのデータベースが入っていません"}, false},
    {Kind::NotADatabase,
     {" is not a registry database (damaged, or another program's file)",
      " はレジストリのデータベースではありません（壊れているか、別のプログラムのファイルです）"},
     false},
    {Kind::Damaged, {" is damaged", " は壊れています"}, true},
    {Kind::CannotRead, {" cannot be read", " を読み込めません"}, false},
    {Kind::ReadOnly, {" cannot be written: it is read-only", " は読み取り専用のため、書き込めません"}, false},
    {Kind::CannotReadOrWrite, {" cannot be read or written", " を読み書きできません"}, false},
};

// The system's refusals that the platform has words for in every language.
DWORD CodeOfErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return ERROR_IO_DEVICE;
    case ELOOP:
    case ENAMETOOLONG: return ERROR_BAD_PATHNAME;
    default: return ERROR_SUCCESS;
  }
}

// What the system or the library found, in the language where the platform has
// words for it; the library's own findings stay as it gave them.
std::string Finding(const StoreProblem& problem, WORD language) {
  if (problem.systemError == 0) return problem.finding;
  if (DWORD code = CodeOfErrno(problem.systemError); code != ERROR_SUCCESS && language == LANG_JAPANESE)
    return ErrorWords(code, language);
  return std::strerror(problem.systemError);
}

}  // namespace

StoreProblem ProblemOfError(LONG error, const std::string& path) {
  StoreProblem problem;
  problem.path = path;
  switch (error) {
    case ERROR_BADDB: problem.kind = Kind::NotADatabase; break;
    case ERROR_REGISTRY_CORRUPT: problem.kind = Kind::Damaged; break;
    case ERROR_CANTOPEN: problem.kind = Kind::CannotOpen; break;
    case ERROR_CANTREAD: problem.kind = Kind::CannotRead; break;
    case ERROR_CANTWRITE: problem.kind = Kind::ReadOnly; break;
    default: problem.kind = Kind::CannotReadOrWrite; break;
  }
  return problem;
}

std::string StoreProblemText(const StoreProblem& problem, WORD primaryLanguage) {
  if (problem.kind == Kind::Untrusted) return RootTrustText(problem.trust, primaryLanguage);
  const bool japanese = primaryLanguage == LANG_JAPANESE;
  const KindText* text = &kTexts[0];
  for (const KindText& entry : kTexts)
    if (entry.kind == problem.kind) text = &entry;
  const std::string finding = Finding(problem, primaryLanguage);
  if (japanese) {
    std::string sentence = problem.path + text->sentence.japanese;
    if (finding.empty()) return sentence;
    return sentence + (text->findingInBrackets ? "（詳細: " + finding + "）" : ": " + finding);
  }
  std::string sentence = problem.kind == Kind::CannotCreate ? "cannot create " + problem.path
                                                             : problem.path + text->sentence.english;
  if (finding.empty()) return sentence;
  return sentence + (text->findingInBrackets ? " (" + finding + ")" : ": " + finding);
}

}  // namespace vek::registry
