#!/usr/bin/env bash
# Times `scan_ai_history` and `estimate_ai_cache_size` against one `find`
# walk of the same folder trees, at 30k and 480k files.
#
#   bench/ai_folder_walk.sh [BUILD_DIR] [PAIRS] [SIZES]
#
# The floor does the same work in the cheapest known way: `find` lists every
# folder and reads every entry's size and time (-printf '%s %T@'), which is
# what the program's walk needs. Each tree is built once per size:
#   - a home with a ".claude" folder (sessions under "projects", the rest in
#     other folders), walked by `scan_ai_history`;
#   - a home with the same files under Library/Caches/Claude, walked by
#     `estimate_ai_cache_size`.
# Each measure runs as interleaved pairs (program, floor, program, floor ...)
# on a warm page cache, PAIRS times (default 7); the medians of both sides
# and the median of the per-pair ratios are printed. The time of the program
# includes starting corvane-invoke.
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

now_ns() { date +%s%N; }

# time_once CMD...: the wall time of one run in milliseconds (3 decimals).
time_once() {
  local t0 t1
  t0=$(now_ns)
  "$@" >/dev/null
  t1=$(now_ns)
  echo $(( (t1 - t0) / 1000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2] + a[NR/2+1]) / 2}'; }

# measure LABEL FLOOR_DIR CMD...: interleaved pairs of CMD and the floor.
measure() {
  local label=$1 floor_dir=$2
  shift 2
  "$@" >/dev/null
  find "$floor_dir" -printf '%s %T@\n' >/dev/null
  local prog=() floor=() ratios=() a b
  for ((i = 0; i < pairs; i++)); do
    a=$(time_once "$@")
    b=$(time_once find "$floor_dir" -printf '%s %T@\n')
    prog+=("$a")
    floor+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f", a / b}')")
  done
  local pm fm rm
  pm=$(printf '%s\n' "${prog[@]}" | median)
  fm=$(printf '%s\n' "${floor[@]}" | median)
  rm=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-34s program %9.1f ms   find %9.1f ms   ratio %.3f  (median of %d pairs)\n' \
    "$label" "$(awk -v x="$pm" 'BEGIN {print x / 1000}')" "$(awk -v x="$fm" 'BEGIN {print x / 1000}')" "$rm" "$pairs"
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
