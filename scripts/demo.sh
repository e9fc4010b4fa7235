#!/usr/bin/env bash
# Converts the bundled sample borehole examples/c/ganban/P01/B-1 into the build tree.
# The run extends the reference data (dictionary, legend lists), so it works on a scratch copy of
# examples/PATDAT; the repository's copy stays as it is. Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/dev}
case "$build" in /*) ;; *) build="$top/$build" ;; esac
k5vx="$build/k5vx"
if [[ ! -x "$k5vx" ]]; then
  echo "demo: $k5vx is missing; build first (make build)" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/k5vx-demo.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -R "$top/examples/PATDAT" "$scratch/PATDAT"
mkdir -p "$scratch/sys" "$scratch/prog"
if [[ -d "$top/examples/INI" ]]; then
  # Patdat.ini: line 1 is not read, line 2 names the folder of L8.txt, L9.txt and L22.txt.
  cp -R "$top/examples/INI" "$scratch/INI"
  printf '[PATDAT]\r\n%s/\r\n' "$scratch/INI" > "$scratch/sys/Patdat.ini"
fi

out="$build/demo"
rm -rf "$out"
mkdir -p "$out"

echo "変換元: C:\\ganban\\P01\\B-1 = $top/examples/c/ganban/P01/B-1"
echo "変換先: D:\\VX\\DATA\\P01\\B-1 = $out/VX/DATA/P01/B-1"
status=0
"$k5vx" convert --yes \
  --drive "C=$top/examples/c" --drive "D=$out" \
  --patdat "$scratch/PATDAT" --system-dir "$scratch/sys" --program-dir "$scratch/prog" \
  'C:\ganban\P01\B-1' 'D:\VX\DATA\P01\B-1' || status=$?
if [[ $status -ne 0 ]]; then
  echo "demo: k5vx convert ended with exit code $status" >&2
  exit "$status"
fi
echo "出力: $out/VX/DATA/P01/B-1"
