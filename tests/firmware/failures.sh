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
  # The report's own lines: the reason, a heading, then the console's lines.
  [[ $(head -1 "$work/$index.err") == "firmware-boot: "*"$text"* ]] ||
    fail "$label: the first line lacks \"$text\": $(head -1 "$work/$index.err")"
  grep -qx "last console lines:" "$work/$index.err" || fail "$label: no console lines shown"
  grep -q "^  | .*Booting /driver.efi" "$work/$index.err" ||
    fail "$label: console lines miss the driver's start"
  grep -qF '\x0A' "$work/$index.err" && fail "$label: the report's lines run together: $(head -c 300 "$work/$index.err")"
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
  "--selector 1 --selector=2"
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

# What cannot pass: a driver file that is no image never starts, and U-Boot
# says so in its own words.
head -c 4096 /dev/urandom >"$work/noimage.efi"
"$runner" --efi-dir "$efi" --driver "$work/noimage.efi" >"$work/noimage.out" 2>"$work/noimage.err"
status=$?
[[ $status == 3 ]] || fail "a driver that is no image: exit status $status, wanted 3"
grep -qF 'U-Boot did not start driver.efi: it said "No UEFI binary known at' "$work/noimage.err" ||
  fail "a driver that is no image: $(head -c 300 "$work/noimage.err")"
[[ -s $work/noimage.out ]] && fail "a driver that is no image: printed a report: $(head -3 "$work/noimage.out")"

# What cannot work is refused before anything boots, in one line: options
# past what U-Boot's prompt shows back, more tables than the platform's
# options can name, a table too large for the console, a console file in a
# folder that is not there.
head -c 1048600 /dev/zero >"$work/big.aml"
{ printf 'SSDT'; printf '\x18\x00\x10\x00'; tail -c +9 "$work/big.aml"; } >"$work/big.aml.tmp"
mv "$work/big.aml.tmp" "$work/big.aml"
many=()
for _ in $(seq 30); do many+=(--ssdt "$data/ssdt_zoqduvpg.aml"); done
refused=(
  "2|--driver-options: load options of 600 characters are more than the 512|--driver-options $(head -c 600 /dev/zero | tr '\0' x)"
  "2|30 --ssdt files are more than the|${many[*]}"
  "1|big.aml: larger than 1048576 bytes, the most firmware-boot holds|--ssdt $work/big.aml"
  "1|$work/none/console.txt: cannot write: No such file or directory|--console $work/none/console.txt"
)
for row in "${refused[@]}"; do
  IFS='|' read -r wanted text arguments <<<"$row"
  started=$SECONDS
  # shellcheck disable=SC2086  # arguments are words
  "$runner" --efi-dir "$efi" $arguments >"$work/refused.out" 2>"$work/refused.err"
  status=$?
  label="refused: ${text:0:40}"
  [[ $status == "$wanted" ]] || fail "$label: exit status $status, wanted $wanted: $(head -c 300 "$work/refused.err")"
  [[ $(wc -l <"$work/refused.err") == 1 ]] && grep -qF -- "$text" "$work/refused.err" ||
    fail "$label: stderr is not the one line: $(head -c 300 "$work/refused.err")"
  ((SECONDS - started < 10)) || fail "$label: took $((SECONDS - started)) s; nothing should boot"
done

# The table never goes to a terminal, as with bootsim -o -.
got=$(python3 "$here/../cli/lib/on_terminal.py" "$runner" --efi-dir "$efi" -o -)
[[ $got == "2 0 firmware-boot: binary bytes would go to stdout, which is a terminal"* ]] ||
  fail "-o - to a terminal: $got"

# SIGTERM, SIGHUP and SIGINT while an image hangs: QEMU and the temporary
# folders go, one line says why, and the runner dies of the signal. SIGINT is
# reset to its default first, as a background job starts with it ignored.
for signal in TERM HUP INT; do
  rm -rf "${TMPDIR:?}"/*
  python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$runner" --efi-dir "$efi" --driver "$efi/test-faulty-driver.efi" --driver-options hang \
    --timeout 30 >"$work/signal.out" 2>"$work/signal.err" &
  pid=$!
  for _ in $(seq 100); do
    grep -qs faulty-driver /proc/[0-9]*/cmdline 2>/dev/null && ls "$TMPDIR"/firmware-boot.*/disk.img >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  kill -"$signal" "$pid"
  { wait "$pid"; } 2>/dev/null
  status=$?
  number=$(kill -l "$signal")
  [[ $status == $((128 + number)) ]] || fail "SIG$signal: exit status $status, wanted $((128 + number))"
  [[ $(cat "$work/signal.err") == "firmware-boot: stopped by SIG$signal" ]] ||
    fail "SIG$signal: stderr: $(head -c 300 "$work/signal.err")"
  [[ -z $(ls -A "$TMPDIR") ]] || fail "SIG$signal: left $(ls -A "$TMPDIR")"
  left=$(grep -l -F -- "$TMPDIR" /proc/[0-9]*/cmdline 2>/dev/null)
  [[ -z $left ]] || fail "SIG$signal: processes left running: $left"
done
"$runner" --help | grep -q "^usage: firmware-boot" || fail "--help does not print the usage"
# The same version as bootsim's, from the one place the build takes it from.
[[ $("$runner" --version) == "$("$tools/bootsim" --version | sed 's/^bootsim/firmware-boot/')" ]] ||
  fail "--version: $("$runner" --version 2>&1), bootsim: $("$tools/bootsim" --version)"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "all firmware-boot failure checks passed"
