// vek-spool run as scripts run it, each run a process of its own with VEK_ROOT
// set, its output kept for the test.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "spooler_test_support.h"

extern char** environ;

namespace vek::test {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class Tool : public ::testing::Test {
 protected:
  // Starts vek-spool with VEK_ROOT and the extra environment, through the command
  // `around` when given (which runs "$0" "$@"); its output goes to files.
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extra = {},
              const std::vector<std::string>& around = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "VEK_ROOT=", 9) != 0 && std::strncmp(*e, "VEK_SPOOL_", 10) != 0) env.push_back(*e);
    env.push_back("VEK_ROOT=" + m_rootPath);
    for (const std::string& e : extra) env.push_back(e);
    std::vector<std::string> argv = around;
    argv.push_back(VEK_SPOOL_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ++m_runs;
    std::string out = m_dir.path() + "/out" + std::to_string(m_runs);
    std::string err = m_dir.path() + "/err" + std::to_string(m_runs);
    pid_t pid = fork();
    if (pid == 0) {
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    m_outputs[pid] = {out, err};
    return pid;
  }

  Result Wait(pid_t pid) {
    Result result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    result.out = ReadFile(m_outputs[pid].first);
    result.err = ReadFile(m_outputs[pid].second);
    return result;
  }

  Result Run(const std::vector<std::string>& args, const std::vector<std::string>& extra = {},
             const std::vector<std::string>& around = {}) {
    return Wait(Start(args, extra, around));
  }

  // vek-spool in namespaces of its own (unshare's options), after the shell's
  // script `first`; empty, with why in *reason, where this machine allows neither.
  std::vector<std::string> Unshared(const std::vector<std::string>& options, const std::string& first,
                                    std::string* reason) {
    std::vector<std::string> command;
    for (const char* place : {"/usr/bin/unshare", "/bin/unshare"})
      if (command.empty() && access(place, X_OK) == 0) command.push_back(place);
    if (command.empty()) {
      *reason = "no unshare command";
      return {};
    }
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"/bin/sh", "-c", first + " && \"$0\" \"$@\"; exit $?"});
    Result probe = Run({"--help"}, {}, command);
    if (probe.code != 0) {
      *reason = "not permitted here: " + probe.err;
      return {};
    }
    return command;
  }

  std::string MakeFile(const std::string& name, const std::string& data) {
    std::string path = m_dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }

  // A set-up root with the fake monitor, a network port and a printer on it.
  void SetUpPrinter() {
    ASSERT_EQ(0, Run({"init", "--monitor", FAKE_MONITOR_PATH}).code);
    Result port = Run({"add-port", "10.0.0.5", "--mac", "02:4E:57:12:AB:0C"});
    ASSERT_EQ(0, port.code) << port.err;
    ASSERT_EQ(0, Run({"add-printer", "Net", "VEK12AB0C-1"}).code);
  }

  void SetMonitorValue(const char* name, DWORD value) {
    spooler::store::Key key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_LOCAL_MACHINE, kMonitorKey));
    spooler::store::WriteDword(key.get(), name, value);
  }

  TempRoot m_root;
  TempDir m_dir;
  std::string m_rootPath = m_root.path();
  int m_runs = 0;
  std::map<pid_t, std::pair<std::string, std::string>> m_outputs;
};

}  // namespace vek::test
