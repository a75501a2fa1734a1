# Sourced by the firmware tests. needs_firmware EFI_DIR [IMAGE...] ends the
# test with status 77, which ctest reports as skipped, when this machine
# cannot boot the images of the architecture DEVPATH_EFI_ARCH names (x86-64
# by default): no QEMU or U-Boot for it, no mtools or dosfstools, or no efi
# build of the images named (driver, test-platform and test-check when none
# are).
source "$(dirname "${BASH_SOURCE[0]}")/../../efi/architecture.sh"
skip() {
  echo "SKIP: $*"
  exit 77
}
needs_firmware() {
  local tool image images=("${@:2}")
  ((${#images[@]})) || images=(driver test-platform test-check)
  local arch=${DEVPATH_EFI_ARCH:-x86-64}
  efi_architecture "$arch" || { echo "FAIL: no architecture $arch" >&2; exit 1; }
  local qemu firmware
  qemu=$(efi_fact "$arch" qemu) firmware=$(efi_fact "$arch" firmware)
  for tool in "$qemu" mcopy mkfs.fat python3; do
    # mkfs.fat lives in /usr/sbin, which a user's PATH may leave out.
    PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null || skip "$tool not found (Debian: qemu-system-x86 or qemu-system-arm, mtools, dosfstools)"
  done
  [[ -f $firmware ]] || skip "$firmware not found (Debian: u-boot-qemu)"
  for image in "${images[@]}"; do
    [[ -f $1/$image.efi ]] || skip "$1/$image.efi not built (needs clang and lld-link)"
  done
}
