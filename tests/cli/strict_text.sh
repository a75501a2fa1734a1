#!/usr/bin/env bash
# devpath from-text's strict check, one row per text: a text it takes must
# give the bytes --lax gives; a text it refuses must name the parameter and
# the reason. Rows cover each kind of parameter malformed and each limit on
# both sides. Usage: strict_text.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: strict_text.sh TOOLS_DIR DATA_DIR}
devpath=$tools/devpath
[[ -x $devpath ]] || { echo "FAIL: $devpath is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Texts go in on stdin, one line each: some are longer than an argument may be.
convert() { printf '%s\n' "$1" | "$devpath" from-text "${@:2}" -; }

# takes TEXT [OPTION...]: strict converts it, to the bytes of --lax, with
# nothing on stderr.
takes() {
  checks=$((checks + 1))
  local strict lax err
  strict=$(convert "$1" "${@:2}" 2>"$work/stderr") || {
    fail "${1:0:80}: refused: $(cat "$work/stderr")"
    return
  }
  err=$(cat "$work/stderr")
  lax=$(convert "$1" --lax "${@:2}" 2>/dev/null)
  [[ $strict == "$lax" ]] || fail "${1:0:80}: strict $strict, lax $lax"
  [[ -z $err ]] || fail "${1:0:80}: wrote to stderr: $err"
}

# refuses TEXT PARAMETER REASON: exit status 1, an empty line, and the one
# line "devpath: line 1: character C, node "...", parameter PARAMETER "...": REASON".
refuses() {
  checks=$((checks + 1))
  local out status
  out=$(convert "$1" 2>"$work/stderr")
  status=$?
  local err
  err=$(cat "$work/stderr")
  [[ $status == 1 && -z $out ]] || { fail "${1:0:80}: status $status, output $out"; return; }
  [[ $err == "devpath: line 1: character "*", parameter $2 \""*"\": $3" ]] ||
    fail "${1:0:80}: stderr reads: $err"$'\n'"  wanted: ... parameter $2 \"...\": $3"
  [[ $(printf '%s\n' "$err" | wc -l) == 1 ]] || fail "${1:0:80}: more than one line on stderr"
}

# refuses_node TEXT REASON: a refusal that is not a parameter's, the one
# line "character C..." ending in REASON.
refuses_node() {
  checks=$((checks + 1))
  local out status err
  out=$(convert "$1" 2>"$work/stderr")
  status=$?
  err=$(cat "$work/stderr")
  [[ $status == 1 && -z $out ]] || { fail "${1:0:80}: status $status, output $out"; return; }
  [[ $err == "devpath: line 1: character "*"$2" ]] || fail "${1:0:80}: stderr reads: $err"$'\n'"  wanted: ...: $2"
}

# lax_notes TEXT NOTE: --lax converts it, with the one line of stderr
# "devpath: line 1: note: NOTE" (NOTE empty: nothing), and --quiet says nothing.
lax_notes() {
  checks=$((checks + 1))
  local err
  convert "$1" --lax >/dev/null 2>"$work/stderr" || { fail "${1:0:80}: --lax refused it"; return; }
  err=$(cat "$work/stderr")
  if [[ -z $2 ]]; then
    [[ -z $err ]] || fail "${1:0:80}: --lax wrote: $err"
  else
    [[ $err == "devpath: line 1: note: $2" ]] || fail "${1:0:80}: --lax wrote: $err"$'\n'"  wanted: $2"
  fi
  [[ -z $(convert "$1" --lax --quiet 2>&1 >/dev/null) ]] || fail "${1:0:80}: --quiet left a note"
}

g=7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B
many() { local piece=$1 count=$2 out=""; for ((i = 0; i < count; i++)); do out+=$piece; done; printf '%s' "$out"; }
list() { local piece=$1 count=$2; many "$piece," "$count" | sed 's/,$//'; }

# Numbers: decimal or 0x, leading spaces, the field's width on both sides.
takes 'Pci(0x1F,0x2)'
takes 'Pci(0xFF,255)'
takes 'Pci( 0x1F, 2)'
takes 'Pci(,)'
refuses 'Pci(0x100,0x0)' 1 'Pci: device number 0x100 does not fit in 8 bits'
refuses 'Pci(0x1F,256)' 2 'Pci: function number 256 does not fit in 8 bits'
refuses 'USB(300,0)' 1 'USB: parent port number 300 does not fit in 8 bits'
refuses 'Vlan(70000)' 1 'Vlan: VLAN identifier 70000 does not fit in 16 bits'
takes 'Vlan(65535)'
refuses 'Pci(0x1Fzz,0x2)' 1 'Pci: device number 0x1Fzz is not a number'
refuses 'Pci(1F,0)' 1 'Pci: device number 1F is not a number; write 0x1F'
refuses 'Pci(0x,0)' 1 'Pci: device number 0x is not a number'
refuses 'Pci(00x1F,0)' 1 'Pci: device number 00x1F is not a number'
refuses 'Pci(-1,0)' 1 'Pci: device number -1 is not a number'
refuses 'Pci(0x1F ,0)' 1 'Pci: device number 0x1F  is not a number'
takes 'MemoryMapped(0,0xFFFFFFFFFFFFFFFF,18446744073709551615)'
refuses 'MemoryMapped(0,0x10000000000000000,0)' 2 \
  'MemoryMapped: start address 0x10000000000000000 does not fit in 64 bits'
refuses 'MemoryMapped(0,0,18446744073709551616)' 3 \
  'MemoryMapped: end address 18446744073709551616 does not fit in 64 bits'
takes 'SAS(0x1,0,0,SAS,External,Expanded,256,0)'
refuses 'SAS(0x1,0,0,SAS,External,Expanded,257,0)' 7 'SAS: drive bay 257 is more than 256'
refuses 'SAS(5000c500a1b2c3d4,0,0,SAS,Internal,Direct,0,0)' 1 \
  'SAS: SAS address 5000c500a1b2c3d4 is not a number; write 0x5000c500a1b2c3d4'
refuses 'Pci(0x1F,0x2,0x3)' 3 'Pci takes 2 parameters, 3 given'
refuses 'VenUtf8(x)' 1 'VenUtf8 takes no parameters, 1 given'
refuses 'Dns()' 0 'Dns takes at least 1 parameter, 0 given'

# Hexadecimal numbers, EISA ids.
takes 'BMC(1,0x10)'
takes 'I1394(FFFFFFFFFFFFFFFF)'
refuses 'I1394(1FFFFFFFFFFFFFFFF)' 1 'I1394: GUID 1FFFFFFFFFFFFFFFF does not fit in 64 bits'
refuses 'BMC(1,10g)' 2 'BMC: base address 10g is not a number'
takes 'Acpi(PNP0A03,0)'
takes 'Acpi(0xFFFFFFFF,0)'
takes 'AcpiExp(PNP0A03,0,UID1)'
refuses 'Acpi(0x1FFFFFFFF,0)' 1 'Acpi: HID 0x1FFFFFFFF does not fit in 32 bits'
eisa='is not an EISA id (three letters and a hexadecimal product number, or 0x and 32 bits)'
refuses 'Acpi(PNP10000,0)' 1 "Acpi: HID PNP10000 $eisa"
refuses 'Acpi(PN,0)' 1 "Acpi: HID PN $eisa"
refuses 'Acpi(1NP0A03,0)' 1 "Acpi: HID 1NP0A03 $eisa"
refuses 'AcpiExp(PNP0A03,0PNP,x)' 2 "AcpiExp: CID 0PNP $eisa"

# GUIDs.
refuses 'HD(1,GPT,0D8F5B2A-3C4E-4F6A-8B9C-1D2E3F40516,0x800,0x100000)' 3 'HD: signature is not a GUID'
refuses "VenHw({$g},0102)" 1 'VenHw: vendor GUID is not a GUID'
refuses "VenHw(${g}0,0102)" 1 'VenHw: vendor GUID is not a GUID'
refuses 'NVDIMM(x)' 1 'NVDIMM: namespace UUID is not a GUID'

# Addresses: malformed, of the other family, with a port or a prefix, in pairs.
takes 'IPv4(192.168.1.3,TCP,Static,192.168.1.2,192.168.1.1,255.255.255.0)'
takes 'IPv4(010.1.1.1,TCP)'
refuses 'IPv4(192.168.1.300,TCP,Static,192.168.1.2)' 1 'IPv4: 192.168.1.300 is not an address'
refuses 'IPv4(1.2.3)' 1 'IPv4: 1.2.3 is not an address'
refuses 'IPv4(1.2.3.4.5)' 1 'IPv4: 1.2.3.4.5 is not an address'
refuses 'IPv4(1::2)' 1 'IPv4: 1::2 is an IPv6 address, not an IPv4 one'
refuses 'IPv4(1.2.3.4:80)' 1 'IPv4: 1.2.3.4:80 has a port, which the node does not hold'
refuses 'IPv4(1.2.3.4/24)' 1 'IPv4: 1.2.3.4/24 has a prefix length, which the node does not hold'
refuses 'IPv4(1.2.3.4,TCP,Static,1.2.3.5,1.2.3.1)' 5 \
  'IPv4: gateway address is given without subnet mask, and the node holds both or neither'
takes 'IPv6(::,UDP)'
takes 'IPv6(1:2:3:4:5:6:7:8,TCP)'
takes 'IPv6(1:2:3:4:5:6:7::,TCP)'
refuses 'IPv6(1::2::3)' 1 'IPv6: 1::2::3 is not an address'
refuses 'IPv6(1:2:3:4:5:6:7:8:9)' 1 'IPv6: 1:2:3:4:5:6:7:8:9 is not an address'
refuses 'IPv6(1:2:3:4:5:6:7)' 1 'IPv6: 1:2:3:4:5:6:7 is not an address'
refuses 'IPv6(00001::)' 1 'IPv6: 00001:: is not an address'
refuses 'IPv6(::ffff:1.2.3.4)' 1 'IPv6: ::ffff:1.2.3.4 is not an address'
refuses 'IPv6(1.2.3.4)' 1 'IPv6: 1.2.3.4 is an IPv4 address, not an IPv6 one'
refuses 'IPv6(1::/64)' 1 'IPv6: 1::/64 has a prefix length, which the node does not hold'
refuses 'IPv6(::1,TCP,Static,::2,64)' 5 \
  'IPv6: prefix length is given without gateway address, and the node holds both or neither'
takes 'Dns(1.2.3.4,5.6.7.8)'
refuses 'Dns(::1,1.2.3.4)' 2 'Dns: 1.2.3.4 is an IPv4 address, not an IPv6 one as the first server is'
refuses 'Dns(1.2.3.4,)' 2 'Dns: server 2 is empty'
refuses 'AcpiAdr(1,,3)' 2 'AcpiAdr: address 2 is empty'

# MAC addresses and bytes: hex pairs, the node's size on both sides.
takes 'MAC(001122334455,0x1)'
takes "MAC($(many 00 32),0x6)"
refuses 'MAC(0011223344,0x1)' 1 'MAC: 5 bytes given, 6 or 32 wanted'
refuses 'MAC(00112233445566,0x1)' 1 'MAC: 7 bytes given, 6 or 32 wanted'
refuses 'MAC(3C970E12345G,0x1)' 1 'MAC: MAC address 3C970E12345G is not hexadecimal bytes'
refuses "MAC($(many 00 32),0x1)" 1 'MAC: 32 bytes given, 6 wanted for interface type 0x1'
refuses 'MAC(001122334455,0x6)' 1 'MAC: 6 bytes given, 32 wanted for interface type 0x6'
takes "VenHw($g,0102)"
refuses "VenHw($g,ABC)" 2 'VenHw: vendor data ABC has an odd number of hexadecimal digits'
refuses "VenHw($g,01 02)" 2 'VenHw: vendor data 01 02 is not hexadecimal bytes'
takes "VenHw($g,$(many 00 65515))"
refuses "VenHw($g,$(many 00 65516))" 2 'VenHw: vendor data of 65516 bytes, at most 65515'
takes "Msg(0x20,$(many AB 65531))"
refuses "Msg(0x20,$(many AB 65532))" 2 'Msg: data of 65532 bytes, at most 65531'
refuses 'Msg(5,0x0102)' 2 'Msg: data 0x0102 is not hexadecimal bytes'
refuses 'Msg(10,ABC)' 2 'Msg: data ABC has an odd number of hexadecimal digits'
takes 'Bluetooth(0123456789AB)'
refuses 'Bluetooth(0123456789)' 1 'Bluetooth: 5 bytes given, 6 wanted'
refuses 'Bluetooth(0123456789ABCD)' 1 'Bluetooth: 7 bytes given, 6 wanted'
refuses 'Bluetooth(01:23:45:67:89)' 1 'Bluetooth: device address 01:23:45:67:89 is not hexadecimal bytes'
takes 'NVMe(1,01-02-03-04-05-06-07-08)' --notation uefi
refuses 'NVMe(1,01-02-03)' 2 "NVMe: IEEE EUI-64 01-02-03 is not eight hexadecimal bytes joined by '-'"
refuses 'NVMe(1,01-02-03-04-05-06-07-123)' 2 \
  "NVMe: IEEE EUI-64 01-02-03-04-05-06-07-123 is not eight hexadecimal bytes joined by '-'"

# Words, and the numbers a parser takes in their place.
takes 'Uart(DEFAULT,DEFAULT,N,1.5)'
takes 'Uart(115200,8,3,3)'
takes 'Ata(Secondary,Slave,3)'
takes 'Ata(1,0,0)'
takes 'HD(1,3,0,0x800,0x1000)'
takes 'HD(1,MBR,0xFFFFFFFF,0x800,0x1000)'
takes 'SAS(0x1,0,0,NoTopology,0,0,0,0)'
takes 'iSCSI(iqn.x,1,1,CRC32C,None,CHAP_BI,reserved)'
refuses 'Uart(115200,8,X,1)' 3 'Uart: parity X is not one of D, N, E, O, M, S or a number'
refuses 'Uart(115200,8,Even,1)' 3 'Uart: parity Even is not one of D, N, E, O, M, S or a number'
refuses 'Uart(115200,256,N,1)' 2 'Uart: data bits 256 does not fit in 8 bits'
refuses 'Uart(115200,8,N,1.0)' 4 'Uart: stop bits 1.0 is not one of D, 1, 1.5, 2 or a number'
refuses 'Uart(115200,8,N, 2)' 4 'Uart: stop bits  2 is not one of D, 1, 1.5, 2 or a number'
refuses 'UartFlowCtrl(2)' 1 'UartFlowCtrl: flow control map 2 is not one of None, Hardware, XonXoff'
refuses "HD(1,FOO,$g,0x800,0x100)" 2 'HD: signature type FOO is not one of MBR, GPT or a number'
refuses "HD(1,gpt,$g,0x800,0x100)" 2 'HD: signature type gpt is not one of MBR, GPT or a number'
refuses 'HD(1,256,0,0x800,0x1000)' 2 'HD: signature type 256 does not fit in 8 bits'
refuses 'HD(1,MBR,0x100000000,0x800,0x1000)' 3 'HD: signature 0x100000000 does not fit in 32 bits'
refuses "HD(1,3,$g,1,2)" 3 \
  "HD: signature $g is not read with signature type 3; write 0 or nothing there"
refuses 'SAS(1,0,0,0x123,Internal,Direct,0,0)' 5 \
  'SAS: location Internal is not read with device type 0x123; write 0 or nothing there'
refuses 'SAS(0x1,0,0,SATA,2,Direct,0,0)' 5 'SAS: location 2 does not fit in 1 bit'
refuses 'SAS(0x1,0,0,SATA,1,4,0,0)' 6 'SAS: connection 4 does not fit in 2 bits'
refuses 'SasEx(0x1,0,0,sas,Internal,Direct,0)' 4 \
  'SasEx: device type sas is not one of NoTopology, SATA, SAS'
refuses 'IPv4(1.2.3.4,tcp)' 2 'IPv4: protocol tcp is not one of TCP, UDP or a number'
refuses 'IPv4(1.2.3.4,TCP,1)' 3 'IPv4: static-address flag 1 is not one of DHCP, Static'
refuses 'IPv6(::1,TCP,Stateless)' 3 \
  'IPv6: address origin Stateless is not one of Static, StatelessAutoConfigure, StatefulAutoConfigure'
refuses 'iSCSI(iqn.x,1,1,crc32c)' 4 'iSCSI: header digest crc32c is not one of CRC32C, None'
refuses 'iSCSI(iqn.x,1,1,None,None,None,UDP)' 7 'iSCSI: network protocol UDP is not one of TCP, reserved'
refuses 'BBS(Disk,abc,0x1)' 1 \
  'BBS: device type Disk is not one of Floppy, HD, CDROM, PCMCIA, USB, Network or a number'
refuses 'Ata(Third,Master,0)' 1 'Ata: channel Third is not one of Primary, Secondary or a number'

# Texts: ASCII where the node holds bytes, and the node's length on both sides.
refuses 'Uri(http://x/€)' 1 'Uri: URI holds U+20AC, which is not ASCII'
refuses 'iSCSI(iqn.€)' 1 'iSCSI: target name holds U+20AC, which is not ASCII'
takes 'UsbWwid(1,2,3,"€")'
takes "Uri($(many a 65531))"
refuses "Uri($(many a 65532))" 1 'Uri: URI of 65532 characters, at most 65531'
refuses "Uri($(many a 70000))" 1 'Uri: URI of 70000 characters, at most 65531'
takes "Wi-Fi($(many a 32))"
refuses "Wi-Fi($(many a 33))" 1 'Wi-Fi: network name (SSID) of 33 characters, at most 32'
takes "iSCSI($(many a 65516))"
refuses "iSCSI($(many a 65517))" 1 'iSCSI: target name of 65517 characters, at most 65516'
takes "BBS(HD,$(many a 65526))"
refuses "BBS(HD,$(many a 65527))" 2 'BBS: description of 65527 characters, at most 65526'
takes "UsbWwid(1,2,3,\"$(many a 32762)\")"
refuses "UsbWwid(1,2,3,$(many a 32763))" 4 'UsbWwid: serial number of 32763 characters, at most 32762'
takes "AcpiEx(PNP0A03,0,0,$(many a 65516),,)"
refuses "AcpiEx(PNP0A03,0,0,$(many a 65000),$(many b 517),)" 5 \
  'AcpiEx: its strings hold 65517 characters together, at most 65516'
takes "AcpiAdr($(list 1 16382))"
refuses "AcpiAdr($(list 1 16383))" 16383 'AcpiAdr takes 16382 parameters, 16383 given'
takes "Dns($(list 1.2.3.4 4095))"
refuses "Dns($(list 1.2.3.4 4096))" 4096 'Dns takes 4095 parameters, 4096 given'

# efivar's malformed forms are named as such, with what no reading can know.
efivar_ip="it looks like efivar's text (efibootmgr -v), which joins the addresses in one parameter and does not show the node's length, gateway or ports"
refuses 'IPv4(192.168.0.2192.168.0.1,6,1)' 1 \
  "IPv4: 192.168.0.2192.168.0.1 is not an address; $efivar_ip: write IPv4(remote,protocol,Static,local), or give --lax, which reads what it can and leaves the rest 0"
refuses 'IPv6([:::200]:<->[:::100]:,11,0)' 1 \
  "IPv6: [:::200]:<->[:::100]: is not an address; $efivar_ip: write IPv6(remote,protocol,Static,local), or give --lax, which reads what it can and leaves the rest 0"
refuses "Wi-Fi($(list 61 32 | tr , :))" 1 \
  "Wi-Fi: network name (SSID) of 95 characters, at most 32; it looks like efivar's text (efibootmgr -v), which is not read in that form"

# A word's place takes its words and the codes that have one, so that the
# node's text shows what was read; the code of a word that reads otherwise is
# refused, as is an EISA id in letters that are not A to Z and a number the
# text leaves out.
noword="so the node's text cannot show it; --lax or the generic form writes it"
asword="the node's text shows as a word that reads as another value: write"
refuses 'Uart(115200,8,N,7)' 4 "Uart: stop bits 7 has no word (D, 1, 1.5, 2), $noword"
refuses 'Uart(115200,8,6,1)' 3 "Uart: parity 6 has no word (D, N, E, O, M, S), $noword"
refuses 'Ata(2,0,0)' 1 "Ata: channel 2 has no word (Primary, Secondary), $noword"
refuses 'Ata(Secondary,0x5,1)' 2 "Ata: drive 0x5 has no word (Master, Slave), $noword"
refuses 'SasEx(0x1,0,0,SAS,Internal,3,0)' 6 "SasEx: connection 3 has no word (Direct, Expanded), $noword"
takes 'SAS(0x1,0,0,SAS,Internal,3,0,0)'
refuses 'SasEx(0x1,0,0,0x123,,,)' 4 'SasEx: device type 0x123 is not one of NoTopology, SATA, SAS'
refuses 'Uart(0,8,N,1)' 1 "Uart: baud rate 0, which $asword DEFAULT or a number above 0, or --lax or the generic form writes it"
refuses 'Uart(115200)' 2 "Uart: data bits left empty is 0, which $asword DEFAULT or a number above 0, or --lax or the generic form writes it"
refuses 'HD(1,2,0,0x800,0x1000)' 2 "HD: signature type 2, which $asword MBR, GPT or another number, or --lax or the generic form writes it"
takes 'HD(1,0,0,0x800,0x1000)'
refuses 'AcpiEx(PNP0A03,0x4759D87E,0,,,)' 2 \
  "AcpiEx: CID 0x4759D87E has letters that are not A to Z, and the node's text shows it in letters; --lax or the generic form writes it"
takes 'Acpi(0x4759D87E,0)'
refuses 'AcpiEx(PNP0A03,0,5,,,UID5)' 3 \
  "AcpiEx: UID 5 is left out of the node's text beside UID string UID5; write 0 or nothing there"
takes 'AcpiEx(PNP0A03,0,5,HID5,,UID5)'

# Short forms that mean another node: the display-only Ata, older shells' Sata.
refuses 'Ata(0x0)' 1 \
  'Ata takes at least 2 parameters, 1 given; Ata(0x0) is the display-only form, which holds the LUN alone: write Ata(Primary,Master,0x0) or the node'"'"'s own channel and drive'
refuses 'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x2,0x0)' 2 \
  'Sata takes at least 3 parameters, 2 given; older shells wrote Sata(port,LUN): write Sata(0x2,0xFFFF,0x0) for a port without a port multiplier, or give its port'
refuses 'CDROM(0x1)' 1 \
  'CDROM takes at least 2 parameters, 1 given; CDROM(0x1) is the display-only form, which holds the boot entry alone: write CDROM(0x1,0x0,0x0) or the partition'"'"'s own start and size'
refuses 'IPv4(192.168.1.3)' 1 \
  'IPv4 takes at least 2 parameters, 1 given; IPv4(192.168.1.3) is the display-only form, which holds the remote address alone: write IPv4(192.168.1.3,0x0,DHCP,0.0.0.0) or the node'"'"'s own protocol, static-address flag and local address'
refuses 'IPv6(FE80:0000:0000:0000:0000:0000:0000:0001)' 1 \
  'IPv6 takes at least 2 parameters, 1 given; IPv6(FE80:0000:0000:0000:0000:0000:0000:0001) is the display-only form, which holds the remote address alone: write IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,0x0,Static,::) or the node'"'"'s own protocol, address origin and local address'
takes 'Ata(Secondary,Slave)'
takes 'Sata(0x1,0xFFFF,0x0)'
# BBS's left-out status flag is 0, no flag set: the display-only BBS(HD,Disk) is taken.
takes 'BBS(HD,Disk)'
# The standard texts of the same nodes read back to themselves.
for text in 'Ata(Secondary,Slave,0x0)' 'Sata(0x2,0xFFFF,0x0)' 'CDROM(0x1,0x3A4,0x1000)' \
  'IPv4(192.168.1.3,TCP,Static,192.168.1.2,0.0.0.0,0.0.0.0)' 'BBS(HD,Disk,0x5)' \
  'IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,UDP,StatelessAutoConfigure,FE80:0000:0000:0000:0000:0000:0000:0002,0x0,0000:0000:0000:0000:0000:0000:0000:0000)'; do
  takes "$text"
  checks=$((checks + 1))
  back=$("$devpath" to-text "$(convert "$text")" 2>&1)
  [[ $back == "$text" ]] || fail "$text: reads back as $back"
done

# Refusals name what would be read: a keyword in another case, a number
# without its 0x, bytes joined as efivar or a vendor prints them, a file path
# written with '/'.
refuses_node 'PCI(0x1D,0x0)' 'node "PCI(0x1D,0x0)": unknown keyword; did you mean Pci?'
refuses_node 'PciRoot(0x0)/Usb(1,0)' 'node "Usb(1,0)": unknown keyword; did you mean USB?'
refuses_node 'ACPI(PNP0A03,0)/Pci(0x1F,0x2)' 'node "ACPI(PNP0A03,0)": unknown keyword; did you mean Acpi?'
refuses_node "hd(1,GPT,$g,0x800,0x1000)" "node \"hd(1,GPT,$g,0x800,0x1000)\": unknown keyword; did you mean HD?"
refuses_node "FVVOL($g)" "node \"FVVOL($g)\": unknown keyword; did you mean FvVol?"
refuses_node 'Pcii(0x1)' 'node "Pcii(0x1)": unknown keyword'
refuses_node '/EFI/BOOT/BOOTX64.EFI' \
  "empty node; a file path is written with '\\': write \\EFI\\BOOT\\BOOTX64.EFI"
refuses_node "HD(1,GPT,$g,0x800,0x1000)//EFI/ubuntu/shimx64.efi" \
  "empty node; a file path is written with '\\': write \\EFI\\ubuntu\\shimx64.efi"
refuses_node 'Pci(0x1F,0x2)//Pci(0x0,0x0)' 'empty node'
refuses 'Pci(1d,0x0)' 1 'Pci: device number 1d is not a number; write 0x1d'
refuses 'Pci(0x1F,A)' 2 'Pci: function number A is not a number; write 0xA'
refuses 'Pci(1FF,0)' 1 'Pci: device number 1FF is not a number'
refuses 'MAC(54:EE:75:11:22:33,0x1)' 1 'MAC: MAC address 54:EE:75:11:22:33 is not hexadecimal bytes; write 54EE75112233'
refuses 'MAC(54-ee-75-11-22-33,0x1)' 1 'MAC: MAC address 54-ee-75-11-22-33 is not hexadecimal bytes; write 54ee75112233'
refuses 'MAC(54:EE:75:11:22,0x1)' 1 'MAC: MAC address 54:EE:75:11:22 is not hexadecimal bytes'

# Pasted texts: nodes run together, a listing line, blanks around the path.
refuses_node 'ACPI(a0341d0,0)PCI(1f,2)SATA(0,0,0)HD(1,800,100000,0)' \
  "a file name holding a word and '(', as node texts run together have; it looks like efibootmgr's notation before 2014, its nodes run together: write them apart, ACPI(a0341d0,0)/PCI(1f,2)/SATA(0,0,0)/HD(1,800,100000,0), with the keywords Acpi, Pci, Sata, HD"
refuses_node "HD(1,GPT,$g,0x800,0x1000)File(\\EFI\\x.efi)" \
  "a keyword's node with more after its ')', which would be read as a file path; its nodes run together: write them apart, HD(1,GPT,$g,0x800,0x1000)/File(\\EFI\\x.efi)"
refuses_node '\EFI\Pci(1)x' "a file name holding a word and '(', as node texts run together have"
refuses_node "Boot0005* ubuntu"$'\t'"HD(1,GPT,$g,0x800,0x1000)/File(\\EFI\\ubuntu\\shimx64.efi)" \
  "a file name with a blank at either end or a control character, as a pasted line has; it is a line of a boot entry listing: paste the path alone, HD(1,GPT,$g,0x800,0x1000)/File(\\EFI\\ubuntu\\shimx64.efi)"
refuses_node ' \EFI\BOOT\BOOTX64.EFI' \
  "a file name with a blank at either end or a control character, as a pasted line has; leave out the blanks around the path"
takes '\EFI\(1)/\My Files\x (2).efi'

# --lax says what it did not take as written: the first such node, once.
lax_notes 'Pci(1D,0)' \
  'not taken as written: character 0, node "Pci(1D,0)", parameter 1 "1D": Pci: device number 1D is not a number; write 0x1D; --lax read it as Pci(0x1,0x0)'
lax_notes 'PciRoot(0x0)/Pci(0x1C,0x0)/MAC(54:EE:75:11:22:33,0x1)/Pci(2E,0)' \
  'not taken as written: character 27, node "MAC(54:EE:75:11:22:33,0x1)", parameter 1 "54:EE:75:11:22:33": MAC: MAC address 54:EE:75:11:22:33 is not hexadecimal bytes; write 54EE75112233; --lax read it as MAC(000000000000,0x1)'
lax_notes "HD(1,GTP,$g,0x800,0x1000)/\\EFI\\BOOT\\BOOTX64.EFI" \
  "not taken as written: character 0, node \"HD(1,GTP,$g,0x800,0x1000)\", parameter 2 \"GTP\": HD: signature type GTP is not one of MBR, GPT or a number; --lax read it as HD(1,0,0,0x800,0x1000)"
lax_notes 'Pci(0x1F,0x2)x' \
  "not taken as written: character 0, node \"Pci(0x1F,0x2)x\": a keyword's node with more after its ')', which would be read as a file path; its nodes run together: write them apart, Pci(0x1F,0x2)/x; --lax read it as Pci(0x1F,0x2)x"
lax_notes 'PciRoot(0x0)/Pci(0x1F,0x2)' ''

# efivar's bytes joined by ':' are named as the text wrote them.
lax_notes 'Bluetooth(A0:B1:C2:D3:E4:F5)' "read efivar's spellings A0:B1:C2:D3:E4:F5 as A0B1C2D3E4F5"
lax_notes 'Pci(0x1,0x0)/BluetoothLE(0a:1b:2c:3d:4e:5f,0x1)/Bluetooth(A0:B1:C2:D3:E4:F5)' \
  "read efivar's spellings 0a:1b:2c:3d:4e:5f as 0a1b2c3d4e5f"

if ((failures != 0)); then
  echo "strict_text.sh: $failures of $checks check(s) failed" >&2
  exit 1
fi
echo "strict_text.sh: all $checks checks passed"
