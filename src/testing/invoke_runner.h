// Runs the built corvane-invoke binary (tests only): its exit code, standard
// output and standard error. `args` is a shell-quoted argument text.
#pragma once

#include <string>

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

// The path of the built corvane-invoke.
std::string invoke_path();

// Single-quotes `s` for a shell command line.
std::string shell_quote(const std::string& s);

// Reads a whole file; empty when it cannot be read.
std::string slurp(const std::string& path);

}  // namespace corvane::testing
