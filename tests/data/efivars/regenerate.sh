#!/usr/bin/env bash
# Writes the efivarfs-shaped folders beside this script from the values below.
# Each file is named NAME-GUID and holds the variable's 4 attribute bytes
# (little-endian) and then its value, as Linux efivarfs shows them. Device
# paths are given as bytes with their text beside them, so that the fixtures
# do not depend on the converter they test.
#
# machine/   BootCurrent 0001, BootNext 0002, Timeout 5, BootOrder 0001,0000,0005,0002
#            (0005 is absent), DriverOrder 0000 and these options:
#   Boot0000  active    "Windows Boot Manager", one path, binary optional data
#   Boot0001  active    "Fedora", two paths, optional data as UCS-2 text
#   Boot0002  inactive  "RAM disk installer", RAM disk path, ASCII optional data
#   Boot0003  cut short inside its description (not in BootOrder)
#   Boot0004  hidden, category application, a description holding ESC and
#             U+202E, a serial console path with a PC-ANSI vendor node
#   Driver0000, SysPrep0001, PlatformRecovery0000 (shown with --all)
#   db (another vendor's variable) and Boot0009 of another vendor, both ignored
# no-order/  Boot0000 alone: no BootOrder, no BootCurrent, no Timeout
set -euo pipefail
cd "$(dirname "$0")"

global=8be4df61-93ca-11d2-aa0d-00e098032b8c
bytes() { printf "$(printf '%s' "$1" | sed 's/../\\x&/g')"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 0xFFFF)); le16 $(($1 >> 16 & 0xFFFF)); }
ucs2() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
# var DIR NAME ATTRIBUTES: the value comes from stdin.
var() { { le32 "$3"; cat; } >"$1/$2"; }
# option ATTRIBUTES DESCRIPTION DATA_HEX PATH_HEX...: a load option's value.
option() {
  local attributes=$1 description=$2 data=$3 list=""
  shift 3
  for path in "$@"; do list+=$path; done
  le32 "$attributes"; le16 $((${#list} / 2)); ucs2 "$description"; printf '\0\0'
  bytes "$list"; bytes "$data"
}
order() { for number in "$@"; do le16 "$number"; done; }

# HD(1,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x800,0x32000)/\EFI\Microsoft\Boot\bootmgfw.efi
windows=04012A000100000000080000000000000020030000000000E2B7A9C51B7F6A4D9C1E2B3D4F5A6B7C0202040446005C004500460049005C004D006900630072006F0073006F00660074005C0042006F006F0074005C0062006F006F0074006D006700660077002E0065006600690000007FFF0400
# HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\EFI\fedora\shimx64.efi
fedora=04012A0001000000000800000000000000001000000000002B1C5A3E4F8D6E4A9B7C0D1E2F3A4B5C0202040434005C004500460049005C006600650064006F00720061005C007300680069006D007800360034002E0065006600690000007FFF0400
# PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\EFI\BOOT\BOOTX64.EFI
usb=02010C00D041030A0000000001010600001D03050600010004012A0001000000000800000000000000001000000000003D2C1B0A5F4E71608293A4B5C6D7E8F90202040430005C004500460049005C0042004F004F0054005C0042004F004F0054005800360034002E0045004600490000007FFF0400
# VirtualDisk(0x10000000,0x10FFFFFF,0)/\EFI\BOOT\BOOTX64.EFI
ramdisk=040926000000001000000000FFFFFF10000000005A53AB77FC454B625560F7B281D1F96E0000040430005C004500460049005C0042004F004F0054005C0042004F004F0054005800360034002E0045004600490000007FFF0400
# PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)
serial=02010C00D041030A0000000001010600001F02010C00D041010500000000030E13000000000000C2010000000000080101030A14005347C1E0BEF9D2119A0C0090273FC14D7FFF0400
# PciRoot(0x0)/Pci(0x3,0x0)/Pci(0x0,0x0)/Scsi(0x0,0x0)
scsi=02010C00D041030A0000000001010600000301010600000003020800000000007FFF0400
# PciRoot(0x0)/Pci(0x2,0x0)/AcpiAdr(0x80010100),PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0303,0x0)
console=02010C00D041030A0000000001010600000202030800000101807F01040002010C00D041030A0000000001010600001F02010C00D0410303000000007FFF0400

rm -rf machine no-order
mkdir machine no-order
m=machine
le16 1 | var $m BootCurrent-$global 0x6
le16 2 | var $m BootNext-$global 0x7
le16 5 | var $m Timeout-$global 0x7
order 1 0 5 2 | var $m BootOrder-$global 0x7
# The data Windows stores: "WINDOWS", a NUL, then binary fields.
option 1 "Windows Boot Manager" 57494E444F575300010000008800000078 $windows |
  var $m Boot0000-$global 0x7
option 1 "Fedora" "$(ucs2 '\EFI\fedora\grubx64.efi' | od -An -v -tx1 | tr -d ' \n')" $fedora $usb |
  var $m Boot0001-$global 0x7
option 0 "RAM disk installer" "$(printf 'console=ttyS0 quiet' | od -An -v -tx1 | tr -d ' \n')" \
  $ramdisk | var $m Boot0002-$global 0x7
option 1 "Broken" "" $scsi | { head -c 12; cat >/dev/null; } | var $m Boot0003-$global 0x7
option 0x109 $'Setup \e[31m\u202Ered' "" $serial | var $m Boot0004-$global 0x7
order 0 | var $m DriverOrder-$global 0x7
option 3 "SCSI driver" "" $scsi | var $m Driver0000-$global 0x7
option 1 "Prepare" "" $usb | var $m SysPrep0001-$global 0x7
option 1 "Recovery" "" $console | var $m PlatformRecovery0000-$global 0x7
printf 'not a load option' | var $m db-d719b2cb-3d3a-4596-a3bc-dad00e67656f 0x27
option 1 "Other vendor" "" $scsi | var $m Boot0009-11111111-2222-3333-4444-555555555555 0x7

option 1 "Only entry" "" $scsi | var no-order Boot0000-$global 0x7
