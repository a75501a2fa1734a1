#!/usr/bin/env bash
# Ours side by side with the peers, on the idlest core this process may use:
# builds the release preset, counts instructions where valgrind is there,
# times the devpath tool against a C program over libefivar on generated
# boot-entry lines and one whole conversion against efibootmgr --version,
# then runs bench_peers (its table gives ours ÷ peer from the medians of
# interleaved repetitions). Every goal is a ratio to a peer or a limit timed
# in the same run, or an instruction count; a shared machine's load moves
# times, so a core busier than 10 % is refused unless --busy-ok is given.
# The tool's times come first: a virtual machine's core may be slowed after
# a minute of full load, which the interleaved ratios withstand and they do not.
# Usage: bench/run-peers.sh [--busy-ok] [bench_peers flags, e.g. --benchmark_filter=engine]
set -euo pipefail
cd "$(dirname "$0")/.."
busy_ok=0
if [[ ${1:-} == --busy-ok ]]; then
  busy_ok=1
  shift
fi
cmake --preset release >/dev/null
targets=(bench_peers devpath)
if pkg-config --exists efivar 2>/dev/null; then
  targets+=(efivar_lines)
fi
cmake --build --preset release --target "${targets[@]}" >/dev/null
build=build/release

# The idlest allowed core over one second, and how busy it and the machine were.
read -r core idle <<<"$(python3 - <<'EOF'
import time
def allowed():
    for line in open("/proc/self/status"):
        if line.startswith("Cpus_allowed_list:"):
            for part in line.split(":")[1].strip().split(","):
                low, _, high = part.partition("-")
                yield from range(int(low), int(high or low) + 1)
def sample():
    times = {}
    for line in open("/proc/stat"):
        name, *fields = line.split()
        if name.startswith("cpu") and name != "cpu":
            values = list(map(int, fields))
            times[int(name[3:])] = (values[3] + values[4], sum(values))
    return times
cores = list(allowed())
before = sample(); time.sleep(1); after = sample()
def idle(cpu):
    spent = after[cpu][1] - before[cpu][1]
    return (after[cpu][0] - before[cpu][0]) / spent if spent else 0
best = max(cores, key=idle)
print(best, round(100 * idle(best)))
EOF
)"
echo "Load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; the idlest, $core, was $idle % idle."
if ((idle < 90)); then
  if ((busy_ok == 0)); then
    echo "No core is idle enough to measure on (90 % wanted): not measuring. --busy-ok measures anyway."
    exit 3
  fi
  echo "Measuring anyway (--busy-ok): read the ratios' spread before the figures."
fi
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$core")
else
  echo "taskset not found: the run is not pinned to one core"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tool=$build/tools/devpath
lines=20000
bench/generate-lines.py "$lines" >"$scratch/texts"
"$tool" from-text --quiet - <"$scratch/texts" >"$scratch/hex"
one=$(head -n 1 "$scratch/hex")

# Instructions, from the difference of two runs, so that start-up cancels out.
if command -v valgrind >/dev/null; then
  instructions() {  # command...: the instructions callgrind counts
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*Collected : //p'
  }
  per_call() {  # name nodes: a bench_peers body's instructions per node
    local few many
    few=$(instructions "$build/bench/bench_peers" --repeat=1 "$1")
    many=$(instructions "$build/bench/bench_peers" --repeat=6 "$1")
    echo $(((many - few) / 5 / $2))
  }
  row() {  # work count goal
    printf '| %s | %s | ≤ %s %s |\n' "$1" "$2" "$3" "$( (($2 <= $3)) && echo met || echo MISSED)"
  }
  echo
  echo "Instructions (callgrind):"
  echo
  echo "| work | instructions | goal |"
  echo "|---|---|---|"
  row "to text per node, 10,000 nodes (standard)" \
    "$(per_call "path to text, 10,000 nodes (standard)" 10001)" 900
  row "from text per node, lenient, 10,000 nodes" "$(per_call "path from text, 10,000 nodes" 10001)" 600
  row "from text per node, lenient, boot path" "$(per_call "path from text, boot path" 5)" 600
  ratio_row() {  # work ours peer goal: a ratio of instruction counts against its goal
    local value
    value=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')
    printf '| %s | %s ÷ %s = %s | ≤ %s %s |\n' "$1" "$2" "$3" "$value" "$4" \
      "$(awk -v v="$value" -v g="$4" 'BEGIN { print v <= g ? "met" : "MISSED" }')"
  }
  # Per line, over the first 2,000 lines, less what the program does with no line.
  per_line() {  # input command...: instructions per line
    local input=$1 all none
    shift
    all=$(instructions "$@" <"$scratch/$input.few")
    none=$(instructions "$@" </dev/null)
    echo $(((all - none) / 2000))
  }
  head -n 2000 "$scratch/texts" >"$scratch/texts.few"
  head -n 2000 "$scratch/hex" >"$scratch/hex.few"
  if [[ -x $build/bench/efivar_lines ]]; then
    peer_line=$(per_line hex "$build/bench/efivar_lines")
    ratio_row "devpath to-text -, per line ÷ the libefivar program" \
      "$(per_line hex "$tool" to-text -)" "$peer_line" 0.30
    ratio_row "devpath from-text -, per line ÷ the libefivar program's to-text" \
      "$(per_line texts "$tool" from-text -)" "$peer_line" 0.25
  fi
  whole=$(instructions "$tool" to-text "$one")
  peer_whole=$(instructions efibootmgr --version 2>/dev/null || true)
  if [[ -n $peer_whole ]]; then
    ratio_row "one devpath to-text, whole process ÷ efibootmgr --version" "$whole" "$peer_whole" 1.00
  fi
else
  echo "valgrind not found: no instruction counts"
fi

# Wall times of whole processes, interleaved round by round; each ratio is
# taken within a round and the median and range of the ratios are shown.
elapsed() {  # input command...: nanoseconds of one run
  local input=$1 start
  shift
  start=$(date +%s%N)
  "${pin[@]}" "$@" <"$input" >/dev/null 2>&1
  echo $(($(date +%s%N) - start))
}
repeated() {  # count command...: nanoseconds of count runs, one after another
  local count=$1 start
  shift
  start=$(date +%s%N)
  for ((run = 0; run < count; run++)); do
    "${pin[@]}" "$@" >/dev/null 2>&1 </dev/null
  done
  echo $(($(date +%s%N) - start))
}
summary() {  # ratios...: median and range
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    printf "%.2f (%.2f–%.2f)", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
peer=$build/bench/efivar_lines
to_ratios=() from_ratios=() whole_ratios=() to_times=() peer_times=()
for round in 1 2 3 4 5 6 7 8 9; do
  if [[ -x $peer ]]; then
    peer_ns=$(elapsed "$scratch/hex" "$peer")
    to_ns=$(elapsed "$scratch/hex" "$tool" to-text -)
    from_ns=$(elapsed "$scratch/texts" "$tool" from-text -)
    to_ratios+=("$(ratio "$to_ns" "$peer_ns")")
    from_ratios+=("$(ratio "$from_ns" "$peer_ns")")
    to_times+=("$(ratio "$to_ns" $((lines * 1000)))")
    peer_times+=("$(ratio "$peer_ns" $((lines * 1000)))")
  fi
  if command -v efibootmgr >/dev/null; then
    ours=$(repeated 20 "$tool" to-text "$one")
    theirs=$(repeated 20 efibootmgr --version)
    whole_ratios+=("$(ratio "$ours" "$theirs")")
  fi
done
met() { awk -v value="${1%% *}" -v goal="$2" 'BEGIN { print value <= goal ? "met" : "MISSED" }'; }
echo
echo "The devpath tool, $lines generated boot-entry lines through stdin, and one whole conversion"
echo "(wall times, nine interleaved rounds; ratio = ours ÷ peer, median and range of the rounds):"
echo
echo "| work | peer | ratio | goal |"
echo "|---|---|---|---|"
if ((${#to_ratios[@]})); then
  echo "| devpath to-text -, per line ($(summary "${to_times[@]}") µs) | a C program over libefivar ($(summary "${peer_times[@]}") µs) | $(summary "${to_ratios[@]}") | ≤ 0.30 $(met "$(summary "${to_ratios[@]}")" 0.30) |"
  echo "| devpath from-text -, per line | the same libefivar program's to-text | $(summary "${from_ratios[@]}") | ≤ 0.25 $(met "$(summary "${from_ratios[@]}")" 0.25) |"
else
  echo "| devpath per line | libefivar program not built (libefivar-dev missing) | | |"
fi
if ((${#whole_ratios[@]})); then
  echo "| one devpath to-text, whole process | efibootmgr --version | $(summary "${whole_ratios[@]}") | ≤ 1.00 $(met "$(summary "${whole_ratios[@]}")" 1.00) |"
else
  echo "| one devpath to-text, whole process | efibootmgr not installed | | |"
fi
echo

"${pin[@]}" "$build/bench/bench_peers" "$@"
