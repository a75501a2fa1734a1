#!/usr/bin/env bash
# devpath make-option: a table of options built and read back by load-option,
# which must show what was given; the efivarfs form; every error and usage exit.
# Usage: make_option.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: make_option.sh TOOLS_DIR DATA_DIR}
program=$tools/devpath
[[ -x $program ]] || { echo "FAIL: $program is not built" >&2; exit 1; }
source "$(dirname "$0")/lib/check.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/stdin"

fedora='HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\EFI\fedora\shimx64.efi'
console='PciRoot(0x0)/Pci(0x2,0x0)/AcpiAdr(0x80010100),PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0303,0x0)'
printf 'console=ttyS0' >"$work/ascii.data"

# --- Round trips: make-option ARGS, then load-option shows these lines --------
# Each case is: label, the arguments (one string, eval'd), the wanted lines.
cases=(
  "defaults: active, category boot"
  "--description Fedora --path '$fedora'"
  "attributes: 0x00000001 (active, category boot)
description: Fedora
path 1: $fedora
optional data: none"

  "two paths, one of two instances, UCS-2 data, hidden application"
  "--description 'Bücher ü' --path '$fedora' --path '$console' --data 'quiet splash' --hidden --category app"
  "attributes: 0x00000109 (active, hidden, category application)
description: Bücher ü
path 1: $fedora
path 2: $console
optional data: 710075006900650074002000730070006C006100730068000000 (26 bytes)
optional data as text: quiet splash"

  "inactive driver with binary data"
  "--description 'SCSI driver' --path 'PciRoot(0x0)/Pci(0x3,0x0)' --inactive --force-reconnect --data-hex '01 02 ff'"
  "attributes: 0x00000002 (force-reconnect, category boot)
description: SCSI driver
path 1: PciRoot(0x0)/Pci(0x3,0x0)
optional data: 0102FF (3 bytes)"

  "data from a file, ASCII; the empty description"
  "--description '' --path 'PciRoot(0x0)' --data-file '$work/ascii.data' --category boot"
  "attributes: 0x00000001 (active, category boot)
description: 
path 1: PciRoot(0x0)
optional data: 636F6E736F6C653D7474795330 (13 bytes)
optional data as ASCII: console=ttyS0"

  "one byte of data"
  "--description one --path 'PciRoot(0x0)' --data-hex 'AB'"
  "attributes: 0x00000001 (active, category boot)
description: one
path 1: PciRoot(0x0)
optional data: AB (1 byte)"

  "random bytes are bytes, not CJK or Hangul text"
  "--description random --path 'PciRoot(0x0)' --data-hex 'E2B7A9C5DEADBEEF'"
  "attributes: 0x00000001 (active, category boot)
description: random
path 1: PciRoot(0x0)
optional data: E2B7A9C5DEADBEEF (8 bytes)"

  "unterminated ASCII of even length is ASCII"
  "--description ascii --path 'PciRoot(0x0)' --data-hex '71756965'"
  "attributes: 0x00000001 (active, category boot)
description: ascii
path 1: PciRoot(0x0)
optional data: 71756965 (4 bytes)
optional data as ASCII: quie"

  "unterminated UCS-2 in one script is text"
  "--description ucs2 --path 'PciRoot(0x0)' --data-hex '1F0440043804320435044204'"
  "attributes: 0x00000001 (active, category boot)
description: ucs2
path 1: PciRoot(0x0)
optional data: 1F0440043804320435044204 (12 bytes)
optional data as text: Привет"

  "a path of the end node alone, as load-option prints it"
  "--description 'empty' --path 'Path(0x7F,0xFF)' --path 'Pci(0x1F,0x2)'"
  "attributes: 0x00000001 (active, category boot)
description: empty
path 1: Path(0x7F,0xFF)
path 2: Pci(0x1F,0x2)
optional data: none"
)
for ((index = 0; index < ${#cases[@]}; index += 3)); do
  label=${cases[index]} arguments=${cases[index + 1]} wanted=${cases[index + 2]}
  eval "set -- $arguments"
  check "$label: make-option" 0 "" "" make-option "$@" -o "$work/option.bin"
  check "$label: read back" 0 "$wanted" "" load-option "$work/option.bin"
  # The JSON's form says how the text shows the data.
  case $wanted in
    *"optional data: none") form=none ;;
    *"optional data as text: "*) form=ucs2 ;;
    *"optional data as ASCII: "*) form=ascii ;;
    *) form=binary ;;
  esac
  "$program" load-option --json "$work/option.bin" | grep -qE "\"form\": *\"$form\"" ||
    fail "$label: the JSON's form is not $form: $("$program" load-option --json "$work/option.bin")"
done

check "--efivarfs puts NV|BS|RT first" 0 "" "" \
  make-option --efivarfs --description x --path 'PciRoot(0x0)' -o "$work/Boot0001.var"
check "--efivarfs read back" 0 "variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)
attributes: 0x00000001 (active, category boot)
description: x
path 1: PciRoot(0x0)
optional data: none" "" load-option --efivarfs "$work/Boot0001.var"
"$program" make-option --description x --path 'PciRoot(0x0)' >"$work/piped.bin" ||
  fail "stdout to a file: exit status $?"
cmp -s <(tail -c +5 "$work/Boot0001.var") "$work/piped.bin" ||
  fail "stdout to a file: not the option's bytes"
[[ $(od -An -v -tx1 "$work/piped.bin" | tr -d ' \n' | tr a-f A-F) == \
  0100000010007800000002010C00D041030A000000007FFF0400 ]] ||
  fail "the option's bytes: $(od -An -v -tx1 "$work/piped.bin")"

# --- Errors: exit 1, one line, no file left --------------------------------------
check "a bad path names its --path" 1 "" '--path 2: character 0, node "Pcii(0x1)": unknown keyword' \
  make-option --description x --path 'PciRoot(0x0)' --path 'Pcii(0x1)' -o "$work/bad.bin"
[[ -e $work/bad.bin ]] && fail "a file was written for a failed option"
check "a path is read strictly" 1 "" \
  '--path 1: character 0, node "Pci(0x100,0x0)", parameter 1 "0x100": Pci: device number 0x100 does not fit in 8 bits' \
  make-option --description x --path 'Pci(0x100,0x0)' -o "$work/bad.bin"
check "--lax reads it as the parsers do, and says so" 0 "" \
  '--path 1: note: not taken as written: character 0, node "Pci(0x100,0x0)"' \
  make-option --lax --description x --path 'Pci(0x100,0x0)' -o "$work/lax.bin"
check "--quiet: no note" 0 "" "" \
  make-option --lax --quiet --description x --path 'Pci(0x100,0x0)' -o "$work/lax.bin"
check "efivar's spellings are noted" 0 "" "--path 1: note: read efivar's spellings File as a file path" \
  make-option --description x --path 'File(\EFI\BOOT\BOOTX64.EFI)' -o "$work/efivar.bin"
check "a description outside the BMP" 1 "" "--description: byte 0: character U+1F600 is outside" \
  make-option --description $'\xf0\x9f\x98\x80' --path 'PciRoot(0x0)' -o "$work/bad.bin"
check "past U+10FFFF is not UTF-8" 1 "" "--description: byte 1: not valid UTF-8" \
  make-option --description $'x\xf4\x90\x80\x80' --path 'PciRoot(0x0)' -o "$work/bad.bin"
check "bad --data-hex" 1 "" "--data-hex: character 1: 'g' is not a hexadecimal digit" \
  make-option --description x --path 'PciRoot(0x0)' --data-hex 0g -o "$work/bad.bin"
check "missing --data-file" 1 "" "--data-file: $work/none: cannot read" \
  make-option --description x --path 'PciRoot(0x0)' --data-file "$work/none" -o "$work/bad.bin"
# 33 paths of a 1000-character file name take 66396 bytes.
long=()
for ((index = 0; index < 33; index++)); do long+=(--path "\\$(printf '%01000d' 0)"); done
check "paths past 65535 bytes" 1 "" "the paths take 66396 bytes, more than the 65535" \
  make-option --description x "${long[@]}" -o "$work/bad.bin"
if [[ -c /dev/full ]]; then
  check "-o on a full device" 1 "" "/dev/full: cannot write" \
    make-option --description x --path 'PciRoot(0x0)' -o /dev/full
fi

# --- Usage: exit 2 ----------------------------------------------------------------
# Binary bytes are not written to a terminal: stdout is a pseudo-terminal here.
checks=$((checks + 1))
terminal=$(python3 - "$program" <<'PY'
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "make-option", "--description", "x", "--path", "PciRoot(0x0)"])
seen = b""
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
print(os.WEXITSTATUS(os.waitpid(pid, 0)[1]))
print(seen.decode(errors="replace"), end="")
PY
)
[[ $terminal == "2"$'\n'*"binary bytes would go to stdout, which is a terminal: give -o FILE"* ]] ||
  fail "make-option to a terminal: $terminal"
check "no description" 2 "" "make-option needs --description TEXT" make-option --path 'PciRoot(0x0)'
check "no path" 2 "" "make-option needs at least one --path TEXT" make-option --description x
check "two kinds of data" 2 "" "make-option takes one of --data, --data-hex and --data-file" \
  make-option --description x --path y --data a --data-hex 00
check "a bad category" 2 "" "--category is boot or app, not 'driver'" \
  make-option --description x --path y --category driver
check "an operand" 2 "" "make-option takes no operand" make-option --description x y
check "--description without TEXT" 2 "" "--description needs a TEXT" make-option --description

finish make_option.sh
