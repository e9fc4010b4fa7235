#!/usr/bin/env bash
# Refreshes the input of the case "sample" from the realistic sample of examples/: the dataset
# (examples/c), the reference data (examples/PATDAT) and the Patdat.ini folder (examples/INI).
# After a change of the sample its expected output must be produced again (K5VX_E2E_UPDATE=<case name>) and
# read line by line before it is committed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
case_dir="$top/tests/e2e/sample"
rm -rf "$case_dir/input"
mkdir -p "$case_dir/input"
cp -R "$top/examples/c" "$case_dir/input/c"
cp -R "$top/examples/PATDAT" "$case_dir/input/patdat"
cp -R "$top/examples/INI" "$case_dir/input/ini"
if [ ! -f "$case_dir/case.conf" ]; then
  printf '%s\n' "SOURCE='C:\\ganban\\P01\\B-1'" "DEST='C:\\VX\\DATA\\P01\\B-1'" "EXIT=0" "WITH_INI=1" \
    >"$case_dir/case.conf"
fi
