# Sourced by the firmware tests. needs_firmware EFI_DIR [IMAGE...] ends the
# test with status 77, which ctest reports as skipped, when this machine
# cannot boot the images: no QEMU, no U-Boot ROM, no mtools or dosfstools, or
# no efi build of the images named (driver, test-platform and test-check when
# none are).
skip() {
  echo "SKIP: $*"
  exit 77
}
needs_firmware() {
  local tool image images=("${@:2}")
  ((${#images[@]})) || images=(driver test-platform test-check)
  for tool in qemu-system-x86_64 mcopy mkfs.fat python3; do
    # mkfs.fat lives in /usr/sbin, which a user's PATH may leave out.
    PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null || skip "$tool not found (Debian: qemu-system-x86 mtools dosfstools)"
  done
  [[ -f /usr/lib/u-boot/qemu-x86_64/u-boot.rom ]] || skip "U-Boot for QEMU not found (Debian: u-boot-qemu)"
  for image in "${images[@]}"; do
    [[ -f $1/$image.efi ]] || skip "$1/$image.efi not built (needs clang and lld-link)"
  done
}
