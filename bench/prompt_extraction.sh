#!/usr/bin/env bash
# Prompt extraction through the real command, against `cat` and
# `strings -n 60` over the same files on disk.
#
#   bench/prompt_extraction.sh [BUILD_DIR] [DATA_DIR] [PAIRS] [KINDS...]
#
# DATA_DIR (default /work/benchdata-prompts; keep it outside the repository)
# is built by bench/prompt_fixtures.py when it does not exist yet: one home
# folder per source kind (indexeddb, localstorage, httpcache, appfolders)
# and one with all of them, 0.56 GB in all. For each kind, alone and all
# together, the script runs interleaved rounds of
#   cat      every file of that home folder to /dev/null (the read floor)
#   corvane  BUILD_DIR/corvane-invoke classify_ai_prompts with HOME there
#   strings  strings -n 60 over the same files to /dev/null
# (PAIRS rounds, default 7; the order within a round rotates) and prints the
# median of each, the MB/s over the bytes of the folder, and the median of
# the per-round ratios corvane/cat and corvane/strings. The run's own
# figures (files scanned, findings) and whether its 8-second scan budget
# ran out are printed too: a run that hits the budget has not read every
# file, and its time then says little about its speed.
# Warm page cache: one untimed pass reads every file first. NO_STRINGS=1
# leaves the (slow) strings side out. Not run by CI.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-/work/benchdata-prompts}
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

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-12s %5s %8s | %9s %9s %9s | %9s %9s %9s | %8s %8s | %s\n' kind files MB \
  cat_s corvane_s strings_s cat_MB/s corv_MB/s str_MB/s corv/cat corv/str "run"
for kind in "${kinds[@]}"; do
  home=$data/$kind/home
  list=$scratch/$kind.list
  find "$home" -type f -print0 > "$list"
  files=$(tr -cd '\0' < "$list" | wc -c)
  bytes=$(xargs -0 stat -c %s < "$list" | awk '{ s += $1 } END { print s }')
  xargs -0 cat < "$list" > /dev/null  # warm the page cache
  : > "$scratch/cat"; : > "$scratch/corv"; : > "$scratch/str"; : > "$scratch/r_cat"; : > "$scratch/r_str"
  over_budget=0
  for ((i = 0; i < pairs; i++)); do
    declare -A t=()
    case $((i % 3)) in
      0) order="cat corv str" ;;
      1) order="corv str cat" ;;
      2) order="str cat corv" ;;
    esac
    for side in $order; do
      start=$(now)
      case $side in
        cat) xargs -0 cat < "$list" > /dev/null ;;
        corv) HOME=$home TMPDIR=$scratch "$invoke" classify_ai_prompts '{"topN":500}' > "$scratch/out.json" ;;
        str) [ -n "${NO_STRINGS:-}" ] || xargs -0 strings -n 60 < "$list" > /dev/null ;;
      esac
      t[$side]=$(( $(now) - start ))
    done
    echo "${t[cat]}" >> "$scratch/cat"
    echo "${t[corv]}" >> "$scratch/corv"
    echo "${t[str]}" >> "$scratch/str"
    awk -v a="${t[corv]}" -v b="${t[cat]}" 'BEGIN { print a / b }' >> "$scratch/r_cat"
    awk -v a="${t[corv]}" -v b="${t[str]}" 'BEGIN { print a / b }' >> "$scratch/r_str"
    [ "${t[corv]}" -ge 8000000 ] && over_budget=$((over_budget + 1))
    unset t
  done
  m_cat=$(median < "$scratch/cat"); m_corv=$(median < "$scratch/corv"); m_str=$(median < "$scratch/str")
  r_cat=$(median < "$scratch/r_cat"); r_str=$(median < "$scratch/r_str")
  run=$(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
print("files_scanned=%d prompts=%d flagged=%d" % (r["total_files_scanned"], r["total_prompts_scanned"], len(r["flagged"])))
' "$scratch/out.json")
  budget="budget not reached"
  [ "$over_budget" -gt 0 ] && budget="8 s budget reached in $over_budget of $pairs runs"
  awk -v k="$kind" -v f="$files" -v b="$bytes" -v c="$m_cat" -v v="$m_corv" -v s="$m_str" -v rc="$r_cat" -v rs="$r_str" \
      -v run="$run; $budget" 'BEGIN {
    mb = b / 1e6
    printf "%-12s %5d %8.1f | %9.3f %9.3f %9.3f | %9.0f %9.0f %9.0f | %8.2f %8.2f | %s\n", k, f, mb,
      c / 1e6, v / 1e6, s / 1e6, mb / (c / 1e6), mb / (v / 1e6), mb / (s / 1e6), rc, rs, run }'
done
echo "(times in seconds, medians of $pairs interleaved rounds; corv/cat and corv/str are medians of per-round ratios;"
echo " corvane's share of cat's rate is 1 / corv/cat)"
