#!/usr/bin/env bash
# devpath boot-entries' changes in a real boot manager: efi/firmware-bootmgr
# adds three loaders from a GPT and an MBR disk's own partition tables, then
# reorders, sets and clears BootNext, deactivates, activates and deletes
# them, and after each step U-Boot's bootefi bootmgr must start the loader
# the change names, with its load options. A devpath that leaves one change
# undone must then fail the run at that step.
# Usage: boot_manager.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
efi=${1:?usage: boot_manager.sh EFI_DIR TOOLS_DIR DATA_DIR}
tools=$(cd "${2:?usage: boot_manager.sh EFI_DIR TOOLS_DIR DATA_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../efi/firmware-bootmgr
source "$here/needs.sh"
needs_firmware "$efi" test-marker
PATH=$PATH:/usr/sbin:/sbin command -v sfdisk >/dev/null || skip "sfdisk not found (Debian: fdisk)"
[[ -x $tools/devpath ]] || { echo "FAIL: $tools/devpath is not built" >&2; exit 1; }
"$runner" --efi-dir "$efi" --devpath "$tools/devpath" --timeout 20 || exit 1

# A devpath that leaves deactivate undone: silently, which the boot shows,
# or saying it wrote the entry, which the lines against the folder show.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=(
  "silently|:|^FAIL: step 7: deactivate B: it is passed over: wanted \\\\EFI\\\\C"
  "saying it was done|echo 'wrote Boot0001 = 00'|^FAIL: step 7 (deactivate B: it is passed over): devpath names \\['Boot0001'\\], but \\[\\] changed"
)
for fault in "${faults[@]}"; do
  IFS='|' read -r label instead expected <<<"$fault"
  cat >"$work/devpath" <<SCRIPT
#!/usr/bin/env bash
[[ " \$* " == *" deactivate "* ]] && { $instead; exit 0; }
exec "$tools/devpath" "\$@"
SCRIPT
  chmod +x "$work/devpath"
  "$runner" --efi-dir "$efi" --devpath "$work/devpath" --timeout 20 >"$work/out" 2>&1
  status=$?
  if ((status != 1)) || ! grep -q -- "$expected" "$work/out"; then
    echo "FAIL: a deactivate left undone $label was not caught (exit status $status):" >&2
    cat "$work/out" >&2
    exit 1
  fi
  echo "ok   a deactivate left undone $label fails step 7"
done
