#!/usr/bin/env bash
# bootsim run as a program: the summary per platform state, -o (a table is
# written exactly when one was installed, with a zero byte sum and changed where
# the summary says), --trace, and the exit status and one-line error of every
# kind of bad input.
# Usage: bootsim.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=${1:?usage: bootsim.sh TOOLS_DIR DATA_DIR}
data=${2:?usage: bootsim.sh TOOLS_DIR DATA_DIR}
bootsim=$tools/bootsim
[[ -x $bootsim ]] || { echo "FAIL: $bootsim is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$work/patched.aml
sample=$data/ssdt_zoqduvpg.aml

# Broken inputs, made from the sample.
printf 'DefinitionBlock ("", "SSDT", 2, "", "", 0) {}\n' >"$work/text.asl"
: >"$work/empty.aml"
{ cat "$sample"; printf '\0'; } >"$work/long.aml"
head -c -1 "$sample" >"$work/short.aml"
{ printf 'DSDT'; tail -c +5 "$sample"; } >"$work/dsdt.aml"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs bootsim with -o first and the row's arguments; @DATA@ and @WORK@ in them
# stand for the two folders.
run() {
  local words=() word
  read -ra words <<<"$1"
  args=()
  for word in "${words[@]}"; do
    word=${word//@DATA@/$data}
    args+=("${word//@WORK@/$work}")
  done
  rm -f "$table"
  "$bootsim" -o "$table" "${args[@]}" >"$work/stdout" 2>"$work/stderr"
  status=$?
}

# check LABEL WANTED_STATUS ARGUMENTS [TEXT]: exit status, where -o went, and
# TEXT found in stdout (status 0) or in the one stderr line (otherwise).
check() {
  local label=$1 wanted=$2 text=${4:-}
  run "$3"
  if [[ $status != "$wanted" ]]; then
    fail "$label: exit status $status, wanted $wanted ($(head -1 "$work/stderr"))"
    return
  fi
  if ((wanted != 0)); then
    [[ -s $work/stdout ]] && fail "$label: printed to stdout on error"
    [[ $(wc -l <"$work/stderr") == 1 ]] ||
      fail "$label: stderr has $(wc -l <"$work/stderr") lines, wanted 1"
    [[ -e $table ]] && fail "$label: wrote $table on error"
    grep -qF -- "$text" "$work/stderr" || fail "$label: stderr lacks \"$text\": $(cat "$work/stderr")"
    return
  fi
  [[ -s $work/stderr ]] && fail "$label: wrote to stderr: $(cat "$work/stderr")"
  [[ -z $text ]] || grep -qF -- "$text" "$work/stdout" || fail "$label: stdout lacks \"$text\""
  if grep -q '^  table chosen:  none' "$work/stdout"; then
    [[ -e $table ]] && fail "$label: wrote $table though no table was installed"
    grep -qF 'written:       nothing: no table was installed' "$work/stdout" ||
      fail "$label: summary does not say why nothing was written"
  elif grep -q '^  table chosen:' "$work/stdout"; then
    [[ -s $table ]] || fail "$label: no table written to $table"
    grep -qF "written:       $table" "$work/stdout" || fail "$label: summary does not name $table"
  fi
}

# label | exit status | arguments | text the output must hold
rows=(
  "defaults choose ZOQDUVPG|0||table chosen:  \"ZOQDUVPG\" (embedded sample ssdt_zoqduvpg)"
  "defaults clear the first M27A|0||    0x0043 M27A  byte after 01 -> 00"
  "defaults clear the declared ACGE|0||    0x0065 ACGE  byte after 01 -> 00"
  "defaults replace PBC_|0||    0x0080 PBC_  value 50 42 43 5F -> 78 56 34 12"
  "defaults make three changes|0||  changes:       3"
  "defaults fix the checksum|0||  checksum:      0x5D -> 0x7F"
  "selector 0x0F forces ZOQDUVRN|0|--selector 0x0F --config-7b 0|table chosen:  \"ZOQDUVRN\""
  "forced patch clears APGE|0|--selector=15 --config-7b 0|    0x006B APGE  byte after 01 -> 00"
  "largest selector|0|--selector 255|table chosen:  \"ZOQDUVPG\""
  "PCD token 92 TRUE keeps M27A|0|--pcd92 true|  changes:       2"
  "no PCD protocol keeps M27A|0|--no-pcd-protocol|  changes:       2"
  "no PCD protocol is said|0|--no-pcd-protocol|  PCD:           protocol not installed"
  "config byte 0x80 keeps ACGE|0|--config-80 0x80|  changes:       2"
  "QueryValue 0 keeps PBC_|0|--query-value 0|  changes:       2"
  "largest QueryValue|0|--query-value 0xFFFFFFFF|PBC_  value 50 42 43 5F -> FF FF FF FF"
  "several signals|0|--signals 3|  changes:       3"
  "tables from files|0|--ssdt @DATA@/ssdt_zoqduvrn.aml --ssdt @DATA@/ssdt_zoqduvpg.aml|table chosen:  \"ZOQDUVPG\" (@DATA@/ssdt_zoqduvpg.aml)"
  "no patch wanted|0|--config-7b 0|none: no patch wanted"
  "no platform protocol|0|--no-platform-protocol|none: the platform table protocol is not installed"
  "no table with the OEM Table ID|0|--ssdt @DATA@/ssdt_zoqduvrn.aml|none: no held table has OEM Table ID \"ZOQDUVPG\""
  "never signalled|0|--signals 0|none: the ready-to-boot group was never signalled"
  "help|0|--help|usage: bootsim"
  "short help|0|-h|usage: bootsim"
  "selector above 255|2|--selector 256|--selector takes a number from 0 to 255"
  "negative selector|2|--selector -1|--selector takes a number"
  "selector not a number|2|--selector abc|--selector takes a number"
  "bare 0x|2|--config-7b 0x|--config-7b takes a number"
  "config byte above 255|2|--config-7b 0x100|--config-7b takes a number from 0 to 255"
  "config byte 0x80 above 255|2|--config-80 300|--config-80 takes a number from 0 to 255"
  "QueryValue above 32 bits|2|--query-value 0x100000000|--query-value takes a number"
  "too many signals|2|--signals 1001|--signals takes a number from 0 to 1000"
  "boolean not true or false|2|--pcd92 yes|--pcd92 takes true or false"
  "unknown option|2|--bogus|unknown option \"--bogus\""
  "value missing|2|--selector|--selector needs a value"
  "value given to a flag|2|--trace=1|--trace takes no value"
  "a number given twice|2|--selector 1 --selector=0x0F|--selector may be given only once"
  "-o given twice|2|-o @WORK@/a.aml -o @WORK@/b.aml|-o may be given only once"
  "a flag given twice|2|--trace --trace|--trace may be given only once"
  "missing file|1|--ssdt @WORK@/missing.aml|@WORK@/missing.aml: cannot read"
  "a directory|1|--ssdt @WORK@|@WORK@: cannot read: Is a directory"
  "empty file|1|--ssdt @WORK@/empty.aml|not an SSDT"
  "text, not an ACPI table|1|--ssdt @WORK@/text.asl|not an SSDT"
  "ACPI table other than an SSDT|1|--ssdt @WORK@/dsdt.aml|signature \"DSDT\" is not \"SSDT\""
  "length field below the file size|1|--ssdt @WORK@/long.aml|length field 166 disagrees with the table's 167 bytes"
  "length field above the file size|1|--ssdt @WORK@/short.aml|length field 166 disagrees with the table's 165 bytes"
  "good file after a bad one|1|--ssdt @WORK@/long.aml --ssdt @DATA@/ssdt_zoqduvpg.aml|long.aml"
)
for row in "${rows[@]}"; do
  IFS='|' read -r label wanted arguments text <<<"$row"
  text=${text//@DATA@/$data}
  check "$label" "$wanted" "$arguments" "${text//@WORK@/$work}"
done

# The written table: sums to 0 and differs from the sample exactly where the
# summary says, "offset before after" in hexadecimal.
run ""
summary_diffs=$(
  note() { [[ $2 == "$3" ]] || printf '%d %s %s\n' "$1" "$2" "$3"; }
  hex='([0-9A-F]{2})'
  while IFS= read -r line; do
    if [[ $line =~ ^\ {4}0x([0-9A-F]+)\  ]]; then
      base=$((16#${BASH_REMATCH[1]}))
      if [[ $line =~ value\ $hex\ $hex\ $hex\ $hex\ -\>\ $hex\ $hex\ $hex\ $hex ]]; then
        for i in 0 1 2 3; do
          note $((base + i)) "${BASH_REMATCH[i + 1]}" "${BASH_REMATCH[i + 5]}"
        done
      fi
      if [[ $line =~ byte\ after\ $hex\ -\>\ $hex ]]; then
        note $((base + 4)) "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
      fi
    elif [[ $line =~ ^\ \ checksum:\ +0x$hex\ -\>\ 0x$hex ]]; then
      note 9 "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done <"$work/stdout" | sort -n
)
file_diffs=$(cmp -l "$sample" "$table" |
  while read -r position before after; do
    printf '%d %02X %02X\n' $((position - 1)) $((8#$before)) $((8#$after))
  done)
[[ -n $summary_diffs ]] || fail "-o: no change found in the summary"
[[ $file_diffs == "$summary_diffs" ]] ||
  fail "-o: the written bytes differ from the summary:"$'\n'"file:"$'\n'"$file_diffs"$'\n'"summary:"$'\n'"$summary_diffs"
[[ $(stat -c %s "$table") == $(stat -c %s "$sample") ]] || fail "-o: size differs from the sample"
sum=$(od -An -v -tu1 "$table" | tr -s ' ' '\n' | awk '{ s += $1 } END { print s % 256 }')
[[ $sum == 0 ]] || fail "-o: bytes sum to $sum modulo 256, wanted 0"

# --trace: one line per call, each starting with its name, in call order,
# and a line where each signal starts.
call_order="CreateEventEx LocateProtocol GetSelector ReportCode QueryValue LocateProtocol GetBool PatchAcpiTable PatchAmlName ReportCode"
trace_check() {  # label, arguments, signals
  run "--trace $2"
  sed -n '/^bootsim: one simulated boot$/q;p' "$work/stdout" >"$work/all"
  local markers
  markers=$(grep -n '^-- ready-to-boot signal' "$work/all" | tr '\n' ' ')
  local wanted="2:-- ready-to-boot signal 1 of $3 " signal
  for ((signal = 2; signal <= $3; signal++)); do
    wanted+="$(($(wc -l <"$work/all") - $3 + signal)):-- ready-to-boot signal $signal of $3 "
  done
  [[ $markers == "$wanted" ]] || fail "$1: signal lines were \"$markers\", wanted \"$wanted\""
  grep -v '^-- ready-to-boot signal' "$work/all" >"$work/trace"
  local names
  names=$(sed 's/(.*//' "$work/trace" | uniq | tr '\n' ' ')
  [[ ${names% } == "$call_order" ]] || fail "$1: calls were \"${names% }\", wanted \"$call_order\""
  grep -vqE '^(CreateEventEx|LocateProtocol|GetSelector|ReportCode|QueryValue|GetBool|PatchAcpiTable|PatchAmlName)\(' "$work/trace" &&
    fail "$1: a trace line does not start with a call name"
  [[ $(grep -c '^ReportCode(0x50)' "$work/trace") == 1 && $(sed -n '$p' "$work/trace") == "ReportCode(0x51) -> EFI_SUCCESS" ]] ||
    fail "$1: ReportCode 0x50 once, 0x51 last wanted"
  grep -qxF 'GetBool(92) -> FALSE' "$work/trace" || fail "$1: GetBool(92) -> FALSE missing"
  grep -qxF 'QueryValue(This, 8, 1) -> 0x12345678' "$work/trace" || fail "$1: QueryValue(This, 8, 1) missing"
  grep -qF 'PatchAmlName(0x0043 "M27A") -> FALSE, byte after 01 -> 00' "$work/trace" ||
    fail "$1: the M27A callback and its change missing"
}
trace_check "--trace" "" 1
trace_check "--trace with three signals" "--signals 3" 3

# Warnings: a placeholder replaced where it is a declared name, and a held
# table whose checksum is wrong; the boot goes on, exit status 0.
{ head -c $((0x7F)) "$sample"; printf '\x08'; tail -c +$((0x81)) "$sample"; } >"$work/declared.aml"
"$bootsim" --ssdt "$work/declared.aml" >"$work/stdout" 2>"$work/stderr" ||
  fail "warnings: exit status $?"
grep -qxF "bootsim: warning: $work/declared.aml: its checksum byte 0x5D leaves its bytes summing to 0xFC, not 0; the installed table's checksum is made right" "$work/stderr" ||
  fail "no checksum warning: $(cat "$work/stderr")"
grep -qxF 'bootsim: warning: PBC_ at 0x0080 is the name of a Name() declaration (NameOp 0x08 before it), not a placeholder value; its bytes were replaced all the same, so the table now declares "xV4\x12"' "$work/stderr" ||
  fail "no declared-name warning: $(cat "$work/stderr")"
[[ $(wc -l <"$work/stderr") == 2 ]] || fail "warnings: $(wc -l <"$work/stderr") lines on stderr, wanted 2"
grep -qF '    0x0080 PBC_  value 50 42 43 5F -> 78 56 34 12' "$work/stdout" || fail "warnings: PBC_ not patched"
# Integers of every width are cleared in place, their prefix kept; data that
# cannot be cleared without breaking the AML is left alone, with a warning:
# here M27A met first as a reference (whose turn it takes), a Buffer and a
# Package.
"$bootsim" --ssdt "$data/ssdt_zoqduvpg_forms.aml" --ssdt "$data/ssdt_zoqduvrn_forms.aml" \
  --selector 0x0F --config-7b 0 >"$work/stdout" 2>"$work/stderr" || fail "forms: exit status $?"
for change in '0x0056 APGE  bytes after 0A 80 -> 0A 00' \
  '0x0073 APGE  bytes after 0C 0D F0 FE CA -> 0C 00 00 00 00' \
  '0x0093 APGE  bytes after 0E 10 32 54 76 98 BA DC FE -> 0E 00 00 00 00 00 00 00 00' \
  '0x00ED APGE  bytes after 0B EF BE -> 0B 00 00' '  changes:       4'; do
  grep -qF -- "$change" "$work/stdout" || fail "forms: no \"$change\": $(cat "$work/stdout")"
done
left_alone='was left as it was: the byte after it, 0x%s, starts no Zero, One or Ones and no declared integer ending inside the table, the only data the driver sets to 0 without breaking the AML'
for warning in "M27A at 0x0034 $(printf "$left_alone" 08)" "ACGE at 0x00B7 $(printf "$left_alone" 11)" \
  "APGE at 0x00C0 $(printf "$left_alone" 11)" "APGE at 0x00E2 $(printf "$left_alone" 12)"; do
  grep -qxF "bootsim: warning: $warning" "$work/stderr" || fail "forms: no warning \"$warning\": $(cat "$work/stderr")"
done
[[ $(wc -l <"$work/stderr") == 4 ]] || fail "forms: $(wc -l <"$work/stderr") lines on stderr, wanted 4"
for option in --version -V; do
  "$bootsim" $option >"$work/stdout" 2>&1 && grep -qx 'bootsim [0-9.]*' "$work/stdout" ||
    fail "$option: $(cat "$work/stdout")"
done

# A table id and a file name that a terminal would act on are escaped in
# the report, with --trace too.
source "$(dirname "$0")/lib/terminal.bash"
hostile=$work/$'id\e]0;x\a.aml'
{ head -c 16 "$sample"; printf 'ZO\e\n\xe2\x80\xaeG'; tail -c +25 "$sample"; } >"$hostile"
for trace in "" --trace; do
  "$bootsim" $trace --ssdt "$hostile" >"$work/stdout" 2>"$work/stderr"
  problem=$(terminal_unsafe "$work/stdout" "$(grep -c '' "$work/stdout")")
  [[ -z $problem ]] || fail "hostile table id $trace: stdout: $problem"
  grep -qF "tables held:   \"ZO\\x1B\\x0A\\u202EG\" ($work/id\\x1B]0;x\\x07.aml)" "$work/stdout" ||
    fail "hostile table id $trace: not escaped: $(grep 'tables held' "$work/stdout")"
done

# A table of 120,000 placeholders (the last, at the table's end, stays as it
# is): the report shows the first 1,000 change rows and the count past them,
# --trace the first 10,000 calls and theirs.
rn=$(dirname "$sample")/ssdt_zoqduvrn.aml
python3 "$(dirname "$0")/lib/repeat_ssdt.py" "$rn" "$work/many.aml" 5042435F 120000
"$bootsim" --ssdt "$work/many.aml" --selector 0x0F >"$work/stdout" 2>"$work/stderr" ||
  fail "120,000 placeholders: exit status $?: $(head -3 "$work/stderr")"
grep -qx "  changes:       119999" "$work/stdout" || fail "120,000 placeholders: no count of the changes"
[[ $(grep -c '^    0x.* PBC_  value' "$work/stdout") == 1000 ]] ||
  fail "120,000 placeholders: $(grep -c '^    0x' "$work/stdout") change rows, wanted 1000"
grep -qx "    ... and 118999 more, not shown" "$work/stdout" || fail "120,000 placeholders: no line for the rest"
"$bootsim" --trace --ssdt "$work/many.aml" --selector 0x0F >"$work/stdout" 2>"$work/stderr"
[[ $(grep -c '^PatchAmlName(' "$work/stdout") -lt 10000 ]] &&
  grep -qE '^-- [0-9]+ more calls, not shown \(--trace keeps the first 10000\)$' "$work/stdout" ||
  fail "120,000 placeholders, --trace: $(grep -c '' "$work/stdout") lines, no count line"
(($(wc -c <"$work/stdout") < 2000000)) || fail "120,000 placeholders, --trace: $(wc -c <"$work/stdout") bytes"

# 3,000 of them declared as names: the first 100 warnings and a count.
python3 "$(dirname "$0")/lib/repeat_ssdt.py" "$rn" "$work/declared.aml" 085042435F0A01 3000
"$bootsim" --ssdt "$work/declared.aml" --selector 0x0F >"$work/stdout" 2>"$work/stderr"
[[ $(wc -l <"$work/stderr") == 101 && $(tail -1 "$work/stderr") == "bootsim: warning: 2900 more warnings, not shown" ]] ||
  fail "3,000 declared names: $(wc -l <"$work/stderr") warning lines, the last: $(tail -1 "$work/stderr")"

if ((failures != 0)); then
  echo "bootsim.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "bootsim.sh: all checks passed (${#rows[@]} runs, -o and --trace)"
