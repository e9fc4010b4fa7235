#!/usr/bin/env bash
# `k5vx convert-all` through the real binary: one plain line per borehole on a pipe, one progress
# bar updated in place on a pseudo-terminal, and Ctrl-C (SIGINT) stopping between two boreholes
# with no half-converted folder behind.
#
#   batch_terminal.sh K5VX_BINARY EXAMPLES_DIR
set -uo pipefail
bin=$(realpath "$1")
examples=$(realpath "$2")
root=$(mktemp -d /tmp/k5vx-e2e-batch.XXXXXX)
trap 'rm -rf "$root"' EXIT
fail=0
check() {  # check DESCRIPTION COMMAND...
  if ! "${@:2}"; then echo "FAILED: $1"; fail=1; fi
}

# A project of n copies of the sample borehole: P01/B-01 ... P01/B-nn.
project() {
  local dir=$1 n=$2
  rm -rf "$dir"
  mkdir -p "$dir/c/ganban/P01" "$dir/d" "$dir/sys" "$dir/prog"
  cp -R "$examples/PATDAT" "$dir/patdat"
  # The lists for X6.txt and X7.txt: without them every borehole would warn that it wrote neither.
  printf '[PATDAT]\r\n%s\r\n' "$examples/INI/" >"$dir/sys/Patdat.ini"
  for i in $(seq -w 1 "$n"); do cp -R "$examples/c/ganban/P01/B-1" "$dir/c/ganban/P01/B-$i"; done
}
run_args() {  # sets the array `run`
  local dir=$1
  run=("$bin" convert-all --drive "C=$dir/c" --drive "D=$dir/d" --patdat "$dir/patdat" --system-dir "$dir/sys"
       --program-dir "$dir/prog" --yes --report "$dir/report.json" 'C:\ganban' 'D:\OUT')
}

# ---- a pipe: plain lines ---------------------------------------------------------------------
project "$root/pipe" 3
run_args "$root/pipe"
"${run[@]}" 2>"$root/pipe.err" | cat >"$root/pipe.out"
check "pipe: exit code 0" test "${PIPESTATUS[0]}" = 0
check "pipe: one line per borehole" test "$(grep -c '^\[[1-3]/3\] 変換しました: C:\\ganban\\P01\\B-' "$root/pipe.out")" = 3
check "pipe: no control characters" test "$(tr -d '\n' <"$root/pipe.out" | LC_ALL=C tr -d '[:print:]\200-\377' | wc -c)" = 0

# ---- a pseudo-terminal: one bar updated in place ------------------------------------------------
project "$root/tty" 3
run_args "$root/tty"
script -q -e -c "$(printf '%q ' "${run[@]}")" "$root/tty.out" >/dev/null 2>&1 </dev/null
check "tty: exit code 0" test $? = 0
typescript=$(cat "$root/tty.out")
progress=${typescript%%変換が正常に終了しました。*}  # up to the summary
progress=${progress#*"(--yes: はい)"$'\r\n'}   # after the folder question
check "tty: the bar is drawn" test "${progress/$'\r'\[####################\] 3\/3 /}" != "$progress"
check "tty: the bar is redrawn in place, never on a new line" test "${progress//[^$'\n']/}" = ""
check "tty: cleared before the summary" test "${progress: -4}" = $'\r\e[K'

check "tty: no plain lines" test "$(grep -c '^\[[1-3]/3\] ' "$root/tty.out")" = 0
check "tty: every borehole converted" test "$(ls -d "$root"/tty/d/OUT/P01/B-* | wc -l)" = 3

# ---- Ctrl-C: stops after the current borehole -------------------------------------------------
n=40
project "$root/int" $n
run_args "$root/int"
"${run[@]}" >"$root/int.out" 2>"$root/int.err" </dev/null &
pid=$!
for _ in $(seq 1 1000); do
  grep -q '^\[1/' "$root/int.out" 2>/dev/null && break
  sleep 0.01
done
kill -INT "$pid"
wait "$pid"
code=$?
done_lines=$(grep -c '^\[[0-9]*/'$n'\] ' "$root/int.out")
folders=$(find "$root/int/d/OUT/P01" -mindepth 1 -maxdepth 1 -type d | wc -l)
complete=$(find "$root/int/d/OUT/P01" -mindepth 2 -maxdepth 2 -name X1.txt | wc -l)
check "Ctrl-C: exit code 130 (was $code)" test "$code" = 130
check "Ctrl-C: stopped early ($done_lines of $n)" test "$done_lines" -lt $n
check "Ctrl-C: one folder per converted borehole ($folders folders, $done_lines lines)" test "$folders" = "$done_lines"
check "Ctrl-C: every folder complete ($complete of $folders)" test "$complete" = "$folders"
check "Ctrl-C: no working folder left" test -z "$(find "$root/int/d" -name '.k5vx-rollback')"
check "Ctrl-C: the summary says so" grep -q "Ctrl-C で中断しました。残りの $((n - done_lines)) 件は変換していません。" "$root/int.out"
check "Ctrl-C: the report says so" grep -q '"status": "interrupted"' "$root/int/report.json"

if [ $fail = 0 ]; then echo "batch_terminal: passed"; else echo "batch_terminal: FAILED"; fi
exit $fail
