#!/usr/bin/env bash
# A tool killed by SIGINT, SIGTERM or SIGHUP while it writes -o FILE leaves
# FILE as it was and no temporary file beside it, and dies of that signal; a
# signal it was started ignoring (nohup) stays ignored. The signal comes at
# the tool's fsync of the whole temporary file, through a preloaded library.
# Usage: signals.sh TOOLS_DIR DATA_DIR (SIGNAL_AT_FSYNC_LIBRARY in the environment)
set -uo pipefail
tools=$(cd "${1:?usage: signals.sh TOOLS_DIR DATA_DIR}" && pwd)
shim=${SIGNAL_AT_FSYNC_LIBRARY:?SIGNAL_AT_FSYNC_LIBRARY names the preloaded library}
[[ -f $shim ]] || { echo "FAIL: $shim is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# label | signal | exit status | command (writes keep.aml in $work/run)
rows=(
  "devpath, SIGTERM|TERM|143|\"$tools/devpath\" from-text -o keep.aml 'Pci(0x1,0x2)'"
  "devpath, SIGINT|INT|130|\"$tools/devpath\" from-text -o keep.aml 'Pci(0x1,0x2)'"
  "bootsim, SIGHUP|HUP|129|\"$tools/bootsim\" -o keep.aml"
  "bootsim, SIGTERM, through a symlink|TERM|143|\"$tools/bootsim\" -o link.aml"
  "devpath, SIGHUP ignored from the start: written|HUP|0|trap '' HUP; \"$tools/devpath\" from-text -o keep.aml 'Pci(0x1,0x2)'"
)
for row in "${rows[@]}"; do
  IFS='|' read -r label signal status command <<<"$row"
  rm -rf "$work/run" && mkdir "$work/run" && cd "$work/run" || exit 1
  printf 'PREVIOUS\n' >keep.aml
  ln -s keep.aml link.aml
  # The subshell keeps the shell's "Terminated" notice off the output.
  (SIGNAL_AT_FSYNC=$(kill -l "$signal") LD_PRELOAD=$shim bash -c "$command" >/dev/null 2>&1; exit $?) 2>/dev/null
  got=$?
  listing=$(ls -A | tr '\n' ' ')
  printf 'PREVIOUS\n' >"$work/previous"
  problem=""
  if [[ $got != "$status" ]]; then
    problem="exit status $got, not $status"
  elif [[ $listing != "keep.aml link.aml " ]]; then
    problem="the folder holds: $listing"
  elif [[ $status != 0 ]] && ! cmp -s keep.aml "$work/previous"; then
    problem="keep.aml changed"
  elif [[ $status == 0 ]] && cmp -s keep.aml "$work/previous"; then
    problem="keep.aml was not written"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL: $label: $problem" >&2
    failures=$((failures + 1))
  else
    echo "ok   $label"
  fi
done
((failures == 0)) || exit 1
