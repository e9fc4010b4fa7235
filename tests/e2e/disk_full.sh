#!/usr/bin/env bash
# A conversion whose reference-data folder lies on a full disk (a 64 KB tmpfs): the append to
# KISHITU.TXT fails after its first bytes. The run must stop with an error naming the file, and
# every reference file must be byte for byte as before; once there is room again, the next run
# adds the names once. Skipped (exit 77) where a tmpfs cannot be mounted.
#
#   disk_full.sh K5VX_BINARY
set -uo pipefail
bin=$(realpath "$1")
root=$(mktemp -d /tmp/k5vx-e2e-diskfull.XXXXXX)
mnt="$root/patdat"
mkdir -p "$mnt" "$root/sys" "$root/prog" "$root/before"
cleanup() { umount "$mnt" 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT
if ! mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null; then
  echo "disk_full: skipped (no tmpfs can be mounted here)"; exit 77
fi

cp932() { sed 's/$/\r/' | iconv -f UTF-8 -t CP932; }

# KISHITU.TXT ends 10 bytes before the end of its page: the first bytes of a new record fit, the
# rest needs a page the disk no longer has.
python3 - "$mnt/KISHITU.TXT" <<'PY'
import sys
line = "0001,表土,    ,    ,    ,0000\r\n".encode("cp932")
data = b""
while len(data) + len(line) <= 4096 - 10 - len(line):
    data += line
pad = 4096 - 10 - len(data) - len(b"0002,,,,,0000\r\n")
data += b"0002," + b"x" * pad + b",,,,0000\r\n"
assert len(data) == 4086
open(sys.argv[1], "wb").write(data)
PY
printf '%s\n' "0001,表土,    ,    ,    ,0000" "4010,軟岩,    ,    ,    ,0000" | cp932 >"$mnt/XKISHITU.TXT"
printf '%s\n' "1,セメント,a,b,0,0" | cp932 >"$mnt/KONNYU.TXT"
src="$root/c/src"
mkdir -p "$src"
printf '%s\n' "101,x,新岩一,y" "102,x,新岩二,y" | cp932 >"$src/G10A.TXT"
printf '%s\n' "1,1.00,101," "2,2.00,102," | cp932 >"$src/G10.TXT"
cp -a "$mnt/." "$root/before/"
# Fill the disk.
dd if=/dev/zero of="$mnt/filler" bs=1k count=1024 2>/dev/null

run() {
  "$bin" convert --drive "C=$root/c" --patdat "$mnt" --system-dir "$root/sys" --program-dir "$root/prog" \
    --yes 'C:\src' 'C:\dst' </dev/null >"$root/out.txt" 2>&1
}
fail=0
if run; then echo "the run on a full disk ended with exit 0"; fail=1; fi
grep -q "KISHITU.TXT" "$root/out.txt" || { echo "the error does not name KISHITU.TXT:"; cat "$root/out.txt"; fail=1; }
for f in KISHITU.TXT XKISHITU.TXT KONNYU.TXT; do
  cmp -s "$root/before/$f" "$mnt/$f" || { echo "$f changed on the full disk"; fail=1; }
done
leftovers=$(find "$mnt" -name '.*k5vx-*')
[ -z "$leftovers" ] || { echo "working files left: $leftovers"; fail=1; }

rm "$mnt/filler"
run || { echo "the run with room again failed:"; cat "$root/out.txt"; fail=1; }
for n in 新岩一 新岩二; do
  k=$(iconv -f CP932 -t UTF-8 "$mnt/KISHITU.TXT" | tr -d '\r' | awk -F, -v n="$n" '$2 == n' | wc -l)
  x=$(iconv -f CP932 -t UTF-8 "$mnt/XKISHITU.TXT" | tr -d '\r' | awk -F, -v n="$n" '$2 == n' | wc -l)
  [ "$k" = 1 ] && [ "$x" = 1 ] || { echo "$n: $k times in KISHITU.TXT, $x in XKISHITU.TXT"; fail=1; }
done
cmp -s <(head -c 4086 "$mnt/KISHITU.TXT") "$root/before/KISHITU.TXT" || { echo "KISHITU.TXT records rewritten"; fail=1; }

if [ $fail = 0 ]; then echo "disk_full: passed"; else echo "disk_full: FAILED"; fi
exit $fail
