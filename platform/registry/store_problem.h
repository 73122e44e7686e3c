// Why a machine root's registry database cannot be used, kept as what was found
// (the kind of problem, the file, the system's or the database library's own
// finding) so that each program tells it in its user's language.
#pragma once

#include <string>

#include "kernel/machine_root_trust.h"
#include "kernel/types.h"
#include "kernel/version.h"

namespace vek::registry {

struct StoreProblem {
  enum class Kind {
    CannotCreate,
    CannotOpen,
    Folder,
    NotAFile,
    Empty,
    NotADatabase,
    Damaged,
    CannotRead,
    ReadOnly,
    CannotReadOrWrite,
    Untrusted,  // the root is another user's to change: `trust` says how
  };
  Kind kind = Kind::CannotReadOrWrite;
  std::string path;
  int systemError = 0;  // errno, when the system refused
  std::string finding;  // else the database library's words, when it said any
  RootTrustProblem trust;  // Untrusted: what the root's check found
};

// The problem a store error stands for when nothing more was found.
StoreProblem ProblemOfError(LONG error, const std::string& path);
// The problem as a sentence naming the file, to stand inside a message ("/root/
// registry.db is damaged (...)"), in English or Japanese (LANG_JAPANESE).
std::string StoreProblemText(const StoreProblem& problem, WORD primaryLanguage = LANG_ENGLISH);

}  // namespace vek::registry
