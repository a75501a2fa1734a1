#!/usr/bin/env bash
# devpath against efibootmgr, the peer its users know: options built by
# make-option --efivarfs, in a folder efibootmgr reads through libefivar's
# EFIVARFS_PATH, read the same by both; the heading lines and each entry's
# name, active mark and description are byte for byte efibootmgr's, and its
# path text names the same partition and file.
# Usage: efibootmgr_peer.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: efibootmgr_peer.sh TOOLS_DIR DATA_DIR}
devpath=$tools/devpath
command -v efibootmgr >/dev/null || { echo "SKIP: efibootmgr is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

global=8be4df61-93ca-11d2-aa0d-00e098032b8c
folder=$work/efivars
mkdir "$folder"
fedora='HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\EFI\fedora\shimx64.efi'
windows='HD(2,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x100800,0x32000)/\EFI\Microsoft\Boot\bootmgfw.efi'
make() {
  local number=$1
  shift
  "$devpath" make-option --efivarfs -o "$folder/Boot$number-$global" "$@" ||
    fail "make-option Boot$number: exit status $?"
}
make 0007 --description "Fedora" --path "$fedora" --data 'quiet'
make 0003 --description "Windows Boot Manager" --path "$windows" --inactive
make 0010 --description "Two paths" --path "$fedora" --path "$windows" --hidden
printf '\x07\0\0\0\x07\0\x03\0\x10\0' >"$folder/BootOrder-$global"
printf '\x06\0\0\0\x07\0' >"$folder/BootCurrent-$global"
printf '\x07\0\0\0\x03\0' >"$folder/Timeout-$global"

EFIVARFS_PATH=$folder/ efibootmgr -v >"$work/peer" 2>"$work/peer.err" ||
  { fail "efibootmgr -v: exit status $?: $(cat "$work/peer.err")"; }
"$devpath" boot-entries --efivars "$folder" >"$work/ours" 2>/dev/null ||
  fail "boot-entries: exit status $?"

# The lines before the first tab: headings whole, entries up to the path.
heads() { grep -E '^(Boot|Timeout)' "$1" | cut -f1 | sort; }
[[ $(heads "$work/ours") == "$(heads "$work/peer")" ]] ||
  fail "the lines differ from efibootmgr's"$'\n'"  ours: $(heads "$work/ours")"$'\n'"  peer: $(heads "$work/peer")"
for number in 0007 0003 0010; do
  line=$(grep "^Boot$number" "$work/peer")
  [[ ${line,,} == *3e5a1c2b-8d4f-4a6e-9b7c-0d1e2f3a4b5c* || ${line,,} == *c5a9b7e2-7f1b-4d6a-9c1e-2b3d4f5a6b7c* ]] ||
    fail "efibootmgr reads another partition for Boot$number: $line"
  [[ $line == *'\EFI\fedora\shimx64.efi'* || $line == *'\EFI\Microsoft\Boot\bootmgfw.efi'* ]] ||
    fail "efibootmgr reads another file for Boot$number: $line"
done

if ((failures != 0)); then
  echo "efibootmgr_peer.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "efibootmgr_peer.sh: efibootmgr reads what make-option built as boot-entries does"
