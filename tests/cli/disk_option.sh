#!/usr/bin/env bash
# make-option and boot-entries add with --disk, --part and --loader: the HD()
# node holds the partition table's own figures, checked against GPT and MBR
# tables that sfdisk writes on disks of 512-byte sectors, an MBR written byte
# by byte here, and a GPT of 4096-byte blocks (lib/write_gpt.py), whose start
# and size count in them; a partition that is not an EFI system partition is
# warned of; a missing partition, a disk without a table and an unreadable
# disk are errors naming the disk.
# Usage: disk_option.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: disk_option.sh TOOLS_DIR DATA_DIR}
data=${2:?usage: disk_option.sh TOOLS_DIR DATA_DIR}
program=$tools/devpath
[[ -x $program ]] || { echo "FAIL: $program is not built" >&2; exit 1; }
sfdisk=$(PATH=$PATH:/usr/sbin:/sbin command -v sfdisk) || { echo "SKIP: sfdisk not found (Debian: fdisk)"; exit 0; }
source "$(dirname "$0")/lib/check.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/stdin"
esp=C12A7328-F81F-11D2-BA4B-00A0C93EC93B
linux=0FC63DAF-8483-4772-8E79-3D69D8477DE4

truncate -s 8M "$work/gpt.img"
"$sfdisk" -q "$work/gpt.img" <<EOF
label: gpt
start=2048, size=4096, type=$esp, uuid=6A1E2B3C-4D5E-4F60-8172-93A4B5C6D7E8
start=8192, size=2048, type=$linux
EOF
# Partition 2's GUID is sfdisk's choice: read it from its own dump.
guid2=$("$sfdisk" -d "$work/gpt.img" | sed -n 's/.*gpt.img2 .*uuid=\([0-9A-F-]*\).*/\1/p')
truncate -s 4M "$work/mbr.img"
"$sfdisk" -q "$work/mbr.img" <<EOF
label: dos
label-id: 0x5eedf00d
start=2048, size=2048, type=ef
start=4096, size=1024, type=83
EOF
# An MBR of the test's own bytes: signature 0x0A0B0C0D, partition 3 of type
# 0xEF at sector 0x3F, 0x100 sectors long.
{
  head -c 440 /dev/zero
  printf '\x0D\x0C\x0B\x0A\0\0'
  head -c 32 /dev/zero
  printf '\0\xFE\xFF\xFF\xEF\xFE\xFF\xFF\x3F\0\0\0\0\x01\0\0'
  head -c 16 /dev/zero
  printf '\x55\xAA'
  head -c $((0x13F * 512)) /dev/zero
} >"$work/own.img"
python3 "$(dirname "$0")/lib/write_gpt.py" "$work/gpt4k.img"
head -c 65536 /dev/zero >"$work/blank.img"

# label | disk | partition | loader | the path load-option shows | stderr
rows=(
  "GPT, an EFI system partition|gpt.img|1|/EFI/test/boot.efi|HD(1,GPT,6A1E2B3C-4D5E-4F60-8172-93A4B5C6D7E8,0x800,0x1000)/\\EFI\\test\\boot.efi|"
  "GPT, another type is warned of|gpt.img|2|EFI\\linux\\vmlinuz.efi|HD(2,GPT,$guid2,0x2000,0x800)/\\EFI\\linux\\vmlinuz.efi|warning: $work/gpt.img: partition 2 is not an EFI system partition (its type is not $esp)"
  "MBR|mbr.img|1|\\EFI\\BOOT\\BOOTX64.EFI|HD(1,MBR,0x5EEDF00D,0x800,0x800)/\\EFI\\BOOT\\BOOTX64.EFI|"
  "MBR, another type|mbr.img|2|/a.efi|HD(2,MBR,0x5EEDF00D,0x1000,0x400)/\\a.efi|warning: $work/mbr.img: partition 2 is not an EFI system partition (its type is not 0xEF)"
  "MBR of our own bytes, partition 3|own.img|3|/x/y.efi|HD(3,MBR,0x0A0B0C0D,0x3F,0x100)/\\x\\y.efi|"
  "GPT of 4096-byte blocks|gpt4k.img|1|/a.efi|HD(1,GPT,0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0,0x100,0x400)/\\a.efi|"
)
for row in "${rows[@]}"; do
  IFS='|' read -r label disk part loader path err <<<"$row"
  check "$label" 0 "" "$err" make-option --description Test --disk "$work/$disk" --part "$part" \
    --loader "$loader" -o "$work/option"
  check "$label: read back" 0 "attributes: 0x00000001 (active, category boot)
description: Test
path 1: $path
optional data: none" "" load-option --plain "$work/option"
done

# A loader name that a path text could not hold stays one file path node.
check "a loader with ',' and '('" 0 "" "" make-option --description T --disk "$work/gpt.img" --part 1 \
  --loader '/EFI/a,b(c).efi' -o "$work/option"
name=$(printf '%s\0' '\EFI\a,b(c).efi' | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \n' |
  tr a-f A-F)
"$program" load-option --quiet --json --plain "$work/option" |
  python3 "$(dirname "$0")/check_json.py" load-option paths.0.bytes >"$work/bytes" ||
  fail "the JSON of the loader's option"
[[ $(cat "$work/bytes") == *"04042400${name}7FFF0400\"" ]] || fail "the loader's node: $(cat "$work/bytes")"

# boot-entries add --disk writes the same option.
mkdir "$work/vars"
check "boot-entries add --disk" 0 "~wrote BootOrder = 0000 (new)" "" boot-entries --efivars "$work/vars" \
  add --description Test --disk "$work/gpt.img" --part 1 --loader /EFI/test/boot.efi
check "boot-entries add --disk: listed" 0 \
  "BootOrder: 0000
Boot0000* Test	HD(1,GPT,6A1E2B3C-4D5E-4F60-8172-93A4B5C6D7E8,0x800,0x1000)/\\EFI\\test\\boot.efi" "" \
  boot-entries --quiet --efivars "$work/vars"

# Errors name the disk; usage errors name the options.
errors=(
  "no such partition|1|$work/gpt.img|3|x|$work/gpt.img: no partition 3 in its GPT partition table (it has 1 and 2)"
  "no partition table|1|$work/blank.img|1|x|$work/blank.img: no partition table found"
  "no disk|1|$work/none.img|1|x|$work/none.img: cannot read: No such file or directory"
  "a folder|1|$work|1|x|$work: not a disk: a folder"
  "an empty loader|1|$work/gpt.img|1|//|--loader needs a file name, not '//'"
  "--part 0|2|$work/gpt.img|0|x|--part is a partition number from 1, not '0'"
  "--part x|2|$work/gpt.img|x|x|--part is a partition number from 1, not 'x'"
)
for row in "${errors[@]}"; do
  IFS='|' read -r label status disk part loader err <<<"$row"
  check "$label" "$status" "" "$err" make-option --description T --disk "$disk" --part "$part" \
    --loader "$loader" -o "$work/option"
done
check "--disk without --loader" 2 "" "--disk, --part and --loader go together; give all three" \
  make-option --description T --disk "$work/gpt.img" --part 1 -o "$work/option"
check "--path and --disk" 2 "" "make-option takes --path or --disk, not both" \
  make-option --description T --path 'PciRoot(0x0)' --disk "$work/gpt.img" --part 1 --loader x

# libblkid is loaded when a disk is read: one without the calls is named.
if cc=$(command -v cc); then
  mkdir "$work/lib"
  "$cc" -shared -o "$work/lib/libblkid.so.1" -x c /dev/null
  LD_LIBRARY_PATH=$work/lib check "a libblkid without its calls" 1 "" \
    "$work/gpt.img: cannot read: libblkid.so.1 has no blkid_new_probe_from_filename: it is older than this tool needs" \
    make-option --description T --disk "$work/gpt.img" --part 1 --loader x -o "$work/option"
fi

finish disk_option
