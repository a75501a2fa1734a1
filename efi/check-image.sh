#!/usr/bin/env bash
# Checks the header fields firmware looks at before it starts driver.efi:
# a PE32+ AMD64 image, subsystem EFI boot service driver, entry at DriverEntry,
# relocations kept (firmware loads it anywhere) and no DLL imports.
# Usage: check-image.sh driver.efi   (driver.efi.map, written by the link, beside it)
set -euo pipefail
image=${1:?usage: check-image.sh driver.efi}
map=$image.map
readobj=$(command -v llvm-readobj || command -v llvm-readobj-14 || true)
[[ -n $readobj ]] || { echo "check-image: llvm-readobj not found" >&2; exit 1; }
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

entry_va=$(awk '$2 == "DriverEntry" { print $3; exit }' "$map")
[[ -n $entry_va ]] || { echo "check-image: DriverEntry not in $map" >&2; exit 1; }
entry_rva=$(printf '0x%X' $((0x$entry_va - $(field ImageBase))))
stripped=$(($(grep -c 'IMAGE_FILE_RELOCS_STRIPPED' <<<"$headers" || true) != 0))

echo "check-image: $image"
expect "optional header magic (PE32+)" "$(field Magic)" 0x20B
expect "machine" "$(field Machine)" IMAGE_FILE_MACHINE_AMD64
expect "subsystem" "$(awk '$1 == "Subsystem:" { print $NF; exit }' <<<"$headers")" "(0xB)"
expect "entry point (DriverEntry)" "$(field AddressOfEntryPoint)" "$entry_rva"
expect "relocations stripped" "$stripped" 0
expect "import table size" "$(field ImportTableSize)" 0x0
((failures == 0)) || { echo "check-image: $failures check(s) failed" >&2; exit 1; }
echo "check-image: all checks passed"
