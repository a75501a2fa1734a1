#!/usr/bin/env bash
# Checks what firmware looks at before it starts an image, and what it must
# not meet once the image runs, for the image's architecture (its facts are
# in efi/architectures.ini): the PE format and machine, the wanted
# subsystem, entry at the named function, relocations kept (firmware loads
# the image anywhere) and only of the types the firmware applies, sections
# aligned to 4 KiB, no DLL imports, and no floating-point or SIMD instruction
# anywhere in its code (firmware need not enable that state; U-Boot does not);
# where asked, at most N bytes, and none of the named functions or tables
# linked (--absent, once for each).
# Usage: check-image.sh [--arch ARCH] [--application] [--entry NAME] [--most-bytes N]
#                       [--absent NAME]... IMAGE
#   default: an x86-64 EFI boot service driver entered at DriverEntry, of any size;
#   IMAGE.map, written by the link, lies beside IMAGE.
set -euo pipefail
usage="usage: check-image.sh [--arch x86-64|aarch64|arm] [--application] [--entry NAME] [--most-bytes N] [--absent NAME]... IMAGE"
# shellcheck source=efi/architecture.sh
source "$(dirname "$0")/architecture.sh"
arch=x86-64 subsystem=0xB entry=DriverEntry most_bytes=
absent=()
while (($#)); do
  case $1 in
    --arch) arch=${2:?$usage}; shift 2 ;;
    --application) subsystem=0xA; shift ;;
    --entry) entry=${2:?$usage}; shift 2 ;;
    --most-bytes) most_bytes=${2:?$usage}; shift 2 ;;
    --absent) absent+=("${2:?$usage}"); shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
(($# == 1)) || { echo "$usage" >&2; exit 2; }
image=$1
map=$image.map
efi_architecture "$arch" || { echo "check-image: no architecture \"$arch\" in $efi_facts" >&2; exit 2; }
fact() { efi_fact "$arch" "$1"; }
tool() { command -v "$1" || command -v "$1-14" || true; }
readobj=$(tool llvm-readobj)
objdump=$(tool llvm-objdump)
[[ -n $readobj ]] || { echo "check-image: llvm-readobj not found" >&2; exit 1; }
[[ -n $objdump ]] || { echo "check-image: llvm-objdump not found" >&2; exit 1; }
[[ -f $image ]] || { echo "check-image: $image: no such file" >&2; exit 1; }
[[ -f $map ]] || { echo "check-image: $map: no such file" >&2; exit 1; }

headers=$("$readobj" --file-headers "$image")
field() { awk -v name="$1:" '$1 == name { print $2; exit }' <<<"$headers"; }

failures=0
expect() {  # what, actual, wanted
  if [[ $2 == "$3" ]]; then
    echo "  ok   $1: $2"
  else
    echo "  FAIL $1: $2, wanted $3" >&2
    failures=$((failures + 1))
  fi
}

entry_va=$(awk -v name="$entry" '$2 == name { print $3; exit }' "$map")
[[ -n $entry_va ]] || { echo "check-image: $entry not in $map" >&2; exit 1; }
entry_rva=$(printf '0x%X' $(((0x$entry_va - $(field ImageBase)) | $(fact entry-bit))))
stripped=$(($(grep -c 'IMAGE_FILE_RELOCS_STRIPPED' <<<"$headers" || true) != 0))
# Base relocations of a type the firmware does not apply (ABSOLUTE is padding).
foreign_relocations=$("$readobj" --coff-basereloc "$image" |
  awk -v applied=" $(fact relocations) " '$1 == "Type:" && $2 != "ABSOLUTE" &&
    index(applied, " IMAGE_REL_BASED_" $2 " ") == 0 { print "IMAGE_REL_BASED_" $2 }' |
  sort -u | paste -sd' ')

# Every executable byte is code (the images are built without jump tables),
# so the disassembly is the image's instructions and a byte it cannot decode
# is a fault. Where code keeps its constants beside it (ARM's literal pools),
# a copy of the image is checked in which each constant is overwritten with
# no-op instructions: first those the map names (.LCPI, 4 bytes each), then
# those a pc-relative load reads (8 bytes for ldrd), found in the copy, so
# that neither a constant nor the code after it is read as something else.
# (Loads are looked for once the named constants are no-ops: read as code, a
# constant can put the instructions after it out of step, and a load decoded
# there would overwrite real code.) The architecture's pattern names what
# touches floating-point or SIMD state.
hex_number='function number(hex,   value, digit) {
    for (digit = 1; digit <= length(hex); digit++)
      value = value * 16 + index("0123456789abcdef", substr(hex, digit, 1)) - 1
    return value
  }'
disassemble() {
  # shellcheck disable=SC2046  # the flags are words
  "$objdump" -d --no-show-raw-insn $(fact disassemble-flags) "$1"
}
checked=$image
if [[ $(fact data-in-code) == yes ]]; then
  checked=$(mktemp)
  trap 'rm -f "$checked"' EXIT
  cp "$image" "$checked"
  text=$("$readobj" --sections "$image" | awk '
    $1 == "Name:" { name = $2 } name == ".text" && $1 == "VirtualAddress:" { va = $2 }
    name == ".text" && $1 == "PointerToRawData:" { print va, $2; exit }')
  read -r text_va text_raw <<<"$text"
  delta=$(($(field ImageBase) + text_va - text_raw))
  # Reads "address bytes" lines: Thumb's no-op is 0xBF00 (bytes 00 BF);
  # perl-base is part of every Debian.
  overwrite() {
    perl -e 'open(my $f, "+<", $ARGV[0]) or die "$ARGV[0]: $!\n"; binmode $f;
      while (<STDIN>) { my ($at, $n) = split; seek($f, $at - $ARGV[1], 0); print $f "\x00\xbf" x ($n / 2) }
      close($f) or die "$ARGV[0]: $!\n"' "$checked" "$delta"
  }
  awk "$hex_number"' $1 ~ /^0001:/ && $2 ~ /^\.LCPI/ { print number($3), 4 }' "$map" | overwrite
  disassemble "$checked" | awk -F'\t' "$hex_number"'
    $2 ~ /^ldr/ && $3 ~ /\[pc/ && match($0, /@ 0x[0-9a-f]+/) {
      print number(substr($0, RSTART + 4, RLENGTH - 4)), $2 ~ /^ldrd/ ? 8 : 4
    }' | overwrite
fi
forbidden=$(disassemble "$checked" | awk -F'\t' '
  $1 ~ /^ *[0-9a-f]+:/ && NF >= 2 {
    mnemonic = $2; sub(/ .*/, "", mnemonic)
    if ('"$(fact forbidden)"' || $0 ~ /<unknown>/) print
  }')

echo "check-image: $image ($arch)"
expect "optional header magic" "$(field Magic)" "$(fact pe-magic)"
expect "machine" "$(field Machine)" "$(fact pe-machine)"
expect "subsystem" "$(awk '$1 == "Subsystem:" { print $NF; exit }' <<<"$headers")" "($subsystem)"
expect "entry point ($entry)" "$(field AddressOfEntryPoint)" "$entry_rva"
expect "relocations stripped" "$stripped" 0
expect "relocations of types the firmware does not apply" "${foreign_relocations:-none}" none
expect "section alignment" "$(field SectionAlignment)" 4096
expect "import table size" "$(field ImportTableSize)" 0x0
expect "floating-point or SIMD instructions, or undecodable bytes" \
  "$(grep -c . <<<"$forbidden" || true)" 0
[[ -z $forbidden ]] || head -5 <<<"$forbidden" | sed 's/^/         /' >&2
# A name of the map's publics, as C names it or as the C++ decoration starts.
if ((${#absent[@]})); then
  linked=$(awk -v names=" ${absent[*]} " '$1 ~ /^000[1-9]:/ {
      name = $2; sub(/^\?/, "", name); sub(/@.*/, "", name)
      if (index(names, " " name " ")) print name
    }' "$map" | sort -u | paste -sd' ')
  expect "linked, of ${absent[*]}" "${linked:-none}" none
fi
if [[ -n $most_bytes ]]; then
  size=$(stat -c %s "$image")
  if ((size <= most_bytes)); then
    echo "  ok   size: $size bytes, at most $most_bytes"
  else
    echo "  FAIL size: $size bytes, wanted at most $most_bytes" >&2
    failures=$((failures + 1))
  fi
fi
((failures == 0)) || { echo "check-image: $failures check(s) failed" >&2; exit 1; }
echo "check-image: all checks passed"
