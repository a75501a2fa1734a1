#!/usr/bin/env bash
# devpath boot-entries' changes in a real boot manager: efi/firmware-bootmgr
# adds three loaders from a GPT and an MBR disk's own partition tables, then
# reorders, sets and clears BootNext, deactivates, activates and deletes
# them, and after each step U-Boot's bootefi bootmgr must start the loader
# the change names, with its load options.
# Usage: boot_manager.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
efi=${1:?usage: boot_manager.sh EFI_DIR TOOLS_DIR DATA_DIR}
tools=${2:?usage: boot_manager.sh EFI_DIR TOOLS_DIR DATA_DIR}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/needs.sh"
needs_firmware "$efi" test-marker
PATH=$PATH:/usr/sbin:/sbin command -v sfdisk >/dev/null || skip "sfdisk not found (Debian: fdisk)"
[[ -x $tools/devpath ]] || { echo "FAIL: $tools/devpath is not built" >&2; exit 1; }
"$here/../../efi/firmware-bootmgr" --efi-dir "$efi" --devpath "$tools/devpath" --timeout 20
