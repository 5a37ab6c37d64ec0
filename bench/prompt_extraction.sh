#!/usr/bin/env bash
# Prompt extraction through the real command, against its floor: `cat` of
# exactly the bytes that the command reads. (The command stops reading a file
# once its extraction has ended early, at the candidate limit or the stop
# rule; no file of these fixtures gets there, so it reads each listed file
# to its end, as the byte counts below show.)
#
#   bench/prompt_extraction.sh [BUILD_DIR] [DATA_DIR] [PAIRS] [KINDS...]
#
# DATA_DIR (default $TMPDIR/corvane_benchdata_prompts, else /tmp; keep it
# outside the repository) is built by bench/prompt_fixtures.py when it does
# not exist yet: one home folder per source kind (indexeddb, localstorage,
# httpcache, appfolders, aicache) and one with all of them, 0.9 GB in all.
# For each kind, alone and all together:
#   - bench/prompt_reads.py lists the files that the command reads whole and
#     the cache entries whose 4096-byte head it reads;
#   - bench/run_pairs runs PAIRS (default 11) interleaved pairs of
#       program  BUILD_DIR/corvane-invoke classify_ai_prompts with HOME there
#       floor    cat of the files read whole, then head -c 4096 of each head
#     and prints both medians, the median of the per-pair ratios, CPU times
#     and the bytes that each side read (rchar). The two byte counts differ
#     by what each process reads to start (its libraries), and by the few
#     kilobytes past the middle of each large file that the program reads
#     twice: it reads a large file as two halves at once, each on its own
#     thread, and each half reads on a little across the middle.
# The command's own figures (files scanned, findings) are printed too, and a
# run that reached the 8-second scan budget is reported: it has not read
# every file, so its time says little about its speed. Warm page cache: one
# untimed run of each side comes first. WITH_STRINGS=1 adds a run against
# `strings -n 60` over the same files. Not run by CI.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${TMPDIR:-/tmp}/corvane_benchdata_prompts}
pairs=${3:-11}
shift $(( $# < 3 ? $# : 3 ))
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(indexeddb localstorage httpcache appfolders aicache all)
invoke=$build/corvane-invoke
[ -x "$invoke" ] && [ -x "$build/bench/run_pairs" ] || { echo "no $invoke or $build/bench/run_pairs; build first" >&2; exit 1; }

if [ ! -d "$data" ]; then
  python3 "$here/prompt_fixtures.py" "$data"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in "${kinds[@]}"; do
  home=$data/$kind/home
  python3 "$here/prompt_reads.py" "$home" "$scratch/whole" "$scratch/heads"
  whole_files=$(tr -cd '\0' < "$scratch/whole" | wc -c)
  head_files=$(tr -cd '\0' < "$scratch/heads" | wc -c)
  bytes=$( { xargs -0r -a "$scratch/whole" stat -c %s; xargs -0r -a "$scratch/heads" stat -c %s |
             awk '{ print ($1 < 4096 ? $1 : 4096) }'; } | awk '{ s += $1 } END { print s + 0 }')
  program=(env HOME="$home" TMPDIR="$scratch" "$invoke" classify_ai_prompts '{"topN":500}')
  floor=(sh -c 'xargs -0r -a "$1" cat; xargs -0r -a "$2" head -qc 4096' floor "$scratch/whole" "$scratch/heads")

  start=${EPOCHREALTIME/./}
  "${program[@]}" > "$scratch/out.json"
  took=$(( ${EPOCHREALTIME/./} - start ))
  "${floor[@]}" > /dev/null
  run=$(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
print("files_scanned=%d prompts=%d flagged=%d" % (r["total_files_scanned"], r["total_prompts_scanned"], len(r["flagged"])))
' "$scratch/out.json")
  [ "$took" -ge 8000000 ] && run="$run; the 8 s budget was reached"
  echo
  echo "== $kind: $whole_files files read whole, $head_files heads read, $bytes bytes; $run"
  "$build/bench/run_pairs" --pairs "$pairs" --label-a corvane --label-b cat -- "${program[@]}" -- "${floor[@]}" |
    grep -v '^pair'
  if [ -n "${WITH_STRINGS:-}" ]; then
    "$build/bench/run_pairs" --pairs "$pairs" --label-a corvane --label-b strings -- "${program[@]}" -- \
      sh -c 'xargs -0r -a "$1" strings -n 60' strings "$scratch/whole" | grep -E '^median wall'
  fi
done
echo
echo "(corvane's share of cat's rate is 1 / the median ratio)"
