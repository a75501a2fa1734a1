#!/usr/bin/env bash
# devpath boot-entries ACTION on copies of tests/data/efivars/machine: each
# action's lines (the old values among them, which put it back), what the
# listing then shows, --dry-run changing nothing, the refusals writing
# nothing, a failed step undone, and the efivarfs rules (one write() of the
# attributes and value, the immutable flag of the changed file alone) on a
# plain folder that a preloaded library makes look like an efivarfs.
# Usage: boot_changes.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: boot_changes.sh TOOLS_DIR DATA_DIR}
data=${2:?usage: boot_changes.sh TOOLS_DIR DATA_DIR}
program=$tools/devpath
[[ -x $program ]] || { echo "FAIL: $program is not built" >&2; exit 1; }
double=${EFIVARFS_DOUBLE_LIBRARY:?EFIVARFS_DOUBLE_LIBRARY names the preloaded library}
here=$(dirname "$0")
source "$here/lib/check.bash"
work=$(mktemp -d)
trap 'chattr -i "$work"/vars/* 2>/dev/null; rm -rf "$work"' EXIT
: >"$work/stdin"

global=8be4df61-93ca-11d2-aa0d-00e098032b8c
machine=$data/efivars/machine
vars=$work/vars
fresh() {
  chattr -i "$vars"/* 2>/dev/null
  rm -rf "$vars" && cp -r "$machine" "$vars"
}
# Every file of the folder with its bytes, to see that nothing changed.
snapshot() {
  local file
  for file in "$vars"/*; do
    printf '%s ' "${file##*/}"
    if [[ -f $file ]]; then od -An -tx1 -v "$file" | tr -d ' \n'; else printf 'not a file'; fi
    echo
  done
}
# The value of a variable file as the change lines show it.
value_hex() { tail -c +5 "$vars/$1-$global" | od -An -tx1 -v | tr -d ' \n' | tr a-f A-F; }
listing() { "$program" boot-entries --quiet --efivars "$vars" 2>/dev/null; }
boot0001=$(vars=$machine value_hex Boot0001)
boot0002=$(vars=$machine value_hex Boot0002)
test_path='PciRoot(0x0)/\EFI\test\boot.efi'
# make-option's bytes of the entry the add cases write.
"$program" make-option --description Test --path "$test_path" -o "$work/test.opt"
test_hex=$(od -An -tx1 -v "$work/test.opt" | tr -d ' \n' | tr a-f A-F)

# --- Each action: its lines, and what the listing then holds ------------------
# label | arguments (eval'd) | stdout | a line the listing then holds exactly
rows=(
  "add: the lowest free number, at the end; a stale 0005 in BootOrder moves|add --description Test --path '$test_path'|wrote Boot0005 = $test_hex (new)
wrote BootOrder = 0001,0000,0002,0005 (was 0001,0000,0005,0002)|Boot0005* Test	$test_path"
  "add --number --first --inactive|add --description Test --path '$test_path' --number Boot00A0 --first --inactive|wrote Boot00A0 = 00${test_hex:2} (new)
wrote BootOrder = 00A0,0001,0000,0005,0002 (was 0001,0000,0005,0002)|BootOrder: 00A0,0001,0000,0005,0002"
  "delete: BootOrder, then BootNext, then the entry|delete 0002|wrote BootOrder = 0001,0000,0005 (was 0001,0000,0005,0002)
deleted BootNext (was 0002)
deleted Boot0002 (was $boot0002)|BootOrder: 0001,0000,0005"
  "delete an entry BootOrder does not name|delete Boot0004|deleted Boot0004 (was $(vars=$machine value_hex Boot0004))|BootNext: 0002"
  "order|order 0000,0001|wrote BootOrder = 0000,0001 (was 0001,0000,0005,0002)|BootOrder: 0000,0001"
  "next|next 0004|wrote BootNext = 0004 (was 0002)|BootNext: 0004"
  "next --clear|next --clear|deleted BootNext (was 0002)|BootOrder: 0001,0000,0005,0002"
  "deactivate: only the active bit|deactivate 0001|wrote Boot0001 = 00${boot0001:2} (was $boot0001)|Boot0001  Fedora	HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\\EFI\\fedora\\shimx64.efi"
  "activate|activate 0002|wrote Boot0002 = 01${boot0002:2} (was $boot0002)|Boot0002* RAM disk installer	VirtualDisk(0x10000000,0x10FFFFFF,0)/\\EFI\\BOOT\\BOOTX64.EFI"
  "timeout|timeout 0|wrote Timeout = 0 (was 5)|Timeout: 0 seconds"
  "timeout --clear|timeout --clear|deleted Timeout (was 5)|BootNext: 0002"
  "nothing to change|activate 0000|nothing to change: Boot0000 is already active|BootNext: 0002"
  "nothing to clear|--efivars=$data/efivars/no-order next --clear|nothing to change: there is no BootNext|"
)
for row in "${rows[@]}"; do
  IFS='|' read -r label arguments out after <<<"${row//$'\n'/$'\x01'}"
  out=${out//$'\x01'/$'\n'}
  eval "set -- $arguments"
  fresh
  before=$(snapshot)
  dry=$(sed 's/^wrote /would write /; s/^deleted /would delete /' <<<"$out")
  # A row may name its own folder; --efivars is given once.
  folder=(--efivars "$vars")
  [[ $* == *--efivars* ]] && folder=()
  check "$label, --dry-run" 0 "$dry" "" boot-entries "${folder[@]}" --dry-run "$@"
  [[ $(snapshot) == "$before" ]] || fail "$label: --dry-run changed the folder"
  [[ $* == *no-order* ]] && continue
  check "$label" 0 "$out" "" boot-entries --efivars "$vars" "$@"
  listing | grep -qxF -- "$after" || fail "$label: the listing lacks \"$after\":"$'\n'"$(listing)"
done

# A new variable holds NV|BS|RT; a rewritten one keeps its attributes.
fresh
printf '\x03\0\0\0\x0a\0' >"$vars/Timeout-$global"
"$program" boot-entries --efivars "$vars" add --description Test --path "$test_path" >/dev/null
"$program" boot-entries --efivars "$vars" timeout 7 >/dev/null
[[ $(od -An -tx1 -N4 "$vars/Boot0005-$global") == " 07 00 00 00" ]] || fail "a new entry's attributes"
[[ $(od -An -tx1 "$vars/Timeout-$global") == " 03 00 00 00 07 00" ]] || fail "Timeout's attributes changed"

# The old value printed puts a deleted entry back, byte for byte.
fresh
"$program" boot-entries --efivars "$vars" delete 0001 >"$work/out"
old=$(sed -n 's/^deleted Boot0001 (was \(.*\))$/\1/p' "$work/out")
{ printf '\x07\0\0\0'; printf "$(sed 's/../\\x&/g' <<<"$old")"; } >"$work/Boot0001"
cmp -s "$work/Boot0001" "$machine/Boot0001-$global" || fail "the printed value of Boot0001 is not its old value"

# --- Refusals: exit 1, nothing written ----------------------------------------
refusals=(
  "an entry named twice|order 0000,0001,0000|BootOrder would name Boot0000 twice; nothing was changed"
  "an order naming an absent entry|order 0000,0007|BootOrder would name Boot0007, which is not in $vars; nothing was changed"
  "BootNext naming an absent entry|next 0007|BootNext would name Boot0007, which is not in"
  "deleting an absent entry|delete 0007|there is no Boot0007 in $vars; nothing was changed"
  "activating what is not a load option|activate 0003|Boot0003 is not a load option devpath can read"
  "a number in use|add --description x --path '$test_path' --number 0001|Boot0001 exists; delete it first or give another --number"
  "an empty description|add --description '' --path '$test_path'|--description is empty"
  "an empty path|add --description x --path ''|--path 1: empty path text"
  "an option over 64 KiB|add --description x --path '$test_path' --data-file '$work/big'|bytes, more than the 65536 a variable may hold"
)
head -c 70000 /dev/zero >"$work/big"
for row in "${refusals[@]}"; do
  IFS='|' read -r label arguments err <<<"$row"
  eval "set -- $arguments"
  fresh
  before=$(snapshot)
  check "refused: $label" 1 "" "$err" boot-entries --efivars "$vars" "$@"
  [[ $(snapshot) == "$before" ]] || fail "refused: $label: the folder changed"
done
fresh
printf '\x07\0\0\0\x01\0\x00' >"$vars/BootOrder-$global"
before=$(snapshot)
check "refused: an odd BootOrder to edit" 1 "" \
  "BootOrder holds 3 bytes, not a whole number of entries; write it whole first with devpath boot-entries order" \
  boot-entries --efivars "$vars" delete 0001
check "an odd BootOrder is replaced whole" 0 "wrote BootOrder = 0001 (was 010000)" "" \
  boot-entries --efivars "$vars" order 0001
fresh
rm "$vars/BootOrder-$global" && mkdir "$vars/BootOrder-$global"
before=$(snapshot)
check "refused: a BootOrder that cannot be read" 1 "" \
  "cannot read BootOrder, so it cannot be put back" boot-entries --efivars "$vars" add --description x --path "$test_path"
[[ $(snapshot) == "$before" ]] || fail "an unreadable BootOrder: the folder changed"
rmdir "$vars/BootOrder-$global"
check "refused: a missing folder" 1 "" "$work/none: cannot read: No such file or directory; nothing was changed" \
  boot-entries --efivars "$work/none" timeout 3
fresh
before=$(snapshot)
for refusal in "EROFS|Read-only file system (mount -o remount,rw $vars lets root change it)" \
  "EACCES|Permission denied (boot variables are changed as root)"; do
  EFIVARFS_DOUBLE=$vars EFIVARFS_DOUBLE_NO_WRITE=${refusal%%|*} LD_PRELOAD=$double \
    check "refused: an efivarfs that gives ${refusal%%|*}" 1 "" \
    "$vars: cannot write: ${refusal#*|}; nothing was changed" boot-entries --efivars "$vars" timeout 3
done
[[ $(snapshot) == "$before" ]] || fail "an efivarfs that cannot be written: the folder changed"
EFIVARFS_DOUBLE=$vars EFIVARFS_DOUBLE_NO_WRITE=EROFS LD_PRELOAD=$double check "--dry-run on a read-only efivarfs" 0 \
  "would write Timeout = 3 (was 5)" "" boot-entries --efivars "$vars" --dry-run timeout 3
if [[ $(id -u) != 0 ]]; then
  fresh && chmod a-w "$vars"
  check "refused: a folder that cannot be written" 1 "" "$vars: cannot write: Permission denied" \
    boot-entries --efivars "$vars" timeout 3
  chmod u+w "$vars"
fi

# --- A failed step is undone --------------------------------------------------
# label | the file whose write or removal fails | arguments | stderr
failures_rows=(
  "BootOrder after the new entry: the entry goes again|BootOrder|add --description x --path '$test_path'|BootOrder-$global: cannot write: Input/output error; nothing was changed"
  "the entry after BootOrder and BootNext: both are put back|Boot0002|delete 0002|cannot remove: Input/output error; nothing was changed"
)
for efivarfs in "" efivarfs; do
  for row in "${failures_rows[@]}"; do
    IFS='|' read -r label failing arguments err <<<"$row"
    eval "set -- $arguments"
    fresh
    before=$(snapshot)
    EFIVARFS_DOUBLE=${efivarfs:+$vars} EFIVARFS_DOUBLE_FAIL=$failing LD_PRELOAD=$double \
      check "${efivarfs:-plain folder}: fails at $label" 1 "" "$err" boot-entries --efivars "$vars" "$@"
    [[ $(snapshot) == "$before" ]] || fail "${efivarfs:-plain folder}: $label: the folder changed"
  done
done

# Putting a step back can fail too: what stays made is printed, with the
# value it replaced.
fresh
EFIVARFS_DOUBLE=$vars EFIVARFS_DOUBLE_FAIL=BootOrder EFIVARFS_DOUBLE_FAIL_REMOVE=Boot0005 \
  LD_PRELOAD=$double check "efivarfs: undoing fails too" 1 "wrote Boot0005 = $test_hex (new)" \
  "BootOrder-$global: cannot write: Input/output error; putting Boot0005 back failed too: $vars/Boot0005-$global: cannot remove: Input/output error; the changes printed stay made" \
  boot-entries --efivars "$vars" add --description Test --path "$test_path"

# --- efivarfs: one write() each, the immutable flag of the changed file alone --
fresh
EFIVARFS_DOUBLE=$vars EFIVARFS_DOUBLE_LOG=$work/writes LD_PRELOAD=$double \
  "$program" boot-entries --efivars "$vars" add --description Test --path "$test_path" >/dev/null
size=$(($(stat -c %s "$work/test.opt") + 4))
[[ $(cat "$work/writes") == "write Boot0005-$global $size
write BootOrder-$global 12" ]] || fail "efivarfs: the writes were: $(cat "$work/writes")"
EFIVARFS_DOUBLE=$vars LD_PRELOAD=$double "$program" boot-entries --json --efivars "$vars" timeout 1 |
  python3 "$here/check_json.py" boot-changes efivarfs changes.0.old.value changes.0.new.bytes >"$work/json" ||
  fail "efivarfs: the JSON document"
[[ $(cat "$work/json") == $'true\n5\n"0100"' ]] || fail "efivarfs: the JSON fields: $(cat "$work/json")"
fresh
if chattr +i "$vars/Boot0001-$global" "$vars/Boot0002-$global" "$vars/BootOrder-$global" 2>/dev/null; then
  immutable() { lsattr "$vars/$1-$global" 2>/dev/null | cut -c5; }
  EFIVARFS_DOUBLE=$vars LD_PRELOAD=$double check "efivarfs: an immutable entry" 0 \
    "wrote Boot0001 = 00${boot0001:2} (was $boot0001)" "" boot-entries --efivars "$vars" deactivate 0001
  [[ $(immutable Boot0001) == - && $(immutable Boot0002) == i && $(immutable BootOrder) == i ]] ||
    fail "efivarfs: the flags after deactivate: $(lsattr "$vars" | tr '\n' ' ')"
  EFIVARFS_DOUBLE=$vars EFIVARFS_DOUBLE_FAIL=BootOrder LD_PRELOAD=$double \
    check "efivarfs: a failed write sets the flag again" 1 "" "nothing was changed" \
    boot-entries --efivars "$vars" order 0000
  [[ $(immutable BootOrder) == i ]] || fail "efivarfs: BootOrder lost its immutable flag"
  check "plain folder: an immutable entry is replaced" 0 \
    "wrote Boot0002 = 01${boot0002:2} (was $boot0002)" "" boot-entries --efivars "$vars" activate 0002
else
  echo "not checked: the immutable flag (chattr +i needs CAP_LINUX_IMMUTABLE and ext4 or tmpfs)"
fi

# --- Usage errors: exit 2 ----------------------------------------------------
usage=(
  "an unknown action|frob|boot-entries has no action 'frob' (add, delete, order, next, activate, deactivate, timeout) (see devpath boot-entries --help)"
  "no entry|delete|boot-entries delete takes one XXXX"
  "two entries|activate 0001 0002|boot-entries activate takes one XXXX"
  "an entry and --clear|next 0001 --clear|boot-entries next takes XXXX or --clear, not both"
  "five digits|delete 12345|'12345' is not an entry number: 4 hexadecimal digits (0003) or a variable name (Boot0003)"
  "an empty item|order 0001,|'' is not an entry number"
  "another kind's name|next Driver0001|'Driver0001' is not an entry number"
  "a listing option|--all delete 0001|boot-entries delete has no option '--all'"
  "a change option|--dry-run|the listing has no option '--dry-run'"
  "--clear elsewhere|delete 0001 --clear|boot-entries delete has no option '--clear'"
  "a timeout too long|timeout 65536|timeout takes SECONDS, 0 to 65535, not '65536'"
  "no path|add --description x|boot-entries add needs at least one --path TEXT, or --disk DISK --part N --loader FILE"
  "both path sources|add --description x --path p --disk d --part 1 --loader l|boot-entries add takes --path or --disk, not both"
  "--number not a number|add --description x --path p --number 5|--number: '5' is not an entry number"
)
for row in "${usage[@]}"; do
  IFS='|' read -r label arguments err <<<"$row"
  eval "set -- $arguments"
  check "usage: $label" 2 "" "$err" boot-entries --efivars "$machine" "$@"
done

# efibootmgr's habits: -v is taken, --quiet drops the note on the folder.
check "-v and --quiet" 0 "~BootOrder: 0001,0000,0005,0002" "BootOrder names Boot0005, which is absent
Boot0003: byte 10: the description has no terminator before the end of the file" \
  boot-entries -v --quiet --efivars "$machine"

finish boot_changes
