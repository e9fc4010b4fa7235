#!/usr/bin/env bash
# Converts the bundled sample dataset with a scratch copy of the sample reference data.
set -euo pipefail
build=${1:-build/dev}
top=$(cd "$(dirname "$0")/.." && pwd)
echo "The demo conversion arrives with the conversion driver." >&2
