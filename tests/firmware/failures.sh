#!/usr/bin/env bash
# efi/firmware-boot as a program: a driver image that returns an error,
# hangs or crashes (at entry or at ready-to-boot) is a failure, exit status 3,
# with the reason and the last console lines, within the time set; nothing is
# left behind (temporary files, QEMU); and bad options and inputs get
# bootsim's exit status and message.
# Usage: failures.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
efi=${1:?usage: failures.sh EFI_DIR TOOLS_DIR DATA_DIR}
tools=${2:?usage: failures.sh EFI_DIR TOOLS_DIR DATA_DIR}
data=${3:?usage: failures.sh EFI_DIR TOOLS_DIR DATA_DIR}
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../efi/firmware-boot
source "$here/needs.sh"
needs_firmware "$efi"
[[ -f $efi/test-faulty-driver.efi ]] || skip "$efi/test-faulty-driver.efi not built"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# way to fail | what stderr must say | the step's time limit
rows=(
  "fail|driver.efi returned EFI_UNSUPPORTED|5"
  "hang|timed out: no prompt after \"bootefi|3"
  "crash|QEMU ended|5"
  "hang-at-ready-to-boot|timed out: no prompt after \"bootefi|3"
  "crash-at-ready-to-boot|QEMU ended|5"
)
run_row() {
  local index=$1 mode=$2 limit=$3 started=$SECONDS
  "$runner" --efi-dir "$efi" --driver "$efi/test-faulty-driver.efi" --driver-options "$mode" \
    --timeout "$limit" -o "$work/$index.aml" >"$work/$index.out" 2>"$work/$index.err"
  echo "$? $((SECONDS - started))" >"$work/$index.status"
}
for index in "${!rows[@]}"; do
  IFS='|' read -r mode _ limit <<<"${rows[index]}"
  run_row "$index" "$mode" "$limit" &
done
wait
for index in "${!rows[@]}"; do
  IFS='|' read -r mode text limit <<<"${rows[index]}"
  read -r status seconds <"$work/$index.status"
  label="driver that does \"$mode\""
  [[ $status == 3 ]] || fail "$label: exit status $status, wanted 3"
  grep -qF -- "$text" "$work/$index.err" || fail "$label: stderr lacks \"$text\": $(head -3 "$work/$index.err")"
  grep -qF "last console lines:" "$work/$index.err" || fail "$label: no console lines shown"
  grep -qF "Booting /driver.efi" "$work/$index.err" || fail "$label: console lines miss the driver's start"
  [[ -s $work/$index.out ]] && fail "$label: printed a report: $(head -1 "$work/$index.out")"
  [[ -e $work/$index.aml ]] && fail "$label: wrote -o"
  # Four steps at most may each take the limit; a hang must not take longer.
  ((seconds <= 4 * limit + 5)) || fail "$label: took $seconds s, limit $limit s a step"
done
# A boot that goes well cleans up too.
"$runner" --efi-dir "$efi" >/dev/null 2>"$work/good.err" || fail "a good boot failed: $(cat "$work/good.err")"
[[ -z $(ls -A "$TMPDIR") ]] || fail "temporary files left: $(ls -A "$TMPDIR")"
left=$(grep -l -F -- "$TMPDIR" /proc/[0-9]*/cmdline 2>/dev/null)
[[ -z $left ]] || fail "processes left running: $left"

# Bad options and inputs: bootsim's exit status and message, no boot.
printf 'DefinitionBlock ("", "SSDT", 2, "", "", 0) {}\n' >"$work/text.asl"
{ printf 'DSDT'; tail -c +5 "$data/ssdt_zoqduvpg.aml"; } >"$work/dsdt.aml"
same=(
  "--selector 256" "--pcd92 yes" "--bogus" "--selector" "--trace=1" "--signals 1001"
  "--query-value 0x100000000" "--ssdt $work/missing.aml" "--ssdt $work" "--ssdt $work/text.asl"
  "--ssdt $work/dsdt.aml"
)
for arguments in "${same[@]}"; do
  # shellcheck disable=SC2086  # arguments are words
  "$tools/bootsim" $arguments >/dev/null 2>"$work/bootsim.err"
  wanted=$?
  # shellcheck disable=SC2086
  "$runner" --efi-dir "$efi" $arguments >"$work/firmware.out" 2>"$work/firmware.err"
  status=$?
  [[ $status == "$wanted" ]] || fail "$arguments: exit status $status, bootsim's $wanted"
  [[ -s $work/firmware.out ]] && fail "$arguments: printed to stdout on error"
  diff <(sed 's/bootsim/PROGRAM/g' "$work/bootsim.err") \
    <(sed 's/firmware-boot/PROGRAM/g' "$work/firmware.err") >/dev/null ||
    fail "$arguments: message \"$(cat "$work/firmware.err")\", bootsim's \"$(cat "$work/bootsim.err")\""
done
for arguments in "--timeout 0" "--accel fast" "--driver-options"; do
  # shellcheck disable=SC2086
  "$runner" $arguments >/dev/null 2>"$work/firmware.err"
  status=$?
  [[ $status == 2 && $(wc -l <"$work/firmware.err") == 1 ]] ||
    fail "$arguments: exit status $status, wanted 2 with one line: $(cat "$work/firmware.err")"
done
"$runner" --help | grep -q "^usage: firmware-boot" || fail "--help does not print the usage"
# The same version as bootsim's, from the one place the build takes it from.
[[ $("$runner" --version) == "$("$tools/bootsim" --version | sed 's/^bootsim/firmware-boot/')" ]] ||
  fail "--version: $("$runner" --version 2>&1), bootsim: $("$tools/bootsim" --version)"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "all firmware-boot failure checks passed"
