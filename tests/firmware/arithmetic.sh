#!/usr/bin/env bash
# The images' divisions are right on the machine: test-arithmetic.efi divides
# a table of 64-bit and 32-bit operands, signed and unsigned, in U-Boot under
# QEMU (on 32-bit ARM through the runtime's __rt_*div helpers), and each
# quotient and remainder it prints must be C's for the operands it prints.
# Usage: arithmetic.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
efi=${1:?usage: arithmetic.sh EFI_DIR TOOLS_DIR DATA_DIR}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/needs.sh"
needs_firmware "$efi" test-arithmetic

PYTHONDONTWRITEBYTECODE=1 python3 - "$here/../../efi/firmware" "$efi/test-arithmetic.efi" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
import uboot

WIDTHS = {"u64": (64, False), "s64": (64, True), "u32": (32, False), "s32": (32, True)}


def value(text, bits, signed):
    number = int(text, 16) & ((1 << bits) - 1)
    return number - (1 << bits) if signed and number >> (bits - 1) else number


def divide(dividend, divisor):
    """C's division: the quotient truncated towards zero."""
    quotient = abs(dividend) // abs(divisor)
    if (dividend < 0) != (divisor < 0):
        quotient = -quotient
    return quotient, dividend - quotient * divisor


try:
    with uboot.Session([("arithmetic.efi", sys.argv[2])]) as session:
        marked = session.boot_image("arithmetic.efi", needs="arithmetic")
except uboot.BootFailure as failure:
    print("FAIL: " + failure.report(), file=sys.stderr)
    sys.exit(1)
failures, checked = 0, 0
for tag, text in marked:
    if tag != "divide":
        continue
    kind, *numbers = text.split()
    bits, signed = WIDTHS[kind]
    dividend, divisor, quotient, remainder = (value(number, bits, signed) for number in numbers)
    wanted = divide(dividend, divisor)
    checked += 1
    if (quotient, remainder) != wanted:
        failures += 1
        print("FAIL: %s %d / %d gave %d rest %d, wanted %d rest %d"
              % ((kind, dividend, divisor, quotient, remainder) + wanted), file=sys.stderr)
done = [text for tag, text in marked if tag == "arithmetic"]
if done != ["done %d" % checked] or checked == 0:
    print("FAIL: %d divisions read, the image said %s" % (checked, done), file=sys.stderr)
    sys.exit(1)
print("%d divisions right in U-Boot under QEMU (%s, %s)" % (checked, uboot.DEFAULT_ARCH, session.accelerator))
sys.exit(1 if failures else 0)
PYTHON
