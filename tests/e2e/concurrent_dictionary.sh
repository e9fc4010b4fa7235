#!/usr/bin/env bash
# RUNS `k5vx convert` processes (2 unless given) at once against one reference-data folder, each
# meeting soil names the dictionary lacks (some of them in every dataset). Afterwards every new
# name must stand once in KISHITU.TXT and once in XKISHITU.TXT, under the same code there, and no
# two names may share a code; each X1.txt must carry the dictionary's code of each of its layers.
#
#   concurrent_dictionary.sh K5VX_BINARY [RUNS]
set -uo pipefail
bin=$(realpath "$1")
runs=${2:-2}
root=$(mktemp -d /tmp/k5vx-e2e-concurrent.XXXXXX)
trap 'rm -rf "$root"' EXIT

cp932() { sed 's/$/\r/' | iconv -f UTF-8 -t CP932; }  # UTF-8 lines -> CP932 with CR LF
utf8() { iconv -f CP932 -t UTF-8 "$1" | tr -d '\r'; }

mkdir -p "$root/patdat" "$root/sys" "$root/prog"
printf '%s\n' "0001,表土,    ,    ,    ,0000" "4010,軟岩,    ,    ,    ,0000" | cp932 >"$root/patdat/KISHITU.TXT"
printf '%s\n' "0001,表土,    ,    ,    ,0000" "1000,砂,    ,    ,    ,0000" \
  "4010,軟岩,    ,    ,    ,0000" | cp932 >"$root/patdat/XKISHITU.TXT"
printf '%s\n' "1,セメント,a,b,0,0" | cp932 >"$root/patdat/KONNYU.TXT"

# Dataset r: rock layers whose codes 101.. name new rocks through G10A.TXT; the names 共通岩1 to
# 共通岩5 are in both datasets, 岩r-1 to 岩r-15 in one only.
names=()
for r in $(seq "$runs"); do
  src="$root/c$r/src"
  mkdir -p "$src"
  g10a=() g10=()
  i=0
  for n in 共通岩{1..5} "岩$r-"{1..15}; do
    code=$((101 + i))
    g10a+=("$code,x,$n,y")
    g10+=("$((i + 1)),$((i + 1)).00,$code,")
    i=$((i + 1))
  done
  printf '%s\n' "${g10a[@]}" | cp932 >"$src/G10A.TXT"
  printf '%s\n' "${g10[@]}" | cp932 >"$src/G10.TXT"
done
names=(共通岩{1..5})
for r in $(seq "$runs"); do names+=("岩$r-"{1..15}); done

pids=()
for r in $(seq "$runs"); do
  "$bin" convert --drive "C=$root/c$r" --patdat "$root/patdat" --system-dir "$root/sys" \
    --program-dir "$root/prog" --yes 'C:\src' 'C:\dst' </dev/null >"$root/out$r.txt" 2>&1 &
  pids+=($!)
done
fail=0
for r in $(seq "$runs"); do
  if ! wait "${pids[$((r - 1))]}"; then
    echo "run $r failed:"; sed 's/^/    /' "$root/out$r.txt"; fail=1
  fi
done
[ $fail = 0 ] || exit 1

kishitu=$(utf8 "$root/patdat/KISHITU.TXT")
xkishitu=$(utf8 "$root/patdat/XKISHITU.TXT")
declare -A code_of owner
for n in "${names[@]}"; do
  k=$(awk -F, -v n="$n" '$2 == n' <<<"$kishitu")
  x=$(awk -F, -v n="$n" '$2 == n' <<<"$xkishitu")
  kc=$(grep -c . <<<"$k"); xc=$(grep -c . <<<"$x")
  if [ "$kc" != 1 ] || [ "$xc" != 1 ]; then
    echo "$n: $kc times in KISHITU.TXT, $xc times in XKISHITU.TXT (expected once each)"; fail=1; continue
  fi
  code=${k%%,*}
  if [ "$code" != "${x%%,*}" ]; then echo "$n: code $code in KISHITU.TXT, ${x%%,*} in XKISHITU.TXT"; fail=1; fi
  if [ -n "${owner[$code]:-}" ]; then echo "code $code given to both $n and ${owner[$code]}"; fail=1; fi
  owner[$code]=$n
  code_of[$n]=$code
done
[ "$(awk -F, '{print $1}' <<<"$xkishitu" | sort | uniq -d)" = "" ] || { echo "XKISHITU.TXT repeats a code"; fail=1; }

# Each X1.txt line: number, depth, code, name.
for r in $(seq "$runs"); do
  while IFS=, read -r _ _ code name; do
    [ "$name" = 表土 ] || [ "$name" = 軟岩 ] && continue
    if [ "$code" != "${code_of[$name]:-?}" ]; then
      echo "run $r: X1.txt gives $name the code $code, the dictionary ${code_of[$name]:-none}"; fail=1
    fi
  done < <(utf8 "$root/c$r/dst/X1.txt")
done
[ -f "$root/prog/PATADD.txt" ] || { echo "PATADD.txt missing"; fail=1; }

[ "$(awk -F, '{print $1}' <<<"$kishitu" | sort | uniq -d)" = "" ] || { echo "KISHITU.TXT repeats a code"; fail=1; }
if [ $fail = 0 ]; then echo "concurrent_dictionary ($runs runs): passed"; else echo "concurrent_dictionary ($runs runs): FAILED"; fi
exit $fail
