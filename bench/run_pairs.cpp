// Times two commands in interleaved pairs (A B A B ...) and prints the
// medians with their ratio.
//
//   run_pairs [--pairs N] [--min-seconds S] [--label-a T] [--label-b T] -- A ... -- B ...
//
// Runs at least N pairs (default 11) and goes on until S seconds (default 0)
// have passed. Each command runs as a child process with standard output
// thrown away; a command that fails stops the run. Prints one line per pair,
// then the median wall time of each side, the median of the per-pair ratios
// A/B, the medians of user + system CPU time, the largest peak resident set
// sizes and the bytes each side read through read system calls (the
// kernel's rchar count, its children's included), so that a floor can be
// checked to read what the program reads.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Sample {
  double wall = 0, cpu = 0;
  long max_rss_kb = 0;
  long long read_bytes = 0;
};

// This process's rchar: bytes read by read system calls, those of the
// children it has waited for included; -1 where the kernel does not count.
long long read_bytes_so_far() {
  FILE* f = std::fopen("/proc/self/io", "r");
  if (!f) return -1;
  long long v = -1;
  char line[128];
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "rchar: %lld", &v) == 1) break;
  }
  std::fclose(f);
  return v;
}

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool run(const std::vector<char*>& argv, Sample& s) {
  const long long read_before = read_bytes_so_far();
  double t0 = now();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) < 0) return false;
  s.wall = now() - t0;
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  s.cpu = sec(ru.ru_utime) + sec(ru.ru_stime);
  s.max_rss_kb = ru.ru_maxrss;
  const long long read_after = read_bytes_so_far();
  s.read_bytes = read_before < 0 || read_after < 0 ? -1 : read_after - read_before;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage() {
  std::fprintf(stderr,
               "usage: run_pairs [--pairs N] [--min-seconds S] [--label-a T] [--label-b T] -- A ... -- B ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 11;
  double min_seconds = 0;
  std::string label_a = "program", label_b = "floor";
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (i + 1 >= argc) return usage();
    if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--min-seconds") == 0) min_seconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--label-a") == 0) label_a = argv[++i];
    else if (std::strcmp(argv[i], "--label-b") == 0) label_b = argv[++i];
    else return usage();
  }
  std::vector<char*> a, b;
  std::vector<char*>* cur = nullptr;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      cur = cur == nullptr ? &a : &b;
      continue;
    }
    if (!cur) return usage();
    cur->push_back(argv[i]);
  }
  if (a.empty() || b.empty() || pairs < 1) return usage();
  a.push_back(nullptr);
  b.push_back(nullptr);

  std::vector<double> wa, wb, ratio, ca, cb, ra, rb;
  long rss_a = 0, rss_b = 0;
  double start = now();
  for (int n = 0; n < pairs || now() - start < min_seconds; ++n) {
    Sample sa, sb;
    if (!run(a, sa)) {
      std::fprintf(stderr, "%s failed\n", a[0]);
      return 1;
    }
    if (!run(b, sb)) {
      std::fprintf(stderr, "%s failed\n", b[0]);
      return 1;
    }
    wa.push_back(sa.wall);
    wb.push_back(sb.wall);
    ca.push_back(sa.cpu);
    cb.push_back(sb.cpu);
    ra.push_back(static_cast<double>(sa.read_bytes));
    rb.push_back(static_cast<double>(sb.read_bytes));
    ratio.push_back(sa.wall / sb.wall);
    rss_a = std::max(rss_a, sa.max_rss_kb);
    rss_b = std::max(rss_b, sb.max_rss_kb);
    std::printf("pair %2d: %s %8.3f s  %s %8.3f s  ratio %.3f\n", n + 1, label_a.c_str(), sa.wall, label_b.c_str(),
                sb.wall, ratio.back());
    std::fflush(stdout);
  }
  std::printf("%zu pairs over %.1f s\n", wa.size(), now() - start);
  std::printf("median wall: %s %.3f s, %s %.3f s, median ratio %.3f\n", label_a.c_str(), median(wa), label_b.c_str(),
              median(wb), median(ratio));
  std::printf("median cpu:  %s %.3f s, %s %.3f s\n", label_a.c_str(), median(ca), label_b.c_str(), median(cb));
  std::printf("peak RSS:    %s %.1f MiB, %s %.1f MiB\n", label_a.c_str(), static_cast<double>(rss_a) / 1024.0,
              label_b.c_str(), static_cast<double>(rss_b) / 1024.0);
  std::printf("bytes read: %s %.0f, %s %.0f (median rchar)\n", label_a.c_str(), median(ra), label_b.c_str(), median(rb));
  return 0;
}
