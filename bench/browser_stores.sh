#!/usr/bin/env bash
# Times `scan_browsers` or `classify_history` (corvane-invoke, a fresh process
# each run) against the tight floor: one process linked to the same libsqlite3
# that copies each store the command reads and steps the same statements on
# the copy, reading every column (bench/browser_store_floor.cpp).
#
#   bench/browser_stores.sh COMMAND SCALE [SET] [PAIRS] [MIN_SECONDS]
#
#   COMMAND      scan_browsers or classify_history
#   SCALE        size of each store set: 1 (History of 200,000 urls, 1,000,000
#                visits, about 15,000 hosts, ~150 MB), 4, 16 (~2.5 GB)
#   SET          chrome: Chrome and Firefox (default); all: the five
#                Chromium-family browsers and Firefox (hard links to one set)
#   PAIRS        least number of interleaved pairs (default 11)
#   MIN_SECONDS  keep pairing until this long has passed (default 30)
#
# Environment: BUILD (build folder, default ./build); INVOKE (the program,
# default BUILD/corvane-invoke; point it at an older build to compare); DATA
# (where the stores are generated once and kept, default
# $TMPDIR/corvane_benchdata; scale 16 needs about 5 GB; remove it when done).
# Runs on a warm page cache; prints each pair, the medians, the median of the
# per-pair ratios and the peak RSS (the program's answer is checked first).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
command=${1:?COMMAND}
scale=${2:?SCALE}
set_name=${3:-chrome}
pairs=${4:-11}
min_seconds=${5:-30}
build=${BUILD:-$here/../build}
data=${DATA:-${TMPDIR:-/tmp}/corvane_benchdata}
invoke=${INVOKE:-$build/corvane-invoke}
[ -x "$invoke" ] || { echo "no $invoke" >&2; exit 2; }
for tool in bench/browser_store_gen bench/browser_store_floor bench/run_pairs; do
  [ -x "$build/$tool" ] || { echo "no $tool in $build" >&2; exit 2; }
done
case $command in scan_browsers | classify_history) ;; *) echo "unknown command $command" >&2; exit 2 ;; esac

stores=$data/x$scale
if [ ! -f "$stores/.done" ]; then
  mkdir -p "$stores"
  echo "generating the stores at scale $scale in $stores ..." >&2
  "$build/bench/browser_store_gen" "$scale" "$stores" >&2
  touch "$stores/.done"
fi

# The profile tree: hard links to the one generated set.
tree=$data/tree-x$scale-$set_name
chromium_profiles=("local/Google/Chrome/User Data/Default")
if [ "$set_name" = all ]; then
  chromium_profiles+=(
    "local/Microsoft/Edge/User Data/Default"
    "local/BraveSoftware/Brave-Browser/User Data/Default"
    "roaming/Opera Software/Opera Stable"
    "local/Vivaldi/User Data/Default"
  )
fi
rm -rf "$tree"
for p in "${chromium_profiles[@]}"; do
  mkdir -p "$tree/$p/Network"
  ln "$stores/History" "$stores/Login Data" "$stores/Web Data" "$tree/$p/"
  ln "$stores/Cookies" "$tree/$p/Network/Cookies"
done
for p in "roaming/Mozilla/Firefox/Profiles/bench.default-release" \
         "home/Library/Application Support/Firefox/Profiles/bench.default-release"; do
  mkdir -p "$tree/$p"
  ln "$stores/places.sqlite" "$tree/$p/"
done
mkdir -p "$tree/tmp"
export HOME=$tree/home LOCALAPPDATA=$tree/local APPDATA=$tree/roaming TMPDIR=$tree/tmp

floor_args=("$tree/tmp")
for p in "${chromium_profiles[@]}"; do
  if [ "$command" = scan_browsers ]; then
    floor_args+=(history "$tree/$p/History" cookies "$tree/$p/Network/Cookies"
                 logins "$tree/$p/Login Data" web_data "$tree/$p/Web Data")
  else
    floor_args+=(classify_history "$tree/$p/History")
  fi
done
if [ "$command" = scan_browsers ]; then
  floor_args+=(places "$tree/roaming/Mozilla/Firefox/Profiles/bench.default-release/places.sqlite")
  program=("$invoke" scan_browsers)
else
  floor_args+=(classify_places "$tree/home/Library/Application Support/Firefox/Profiles/bench.default-release/places.sqlite")
  program=("$invoke" classify_history '{"topN":8}')
fi

cat "$stores"/History "$stores"/places.sqlite "$stores"/Cookies "$stores"/"Login Data" "$stores"/"Web Data" >/dev/null

# The command must have found every store, and left no copy behind.
answer=$("${program[@]}")
if [ "$command" = scan_browsers ]; then
  expect=$(( ${#chromium_profiles[@]} + 1 ))
  grep -q "\"installed_count\":$expect" <<<"$answer" || { echo "the scan did not find the $expect profiles" >&2; exit 1; }
else
  expect=$(( (${#chromium_profiles[@]} + 1) * 20000 ))
  grep -q "\"total_urls_scanned\":$expect" <<<"$answer" || { echo "the run did not read $expect rows" >&2; exit 1; }
fi
[ -z "$(ls -A "$tree/tmp")" ] || { echo "the command left files in its temporary folder" >&2; exit 1; }
echo "$command, scale $scale, set $set_name ($(du -shL "$stores/History" | cut -f1) History), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

"$build/bench/run_pairs" --pairs "$pairs" --min-seconds "$min_seconds" --label-a "$command" --label-b floor \
  -- "${program[@]}" -- "$build/bench/browser_store_floor" "${floor_args[@]}"
rm -rf "$tree"
