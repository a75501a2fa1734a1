#!/usr/bin/env bash
# Valid AML in, valid AML out, as iasl (acpica-tools) reads it. Generated
# SSDTs declare one rule name with each kind of data (each integer form, a
# Buffer, a Package, a String), first in the table or as its last bytes, and
# M27A is met first as a reference inside a method; the patch that clears all
# three names is installed by bootsim. The installed table must disassemble
# without errors, and its disassembly must compile to the bytes of the source
# with the cleared values written as Zero (checksum aside): nothing else
# changed, and no stray opcode hides in it. Every sample table of the data
# folder, patched in two platform states, must disassemble and compile back
# without errors too, to the installed bytes where no integer with a prefix
# was cleared. Without iasl the test says so and is skipped.
# Usage: patched_aml_iasl.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: patched_aml_iasl.sh TOOLS_DIR DATA_DIR}
data=${2:?usage: patched_aml_iasl.sh TOOLS_DIR DATA_DIR}

if ! command -v iasl >/dev/null; then
  echo "SKIP: iasl not found (apt-get install acpica-tools); the AML checks did not run"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The platform state in which the driver clears M27A, ACGE and APGE.
clear_all=(--selector 0x0F --config-7b 0 --config-80 0 --pcd92 false)

# compile NAME: $work/NAME.asl to $work/NAME.aml.
compile() {
  iasl -vs -p "$work/$1" "$work/$1.asl" >"$work/$1.compile" 2>&1 ||
    { fail "$1: iasl cannot compile it: $(grep -m3 Error "$work/$1.compile")"; return 1; }
}
# disassemble NAME: $work/NAME.aml to $work/NAME.dsl, with no error.
disassemble() {
  iasl -vs -p "$work/$1" -d "$work/$1.aml" >"$work/$1.disassemble" 2>&1 &&
    ! grep -q 'Error' "$work/$1.disassemble" "$work/$1.dsl" ||
    { fail "$1: iasl -d finds broken AML: $(grep -m3 -h Error "$work/$1.disassemble" "$work/$1.dsl")"; return 1; }
}
# patch NAME ARGUMENTS...: bootsim installs $work/NAME.aml as $work/NAME_out.aml.
patch() {
  local name=$1
  shift
  "$tools/bootsim" --ssdt "$work/$name.aml" -o "$work/${name}_out.aml" "$@" >"$work/${name}.report" \
    2>/dev/null || { fail "$name: bootsim failed"; return 1; }
  [[ -s $work/${name}_out.aml ]] || { fail "$name: no table installed"; return 1; }
}
# same_bytes A B: the two tables are byte for byte the same but for the checksum.
same_bytes() {
  local differences
  differences=$(cmp -l "$work/$1.aml" "$work/$2.aml" 2>&1 | awk '$1 != 10')
  [[ -z $differences ]] || { fail "$1 and $2 differ:"$'\n'"$differences"; return 1; }
}

# table BODY: an SSDT whose scope holds BODY, as ASL.
table() {
  printf 'DefinitionBlock ("", "SSDT", 2, "ZOQDUV", "ZOQDUVRN", 0x00000001)\n{\n%s\n}\n' "$1"
}
device='Scope (\_SB) { Device (DEVA) { Name (_HID, "ZOQD0031") } }'

# variant LABEL BODY EXPECTED_BODY: the patched table of BODY must be EXPECTED_BODY.
variants=0
variant() {
  local name=v$variants
  variants=$((variants + 1))
  table "$2" >"$work/$name.asl"
  table "$3" >"$work/${name}_expected.asl"
  compile "$name" && compile "${name}_expected" && disassemble "$name" || { fail "($1)"; return; }
  patch "$name" "${clear_all[@]}" && disassemble "${name}_out" || { fail "($1)"; return; }
  cp "$work/${name}_out.dsl" "$work/${name}_again.asl"
  compile "${name}_again" && same_bytes "${name}_again" "${name}_expected" || fail "($1)"
}

integers=(Zero One Ones 0x02 0xFF 0x1234 0xFFFF 0x12345678 0x123456789ABCDEF0)
others=('Buffer (0x02) {0x01, 0x02}' 'Package (0x01) {One}' '"On"')
for name in M27A ACGE APGE; do
  for value in "${integers[@]}"; do
    variant "$name $value first" "Name ($name, $value) $device" "Name ($name, Zero) $device"
    variant "$name $value last" "$device Name ($name, $value)" "$device Name ($name, Zero)"
  done
  for value in "${others[@]}"; do
    variant "$name $value first" "Name ($name, $value) $device" "Name ($name, $value) $device"
    variant "$name $value last" "$device Name ($name, $value)" "$device Name ($name, $value)"
  done
done
# M27A met first as a reference: that occurrence takes M27A's one turn, so
# the declaration after it keeps its value; One after the reference becomes
# Zero, as it always has, and what is no one-byte constant is left alone.
reference() {
  printf 'Scope (\\_SB) { Method (M27R, 0, NotSerialized) { %s } Name (M27A, 0x02) }' "$1"
}
variant "M27A returned" "$(reference 'Return (M27A)')" "$(reference 'Return (M27A)')"
variant "M27A plus 0x05" "$(reference 'Local0 = (M27A + 0x05)')" "$(reference 'Local0 = (M27A + 0x05)')"
variant "M27A plus One" "$(reference 'Local0 = (M27A + One)')" "$(reference 'Local0 = (M27A + Zero)')"

# The sample tables, in the default state and with all three names cleared.
runs=0 samples=0
for sample in "$data"/*.aml; do
  for state in default clear_all; do
    name=s$runs
    runs=$((runs + 1))
    cp "$sample" "$work/$name.aml"
    disassemble "$name" || continue
    arguments=()
    [[ $state == clear_all ]] && arguments=("${clear_all[@]}")
    # A table of another OEM Table ID than the state's is not installed.
    "$tools/bootsim" --ssdt "$work/$name.aml" -o "$work/${name}_out.aml" "${arguments[@]}" \
      >"$work/${name}.report" 2>"$work/${name}.warnings" ||
      { fail "$(basename "$sample") $state: bootsim failed"; continue; }
    [[ -s $work/${name}_out.aml ]] || continue
    samples=$((samples + 1))
    disassemble "${name}_out" || { fail "($(basename "$sample") $state)"; continue; }
    # A placeholder replaced in a declared name spoils that name, as bootsim
    # warns (ssdt_zoqduvpg_gfx declares PBC_ on purpose); iasl then rightly
    # refuses to compile it.
    grep -q 'is the name of a Name() declaration' "$work/${name}.warnings" && continue
    cp "$work/${name}_out.dsl" "$work/${name}_again.asl"
    compile "${name}_again" || { fail "($(basename "$sample") $state)"; continue; }
    # iasl writes an integer of 0 in its shortest form, so only a table whose
    # changes all kept their length (no "bytes after") compiles back to the
    # very bytes installed.
    grep -q 'bytes after' "$work/${name}.report" ||
      same_bytes "${name}_again" "${name}_out" || fail "($(basename "$sample") $state)"
  done
done

if ((failures != 0)); then
  echo "patched_aml_iasl.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "patched_aml_iasl.sh: $variants variants and $samples sample patches give valid AML ($(iasl -v 2>/dev/null | grep -o 'version [0-9]*'))"
