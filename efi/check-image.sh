#!/usr/bin/env bash
# Checks what firmware looks at before it starts an image, and what it must
# not meet once the image runs: a PE32+ AMD64 image of the wanted subsystem,
# entry at the named function, relocations kept (firmware loads it anywhere),
# no DLL imports, and no x87, MMX or SSE instruction anywhere in its code
# (firmware need not enable those registers; U-Boot does not).
# Usage: check-image.sh [--application] [--entry NAME] IMAGE
#   default: an EFI boot service driver entered at DriverEntry;
#   IMAGE.map, written by the link, lies beside IMAGE.
set -euo pipefail
usage="usage: check-image.sh [--application] [--entry NAME] IMAGE"
subsystem=0xB entry=DriverEntry
while (($#)); do
  case $1 in
    --application) subsystem=0xA; shift ;;
    --entry) entry=${2:?$usage}; shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
(($# == 1)) || { echo "$usage" >&2; exit 2; }
image=$1
map=$image.map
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
entry_rva=$(printf '0x%X' $((0x$entry_va - $(field ImageBase))))
stripped=$(($(grep -c 'IMAGE_FILE_RELOCS_STRIPPED' <<<"$headers" || true) != 0))

# Every executable byte is code (the images are built without jump tables), so
# the disassembly is the image's instructions. x87 mnemonics all begin with
# "f"; MMX and SSE name their registers; these touch that state without one.
disassembly=$("$objdump" -d --no-show-raw-insn "$image")
forbidden=$(awk -F'\t' '
  $1 ~ /^ *[0-9a-f]+:/ && NF >= 2 {
    mnemonic = $2; sub(/ .*/, "", mnemonic)
    if (mnemonic ~ /^f/ || mnemonic ~ /^(emms|ldmxcsr|stmxcsr|vzeroupper|vzeroall)$/ ||
        $0 ~ /%(x|y|z)mm[0-9]|%mm[0-7]|%st/ || $0 ~ /<unknown>/) print
  }' <<<"$disassembly")

echo "check-image: $image"
expect "optional header magic (PE32+)" "$(field Magic)" 0x20B
expect "machine" "$(field Machine)" IMAGE_FILE_MACHINE_AMD64
expect "subsystem" "$(awk '$1 == "Subsystem:" { print $NF; exit }' <<<"$headers")" "($subsystem)"
expect "entry point ($entry)" "$(field AddressOfEntryPoint)" "$entry_rva"
expect "relocations stripped" "$stripped" 0
expect "import table size" "$(field ImportTableSize)" 0x0
expect "x87, MMX, SSE instructions or undecodable bytes" "$(grep -c . <<<"$forbidden" || true)" 0
[[ -z $forbidden ]] || head -5 <<<"$forbidden" | sed 's/^/         /' >&2
((failures == 0)) || { echo "check-image: $failures check(s) failed" >&2; exit 1; }
echo "check-image: all checks passed"
