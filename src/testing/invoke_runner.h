// Runs the built corvane-invoke binary (tests only): its exit code, standard
// output and standard error. `args` is a shell-quoted argument text.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

struct InvokeRun {
  int exit_code;
  std::string out, err;
};

// Runs `corvane-invoke <args>` with the test process's environment.
InvokeRun run_invoke(const std::string& args);

// The same after the shell commands `setup` (for example "ulimit -n 64"),
// in one shell whose limits the program inherits.
InvokeRun run_invoke_after(const std::string& setup, const std::string& args);

// Starts `corvane-invoke <args>` as a child process (standard input from
// /dev/null, standard output and error to the two files) and returns its
// process id; the caller waits for it.
pid_t spawn_invoke(const std::vector<std::string>& args, const std::string& out, const std::string& err);

// Runs `corvane-invoke <args>` in a private mount namespace with a tmpfs of
// `size_kib` KiB mounted on `temp` and TMPDIR pointing at it; `listing`
// receives the names left in that tmpfs afterwards, one per line. None when
// this machine does not allow private mounts (not root, no namespaces): the
// caller skips with a message.
std::optional<InvokeRun> run_invoke_on_small_tmpfs(const std::string& args, const std::string& temp,
                                                   size_t size_kib, std::string& listing);

// The id of a child process that has just ended and been reaped: a process
// id that names no running process.
pid_t dead_process_id();

// The path of the built corvane-invoke.
std::string invoke_path();

// Single-quotes `s` for a shell command line.
std::string shell_quote(const std::string& s);

// Reads a whole file; empty when it cannot be read.
std::string slurp(const std::string& path);

}  // namespace corvane::testing
