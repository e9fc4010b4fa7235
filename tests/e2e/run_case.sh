#!/usr/bin/env bash
# Runs one end-to-end case through the real k5vx binary and compares, byte for byte, the drive
# tree after the run (source folder and destination), the reference-data folder, the program
# folder (PATADD.txt marker), the exit code and the output.
#
#   run_case.sh K5VX_BINARY CASE_DIR
#
# CASE_DIR holds:
#   case.conf        bash: SOURCE, DEST (program paths), EXIT (expected code), optional ARGS (more
#                    options), READONLY_SOURCE=1 / READONLY_DEST=1, WITH_INI=1 (write Patdat.ini
#                    naming input/ini)
#   input/c/         drive C: before the run          expected/c/       drive C: after the run
#   input/patdat/    reference data before the run    expected/patdat/  reference data after
#   input/ini/       the Patdat.ini folder (optional)
#   expected/prog/   the program folder after the run (PATADD.txt or nothing)
#   expected/stdout.txt, expected/stderr.txt   exact output; "@ROOT@" stands for the scratch root
# K5VX_E2E_UPDATE=NAME writes what the run of case NAME produced into its expected/ instead of
# comparing; every other case is compared as usual. Read the new expected files before committing
# them: several cases were worked out by hand.
#   K5VX_E2E_UPDATE=sample ctest --preset dev -R '^e2e\.sample$'
set -uo pipefail
bin=$(realpath "$1")
case_dir=$(realpath "$2")
name=$(basename "$case_dir")

SOURCE=; DEST=; EXIT=0; ARGS=(); READONLY_SOURCE=0; READONLY_DEST=0; WITH_INI=0
# shellcheck disable=SC1091
source "$case_dir/case.conf"

root=$(mktemp -d /tmp/k5vx-e2e.XXXXXX)
cleanup() { chmod -R u+w "$root" 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT
mkdir -p "$root/c" "$root/patdat" "$root/sys" "$root/prog" "$root/out"
[ -d "$case_dir/input/c" ] && cp -a "$case_dir/input/c/." "$root/c/"
[ -d "$case_dir/input/patdat" ] && cp -a "$case_dir/input/patdat/." "$root/patdat/"
if [ "$WITH_INI" = 1 ]; then
  mkdir -p "$root/ini"
  cp -a "$case_dir/input/ini/." "$root/ini/"
  printf '[PATDAT]\r\n%s\r\n' "$root/ini/" > "$root/sys/Patdat.ini"
fi

run=("$bin" convert --drive "C=$root/c" --patdat "$root/patdat" --system-dir "$root/sys"
     --program-dir "$root/prog" --yes "${ARGS[@]}" "$SOURCE" "$DEST")
as_user=()
if [ "$READONLY_SOURCE" = 1 ] || [ "$READONLY_DEST" = 1 ]; then
  # Read-only folders stop nobody but root: run as an unprivileged user when we are root.
  if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # The build tree may lie below a folder that user cannot enter: run a copy of the program.
    cp "$bin" "$root/k5vx"
    run[0]="$root/k5vx"
  fi
  chmod -R a+rwX "$root"
  src_host="$root/c/$(printf '%s' "${SOURCE#*:}" | tr '\\' / | sed 's#^/##')"
  dst_host="$root/c/$(printf '%s' "${DEST#*:}" | tr '\\' / | sed 's#^/##')"
  [ "$READONLY_SOURCE" = 1 ] && chmod -R a-w "$src_host"
  [ "$READONLY_DEST" = 1 ] && mkdir -p "$dst_host" && chmod -R a-w "$dst_host"
fi
(cd "$root/out" && "${as_user[@]}" "${run[@]}" </dev/null >"$root/stdout.txt" 2>"$root/stderr.txt")
code=$?
chmod -R u+w "$root" 2>/dev/null
sed -i "s#$root#@ROOT@#g" "$root/stdout.txt" "$root/stderr.txt"

if [ -n "${K5VX_E2E_UPDATE:-}" ] && [ "$K5VX_E2E_UPDATE" = "$name" ]; then
  rm -rf "$case_dir/expected"
  mkdir -p "$case_dir/expected"
  cp -a "$root/c" "$root/patdat" "$root/prog" "$case_dir/expected/"
  cp "$root/stdout.txt" "$root/stderr.txt" "$case_dir/expected/"
  sed -i "s/^EXIT=.*/EXIT=$code/" "$case_dir/case.conf"
  echo "$name: expected output written (exit $code)"
  exit 0
fi

fail=0
show_line() {  # file n: line n as UTF-8, its line end shown when it is not CR LF
  local file=$1 n=$2 lines raw
  lines=$(wc -l <"$file")
  if [ "$n" -gt "$lines" ] && { [ "$n" -gt $((lines + 1)) ] || [ -z "$(tail -c 1 "$file")" ]; }; then
    echo "(end of file)"; return
  fi
  raw=$(sed -n "${n}p" "$file" | iconv -f CP932 -t UTF-8 2>/dev/null) || raw="$(sed -n "${n}p" "$file" | od -An -c | tr -s ' ' | head -c 200) (not CP932)"
  local ending=""
  if [ "$n" -gt "$lines" ]; then ending=" [no line end]"
  elif [ "${raw%$'\r'}" = "$raw" ]; then ending=" [LF]"; fi
  raw=${raw%$'\r'}
  printf '%s%s\n' "${raw//$'\r'/[CR]}" "$ending"
}
first_difference() {  # the first differing line of each side
  local want=$1 got=$2 out n
  out=$(cmp "$want" "$got" 2>&1)
  n=$(printf '%s' "$out" | sed -n 's/.*, line \([0-9]*\)$/\1/p')
  if [ -n "$n" ] && [[ "$out" == *"EOF on"* ]]; then n=$((n + 1));
  elif [ -z "$n" ]; then n=$(printf '%s' "$out" | sed -n 's/.* line \([0-9]*\)$/\1/p'); fi
  [ -n "$n" ] || n=1
  echo "    line $n expected: $(show_line "$want" "$n")"
  echo "    line $n actual:   $(show_line "$got" "$n")"
}
compare_tree() {  # expected actual label
  local want=$1 got=$2 label=$3
  mkdir -p "$want"
  local files
  files=$( { (cd "$want" && find . -type f); (cd "$got" && find . -type f); } | sort -u)
  while IFS= read -r f; do
    [ -n "$f" ] || continue
    if [ ! -f "$want/$f" ]; then echo "  $label/${f#./}: not expected, but written"; fail=1
    elif [ ! -f "$got/$f" ]; then echo "  $label/${f#./}: expected, but missing"; fail=1
    elif ! cmp -s "$want/$f" "$got/$f"; then
      echo "  $label/${f#./}: differs"; first_difference "$want/$f" "$got/$f"; fail=1
    fi
  done <<<"$files"
}
if [ "$code" != "$EXIT" ]; then echo "  exit code $code, expected $EXIT"; fail=1; fi
compare_tree "$case_dir/expected/c" "$root/c" "C:"
compare_tree "$case_dir/expected/patdat" "$root/patdat" "PATDAT"
compare_tree "$case_dir/expected/prog" "$root/prog" "program folder"
for s in stdout stderr; do
  if [ ! -f "$case_dir/expected/$s.txt" ]; then echo "  expected/$s.txt: missing"; fail=1
  elif ! cmp -s "$case_dir/expected/$s.txt" "$root/$s.txt"; then
    echo "  $s differs:"; diff "$case_dir/expected/$s.txt" "$root/$s.txt" | head -20; fail=1
  fi
done
if [ $fail = 0 ]; then echo "$name: passed"; else echo "$name: FAILED"; fi
exit $fail
