#!/usr/bin/env bash
# Runs CI (.ci/run) on a fresh clone of a branch while every core is kept busy, to show
# that the suite holds on a loaded machine. Usage: tools/ci-under-load.sh [ref] (default main,
# or the variable REF); prints the duration and the exit status of the run.
set -uo pipefail

repo=$(git -C "$(dirname "$0")/.." rev-parse --path-format=absolute --git-common-dir) || exit 1
ref=${1:-${REF:-main}}
work=$(mktemp -d "${TMPDIR:-/tmp}/ci-under-load.XXXXXX") || exit 1
load_pids=()
ci_pid=""

cleanup() {
  # The CI run has a process group of its own: an interrupted run takes its builds and
  # programs with it.
  if [ -n "$ci_pid" ] && kill -0 "$ci_pid" 2>/dev/null; then
    kill -TERM -- "-$ci_pid" 2>/dev/null
    wait "$ci_pid" 2>/dev/null
  fi
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

git clone --quiet --branch "$ref" "$repo" "$work/src" || exit 1
echo "ci-under-load: $ref at $(git -C "$work/src" rev-parse --short HEAD), $(nproc) busy processes"

# One busy process per core, each a subshell of its own whose pid is kept.
for _ in $(seq "$(nproc)"); do
  ( trap - EXIT INT TERM; while :; do :; done ) &
  load_pids+=("$!")
done

start=$(date +%s)
# In the background, so that a signal reaches the traps at once rather than after the run.
setsid "$work/src/.ci/run" &
ci_pid=$!
wait "$ci_pid"
status=$?
ci_pid=""
elapsed=$(($(date +%s) - start))
printf 'ci-under-load: .ci/run took %dm%02ds and ended with exit status %d\n' $((elapsed / 60)) $((elapsed % 60)) "$status"
exit "$status"
