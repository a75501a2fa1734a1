#!/usr/bin/env bash
# devpath run as a program: each command on real boot paths, the stdin line
# mode, -o and -i, load-option on load options built here with printf (plain
# and efivarfs-style), and the exit status and one-line error of bad input.
# Usage: devpath.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: devpath.sh TOOLS_DIR DATA_DIR}
devpath=$tools/devpath
[[ -x $devpath ]] || { echo "FAIL: $devpath is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$devpath
# shellcheck source=lib/check.bash
source "$(dirname "$0")/lib/check.bash"
: >"$work/stdin"
stdin() { printf '%s\n' "$@" >"$work/stdin"; }

# --- Real boot paths, both ways ---------------------------------------------
boot='PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\EFI\BOOT\BOOTX64.EFI'
boot_hex=02010C00D041030A0000000001010600001D03050600010004012A0001000000000800000000000000001000000000003D2C1B0A5F4E71608293A4B5C6D7E8F90202040430005C004500460049005C0042004F004F0054005C0042004F004F0054005800360034002E0045004600490000007FFF0400
check "boot path to binary" 0 "$boot_hex" "" from-text "$boot"
check "boot path to text" 0 "$boot" "" to-text "$boot_hex"
check "hex with blanks between bytes" 0 "Pci(0x1F,0x2)" "" to-text "01 01 06 00 02 1f  7F FF 04 00"
check "hex as several operands" 0 "Pci(0x1F,0x2)" "" to-text 01 01 06 00 02 1F
check "empty text is an error" 1 "" "devpath: empty path text" from-text ""
# The path of the end node alone: firmware prints nothing, which a failed
# line also gives; here it is the end node's own text, read back either way.
for flag in "" --lossless --display-only; do
  check "the end node alone to text ${flag:-(standard)}" 0 "Path(0x7F,0xFF)" "" to-text $flag 7FFF0400
done
for flag in "" --lax; do
  check "the end node alone from text ${flag:-(strict)}" 0 7FFF0400 "" from-text $flag 'Path(0x7F,0xFF)'
  check "the end as the last node ${flag:-(strict)}" 0 0101060000007FFF0400 "" \
    from-text $flag 'Pci(0x0,0x0)/Path(0x7F,0xFF)'
  check "the end before the last node ${flag:-(strict)}" 1 "" \
    "character 0, node \"Path(0x7F,0xFF)\": the end of the entire path is written before the text's last node" \
    from-text $flag 'Path(0x7F,0xFF)/Pci(0x0,0x0)'
done

paths=(
  'PciRoot(0x0)/Pci(0x1B,0x0)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-91-B0-4C-2A)/HD(1,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x800,0x32000)/\EFI\Microsoft\Boot\bootmgfw.efi'
  'PciRoot(0x0)/Pci(0x17,0x0)/Sata(0x0,0xFFFF,0x0)/HD(2,MBR,0x1234ABCD,0x800,0x1000000)'
  'PciRoot(0x0)/Pci(0x3,0x0)/Pci(0x0,0x0)/Scsi(0x0,0x0)/HD(1,GPT,11111111-2222-3333-4444-555555555555,0x800,0x100000)/\EFI\ubuntu\shimx64.efi'
  'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x1,0xFFFF,0x0)/CDROM(0x1,0x3A4,0x1000)'
  'PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/IPv4(0.0.0.0,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)/Uri(http://192.168.1.10/boot/bootx64.efi)'
  'PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/Vlan(100)/IPv4(192.168.1.20,TCP,Static,192.168.1.10,192.168.1.1,255.255.255.0)'
  'PciRoot(0x0)/Pci(0x14,0x0)/USB(0x3,0x0)/Bluetooth(001122334455)'
  'PciRoot(0x0)/Pci(0x1C,0x1)/Pci(0x0,0x0)/Wi-Fi(HomeNetwork)'
  'Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/FvFile(462CAA21-7614-4503-836E-8AB6F4662331)'
  'PciRoot(0x0)/Pci(0x2,0x0)/AcpiAdr(0x80010100),PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0303,0x0)'
  'VirtualDisk(0x10000000,0x10FFFFFF,0)/\EFI\BOOT\BOOTX64.EFI'
  '\EFI\Bücher\grüße.efi'
)
for path in "${paths[@]}"; do
  hex=$("$devpath" from-text "$path") || { fail "from-text $path: exit status $?"; continue; }
  check "round trip of $path" 0 "$path" "" to-text "$hex"
done
check "shortcuts" 0 'Uart(115200,8,N,1)/VenPcAnsi()' "" \
  to-text --shortcuts "$("$devpath" from-text 'Uart(115200,8,N,1)/VenPcAnsi()')"
check "display only" 0 'Sata(0x1,0xFFFF,0x0)/CDROM(0x1)' "" \
  to-text --display-only "$("$devpath" from-text 'Sata(0x1,0xFFFF,0x0)/CDROM(0x1,0x3A4,0x1000)')"
check "node without a formatter" 0 'Msg(0x7,0102)' "" to-text 0307060001027FFF0400

# --- Standard texts, the lossless option and the note ------------------------
# A node whose text leaves something out prints that text, as firmware does,
# with one note on stderr for the first such node; --lossless prints it in the
# generic form, which reads back; --quiet drops the note.
mac=030B2500001B21AABBCC$(printf '0%.0s' {1..52})01
ipv4_port80=030C1B00C0A80114C0A8010A000050000600000000000000000000
http="02010C00D041030A00000000 01010600001C $mac $ipv4_port80 03181200687474703A2F2F612F622E656669 030C1300C0A80114C0A8010A00000000060000 7FFF0400"
http_text='PciRoot(0x0)/Pci(0x1C,0x0)/MAC(001B21AABBCC,0x1)/IPv4(192.168.1.10,TCP,DHCP,192.168.1.20,0.0.0.0,0.0.0.0)/Uri(http://a/b.efi)/IPv4(192.168.1.10,TCP,DHCP,192.168.1.20)'
http_note='note: node 4 at byte 0x37 (IPv4): its text leaves out the remote port; --lossless keeps every byte'
# shellcheck disable=SC2086  # the hex is several operands
check "a realistic path prints its standard text" 0 "$http_text" "$http_note" to-text $http
[[ $(wc -l <"$work/stderr") == 1 ]] || fail "more than one note for one input"
check "--quiet drops the note" 0 "$http_text" "" to-text --quiet $http
check "--lossless keeps every byte" 0 "~/Msg(0xC,C0A80114C0A8010A000050000600000000000000000000)/Uri(" "" \
  to-text --lossless $http
hex=$("$devpath" from-text "$(cat "$work/stdout")")
[[ $hex == "$(tr -d ' ' <<<"$http")" ]] || fail "--lossless: the text reads back as $hex"
check "show notes as to-text does" 0 "~IPv4(192.168.1.10,TCP,DHCP,192.168.1.20,0.0.0.0,0.0.0.0)" \
  "$http_note" show $http
notes=(
  "UART of default baud rate|030E1300000000000000000000000000080101|Uart(DEFAULT,8,N,1)|(UART): its text reads back with another baud rate"
  "file name holding '/'|04040A0061002F006200|a/b|(file path): its text reads back as 2 nodes"
  "PCI node longer than its fields|01010700021FAA|Pci(0x1F,0x2)|(PCI): its text leaves out the 1 byte after its fields"
  "Fibre Channel with its reserved field set|030318000100000000000000000000000000000000000000|Fibre(0x0,0x0)|(Fibre Channel): its text leaves out the reserved field"
  "MAC address of an Ethernet with more than 6 bytes|030B2500001122334455660000000000000000000000000000000000000000000000000001|MAC(001122334455,0x1)|(MAC address): its text leaves out the MAC address"
  "end of instance with data|0101060000007F01060001000101060000017FFF0400|Pci(0x0,0x0),Pci(0x1,0x0)|node 2 at byte 0x6 (end of instance): its ',' leaves out the 2 bytes of data it holds"
  "empty last instance|0101060000007F0104007FFF0400|Pci(0x0,0x0),|(end of instance): a ',' cannot show an empty instance"
  "end of path with data|01010600021F7FFF0600ABCD|Pci(0x1F,0x2)|node 2 at byte 0x6 (end of path): the text's end leaves out the 2 bytes of data it holds|01010600021F7FFF0600ABCD"
)
# A fifth field is what the lossless text reads back as, when not the bytes with their end node.
for row in "${notes[@]}"; do
  IFS='|' read -r label hex text note want <<<"$row"
  check "note: $label" 0 "$text" "$note" to-text "$hex"
  check "no note with --lossless: $label" 0 "~" "" to-text --lossless "$hex"
  back=$("$devpath" from-text "$(cat "$work/stdout")")
  [[ $back == "${want:-${hex%7FFF0400}7FFF0400}" ]] || fail "--lossless: $label reads back as $back"
done
stdin 030E1300000000000000000000000000080101 01010600001F 04040A0061002F006200
check "stdin notes name their line" 0 "$(printf '%s\n' 'Uart(DEFAULT,8,N,1)' 'Pci(0x1F,0x0)' 'a/b')" \
  "$(printf '%s\n' "line 1: note: node 1 at byte 0x0 (UART)" \
    "line 3: note: node 1 at byte 0x0 (file path)")" to-text -
: >"$work/stdin"

# show on a path whose third header is bad: the good rows, then the bad one.
check "show a bad third node" 1 "$(
  cat <<'EOF'
offset  type  subtype  length  kind                        text
     0  0x02  0x01         12  ACPI _HID                   PciRoot(0x0)
    12  0x01  0x01          6  PCI                         Pci(0x1F,0x2)
    18  0x03  0x12        300  bad header                  the node's length runs past the end of the path
EOF
)" "byte 18: the node's length runs past the end of the path" show 02010C00D041030A00000000 01010600021F 03122C01 0000
check "show a cut header" 1 "~    18  0x03  -             -  bad header                  fewer than 4 bytes are left" \
  "byte 18: fewer than 4 bytes are left" show 02010C00D041030A00000000 01010600021F 03

# --- stdin: one output line per input line, an empty one for a failure -------
stdin "${paths[@]}" 'Path(0x7F,0xFF)'
"$devpath" from-text - <"$work/stdin" >"$work/hexes" || fail "stdin from-text: exit status $?"
cp "$work/hexes" "$work/stdin"
check "stdin round trip" 0 "$(printf '%s\n' "${paths[@]}" 'Path(0x7F,0xFF)')" "" to-text -
stdin 'Pci(0x1F,0x2)' 'Pcii(0x1)' '' 'Foo(' 'PciRoot(0x1)'
check "stdin from-text keeps lines aligned" 1 \
  "$(printf '%s\n' 01010600021F7FFF0400 "" "" "" 02010C00D041030A010000007FFF0400)" \
  "$(printf '%s\n' 'line 2: character 0, node "Pcii(0x1)": unknown keyword' \
    'line 3: empty path text' 'line 4: character 0, node "Foo(": unbalanced parentheses')" from-text -
stdin '0101060002' '7F FF 04 00' 'zz' '01 01 06 00 02 1F'
check "stdin to-text keeps lines aligned" 1 "$(printf '%s\n' '' 'Path(0x7F,0xFF)' '' 'Pci(0x1F,0x2)')" \
  "$(printf '%s\n' "line 1: byte 0: the node's length runs past the end of the path" \
    "line 3: character 0: 'z' is not a hexadecimal digit")" to-text -
: >"$work/stdin"

# --- -o, -i and show --------------------------------------------------------
check "-o writes raw bytes" 0 "" "" from-text -o "$work/boot.bin" "$boot"
[[ $(od -An -v -tx1 "$work/boot.bin" | tr -d ' \n' | tr a-f A-F) == "$boot_hex" ]] ||
  fail "-o: the file does not hold the path's bytes"
check "-i reads raw bytes" 0 "$boot" "" to-text -i "$work/boot.bin"
check "show rows" 0 "$(
  cat <<'EOF'
offset  type  subtype  length  kind                        text
     0  0x02  0x01         12  ACPI _HID                   PciRoot(0x0)
    12  0x01  0x01          6  PCI                         Pci(0x1F,0x2)
    18  0x03  0x07          6  messaging, unknown subtype  Msg(0x7,0102)
    24  0x7F  0x01          4  end of instance             ,
    28  0x04  0x04         14  file path                   \A.E
    42  0x7F  0xFF          4  end of path
EOF
)" "" show "$("$devpath" from-text 'PciRoot(0x0)/Pci(0x1F,0x2)/Msg(7,0102),\A.E')"
check "show -i" 0 "~HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)" "" \
  show -i "$work/boot.bin"

# --- Errors: exit 1 with where and why, nothing on stdout -------------------
check "unknown keyword" 1 "" 'character 13, node "Pcii(0x1)": unknown keyword' \
  from-text 'PciRoot(0x0)/Pcii(0x1)'
check "unbalanced" 1 "" 'character 0, node "PciRoot(0x0": unbalanced parentheses' from-text 'PciRoot(0x0'
check "empty node" 1 "" 'character 13: empty node' from-text 'PciRoot(0x0)//Pci(0x0,0x0)'
check "parser gives no node" 1 "" 'node "Dns()": the keyword' from-text --lax 'Dns()'
check "too few parameters" 1 "" 'node "Dns()", parameter 0 "": Dns takes at least 1 parameter, 0 given' \
  from-text 'Dns()'

# Strict by default: what the node would not hold as typed is refused; --lax
# converts as the parsers read.
check "strict: too wide" 1 "" \
  'character 13, node "Pci(0x100,0x0)", parameter 1 "0x100": Pci: device number 0x100 does not fit in 8 bits' \
  from-text 'PciRoot(0x0)/Pci(0x100,0x0)'
check "lax: cut, and said" 0 "02010C00D041030A00000000010106000000""7FFF0400" \
  'note: not taken as written: character 13, node "Pci(0x100,0x0)", parameter 1 "0x100": Pci: device number 0x100 does not fit in 8 bits; --lax read it as Pci(0x0,0x0)' \
  from-text --lax 'PciRoot(0x0)/Pci(0x100,0x0)'
stdin 'Pci(0x1F,0x2)' 'USB(300,0)' 'Pci(0x1F,0x2)'
check "strict: stdin keeps lines aligned" 1 \
  "$(printf '%s\n' 01010600021F7FFF0400 "" 01010600021F7FFF0400)" \
  'line 2: character 0, node "USB(300,0)", parameter 1 "300": USB: parent port number 300 does not fit in 8 bits' \
  from-text -
: >"$work/stdin"
check "strict: -o left alone" 1 "" "does not fit in 8 bits" from-text -o "$work/strict.bin" 'USB(300,0)'
[[ -e $work/strict.bin ]] && fail "strict: a file was written for a refused text"

# efivar's spellings, as efibootmgr -v prints them, are read in both modes
# with one note per input.
efivar_boot='HD(1,GPT,0d8f5b2a-3c4e-4f6a-8b9c-1d2e3f405162,0x800,0x100000)/File(\EFI\BOOT\BOOTX64.EFI)'
ours_hex=$("$devpath" from-text 'HD(1,GPT,0D8F5B2A-3C4E-4F6A-8B9C-1D2E3F405162,0x800,0x100000)/\EFI\BOOT\BOOTX64.EFI')
check "efivar: file path" 0 "$ours_hex" "devpath: note: read efivar's spellings File as a file path" \
  from-text "$efivar_boot"
check "efivar: lax too" 0 "$ours_hex" "note: read efivar's spellings File as a file path" \
  from-text --lax "$efivar_boot"
[[ $(wc -l <"$work/stderr") == 1 ]] || fail "efivar: more than one note line"
check "efivar: several in one note" 0 "~" "note: read efivar's spellings FvVol as Fv, SCSI as Scsi, CRC32 as CRC32C" \
  from-text 'FvVol(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)/SCSI(1,2)/iSCSI(iqn.x,1,0x1,CRC32,CRC32,None,TCP)'
check "efivar: its IPv4 form" 1 "" "it looks like efivar's text" \
  from-text 'IPv4(192.168.0.2192.168.0.1,6,1)'
# The NVMe EUI-64: last byte first as firmware and the UEFI Shell print it,
# in stored order as efibootmgr does (--notation efivar, or a text that shows
# efivar's printer), with a note that says which.
nvme='NVMe(0x1,00-25-38-53-21-41-07-F8)'
firmware_eui=0317100001000000F8074121533825007FFF0400
stored_eui=031710000100000000253853214107F87FFF0400
check "NVMe: firmware order, noted" 0 "$firmware_eui" \
  "note: read the EUI-64 of $nvme last byte first, as firmware and the UEFI Shell print it; --notation efivar reads it in stored order, as efibootmgr prints it" \
  from-text "$nvme"
stdin "$nvme" "$nvme"
check "NVMe: the order's note once a run" 0 "$(printf '%s\n' "$firmware_eui" "$firmware_eui")" \
  "line 1: note: read the EUI-64 of $nvme last byte first" from-text -
: >"$work/stdin"
check "NVMe: --notation efivar" 0 "$stored_eui" "note: read efivar's EUI-64 of $nvme in stored order" \
  from-text --notation efivar "$nvme"
check "NVMe: --notation uefi" 0 "$firmware_eui" "" from-text --notation uefi "$nvme"
check "NVMe: efivar's lower-case hex" 0 "01010600001D${stored_eui}" \
  "note: read efivar's EUI-64 of $nvme in stored order" from-text "Pci(0x1d,0x0)/$nvme"
check "NVMe: efivar's File" 0 "~031710000100000000253853214107F804040A00" \
  "note: read efivar's spellings File as a file path, and its EUI-64 of $nvme in stored order" \
  from-text "$nvme/File(\\x)"
check "--notation uefi: no efivar spelling" 1 "" \
  "unknown keyword; it is efivar's spelling, which --notation uefi does not read" \
  from-text --notation uefi 'File(\x)'
check "--notation: uefi or efivar" 2 "" "--notation is uefi or efivar, not 'x'" \
  from-text --notation x 'Pci(0x0,0x0)'
check "make-option --notation" 0 "" "" \
  make-option --notation efivar --quiet --description x --path "$nvme" -o "$work/nvme.bin"
check "outside the BMP" 1 "" 'byte 1: character U+1F600 is outside the Basic Multilingual Plane' \
  from-text $'\\\xf0\x9f\x98\x80.efi'
check "not UTF-8" 1 "" 'byte 1: not valid UTF-8' from-text $'\\\xff.efi'
check "-o not written on error" 1 "" 'unknown keyword' from-text -o "$work/bad.bin" 'Bad(1)'
[[ -e $work/bad.bin ]] && fail "-o: a file was written for a failed conversion"
if [[ -c /dev/full ]]; then
  check "-o on a full device" 1 "" "/dev/full: cannot write" from-text -o /dev/full 'Pci(0x1,0x2)'
  [[ -c /dev/full ]] || fail "-o: the device named as output was removed"
fi
check "header cut" 1 "" "byte 6: fewer than 4 bytes are left for the node's header" to-text 0101060002 1F7F
check "length below 4" 1 "" "byte 0: the node's length is below 4" to-text 01010300
check "length past the end" 1 "~     0  0x01  0x01          8  bad header                  the node's length runs past the end of the path" \
  "byte 0: the node's length runs past the end" show 0101080002 1F
check "odd hex digits" 1 "" "character 3: a byte needs two hexadecimal digits" to-text '01 0'
check "not hex" 1 "" "character 1: 'x' is not a hexadecimal digit; leave out the 0x" to-text 0x01
check "0x before a later byte" 1 "" "character 7: 'x' is not a hexadecimal digit; leave out the 0x" \
  to-text '7F FF 0x04 00'
check "x that is no 0x" 1 "" "devpath: character 3: 'x' is not a hexadecimal digit" to-text 7F1x
# Long runs of digits are read sixteen at a time: a fault inside one, at
# either end of one and past a blank is found where it stands.
digits=01010600021F01010600021F01010600021F7FFF0400
for at in 0 15 16 21 31; do
  check "'g' at $at of a long run" 1 "" "character $at: 'g' is not a hexadecimal digit" \
    to-text "${digits:0:at}g${digits:at+1}"
done
check "long runs of either case" 0 "Pci(0x1F,0x2)/Pci(0x1F,0x2)/Pci(0xBC,0xA)" "" \
  to-text 0101060002 1f0101060002 1F010106000ABC7fff0400
check "missing -i file" 1 "" "$work/none.bin: cannot read" to-text -i "$work/none.bin"
check "-i a directory" 1 "" "$work: cannot read: Is a directory" to-text -i "$work"

# --- Usage: exit 2 ----------------------------------------------------------
check "no command" 2 "" "no command given" 
check "unknown command" 2 "" "unknown command 'convert'" convert x
check "unknown option" 2 "" "to-text has no option '--bogus'" to-text --bogus 00
check "option of another command" 2 "" "from-text has no option '--shortcuts'" from-text --shortcuts x
# An option that is not repeatable would undo the first; --path adds.
for twice in "to-text --lossless --lossless 00" "show --json --json=x 00" "show -i a -i b" \
  "boot-entries --efivars a --efivars=b" "make-option --description a --description b --path x"; do
  # shellcheck disable=SC2086  # words
  check "given twice: $twice" 2 "" "may be given only once" $twice
done
check "two texts" 2 "" "from-text takes one TEXT" from-text a b
check "-o without a file" 2 "" "-o needs a FILE" from-text x -o
check "-o with stdin" 2 "" "cannot be used with stdin" from-text -o "$work/x.bin" -
check "HEX and -i" 2 "" "not both" to-text -i "$work/boot.bin" 00
check "no HEX" 2 "" "to-text needs HEX" to-text
check "load-option without a file" 2 "" "load-option takes one FILE" load-option
check "help" 0 "~usage: devpath COMMAND" "" --help
check "version" 0 "~devpath " "" --version
check "version, short" 0 "~devpath " "" -V
for command in from-text to-text show load-option; do
  check "$command --help" 0 "~usage: devpath $command" "" "$command" --help
done
# Every option a command takes is in its help: the options of all helps,
# each tried on each command.
commands=$("$devpath" --help | awk '/^commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { exit }')
options=$(for command in $commands; do "$devpath" "$command" --help; done |
  grep -oE -- '(^|[][ ,|])--?[a-z][-a-z]*' | grep -oE -- '--?[a-z][-a-z]*' | sort -u)
for command in $commands; do
  help=$("$devpath" "$command" --help)
  for option in $options; do
    "$devpath" "$command" "$option" </dev/null >/dev/null 2>"$work/stderr"
    grep -qF "has no option '$option'" "$work/stderr" && continue
    grep -qE -- "(^|[][ ,|])$option([],| =]|$)" <<<"$help" || fail "$command takes $option, its help does not say so"
  done
done
"$devpath" --help | grep -qF "'--' ends the options" || fail "devpath --help does not tell of --"
for command in from-text to-text show load-option; do
  "$devpath" "$command" --help | grep -qE -- '(^| )- ' || fail "$command --help does not tell of -"
done

# --- load-option ------------------------------------------------------------
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
ucs2() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; printf '\0\0'; }
# load_option FILE ATTRIBUTES DESCRIPTION OPTIONAL_DATA_FILE PATH_TEXT...
load_option() {
  local file=$1 attributes=$2 description=$3 data=$4
  shift 4
  : >"$work/list"
  for path in "$@"; do
    "$devpath" from-text -o "$work/one" "$path" && cat "$work/one" >>"$work/list"
  done
  { le32 "$attributes"; le16 "$(stat -c %s "$work/list")"; ucs2 "$description"
    cat "$work/list" "$data"; } >"$file"
}
win='HD(1,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x800,0x32000)/\EFI\Microsoft\Boot\bootmgfw.efi'
printf 'WINDOWS\0\x01\0\0\0\x88\0\0\0x' >"$work/windata"
load_option "$work/windows.opt" 1 "Windows Boot Manager" "$work/windata" "$win"
check "load option" 0 "$(
  cat <<EOF
attributes: 0x00000001 (active, category boot)
description: Windows Boot Manager
path 1: $win
optional data: 57494E444F575300010000008800000078 (17 bytes)
EOF
)" "" load-option "$work/windows.opt"

ucs2 '\EFI\fedora\grubx64.efi' >"$work/shimdata"
load_option "$work/two.opt" 0x10B "Fedora (ünïcode)" "$work/shimdata" "$boot" "${paths[4]}"
check "load option with two paths and UCS-2 data" 0 "$(
  cat <<EOF
attributes: 0x0000010B (active, force-reconnect, hidden, category application)
description: Fedora (ünïcode)
path 1: $boot
path 2: ${paths[4]}
optional data: $(od -An -v -tx1 "$work/shimdata" | tr -d ' \n' | tr a-f A-F) (48 bytes)
optional data as text: \EFI\fedora\grubx64.efi
EOF
)" "" load-option "$work/two.opt"

: >"$work/empty"
load_option "$work/bare.opt" 0x80001300 "" "$work/empty"
check "no paths, no data, odd bits" 0 "$(
  cat <<EOF
attributes: 0x80001300 (unknown bits 0x80000000, category 0x1300)
description: 
paths: none
optional data: none
EOF
)" "" load-option "$work/bare.opt"

efivar=$work/Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c
{ le32 7; cat "$work/windows.opt"; } >"$efivar"
check "efivarfs file by its name" 0 \
  "~variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)
attributes: 0x00000001 (active, category boot)
description: Windows Boot Manager" "" load-option "$efivar"
cp "$efivar" "$work/boot0001.var"
check "efivarfs file by --efivarfs" 0 "~path 1: $win" "" load-option --efivarfs "$work/boot0001.var"

# The form of a load option file when its name does not tell: both are
# tried, and what was taken on which grounds is said on stderr.
# name | options | exit status | stdout holds | stderr holds ("" for nothing)
cp "$work/windows.opt" "$work/Boot0002-8be4df61-93ca-11d2-aa0d-00e098032b8c"
{ le32 3; le16 4; printf 'A\0\x04\0\0\0\x7f\xff\x04\0'; } >"$work/both.opt"
cp "$work/both.opt" "$work/Boot0003-8be4df61-93ca-11d2-aa0d-00e098032b8c"
printf '\x07\0\0\0\x01\0\x03\0' >"$work/BootOrder-8be4df61-93ca-11d2-aa0d-00e098032b8c"
printf '\x07\0\0\0\x05\0' >"$work/Timeout-8be4df61-93ca-11d2-aa0d-00e098032b8c"
printf '\x07\0\0\0\x01\0' >"$work/BootNext.bin"
head -c 5 "$work/windows.opt" >"$work/short.opt"
printf '\x07\0\0\0\x01\0' >"$work/BootCurrent-8be4df61-93ca-11d2-aa0d-00e098032b8c"
forms=(
  "windows.opt||0|description: Windows Boot Manager|"
  "boot0001.var||0|description: Windows Boot Manager|read as an efivarfs variable (4 attribute bytes, then the load option): as a plain load option, byte 8 (path 1)"
  "Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c||0|variable attributes: 0x00000007|"
  "Boot0002-8be4df61-93ca-11d2-aa0d-00e098032b8c||0|description: Windows Boot Manager|read as a plain load option, though named as efivarfs names variables: as an efivarfs variable"
  "both.opt||0|description: A\\x04|decodes both as a plain load option and as an efivarfs variable (4 attribute bytes, then the load option); read as the former; --efivarfs or --plain says which it is"
  "Boot0003-8be4df61-93ca-11d2-aa0d-00e098032b8c||0|variable attributes: 0x00000003|read as the latter, as its name suggests"
  "boot0001.var|--efivarfs|0|description: Windows Boot Manager|"
  "windows.opt|--plain|0|description: Windows Boot Manager|"
  "boot0001.var|--plain|1||byte 8 (path 1): fewer than 4 bytes are left for the node's header; it decodes as an efivarfs variable (4 attribute bytes, then the load option) with --efivarfs"
  "windows.opt|--efivarfs|1||; it decodes as a plain load option without --efivarfs"
  "short.opt||1||not a load option of either form: as a plain load option, byte 0: 5 bytes are too few for a load option's attributes and path list length; as an efivarfs variable (4 attribute bytes, then the load option), byte 0: 5 bytes are too few for the variable attributes and a load option's attributes and path list length; --efivarfs or --plain says which it is"
  "BootOrder-8be4df61-93ca-11d2-aa0d-00e098032b8c||1||BootOrder is the boot order, a list of Boot#### numbers, not a load option; devpath boot-entries shows it"
  "Timeout-8be4df61-93ca-11d2-aa0d-00e098032b8c||1||Timeout is the seconds the boot manager waits"
  "BootNext.bin||1||BootNext is the number of the Boot#### option to start once at the next boot"
  "BootCurrent-8be4df61-93ca-11d2-aa0d-00e098032b8c|--efivarfs|1||BootCurrent is the number of the Boot#### option that this boot started"
)
for row in "${forms[@]}"; do
  IFS='|' read -r name options wanted out err <<<"$row"
  checks=$((checks + 1))
  # shellcheck disable=SC2086  # options are words
  "$devpath" load-option $options "$work/$name" >"$work/stdout" 2>"$work/stderr"
  status=$?
  label="load-option $options $name"
  [[ $status == "$wanted" ]] || fail "$label: exit status $status, wanted $wanted: $(cat "$work/stderr")"
  [[ -z $out ]] || grep -qF -- "$out" "$work/stdout" || fail "$label: stdout lacks \"$out\": $(cat "$work/stdout")"
  if [[ -z $err ]]; then
    [[ -s $work/stderr ]] && fail "$label: wrote to stderr: $(cat "$work/stderr")"
  else
    grep -qF -- "$err" "$work/stderr" || fail "$label: stderr lacks \"$err\": $(cat "$work/stderr")"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "$label: stderr has more than one line"
  fi
done
cp "$work/windows.opt" "$work/stdin"
check "load-option - of a plain option" 0 "~description: Windows Boot Manager" "" load-option -
cp "$work/boot0001.var" "$work/stdin"
check "load-option - of an efivarfs file" 0 "~description: Windows Boot Manager" \
  "stdin: read as an efivarfs variable" load-option -
: >"$work/stdin"

head -c 5 "$work/windows.opt" >"$work/short.opt"
check "too short" 1 "" "byte 0: 5 bytes are too few" load-option "$work/short.opt"
{ le32 1; le16 0; printf 'W\0'; } >"$work/noterm.opt"
check "description without terminator" 1 "" "byte 6: the description has no terminator" \
  load-option "$work/noterm.opt"
{ le32 1; le16 200; ucs2 "x"; printf '\x7f\xff\x04\x00'; } >"$work/longlist.opt"
check "path list past the end" 1 "" "byte 4: the file path list of 200 bytes runs past the end" \
  load-option "$work/longlist.opt"
{ le32 1; le16 10; ucs2 "x"; printf '\x01\x01\x06\x00\x02\x1f\x7f\xff\x02\x00'; } >"$work/badnode.opt"
check "bad node in the path list" 1 "" "byte 16 (path 1): the node's length is below 4" \
  load-option "$work/badnode.opt"
check "missing load option" 1 "" "cannot read" load-option "$work/none.opt"
check "load option a directory" 1 "" "cannot read: Is a directory" load-option "$work"

# --- Binary bytes never go to a terminal: one rule for every tool -------------
refusal="binary bytes would go to stdout, which is a terminal: give -o FILE or send stdout to a file or pipe"
for command in "devpath from-text -o - Pci(0x1,0x2)" \
  "devpath make-option --description x --path Pci(0x1,0x2)" \
  "devpath make-option --description x --path Pci(0x1,0x2) -o -" "bootsim -o -"; do
  checks=$((checks + 1))
  # shellcheck disable=SC2086  # words
  got=$(python3 "$(dirname "$0")/lib/on_terminal.py" "$tools"/$command)
  [[ $got == "2 0 ${command%% *}: $refusal"* ]] || fail "$command to a terminal: $got"
done
checks=$((checks + 1))
got=$(python3 "$(dirname "$0")/lib/on_terminal.py" "$tools/devpath" from-text 'Pci(0x1,0x2)')
[[ $got == "0 22 " ]] || fail "hexadecimal to a terminal: $got"

# --- Nothing a terminal acts on is ever written ------------------------------
source "$(dirname "$0")/lib/terminal.bash"
# safe LABEL STATUS STDOUT_LINES STDERR_LINES ARGUMENTS...: runs devpath on
# $work/stdin; both streams must be safe to show and have the lines given.
safe() {
  local label=$1 wanted=$2 out_lines=$3 err_lines=$4 problem
  shift 4
  checks=$((checks + 1))
  "$devpath" "$@" <"$work/stdin" >"$work/stdout" 2>"$work/stderr"
  local status=$?
  [[ $status == "$wanted" ]] || fail "$label: exit status $status, wanted $wanted"
  problem=$(terminal_unsafe "$work/stdout" "$out_lines")
  [[ -z $problem ]] || fail "$label: stdout: $problem"
  problem=$(terminal_unsafe "$work/stderr" "$err_lines")
  [[ -z $problem ]] || fail "$label: stderr: $problem"
}
# ESC LF CR BEL, U+009B and DEL in a text of one byte a character; ESC LF CR,
# U+009B, U+202E and U+2066 in one of two.
c8=1B0A0D079B7F
c16=1B000A000D009B002E206620
text_nodes=(
  "file path|04041400 4100${c16}0000"
  "USB WWID serial|03101800 000034127856 4100${c16}"
  "Wi-Fi SSID|031C2400 41${c8}$(printf '0%.0s' {1..50})"
  "URI|03180B00 41${c8}"
  "BBS description|05011000 02000000 41${c8}00"
  "iSCSI target name|03131A00 0000000800000000000000000100 41${c8}00"
  "AcpiEx UID string|02021A00 D041030A00000000D041080A00 41${c8}0000"
)
: >"$work/hexes"
for row in "${text_nodes[@]}"; do
  kind=${row%%|*}
  hex="${row#*|}7FFF0400"
  echo "$hex" >>"$work/hexes"
  safe "$kind: to-text" 0 1 0 to-text "$hex"
  safe "$kind: to-text --lossless" 0 1 0 to-text --lossless "$hex"
  safe "$kind: show" 0 3 0 show "$hex"
done
cp "$work/hexes" "$work/stdin"
safe "stdin: one line per input" 0 ${#text_nodes[@]} 0 to-text -
: >"$work/stdin"

# The description and the optional data of a load option from firmware.
description=$(printf 'Boot\e[2J\e]0;title\a\nFAKE: ok \xc2\x9b \xe2\x80\xae' | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n')
{ le32 1; le16 4; printf "$(sed 's/../\\x&/g' <<<"${description}00D80000")"; printf '\x7f\xff\x04\x00';
  printf 'A\0\x2e\x20B\0'; } >"$work/hostile.opt"
safe "load option with controls" 0 5 0 load-option "$work/hostile.opt"
grep -qxF 'description: Boot\x1B[2J\x1B]0;title\x07\x0AFAKE: ok \u009B \u202E\uD800' "$work/stdout" ||
  fail "description not escaped: $(cat "$work/stdout")"
grep -qxF 'optional data as text: A\u202EB' "$work/stdout" ||
  fail "optional data not escaped: $(cat "$work/stdout")"

# Input echoed in error messages: one line each, escaped.
errors=(
  "unknown keyword|1|from-text|Foo("$'\e'"[2J)"
  "unbalanced|1|from-text|Pci(0x0,"$'\n'"0x0"
  "file name|1|to-text|-i|$work/"$'\e]0;x\a'
  "unknown command|2|"$'\xe2\x80\xae'"txet-ot"
  "unknown option|2|to-text|--"$'\x9b'"x"
  "invalid UTF-8 byte|1|from-text|"$'\\\x9b'".efi"
)
for row in "${errors[@]}"; do
  IFS='|' read -ra fields <<<"$row"
  safe "error echo: ${fields[0]}" "${fields[1]}" 0 1 "${fields[@]:2}"
done
printf '%s\n' 'Pci(0x0,0x0)' $'Foo(\e[2J)' $'Pci(0x0,\r0x0' 'Pci(0x1,0x0)' >"$work/stdin"
safe "stdin errors keep one line per input" 1 4 2 from-text -
: >"$work/stdin"

finish devpath.sh
