#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time.
#   fuzz/run.sh [SECONDS_EACH]      (default 30; build and corpora in build-fuzz/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
out="$root/build-fuzz"
mkdir -p "$out"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src")

build() {
  local name=$1; shift
  echo "building $name"
  clang++ "${flags[@]}" "$root/fuzz/$name.cpp" "$@" -o "$out/$name"
}

build probe_parsers_fuzz "$root/src/projection/power_parsers.cpp" "$root/src/projection/probe_text.cpp"
build instance_message_fuzz "$root/src/framework/instance_message.cpp"

# Seeds: the recorded program outputs, and one well-formed hand-over message.
mkdir -p "$out/corpus/probe_parsers_fuzz" "$out/corpus/instance_message_fuzz"
cp "$root"/tests/native/projection/fixtures/*.txt "$out/corpus/probe_parsers_fuzz/"
body='{"args":["/usr/bin/vadrel-pralvedor","legendas.srt"],"cwd":"/home/ana"}'
printf "\\x00\\x00\\x00\\x$(printf %02x ${#body})%s" "$body" > "$out/corpus/instance_message_fuzz/good"

status=0
for target in probe_parsers_fuzz instance_message_fuzz; do
  echo "running $target for ${seconds}s"
  if ! (cd "$out" && "./$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
          "corpus/$target" 2>"$target.log"); then
    echo "$target found a failure; see $out/$target.log and the crash-* file in $out" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$out/$target.log" || true
done
exit $status
