#!/usr/bin/env bash
# `k5vx plot` through the real binary on the converted sample: an SVG, and a PNG drawn by k5vx-png
# beside it (k5vx itself links no Qt); without k5vx-png, PNG is refused with exit code 1; a folder
# without layers is refused with exit code 3.
set -euo pipefail
k5vx=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/k5vx-plot.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -R "$top/tests/e2e/sample/expected/c/VX/DATA/P01/B-1" "$scratch/B-1"
mkdir "$scratch/empty"
unset QT_QPA_PLATFORM  # the command sets the offscreen platform itself

"$k5vx" plot "$scratch/B-1" > "$scratch/out.txt"
grep -q '>泥岩<' "$scratch/B-1.svg" || { echo "plot: the SVG lacks a layer name" >&2; exit 1; }
"$k5vx" plot --png "$scratch/B-1" > "$scratch/out.txt" 2> "$scratch/err.txt"
[[ "$(head -c 8 "$scratch/B-1.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  { echo "plot --png: no PNG written" >&2; cat "$scratch/err.txt" >&2; exit 1; }
size=$(stat -c %s "$scratch/B-1.png")
(( size > 10000 )) || { echo "plot --png: a PNG of $size bytes is too small to show the borehole" >&2; exit 1; }
if ldd "$k5vx" | grep -i qt >&2; then echo "k5vx links Qt" >&2; exit 1; fi

# The same k5vx without k5vx-png beside it.
mkdir "$scratch/alone"
cp "$k5vx" "$scratch/alone/k5vx"
status=0
"$scratch/alone/k5vx" plot --png "$scratch/B-1" -o "$scratch/alone.png" 2> "$scratch/err.txt" || status=$?
[[ $status -eq 1 ]] || { echo "plot --png without k5vx-png: exit $status, not 1" >&2; exit 1; }
grep -q 'k5vx-png' "$scratch/err.txt" || { echo "plot --png without k5vx-png: no word of it" >&2; exit 1; }
[[ ! -e "$scratch/alone.png" ]] || { echo "plot --png without k5vx-png wrote a file" >&2; exit 1; }

status=0
"$k5vx" plot "$scratch/empty" 2> "$scratch/err.txt" || status=$?
[[ $status -eq 3 ]] || { echo "plot of a folder without layers: exit $status, not 3" >&2; exit 1; }
[[ ! -e "$scratch/empty.svg" ]] || { echo "plot of a folder without layers wrote a file" >&2; exit 1; }
echo "plot: SVG, PNG ($size bytes) and the refusal as expected"
