#!/usr/bin/env bash
# The driver in U-Boot under QEMU does what bootsim says it does: for each
# platform state, efi/firmware-boot and bootsim give the same calls in the
# same order (--trace), the same summary, the same warnings on stderr and the
# same installed bytes (-o), on the sample SSDTs and on one bootsim was not
# built with.
# Usage: same_as_bootsim.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
efi=${1:?usage: same_as_bootsim.sh EFI_DIR TOOLS_DIR DATA_DIR}
tools=${2:?usage: same_as_bootsim.sh EFI_DIR TOOLS_DIR DATA_DIR}
data=${3:?usage: same_as_bootsim.sh EFI_DIR TOOLS_DIR DATA_DIR}
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../efi/firmware-boot
bootsim=$tools/bootsim
source "$here/needs.sh"
needs_firmware "$efi"
[[ -x $bootsim ]] || { echo "FAIL: $bootsim is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pg=$data/ssdt_zoqduvpg.aml
rn=$data/ssdt_zoqduvrn.aml
gfx=$data/ssdt_zoqduvpg_gfx.aml
forms_pg=$data/ssdt_zoqduvpg_forms.aml
forms_rn=$data/ssdt_zoqduvrn_forms.aml
# A table whose OEM Table ID holds what a terminal acts on: both show it escaped.
hostile=$work/hostile.aml
{ head -c 16 "$pg"; printf 'ZO\e\n\xe2\x80\xae\x9b'; tail -c +25 "$pg"; } >"$hostile"
# PBC_ declared as a name (NameOp before it), which also spoils the checksum:
# both programs warn twice.
declared=$work/declared.aml
{ head -c $((0x7F)) "$pg"; printf '\x08'; tail -c +$((0x81)) "$pg"; } >"$declared"

# 12,000 placeholders: both reports show the first change rows and the first
# trace lines, then the same count of what is past them.
many=$work/many.aml
python3 "$here/../cli/lib/repeat_ssdt.py" "$rn" "$many" 5042435F 12000
# 3,000 placeholders declared as names: both give the first warnings and the
# same count of the rest.
declared_many=$work/declared_many.aml
python3 "$here/../cli/lib/repeat_ssdt.py" "$rn" "$declared_many" 085042435F0A01 3000
# label | options (both programs get --ssdt files from here, so the summaries
# name the same files)
rows=(
  "default|--ssdt $pg --ssdt $rn"
  "selector 0x0F forces ZOQDUVRN|--ssdt $pg --ssdt $rn --selector 0x0F --config-7b 0"
  "config byte 0x7B 0: no patch|--ssdt $pg --ssdt $rn --config-7b 0"
  "config byte 0x80 keeps ACGE|--ssdt $pg --ssdt $rn --config-80 0x80"
  "PCD token 92 TRUE keeps M27A|--ssdt $pg --ssdt $rn --pcd92 true"
  "PCD token 92 FALSE|--ssdt $pg --ssdt $rn --pcd92 false"
  "no PCD protocol|--ssdt $pg --ssdt $rn --no-pcd-protocol"
  "QueryValue 0 keeps PBC_|--ssdt $pg --ssdt $rn --query-value 0"
  "two tables with the wanted ID: the first|--ssdt $rn --ssdt $gfx --ssdt $pg"
  "no table with the wanted ID|--ssdt $rn"
  "no platform protocol|--ssdt $pg --ssdt $rn --no-platform-protocol"
  "signals 3: patched once|--ssdt $pg --ssdt $rn --signals 3"
  "never signalled|--ssdt $pg --signals 0"
  "a table bootsim was not built with|--ssdt $gfx"
  "a table id with control characters|--ssdt $hostile --ssdt $pg"
  "a declared PBC_ and a wrong checksum: warnings|--ssdt $declared --ssdt $rn"
  "that table forced, APGE cleared|--ssdt $gfx --ssdt $rn --selector 15 --config-7b 0 --query-value 0xFFFFFFFF"
  "integers cleared in place, other data left alone: warnings|--ssdt $forms_pg --ssdt $forms_rn"
  "forced: M27A met first as a reference, APGE integers|--ssdt $forms_pg --ssdt $forms_rn --selector 0x0F --config-7b 0"
  "12,000 placeholders: bounded rows and trace|--ssdt $many --selector 0x0F"
  "3,000 declared placeholders: bounded warnings|--ssdt $declared_many --selector 0x0F"
)

# Boots run a few at a time; each row's results go to its own folder.
jobs_at_once=4
run_row() {
  local index=$1 options=$2 out=$work/$1
  mkdir -p "$out"
  # shellcheck disable=SC2086  # options are words
  "$bootsim" --trace -o "$out/bootsim.aml" $options >"$out/bootsim.out" 2>"$out/bootsim.err"
  echo $? >"$out/bootsim.status"
  # shellcheck disable=SC2086
  "$runner" --efi-dir "$efi" --timeout 20 --trace -o "$out/firmware.aml" $options >"$out/firmware.out" \
    2>"$out/firmware.err"
  echo $? >"$out/firmware.status"
}
started=$SECONDS
for index in "${!rows[@]}"; do
  IFS='|' read -r _ options <<<"${rows[index]}"
  while (($(jobs -rp | wc -l) >= jobs_at_once)); do wait -n; done
  run_row "$index" "$options" &
done
wait

failures=0
for index in "${!rows[@]}"; do
  IFS='|' read -r label _ <<<"${rows[index]}"
  out=$work/$index
  problem=""
  # Each program's output without its own title and firmware line, and with
  # its -o file named alike.
  comparable() {
    sed -e '/^bootsim: one simulated boot$/d' -e '/^firmware-boot: one boot in U-Boot/d' \
      -e '/^  firmware: /d' -e "s|$out/$1.aml|OUTPUT|" "$out/$1.out"
  }
  warned() { sed -e 's/^bootsim: /PROGRAM: /' -e 's/^firmware-boot: /PROGRAM: /' "$out/$1.err"; }
  written() { [[ -e $out/$1.aml ]] && echo yes || echo no; }
  if [[ $(cat "$out/firmware.status") != 0 || $(cat "$out/bootsim.status") != 0 ]]; then
    problem="exit status $(cat "$out/firmware.status") (bootsim $(cat "$out/bootsim.status"))"
  elif ! diff <(comparable bootsim) <(comparable firmware) >"$out/diff"; then
    problem="trace or summary differs (< bootsim, > firmware):"$'\n'"$(cat "$out/diff")"
  elif ! diff <(warned bootsim) <(warned firmware) >"$out/diff"; then
    problem="stderr differs (< bootsim, > firmware):"$'\n'"$(cat "$out/diff")"
  elif [[ $(written bootsim) != "$(written firmware)" ]]; then
    problem="-o written by bootsim: $(written bootsim), by the firmware run: $(written firmware)"
  elif [[ $(written bootsim) == yes ]] && ! cmp "$out/bootsim.aml" "$out/firmware.aml" >/dev/null; then
    problem="installed bytes differ: $(cmp "$out/bootsim.aml" "$out/firmware.aml")"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL: $label: $problem" >&2
    cat "$out/firmware.err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $label ($(sed -n 's/^  firmware: *//p' "$out/firmware.out"))"
  fi
done
echo "${#rows[@]} platform states in $((SECONDS - started)) s"
((failures == 0)) || { echo "$failures of ${#rows[@]} states differ" >&2; exit 1; }
