# shellcheck shell=bash
# Sourced by the shell scripts that need an architecture's facts.
# efi_fact ARCH KEY prints KEY's value in ARCH's section of
# efi/architectures.ini (nothing when it has none); efi_architecture ARCH
# fails unless the file has that section.
efi_facts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/architectures.ini
efi_architecture() {
  grep -qxF "[$1]" "$efi_facts"
}
efi_fact() {
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = ($0 == section) }
    inside && index($0, key " = ") == 1 { print substr($0, length(key) + 4); exit }' "$efi_facts"
}
