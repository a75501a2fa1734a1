#!/usr/bin/env bash
# Our device-path protocols beside U-Boot's, in U-Boot under QEMU:
# efi/firmware-protocols boots devpath-protocols.efi --all and the comparison
# application with an IDE disk and an e1000 card, and every check holds
# against the reviewed table (tests/data/uboot_devpath_differences.tsv). Then
# the lines of that boot, each changed as a fault would change them, must
# fail the check with the fault named; and the runner's usage errors and
# unreadable inputs get their exit status.
# Usage: protocols_beside_uboot.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
efi=${1:?usage: protocols_beside_uboot.sh EFI_DIR TOOLS_DIR DATA_DIR}
data=${3:?usage: protocols_beside_uboot.sh EFI_DIR TOOLS_DIR DATA_DIR}
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../efi/firmware-protocols
source "$here/needs.sh"
needs_firmware "$efi" devpath-protocols test-compare

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$runner" --efi-dir "$efi" --timeout 60 --lines "$work/lines" >"$work/report" 2>&1
status=$?
cat "$work/report"
if ((status != 0)); then
  fail "the comparison in U-Boot: exit status $status"
  exit 1
fi

# what a fault would change | sed expression on the lines | what the check must say
rows=(
  "U-Boot spells a node a new way|s/\tMAC(525400123456,1)\t/\tMAC(525400123456,1,0)\t/|new difference: firmware \"MAC(525400123456,1,0)\""
  "our text of a node does not read back|/^@@node 2\t1\t/s/\t=\t=\t=\t=\$/\t=\t0301080001000000\t=\t=/|reads back as 0301080001000000"
  "our from-text refuses U-Boot's spelling of a GUID|/^@@node 0\t0\t/s/\t=\t=\t=\t=\t=/\t\\\\N\t=\t=\t=\t=/|our from-text reads it as \\N"
  "a path's text does not read back|/^@@path 2\t/s/\t=\t/\t\\\\N\t/|reads back as \\N"
  "a utility gives other bytes|s/^@@utils 0 .*/@@util 0 DuplicateDevicePath ours=7FFF0400 firmware=7F010400\n&/|new difference in DuplicateDevicePath"
  "a bad input is taken|s/^@@bad-inputs \([0-9]*\) 0\$/@@bad-inputs \1 1\n@@bad-input-taken null: GetDevicePathSize/|took a bad input: null: GetDevicePathSize"
  "the comparison stops short|/^@@compare done/d|the comparison did not finish"
  "the network card is missing|/MAC(525400123456/d; /030B2500525400123456/d|holds no path with a MAC node"
)
for row in "${rows[@]}"; do
  IFS='|' read -r label expression expected <<<"$row"
  sed -e "$expression" "$work/lines" >"$work/changed"
  if cmp -s "$work/lines" "$work/changed"; then
    fail "$label: the change did not apply"
    continue
  fi
  "$runner" --from-lines "$work/changed" >"$work/out" 2>&1
  status=$?
  if ((status != 1)); then
    fail "$label: exit status $status, wanted 1"
  elif ! grep -qF -- "$expected" "$work/out"; then
    fail "$label: the report does not say '$expected':"$'\n'"$(grep '^FAIL' "$work/out")"
  else
    echo "ok   fails when $label"
  fi
done

# By default devpath-protocols.efi installs only what U-Boot lacks; a load
# option it does not know makes it fail at entry, installing nothing.
"$runner" --efi-dir "$efi" --timeout 60 --protocols-options "" --presence-only >"$work/out" 2>&1
grep -qx 'firmware-protocols: to-text firmware, from-text ours, utilities firmware' "$work/out" ||
  fail "by default: $(cat "$work/out")"
"$runner" --efi-dir "$efi" --timeout 60 --protocols-options=--everything --presence-only \
  >"$work/out" 2>&1
status=$?
((status == 3)) && grep -q 'protocols.efi returned EFI_INVALID_PARAMETER' "$work/out" ||
  fail "an unknown load option: exit status $status: $(head -3 "$work/out")"

# A table row that explains nothing is only a note; a malformed table, an
# unreadable file and a usage error are errors of their own.
printf 'notation\t0x01/0x02\tPcCard\tUNKNOWN\\(0001,0002\\)\tnot seen\n' |
  cat "$data/uboot_devpath_differences.tsv" - >"$work/extra.tsv"
"$runner" --from-lines "$work/lines" --differences "$work/extra.tsv" >"$work/out" 2>&1
status=$?
((status == 0)) && grep -q 'note: row .* explained nothing' "$work/out" ||
  fail "an unused row: exit status $status, and no note: $(cat "$work/out")"
printf 'notation\t0x1/0x2\tPcCard\tx\tbad key\n' >"$work/bad.tsv"
"$runner" --from-lines "$work/lines" --differences "$work/bad.tsv" >"$work/out" 2>&1
status=$?
((status == 1)) && grep -q 'bad.tsv:1: key' "$work/out" || fail "a malformed table: exit $status: $(cat "$work/out")"
"$runner" --from-lines "$work/none" >"$work/out" 2>&1
(($? == 1)) || fail "a missing lines file is not exit status 1"
"$runner" --timeout 0 >"$work/out" 2>&1
(($? == 2)) || fail "--timeout 0 is not a usage error"

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "every fault was caught"
