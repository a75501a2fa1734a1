#!/usr/bin/env bash
# devpath and bootsim under faults and hostile inputs: a failed -o write
# (file size limit, full device, directory, dangling link) leaves every file as
# it was; a full or closed stdout, an unreadable stdin, endless and oversized
# inputs under a memory limit, empty inputs, -o - and -o ''. Each row names
# the exit status, the text of the one stderr line, and the state of the
# files and of stdout afterwards.
# Usage: faults.sh TOOLS_DIR DATA_DIR
set -uo pipefail
tools=$(cd "${1:?usage: faults.sh TOOLS_DIR DATA_DIR}" && pwd)
export devpath=$tools/devpath bootsim=$tools/bootsim
for program in "$devpath" "$bootsim"; do
  [[ -x $program ]] || { echo "FAIL: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A memory limit far below what an unbounded reader reaches, far above what
# the capped ones need. Sanitizer builds reserve terabytes of address space
# and cannot start under any limit; there the rows run unlimited, and the
# caps still keep them short.
memory_kb=300000
if { bash -c "ulimit -v $memory_kb && \"\$0\" --version" "$devpath"; } >/dev/null 2>&1; then
  export limit_memory="ulimit -v $memory_kb"
else
  export limit_memory=":"
  echo "note: $devpath cannot start under ulimit -v; memory rows run without a limit"
fi

# The folder each row starts from, and what the checks see.
fixture() {
  rm -rf "$work/run" && mkdir -p "$work/run/dir" && cd "$work/run" || exit 1
  printf 'PREVIOUS\n' >keep.aml
  ln -s keep.aml link.aml
  : >empty
  # A load option: active, description "x", one end node, no optional data.
  printf '\x01\0\0\0\x04\0x\0\0\0\x7f\xff\x04\0' >opt.bin
}
names=". .. dir empty keep.aml link.aml opt.bin"

# Checks a row's command may use, in the row's folder.
unchanged() { [[ $(cat "$1") == PREVIOUS ]] || { echo "$1 changed"; return 1; }; }
# Only the fixture's names and the given ones: no temporary file is left.
listing() {
  local got wanted
  got=$(ls -a | sort | tr '\n' ' ')
  wanted=$(printf '%s\n' $names "$@" | sort | tr '\n' ' ')
  [[ $got == "$wanted" ]] || { echo "folder holds: $got"; return 1; }
}
linked() { [[ -L link.aml && $(readlink link.aml) == keep.aml ]] || { echo "link.aml changed"; return 1; }; }
bytes() {  # FILE HEX
  local got
  got=$(od -An -v -tx1 "$1" | tr -d ' \n' | tr a-f A-F)
  [[ $got == "$2" ]] || { echo "$1 holds $got"; return 1; }
}
mode() { [[ $(stat -c %a "$1") == "$2" ]] || { echo "$1 has mode $(stat -c %a "$1")"; return 1; }; }
out_is() { [[ $(cat "$work/stdout") == "$1" ]] || { echo "stdout: $(head -c 200 "$work/stdout")"; return 1; }; }
# stdout is one JSON document whose "nodes" has N items.
json_nodes() {
  python3 -c 'import json, sys; sys.exit(len(json.load(open(sys.argv[1]))["nodes"]) != int(sys.argv[2]))' \
    "$work/stdout" "$1" || { echo "stdout: $(head -c 200 "$work/stdout")"; return 1; }
}
# N PCI nodes and the end node, as FILE.
pci_path() {
  python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex("010106000201") * int(sys.argv[1]) + bytes.fromhex("7FFF0400"))' "$1" >"$2"
}
export -f unchanged listing linked bytes mode out_is json_nodes pci_path
export work names

pci=0101060002017FFF0400  # Pci(0x1,0x2)

# label | exit status | text of the one stderr line ("" for none) | command |
# check afterwards. Commands and checks run in the fixture folder; stderr
# goes through a pipe so that a file size limit does not silence it.
rows=(
  # -o: all or nothing
  "file size limit 0, SIGXFSZ ignored|1|keep.aml: cannot write: File too large|trap '' XFSZ; ulimit -f 0; \$bootsim -o keep.aml|unchanged keep.aml && listing"
  "file size limit 0, SIGXFSZ default|1|keep.aml: cannot write: File too large|ulimit -f 0; \$devpath from-text -o keep.aml 'Pci(0x1,0x2)'|unchanged keep.aml && listing"
  "file size limit 0 through a symlink|1|link.aml: cannot write: File too large|ulimit -f 0; \$bootsim -o link.aml|unchanged keep.aml && linked && listing"
  "symlink, SIGXFSZ ignored|1|link.aml: cannot write: File too large|trap '' XFSZ; ulimit -f 0; \$devpath from-text -o link.aml 'Pci(0x1,0x2)'|unchanged keep.aml && linked && listing"
  "a symlink stays, its target is replaced|0||\$devpath from-text -o link.aml 'Pci(0x1,0x2)'|linked && bytes keep.aml $pci && listing"
  "a replaced file keeps its mode|0||chmod 640 keep.aml; \$devpath from-text -o keep.aml 'Pci(0x1,0x2)'|mode keep.aml 640 && bytes keep.aml $pci && listing"
  "a new file takes the umask|0||umask 027; \$devpath from-text -o new.bin 'Pci(0x1,0x2)'|mode new.bin 640 && bytes new.bin $pci && listing new.bin"
  "-o /dev/full, devpath|1|/dev/full: cannot write: No space left on device|\$devpath from-text -o /dev/full 'Pci(0x1,0x2)'|[[ -c /dev/full ]] && listing"
  "-o /dev/full, bootsim|1|/dev/full: cannot write: No space left on device|\$bootsim -o /dev/full|[[ -c /dev/full ]] && listing"
  "-o a directory|1|dir: cannot write: Is a directory|\$bootsim -o dir|[[ -d dir ]] && listing"
  "-o a dangling symlink|1|dangling: cannot write: the symbolic link points to no file|ln -s nowhere dangling; \$devpath from-text -o dangling 'Pci(0x1,0x2)'|listing dangling"
  "-o in a missing folder|1|none/new.bin: cannot write: No such file or directory|\$devpath from-text -o none/new.bin 'Pci(0x1,0x2)'|listing"
  "-o a FIFO is written in place|0||mkfifo fifo; timeout 5 cat fifo >got & \$devpath from-text -o fifo 'Pci(0x1,0x2)'; wait|[[ -p fifo ]] && bytes got $pci"
  "-o - is stdout, devpath|0||\$devpath from-text -o - 'Pci(0x1,0x2)'|bytes \"\$work/stdout\" $pci && listing"
  "-o - is stdout, bootsim|0||\$bootsim -o - 2>/dev/null|[[ \$(stat -c %s \"\$work/stdout\") == 166 && \$(head -c 4 \"\$work/stdout\") == SSDT ]] && listing"
  "-o '', devpath|2|-o needs a FILE, not an empty name|\$devpath from-text -o '' 'Pci(0x1,0x2)'|listing"
  "-o '', bootsim|2|-o needs a file name|\$bootsim -o ''|listing"
  "no table installed: FILE left|0||\$bootsim --config-7b 0 -o keep.aml|unchanged keep.aml && grep -qF 'no table was installed; keep.aml was left as it was' \"\$work/stdout\""
  "no table installed: FILE not made|0||\$bootsim --config-7b 0 -o new.aml|listing && grep -qF 'new.aml was not created' \"\$work/stdout\""
  # stdout full or closed
  "from-text to /dev/full|1|stdout: cannot write: No space left on device|\$devpath from-text 'PciRoot(0x0)' >/dev/full|"
  "to-text to /dev/full|1|stdout: cannot write: No space left on device|\$devpath to-text $pci >/dev/full|"
  "show to /dev/full|1|stdout: cannot write: No space left on device|\$devpath show $pci >/dev/full|"
  "load-option to /dev/full|1|stdout: cannot write: No space left on device|\$devpath load-option opt.bin >/dev/full|"
  "help to /dev/full|1|stdout: cannot write: No space left on device|\$devpath --help >/dev/full|"
  "bootsim to /dev/full|1|stdout: cannot write: No space left on device|\$bootsim >/dev/full|"
  "endless stdin lines to /dev/full stop|1|stdout: cannot write: No space left on device|yes $pci \| timeout 10 \$devpath to-text - >/dev/full|"
  "from-text, stdout closed|1|stdout: cannot write: Bad file descriptor|\$devpath from-text 'PciRoot(0x0)' >&-|"
  "load-option, stdout closed|1|stdout: cannot write: Bad file descriptor|\$devpath load-option opt.bin >&-|"
  "bootsim, stdout closed|1|stdout: cannot write: Bad file descriptor|\$bootsim >&-|"
  "-o FILE with stdout closed|0||\$devpath from-text -o new.bin 'Pci(0x1,0x2)' >&-|bytes new.bin $pci && listing new.bin"
  # stdin that cannot be read
  "from-text -, a directory|1|stdin: cannot read: Is a directory|\$devpath from-text - <dir|out_is ''"
  "to-text -, a directory|1|stdin: cannot read: Is a directory|\$devpath to-text - <dir|out_is ''"
  "-i -, a directory|1|stdin: cannot read: Is a directory|\$devpath show -i - <dir|out_is ''"
  "load-option -, a directory|1|stdin: cannot read: Is a directory|\$devpath load-option - <dir|out_is ''"
  "--ssdt -, a directory|1|stdin: cannot read: Is a directory|\$bootsim --ssdt - <dir|out_is ''"
  # endless and oversized inputs under the memory limit
  "to-text -i /dev/zero|1|/dev/zero: larger than 16777216 bytes|\$limit_memory; \$devpath to-text -i /dev/zero|"
  "show -i /dev/zero|1|/dev/zero: larger than 16777216 bytes|\$limit_memory; \$devpath show -i /dev/zero|"
  "load-option /dev/zero|1|/dev/zero: larger than 16777216 bytes|\$limit_memory; \$devpath load-option /dev/zero|"
  "--ssdt /dev/zero|1|/dev/zero: larger than 16777216 bytes|\$limit_memory; \$bootsim --ssdt /dev/zero|"
  "-i - from /dev/zero|1|stdin: larger than 16777216 bytes|\$limit_memory; \$devpath to-text -i - </dev/zero|"
  "to-text - from /dev/zero|1|stdin: line 1: longer than 50331648 bytes|\$limit_memory; \$devpath to-text - </dev/zero|"
  "show - from /dev/zero|1|stdin: line 1: longer than 50331648 bytes|\$limit_memory; \$devpath show - </dev/zero|"
  "from-text - from /dev/zero|1|stdin: line 1: longer than 67108864 bytes|\$limit_memory; \$devpath from-text - </dev/zero|"
  "a 64 MiB file|1|big: larger than 16777216 bytes|head -c 64M /dev/zero >big; \$limit_memory; \$devpath load-option big|rm big"
  "a file of the cap is read|1|byte 0: the node's length is below 4|head -c 16M /dev/zero >big; \$limit_memory; \$devpath show -i big|rm big"
  "a 200 MiB stdin line|1|stdin: line 2: longer than 67108864 bytes|{ echo 'Pci(0x1,0x2)'; head -c 200M /dev/zero \| tr '\\0' A; } \| { \$limit_memory; \$devpath from-text -; }|out_is $pci"
  "a line of the cap is read|1|line 1: character 0, node \"AAAA|head -c 67108864 /dev/zero \| tr '\\0' A \| \$devpath from-text -|out_is ''"
  "show --json of a 1.5 MiB path, written as it is made|0||pci_path 262144 long.bin; \$limit_memory; \$devpath show --json -i long.bin|json_nodes 262145 && rm long.bin"
  "show --json -, a line a document|0||pci_path 100000 long.bin; od -An -v -tx1 long.bin \| tr -d ' \\n' \| { cat; echo; } \| { \$limit_memory; \$devpath show --json -; }|json_nodes 100001 && rm long.bin"
  # named FIFOs: opening never waits for a writer
  "show -i a FIFO nobody writes|1|fifo: no bytes|mkfifo fifo; \$devpath show -i fifo|rm fifo"
  "load-option of a FIFO nobody writes|1|fifo: no bytes|mkfifo fifo; \$devpath load-option fifo|rm fifo"
  "--ssdt a FIFO nobody writes|1|fifo: not an SSDT: shorter than the 36-byte ACPI header|mkfifo fifo; \$bootsim --ssdt fifo|rm fifo"
  "--data-file a FIFO nobody writes|0||mkfifo fifo; \$devpath make-option --description x --path 'Pci(0x1,0x2)' --data-file fifo -o made.bin|rm fifo made.bin"
  "a FIFO with a writer is read|0||mkfifo fifo; exec 3<>fifo; { sleep 1; printf '\\x01\\x01\\x06\\x00\\x02\\x01\\x7f\\xff\\x04\\x00'; } >&3 3>&- & exec 3>&-; \$devpath to-text -i fifo; wait|rm fifo; out_is 'Pci(0x1,0x2)'"
  # empty inputs
  "empty HEX|1|no bytes|\$devpath to-text ''|"
  "blank HEX|1|no bytes|\$devpath show '  '|"
  "empty -i file|1|empty: no bytes|\$devpath to-text -i empty|"
  "empty load option|1|empty: no bytes|\$devpath load-option empty|"
  "empty efivarfs file|1|empty: no bytes|\$devpath load-option --efivarfs empty|"
  "3-byte efivarfs file|1|byte 0: 3 bytes are too few for the variable attributes|printf abc >short; \$devpath load-option --efivarfs short|rm short"
  "empty stdin line|1|line 1: no bytes|printf '\\n$pci\\n' \| \$devpath to-text -|out_is \$'\\nPci(0x1,0x2)'"
)

for row in "${rows[@]}"; do
  IFS='|' read -r label wanted text command check <<<"${row//\\|/$'\x1f'}"
  command=${command//$'\x1f'/|}
  fixture
  # The limit only stops a row that hangs; a sanitizer build on a busy machine
  # takes tens of seconds over the large paths, so it is far from their time.
  timeout 300 bash -c "$command" 2>&1 >"$work/stdout" </dev/null | cat >"$work/stderr"
  status=${PIPESTATUS[0]}
  if [[ $status != "$wanted" ]]; then
    fail "$label: exit status $status, wanted $wanted; stderr: $(head -c 300 "$work/stderr")"
    continue
  fi
  lines=$(wc -l <"$work/stderr")
  if [[ -z $text ]]; then
    ((lines == 0)) || fail "$label: wrote to stderr: $(head -c 300 "$work/stderr")"
  else
    ((lines == 1)) || fail "$label: stderr has $lines lines, wanted 1: $(head -c 300 "$work/stderr")"
    grep -qF -- "$text" "$work/stderr" || fail "$label: stderr lacks \"$text\": $(cat "$work/stderr")"
  fi
  if [[ -n $check ]]; then
    why=$(bash -c "$check" 2>&1) || fail "$label: afterwards: $why"
  fi
done
cd /

if ((failures != 0)); then
  echo "faults.sh: $failures failure(s) in ${#rows[@]} rows" >&2
  exit 1
fi
echo "faults.sh: all ${#rows[@]} rows passed"
