#!/usr/bin/env bash
# An independent reading of what bootsim -o writes: iasl disassembles the
# patched sample SSDT and must show the changed values, the untouched ones and
# a checksum it accepts. Without iasl the test says so and is skipped.
# Usage: bootsim_iasl.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: bootsim_iasl.sh TOOLS_DIR DATA_DIR}
data=${2:?usage: bootsim_iasl.sh TOOLS_DIR DATA_DIR}

if ! command -v iasl >/dev/null; then
  echo "SKIP: iasl not found (apt-get install acpica-tools); the disassembly check did not run"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# disassemble LABEL BOOTSIM_ARGUMENTS...: leaves the ASL text in $work/LABEL.dsl.
disassemble() {
  local label=$1
  shift
  "$tools/bootsim" -o "$work/$label.aml" "$@" >"$work/$label.summary" ||
    { fail "$label: bootsim failed"; return 1; }
  iasl -d "$work/$label.aml" >"$work/$label.iasl" 2>&1 ||
    { fail "$label: iasl -d failed: $(tail -3 "$work/$label.iasl")"; return 1; }
  [[ -s $work/$label.dsl ]] || { fail "$label: iasl wrote no $label.dsl"; return 1; }
}

# label | bootsim arguments (@DATA@ for the data folder) | ASL lines the disassembly must hold, in order, separated by ';'
rows=(
  "defaults||Device (DEVA);Name (M27A, Zero);Device (DEVB);Name (M27A, One);Name (ACGE, Zero);Name (APGE, One);Name (AZLV, 0x4C415A41);Name (PBCV, 0x12345678);Name (DUVV, 0x5F565544)"
  "forced|--ssdt @DATA@/ssdt_zoqduvrn.aml --selector 0x0F --config-7b 0 --config-80 1 --query-value 0xCAFE|\"ZOQDUVRN\";Name (M27A, Zero);Name (M27A, One);Name (ACGE, One);Name (APGE, Zero);Name (PBCV, 0x0000CAFE)"
)
for row in "${rows[@]}"; do
  IFS='|' read -r label arguments wanted <<<"$row"
  read -ra words <<<"${arguments//@DATA@/$data}"
  disassemble "$label" "${words[@]}" || continue
  dsl=$work/$label.dsl
  grep -q 'Incorrect checksum' "$dsl" && fail "$label: iasl reports $(grep -o 'Incorrect checksum.*' "$dsl")"
  # Each wanted line must come after the one before it.
  rest=$(cat "$dsl")
  IFS=';' read -ra lines <<<"$wanted"
  for line in "${lines[@]}"; do
    if [[ $rest != *"$line"* ]]; then
      fail "$label: disassembly lacks \"$line\" (in order); it reads:"$'\n'"$(grep -E 'Name|Device|Definition' "$dsl")"
      break
    fi
    rest=${rest#*"$line"}
  done
done

if ((failures != 0)); then
  echo "bootsim_iasl.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "bootsim_iasl.sh: iasl -d shows the patched values ($(iasl -v 2>/dev/null | grep -o 'version [0-9]*'))"
