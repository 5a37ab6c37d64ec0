/*
 * Runs the built corvane-invoke binary for tests and hands back its exit code, standard output and
 * standard error. run_invoke, run_invoke_after and run_invoke_on_small_tmpfs build one shell
 * command line with redirections into files of a TempTree, run it through std::system, and read
 * the files back with slurp. spawn_invoke instead forks and execs the binary directly and leaves
 * the waiting to the caller. Each TempTree lives only for its call, so the output is read before
 * the function returns and the tree is removed.
 */
#include "testing/invoke_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testing/temp_tree.h"

#ifndef CORVANE_INVOKE_PATH
#error "CORVANE_INVOKE_PATH must name the built corvane-invoke"
#endif

namespace corvane::testing {

std::string slurp(const std::string& p) {
  std::string s;
  if (FILE* f = fopen(p.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
  }
  return s;
}

// Wraps s in single quotes and turns each embedded quote into '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string invoke_path() { return CORVANE_INVOKE_PATH; }

InvokeRun run_invoke_after(const std::string& setup, const std::string& args) {
  TempTree t;
  std::string out = t.path("out"), err = t.path("err");
  std::string cmd = std::string(CORVANE_INVOKE_PATH) + " " + args + " >" + out + " 2>" + err + " </dev/null";
  // With a setup, both commands run in one sh -c so the limits it sets carry over, and exec
  // replaces that shell with the program.
  if (!setup.empty()) cmd = "sh -c " + shell_quote(setup + " && exec " + cmd);
  int status = std::system(cmd.c_str());
  // A run ended by a signal has no exit code and reports -1.
  return InvokeRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// Forks a child that exits at once and reaps it, so the returned id names no running process
// unless the system reuses it.
pid_t dead_process_id() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

pid_t spawn_invoke(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  // argv points into the strings of args, so args must stay alive until execv; the child keeps its
  // copy after fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(CORVANE_INVOKE_PATH));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // The parent returns here with the child's id, or -1 when fork fails; only the child goes on.
  if (pid != 0) return pid;
  const int in_fd = open("/dev/null", O_RDONLY);
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Exit code 127 means a redirect target could not be opened, the same code the child gives when
  // execv fails.
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(127);
  // A shell without job control starts background jobs with SIGINT ignored,
  // and the program keeps an ignored signal ignored: start it as a terminal
  // would.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  execv(argv[0], argv.data());
  _exit(127);
}

std::optional<InvokeRun> run_invoke_on_small_tmpfs(const std::string& args, const std::string& temp,
                                                   size_t size_kib, std::string& listing) {
  TempTree t;
  const std::string out = t.path("out"), err = t.path("err"), list = t.path("listing");
  // 97: the tmpfs could not be mounted; unshare itself fails with 1 before
  // the script runs, so the script marks that it ran.
  const std::string script = "touch " + shell_quote(t.path("ran")) + " && mount -t tmpfs -o size=" +
                             std::to_string(size_kib) + "k,mode=1777 tmpfs " + shell_quote(temp) +
                             " || exit 97; TMPDIR=" + shell_quote(temp) + " " + CORVANE_INVOKE_PATH + " " + args +
                             " >" + shell_quote(out) + " 2>" + shell_quote(err) + " </dev/null; rc=$?; ls -A " +
                             shell_quote(temp) + " >" + shell_quote(list) + "; exit $rc";
  // unshare -m gives the script its own mount namespace, so the tmpfs disappears when it ends; the
  // stderr of unshare is dropped.
  const std::string cmd = "unshare -m sh -c " + shell_quote(script) + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // No marker means the script never ran because unshare failed; the caller gets nullopt and
  // skips.
  if (access(t.path("ran").c_str(), F_OK) != 0) return std::nullopt;
  if (code == 97) return std::nullopt;
  listing = slurp(list);
  return InvokeRun{code, slurp(out), slurp(err)};
}

InvokeRun run_invoke(const std::string& args) { return run_invoke_after("", args); }

}  // namespace corvane::testing
