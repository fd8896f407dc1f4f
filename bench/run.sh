#!/usr/bin/env bash
# Prints the program's performance figures beside Chromium's (see bench.mjs):
#   bench/run.sh BUILD_FOLDER [RUNS] [MOVES]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_FOLDER [RUNS] [MOVES]" >&2
  exit 2
fi
here=$(dirname "$0")
program="$1/src/vadrel-pralvedor"
if [ ! -x "$program" ]; then
  echo "no program at $program: build it first (make build)" >&2
  exit 1
fi
if [ ! -f "$here/../dist/index.html" ]; then
  echo "no built pages in dist/: build them first (make build)" >&2
  exit 1
fi
exec node "$here/bench.mjs" "$program" "${2:-7}" "${3:-200}"
