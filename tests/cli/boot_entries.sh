#!/usr/bin/env bash
# devpath boot-entries on efivarfs-shaped folders (tests/data/efivars, made by
# its regenerate.sh): the listing efibootmgr -v users expect, each problem as
# one stderr line with the rest still shown, exit 1 only when nothing could be
# read; and the --json documents of boot-entries, load-option, show and guids
# checked by Python's JSON parser against their schema.
# Usage: boot_entries.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: boot_entries.sh TOOLS_DIR DATA_DIR}
data=${2:?usage: boot_entries.sh TOOLS_DIR DATA_DIR}
program=$tools/devpath
[[ -x $program ]] || { echo "FAIL: $program is not built" >&2; exit 1; }
here=$(dirname "$0")
source "$here/lib/check.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/stdin"

machine=$data/efivars/machine
global=8be4df61-93ca-11d2-aa0d-00e098032b8c
fedora='HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\EFI\fedora\shimx64.efi'
usb='PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\EFI\BOOT\BOOTX64.EFI'
serial='PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)'
not_efivarfs="$machine is not an efivarfs; its NAME-GUID files are read as efivarfs variables"
machine_problems="$not_efivarfs
BootOrder names Boot0005, which is absent
Boot0003: byte 10: the description has no terminator before the end of the file"

# --- The listing --------------------------------------------------------------
listing=$(
  cat <<EOF
BootCurrent: 0001
BootNext: 0002
Timeout: 5 seconds
BootOrder: 0001,0000,0005,0002
Boot0001* Fedora	$fedora
    path 2: $usb
    optional data as text: \\EFI\\fedora\\grubx64.efi
Boot0000* Windows Boot Manager	HD(1,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x800,0x32000)/\\EFI\\Microsoft\\Boot\\bootmgfw.efi
    optional data: 57494E444F575300010000008800000078 (17 bytes)
Boot0002  RAM disk installer	VirtualDisk(0x10000000,0x10FFFFFF,0)/\\EFI\\BOOT\\BOOTX64.EFI
    optional data as ASCII: console=ttyS0 quiet
Boot0004* Setup \\x1B[31m\\u202Ered	$serial  # PC-ANSI terminal
    attributes: 0x00000109 (active, hidden, category application)
EOF
)
check "entries in BootOrder's order, then the rest" 0 "$listing" "$machine_problems" \
  boot-entries --efivars "$machine"
grep -q $'\e\|\xe2\x80\xae' "$work/stdout" && fail "a control character was written raw"
check "--all adds drivers, SysPrep and platform recovery" 0 "$listing
DriverOrder: 0000
Driver0000* SCSI driver	PciRoot(0x0)/Pci(0x3,0x0)/Pci(0x0,0x0)/Scsi(0x0,0x0)
    attributes: 0x00000003 (active, force-reconnect, category boot)
SysPrep0001* Prepare	$usb
PlatformRecovery0000* Recovery	PciRoot(0x0)/Pci(0x2,0x0)/AcpiAdr(0x80010100),PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0303,0x0)" \
  "$machine_problems
SysPrepOrder: absent; the SysPrep#### entries are listed by number" \
  boot-entries --all --efivars "$machine"
check "text flags reach the paths" 0 "~Uart(115200,8,N,1)/VenPcAnsi()" "$machine_problems" \
  boot-entries --shortcuts --efivars="$machine"
check "no BootOrder" 0 "Boot0000* Only entry	PciRoot(0x0)/Pci(0x3,0x0)/Pci(0x0,0x0)/Scsi(0x0,0x0)" \
  "$data/efivars/no-order is not an efivarfs
BootOrder: absent; the Boot#### entries are listed by number" \
  boot-entries --efivars "$data/efivars/no-order"

# --- Bad variables, each one line; the rest still shown ------------------------
odd=$work/odd
mkdir "$odd"
cp "$machine/Boot0001-$global" "$machine/Boot0003-$global" "$odd/"
printf '\x07\0\0\0\x01\0\x01\0\x03' >"$odd/BootOrder-$global"
printf '\x06\0\0\0\x01' >"$odd/BootCurrent-$global"
printf '\x07\0' >"$odd/BootNext-$global"
printf '\x07\0\0\0\xff\xff' >"$odd/Timeout-$global"
check "odd sizes, a name given twice, the endless timeout" 0 \
  "$(printf 'Timeout: 65535 (wait for a key)\nBootOrder: 0001,0001\n'; sed -n 5,7p <<<"$listing")" \
  "$odd is not an efivarfs
BootCurrent: 1 byte of value, not the 2 of a number
BootNext: 2 bytes, fewer than the 4 bytes of variable attributes
BootOrder: 5 bytes of value, not a whole number of 2-byte entries; the last byte is left out
BootOrder names Boot0001 more than once
Boot0003: byte 10: the description has no terminator" boot-entries --efivars "$odd"

# --- Files that are no variable: refused before any read, never waited on ------
hostile=$work/hostile
mkdir "$hostile"
cp "$machine/Boot0001-$global" "$hostile/"
mkfifo "$hostile/Boot0002-$global"
ln -s /dev/stdin "$hostile/Boot0003-$global"
ln -s "$machine/Boot0000-$global" "$hostile/Boot0004-$global"
mkdir "$hostile/Boot0005-$global"
mkfifo "$hostile/BootOrder-$global"
# The link reaches a pipe whose writer never writes: a read would wait.
mkfifo "$work/never"
sleep 60 >"$work/never" &
holder=$!
printf '#!/bin/sh\nexec timeout 10 "%s" "$@" <"%s"\n' "$program" "$work/never" >"$work/bounded"
chmod +x "$work/bounded"
program=$work/bounded check "FIFOs, links and a folder among the variables" 0 \
  "Boot0001* Fedora	$fedora
    path 2: $usb
    optional data as text: \\EFI\\fedora\\grubx64.efi" "$hostile is not an efivarfs
$hostile/BootOrder-$global: cannot read: a FIFO, not a regular file
$hostile/Boot0002-$global: cannot read: a FIFO, not a regular file
$hostile/Boot0003-$global: cannot read: a symbolic link, not a file of its own
$hostile/Boot0004-$global: cannot read: a symbolic link, not a file of its own
$hostile/Boot0005-$global: cannot read: a folder, not a regular file" boot-entries --efivars "$hostile"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

# --- Nothing read: exit 1 -----------------------------------------------------
broken=$work/broken
mkdir "$broken"
cp "$machine/Boot0003-$global" "$broken/"
check "only a broken entry" 1 "" "BootOrder: absent
Boot0003: byte 10
$broken: no boot variable could be read ($broken is not an efivarfs)" \
  boot-entries --efivars "$broken"
check "missing folder" 1 "" "$work/none: cannot read: No such file or directory" \
  boot-entries --efivars "$work/none"
check "a file, not a folder" 1 "" "cannot read: Not a directory" \
  boot-entries --efivars "$machine/Boot0000-$global"
mkdir "$work/empty"
check "an empty folder" 1 "" "$work/empty: no boot variable could be read" \
  boot-entries --efivars "$work/empty"
check "an operand" 2 "" "boot-entries has no action '$machine'" boot-entries "$machine"
check "--efivars without DIR" 2 "" "--efivars needs a DIR" boot-entries --efivars
check "--efivars ''" 2 "" "--efivars needs a DIR, not an empty name" boot-entries --efivars ''

# --- JSON, checked by a real parser -------------------------------------------
# json LABEL KIND FIELDS WANTED ARGUMENTS...: the output of devpath ARGUMENTS
# must match KIND's schema, and FIELDS (space-separated) read as WANTED.
json() {
  local label=$1 kind=$2 fields=$3 wanted=$4 lines=""
  shift 4
  checks=$((checks + 1))
  [[ " $* " == *" - "* ]] && lines=--lines
  local got
  "$program" "$@" <"$work/stdin" >"$work/json" 2>/dev/null
  # shellcheck disable=SC2086
  got=$(python3 "$here/check_json.py" "$kind" $lines $fields <"$work/json" 2>&1) ||
    { fail "$label: $got"; return; }
  [[ $got == "$wanted" ]] || fail "$label: fields differ"$'\n'"  got:    $got"$'\n'"  wanted: $wanted"
}
json "boot-entries --json" boot-entries \
  "boot_current boot_next timeout boot_order driver_order entries.3.description entries.3.paths.0.guids.0.name entries.0.optional_data.text problems.1" \
  '1
2
5
[1, 0, 5, 2]
null
"Setup \u001b[31m\u202ered"
"PC-ANSI terminal"
"\\EFI\\fedora\\grubx64.efi"
"Boot0003: byte 10: the description has no terminator before the end of the file"' \
  boot-entries --json --efivars "$machine"
json "boot-entries --all --json" boot-entries "driver_order sysprep_order entries.4.name entries.4.in_order entries.4.force_reconnect" \
  '[0]
null
"Driver0000"
true
true' boot-entries --all --json --efivars "$machine"
json "load-option --json" load-option \
  "variable_attributes attributes paths.1.offset paths.1.text optional_data.offset optional_data.form" \
  "7
1
122
\"${usb//\\/\\\\}\"
240
\"ucs2\"" load-option --json "$machine/Boot0001-$global"
tail -c +5 "$machine/Boot0000-$global" >"$work/windows.opt"
json "load-option --json, binary data" load-option "variable_attributes optional_data.bytes optional_data.text" \
  'null
"57494E444F575300010000008800000078"
null' load-option --json "$work/windows.opt"
# A description with a lone surrogate, ESC, the mark U+200E and the line
# separator U+2028: one U+FFFD in JSON, and nothing of them raw anywhere.
printf '\x01\0\0\0\x04\0A\0\0\xd8B\0\x1b\0\x0e\x20\x28\x20\0\0\x7f\xff\x04\0' >"$work/marks.opt"
json "load-option --json, a lone surrogate and marks" load-option "description" \
  '"A\ufffdB\u001b\u200e\u2028"' load-option --json "$work/marks.opt"
grep -q $'\xe2\x80\x8e\|\xe2\x80\xa8\|\xef\xbf\xbd\xef\xbf\xbd' "$work/json" &&
  fail "load-option --json: a mark or separator written raw, or more than one U+FFFD"
check "load-option: the same escaped for the terminal" 0 "~description: A\\uD800B\\x1B\\u200E\\u2028" "" \
  load-option "$work/marks.opt"
json "show --json" show "size text nodes.1.offset nodes.1.kind nodes.1.guids nodes.2.bytes" \
  '36
"PciRoot(0x0)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"
12
"messaging vendor"
[{"guid": "E0C14753-F9BE-11D2-9A0C-0090273FC14D", "name": "PC-ANSI terminal", "kind": "vendor node"}]
"7FFF0400"' \
  show --json 02010C00D041030A00000000030A14005347C1E0BEF9D2119A0C0090273FC14D7FFF0400
printf '%s\n' 7FFF0400 zz 0101060002 >"$work/stdin"
json "show --json -: one document a line, null for a failure" show "size" '4
null
null' show --json -
: >"$work/stdin"
json "guids --json" guids "0.guid 0.kind" '"8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
"variable vendor"' guids --json

# --- GUID names beside the GUID, never in its place ---------------------------
check "guids lists the table" 0 "~8BE4DF61-93CA-11D2-AA0D-00E098032B8C  variable vendor  EFI global variable" "" guids
grep -qE '^C12A7328-F81F-11D2-BA4B-00A0C93EC93B  partition type +EFI system partition$' "$work/stdout" ||
  fail "guids: no EFI system partition row"
check "show names a GUID in a comment" 0 \
  "~    12  0x03  0x0A         20  messaging vendor            VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)  # PC-ANSI terminal" \
  "" show 02010C00D041030A00000000030A14005347C1E0BEF9D2119A0C0090273FC14D7FFF0400
check "to-text stays plain" 0 "VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)" "" \
  to-text 030A14005347C1E0BEF9D2119A0C0090273FC14D7FFF0400

finish boot_entries.sh
