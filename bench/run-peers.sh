#!/usr/bin/env bash
# Ours side by side with the peers, pinned to one core: builds the release
# preset, times the devpath tool on 100,000 lines, then runs bench_peers (its
# table gives ours ÷ peer from the medians of interleaved repetitions). The
# tool's wall times come first: a virtual machine's core may be slowed after
# a minute of full load, which the interleaved ratios withstand and they do not.
# Usage: bench/run-peers.sh [bench_peers flags, e.g. --benchmark_filter=engine]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target bench_peers devpath >/dev/null

pin=()
if command -v taskset >/dev/null; then
  core=$(sed -n 's/^Cpus_allowed_list:.*[-,[:space:]]//p' /proc/self/status)
  pin=(taskset -c "$core")
else
  echo "taskset not found: the run is not pinned to one core"
fi

# The tools: one path per line through stdin, median of five runs.
tool=build/release/tools/devpath
lines=100000
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' \
  'PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\EFI\BOOT\BOOTX64.EFI' \
  'PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001122334455,0x1)/IPv4(0.0.0.0,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)' \
  'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/HD(2,GPT,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,0x100800,0x200000)' \
  >"$scratch/kinds"
yes "$(cat "$scratch/kinds")" | head -n "$lines" >"$scratch/texts" || true
"$tool" from-text - <"$scratch/texts" >"$scratch/hex"

median_ns() {  # command... < input: the median wall time of five runs
  local input=$1
  shift
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "${pin[@]}" "$@" <"$input" >/dev/null
    end=$(date +%s%N)
    echo $((end - start))
  done | sort -n | sed -n 3p
}
from=$(median_ns "$scratch/texts" "$tool" from-text -)
to=$(median_ns "$scratch/hex" "$tool" to-text -)

"${pin[@]}" build/release/bench/bench_peers "$@"

echo
echo "The devpath tool, $lines lines through stdin (median wall time of five runs):"
echo
echo "| work | per line | goal |"
echo "|---|---|---|"
per_line() { awk -v ns="$1" -v n="$lines" -v goal="$2" \
  'BEGIN { t = ns / n / 1000; printf "%.2f µs | ≤ %.1f µs %s", t, goal, t <= goal ? "met" : "MISSED" }'; }
echo "| devpath from-text - | $(per_line "$from" 1.5) |"
echo "| devpath to-text - | $(per_line "$to" 2.5) |"
