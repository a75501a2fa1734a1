#!/usr/bin/env bash
# Runs every harness for a short while on a scratch copy of its seed corpus,
# so new inputs found during the run do not land in the repository.
# Usage: fuzz/run-short.sh BUILD_DIR [SECONDS_PER_HARNESS]
set -euo pipefail
build=${1:?build dir of the fuzz preset}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Flags of single harnesses. The tools' harnesses (fuzz_tool_output,
# fuzz_boot_entries_folder, fuzz_option_parsers): a folder reader that waits
# on a FIFO is a hang, reported within seconds rather than libFuzzer's 20 minutes.
declare -A flags=([fuzz_boot_entries_folder]=-timeout=10)
for harness in "$build"/fuzz/fuzz_*; do
  name=$(basename "$harness")
  mkdir -p "$scratch/$name"
  cp "$here/corpus/$name"/* "$scratch/$name"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  # shellcheck disable=SC2086  # flags are words
  "$harness" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 ${flags[$name]:-} \
    "$scratch/$name" >"$scratch/$name.log" 2>&1 || { tail -n 40 "$scratch/$name.log"; exit 1; }
  grep -E '^Done|DONE' "$scratch/$name.log" | tail -n 1 || true
done
