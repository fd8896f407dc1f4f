#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time.
#   fuzz/run.sh [SECONDS_EACH [TARGET...]]   (default 30 s, every target)
# Build, corpora and findings go to $FUZZ_OUT (default build-fuzz/). Ends with a failure
# when a target does not build or finds a crash, a leak or a broken property.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
out=$(mkdir -p "${FUZZ_OUT:-$root/build-fuzz}" && cd "${FUZZ_OUT:-$root/build-fuzz}" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(probe_parsers_fuzz instance_message_fuzz base64_fuzz minisign_fuzz release_manifest_fuzz semver_fuzz)
fi
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "SECONDS_EACH must be a whole number above 0 (0 would run without end)" >&2
  exit 2
fi

cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j "${FUZZ_JOBS:-4}" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  if [ -d "$root/fuzz/seeds/$target" ]; then cp "$root/fuzz/seeds/$target"/* "$corpus/"; fi
  # The recorded program outputs seed the probe's readers.
  if [ "$target" = probe_parsers_fuzz ]; then cp "$root"/tests/native/projection/fixtures/*.txt "$corpus/"; fi
  echo "running $target for ${seconds}s"
  if ! (cd "$out" && "./$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
          -artifact_prefix="$out/$target-" "$corpus" >"$target.log" 2>&1); then
    echo "$target found a failure; see $out/$target.log and $out/$target-crash-* (or -leak-, -timeout-)" >&2
    tail -n 30 "$out/$target.log" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$out/$target.log" || true
done
exit $status
