#include "testing/invoke_runner.h"

#include <sys/wait.h>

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
  if (!setup.empty()) cmd = "sh -c " + shell_quote(setup + " && exec " + cmd);
  int status = std::system(cmd.c_str());
  return InvokeRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

InvokeRun run_invoke(const std::string& args) { return run_invoke_after("", args); }

}  // namespace corvane::testing
