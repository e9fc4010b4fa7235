#!/usr/bin/env bash
# Converts the borehole of every successful end-to-end case into a folder that holds the output of
# every other such case, and compares it with the same borehole converted into a fresh folder:
# every file of the fresh folder must be there byte for byte, and every other file must be one
# that the first conversion left, unchanged.
#
#   rerun_pairs.sh K5VX_BINARY E2E_DIR
set -uo pipefail
bin=$(realpath "$1")
e2e=$(realpath "$2")
# A memory-backed folder when there is one: some 470 conversions, each syncing its files.
tmp=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
root=$(mktemp -d "$tmp/k5vx-pairs.XXXXXX")
trap 'rm -rf "$root"' EXIT

cases=()
for conf in "$e2e"/*/case.conf; do
  EXIT=0; READONLY_DEST=0
  # shellcheck disable=SC1090
  source "$conf"
  [ "$EXIT" = 0 ] && [ "$READONLY_DEST" = 0 ] && cases+=("$(dirname "$conf")")
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# convert CASE_DIR DEST_DRIVE_FOLDER WORK: runs the case's borehole into D:\VX\DATA\SITE\B1 on a
# fresh copy of its drive C: and reference data.
convert() {
  local case_dir=$1 drive_d=$2 work=$3
  local SOURCE WITH_INI=0
  # shellcheck disable=SC1091
  source "$case_dir/case.conf"
  rm -rf "$work" && mkdir -p "$work/c" "$work/patdat" "$work/sys" "$work/prog"
  cp -a "$case_dir/input/c/." "$work/c/"
  cp -a "$case_dir/input/patdat/." "$work/patdat/"
  if [ "$WITH_INI" = 1 ]; then
    printf '[PATDAT]\r\n%s\r\n' "$case_dir/input/ini/" > "$work/sys/Patdat.ini"
  fi
  "$bin" convert --drive "C=$work/c" --drive "D=$drive_d" --patdat "$work/patdat" --system-dir "$work/sys" \
    --program-dir "$work/prog" --yes "$SOURCE" 'D:\VX\DATA\SITE\B1' </dev/null >"$work/stdout.txt" 2>&1
}

pairs=0
for first in "${cases[@]}"; do
  for second in "${cases[@]}"; do
    [ "$first" = "$second" ] && continue
    pairs=$((pairs + 1))
    label="$(basename "$first") then $(basename "$second")"
    rm -rf "$root/reused" "$root/fresh" "$root/after_first"
    mkdir -p "$root/reused" "$root/fresh"
    convert "$first" "$root/reused" "$root/work" || { fail "$label: first run"; continue; }
    cp -a "$root/reused" "$root/after_first"
    convert "$second" "$root/reused" "$root/work" || { fail "$label: second run"; cat "$root/work/stdout.txt"; continue; }
    convert "$second" "$root/fresh" "$root/work" || { fail "$label: fresh run"; continue; }
    out=VX/DATA/SITE/B1
    while IFS= read -r -d '' f; do
      cmp -s "$root/fresh/$out/$f" "$root/reused/$out/$f" || fail "$label: $f differs from the fresh folder's"
    done < <(cd "$root/fresh/$out" && find . -type f -print0)
    while IFS= read -r -d '' f; do
      [ -e "$root/fresh/$out/$f" ] && continue
      cmp -s "$root/reused/$out/$f" "$root/after_first/$out/$f" || fail "$label: $f is neither fresh nor left by the first"
    done < <(cd "$root/reused/$out" && find . -type f -print0)
  done
done
echo "$pairs pairs, $failures failures"
[ "$failures" = 0 ]
