#!/usr/bin/env bash
# Times `scan_ai_history` and `estimate_ai_cache_size` against one `find`
# walk of the same folder trees, at 30k and 480k files.
#
#   bench/ai_folder_walk.sh [BUILD_DIR] [PAIRS] [SIZES]
#
# The floor does the same work in the cheapest known way: one `find` walk
# that lists every folder and reads every entry's metadata (size and time),
# which is what the program's walk needs, testing each entry's time against
# a date in the future so that it prints nothing (cheaper than formatting
# -printf '%s %T@', which costs find about a third more CPU). Each tree is built once per size:
#   - a home with a ".claude" folder (sessions under "projects", the rest in
#     other folders), walked by `scan_ai_history`;
#   - a home with the same files under Library/Caches/Claude, walked by
#     `estimate_ai_cache_size`.
# Each measure runs as interleaved pairs (program, floor, program, floor ...)
# on a warm page cache, PAIRS times (default 7); the medians of both sides
# and the median of the per-pair ratios are printed, for the wall time and
# for the CPU time (user + system, steadier on a busy machine). The time of
# the program includes starting corvane-invoke.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
pairs=${2:-7}
sizes=${3:-"30000 480000"}
invoke=$build/corvane-invoke
[ -x "$invoke" ] || { echo "no corvane-invoke in $build" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed to build the trees" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/cv_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT

# make_tree DIR FILES: FILES files of 0 to 4 KiB in folders of 30 files, two
# folder levels, a third of them ".jsonl".
make_tree() {
  python3 - "$1" "$2" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
per_dir, per_top = 30, 40
made = 0
i = 0
while made < n:
    top = os.path.join(root, "projects" if i % 2 == 0 else "other%d" % (i % 7), "p%d" % (i // per_top))
    d = os.path.join(top, "s%d" % (i % per_top))
    os.makedirs(d, exist_ok=True)
    for k in range(min(per_dir, n - made)):
        name = "f%d.jsonl" % k if k % 3 == 0 else "f%d.bin" % k
        fd = os.open(os.path.join(d, name), os.O_WRONLY | os.O_CREAT, 0o644)
        os.ftruncate(fd, (made * 131) % 4096)
        os.close(fd)
        made += 1
    i += 1
PY
}

floor() { find "$1" -newermt @4102444800; }

# time_once CMD...: "wall cpu" of one run, in microseconds.
time_once() {
  local TIMEFORMAT='%3R %3U %3S' t
  t=$({ time "$@" >/dev/null; } 2>&1)
  awk -v t="$t" 'BEGIN {split(t, a, " "); printf "%d %d\n", a[1] * 1e6, (a[2] + a[3]) * 1e6}'
}

median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2] + a[NR/2+1]) / 2}'; }

# measure LABEL FLOOR_DIR CMD...: interleaved pairs of CMD and the floor.
measure() {
  local label=$1 floor_dir=$2
  shift 2
  "$@" >/dev/null
  floor "$floor_dir" >/dev/null
  local pw=() pc=() fw=() fc=() rw=() rc=() a b
  for ((i = 0; i < pairs; i++)); do
    a=($(time_once "$@"))
    b=($(time_once floor "$floor_dir"))
    pw+=("${a[0]}") pc+=("${a[1]}") fw+=("${b[0]}") fc+=("${b[1]}")
    rw+=("$(awk -v a="${a[0]}" -v b="${b[0]}" 'BEGIN {printf "%.4f", a / b}')")
    rc+=("$(awk -v a="${a[1]}" -v b="${b[1]}" 'BEGIN {printf "%.4f", (b > 0 ? a / b : 0)}')")
  done
  local ms='{printf "%.1f", $1 / 1000}'
  printf '%-24s wall: program %8s ms  find %8s ms  ratio %.3f | cpu: program %8s ms  find %8s ms  ratio %.3f  (%d pairs)\n' \
    "$label" \
    "$(printf '%s\n' "${pw[@]}" | median | awk "$ms")" "$(printf '%s\n' "${fw[@]}" | median | awk "$ms")" \
    "$(printf '%s\n' "${rw[@]}" | median)" \
    "$(printf '%s\n' "${pc[@]}" | median | awk "$ms")" "$(printf '%s\n' "${fc[@]}" | median | awk "$ms")" \
    "$(printf '%s\n' "${rc[@]}" | median)" "$pairs"
}

for n in $sizes; do
  scan_home=$work/scan_$n/home
  cache_home=$work/cache_$n/home
  make_tree "$scan_home/.claude" "$n"
  make_tree "$cache_home/Library/Caches/Claude" "$n"
  echo "== $n files (folders: $(find "$scan_home/.claude" -type d | wc -l))"
  (
    unset APPDATA LOCALAPPDATA
    export HOME=$scan_home
    measure "scan_ai_history" "$scan_home/.claude" "$invoke" scan_ai_history
    export HOME=$cache_home
    measure "estimate_ai_cache_size" "$cache_home/Library/Caches/Claude" "$invoke" estimate_ai_cache_size
  )
  rm -rf "$work/scan_$n" "$work/cache_$n"
done
