#!/usr/bin/env bash
# Prompt extraction through the real command, against `cat` and
# `strings -n 60` over the same files on disk.
#
#   bench/prompt_extraction.sh [BUILD_DIR] [DATA_DIR] [PAIRS] [KINDS...]
#
# DATA_DIR (default $TMPDIR/corvane_benchdata_prompts, else /tmp; keep it outside the repository)
# is built by bench/prompt_fixtures.py when it does not exist yet: one home
# folder per source kind (indexeddb, localstorage, httpcache, appfolders)
# and one with all of them, 0.56 GB in all. For each kind, alone and all
# together, the script runs interleaved rounds of
#   cat      every file of that home folder to /dev/null (the read floor)
#   corvane  BUILD_DIR/corvane-invoke classify_ai_prompts with HOME there
#   strings  strings -n 60 over the same files to /dev/null
# (PAIRS rounds, default 7; the order within a round rotates) and prints the
# median wall time of each, the MB/s over the bytes of the folder, and the
# medians of the per-round ratios corvane/cat and corvane/strings, of wall
# time and of CPU time (on a loaded machine the CPU-time ratio is the steadier). The run's own
# figures (files scanned, findings) and whether its 8-second scan budget
# ran out are printed too: a run that hits the budget has not read every
# file, and its time then says little about its speed.
# Warm page cache: one untimed pass reads every file first. NO_STRINGS=1
# leaves the (slow) strings side out. Not run by CI.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${TMPDIR:-/tmp}/corvane_benchdata_prompts}
pairs=${3:-7}
shift $(( $# < 3 ? $# : 3 ))
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(indexeddb localstorage httpcache appfolders all)
invoke=$build/corvane-invoke
[ -x "$invoke" ] || { echo "no $invoke; build first" >&2; exit 1; }

if [ ! -d "$data" ]; then
  python3 "$here/prompt_fixtures.py" "$data"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs "${@:2}" with its output to $1 and prints its wall time and its CPU
# time (user + system, its children included; 10 ms steps), both in
# microseconds.
timed() {
  local out=$1
  shift
  local start=${EPOCHREALTIME/./}
  /usr/bin/time -f '%U %S' -o "$scratch/time" "$@" > "$out"
  local wall=$(( ${EPOCHREALTIME/./} - start ))
  awk -v wall="$wall" '{ printf "%d %d\n", wall, ($1 + $2) * 1e6 }' "$scratch/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-12s %5s %8s | %8s %8s %8s | %8s %8s %8s | %8s %8s | %8s %8s | %s\n' kind files MB \
  cat_s corv_s str_s cat_MB/s corv_MB/s str_MB/s corv/cat corv/str cpu/cat cpu/str "run"
for kind in "${kinds[@]}"; do
  home=$data/$kind/home
  list=$scratch/$kind.list
  find "$home" -type f -print0 > "$list"
  files=$(tr -cd '\0' < "$list" | wc -c)
  bytes=$(xargs -0 stat -c %s < "$list" | awk '{ s += $1 } END { print s }')
  xargs -0 -a "$list" cat > /dev/null  # warm the page cache
  for f in cat corv str r_cat r_str c_cat c_str; do : > "$scratch/$f"; done
  over_budget=0
  for ((i = 0; i < pairs; i++)); do
    declare -A t=() c=()
    case $((i % 3)) in
      0) order="cat corv str" ;;
      1) order="corv str cat" ;;
      2) order="str cat corv" ;;
    esac
    for side in $order; do
      case $side in
        cat) read -r t[$side] c[$side] < <(timed /dev/null xargs -0 -a "$list" cat) ;;
        corv) read -r t[$side] c[$side] < <(timed "$scratch/out.json" env HOME="$home" TMPDIR="$scratch" "$invoke" \
                classify_ai_prompts '{"topN":500}' --events /dev/null) ;;
        str) if [ -n "${NO_STRINGS:-}" ]; then t[$side]=1; c[$side]=1; else
               read -r t[$side] c[$side] < <(timed /dev/null xargs -0 -a "$list" strings -n 60); fi ;;
      esac
    done
    echo "${t[cat]}" >> "$scratch/cat"
    echo "${t[corv]}" >> "$scratch/corv"
    echo "${t[str]}" >> "$scratch/str"
    awk -v a="${t[corv]}" -v b="${t[cat]}" 'BEGIN { print a / b }' >> "$scratch/r_cat"
    awk -v a="${t[corv]}" -v b="${t[str]}" 'BEGIN { print a / b }' >> "$scratch/r_str"
    awk -v a="${c[corv]}" -v b="${c[cat]}" 'BEGIN { print a / (b > 0 ? b : 1) }' >> "$scratch/c_cat"
    awk -v a="${c[corv]}" -v b="${c[str]}" 'BEGIN { print a / (b > 0 ? b : 1) }' >> "$scratch/c_str"
    [ "${t[corv]}" -ge 8000000 ] && over_budget=$((over_budget + 1))
    unset t c
  done
  m_cat=$(median < "$scratch/cat"); m_corv=$(median < "$scratch/corv"); m_str=$(median < "$scratch/str")
  r_cat=$(median < "$scratch/r_cat"); r_str=$(median < "$scratch/r_str")
  c_cat=$(median < "$scratch/c_cat"); c_str=$(median < "$scratch/c_str")
  run=$(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
print("files_scanned=%d prompts=%d flagged=%d" % (r["total_files_scanned"], r["total_prompts_scanned"], len(r["flagged"])))
' "$scratch/out.json")
  budget="budget not reached"
  [ "$over_budget" -gt 0 ] && budget="8 s budget reached in $over_budget of $pairs runs"
  awk -v k="$kind" -v f="$files" -v b="$bytes" -v c="$m_cat" -v v="$m_corv" -v s="$m_str" -v rc="$r_cat" -v rs="$r_str" \
      -v cc="$c_cat" -v cs="$c_str" -v run="$run; $budget" 'BEGIN {
    mb = b / 1e6
    printf "%-12s %5d %8.1f | %8.3f %8.3f %8.3f | %8.0f %8.0f %8.0f | %8.2f %8.2f | %8.2f %8.2f | %s\n", k, f, mb,
      c / 1e6, v / 1e6, s / 1e6, mb / (c / 1e6), mb / (v / 1e6), mb / (s / 1e6), rc, rs, cc, cs, run }'
done
echo "(wall times in seconds, medians of $pairs interleaved rounds; corv/cat and corv/str are medians of the"
echo " per-round wall-time ratios, cpu/cat and cpu/str of the CPU-time (user + system) ratios; corvane's share"
echo " of cat's rate is 1 / corv/cat)"
