#!/usr/bin/env bash
# What help2man reads as PROGRAM's --help: its own help and then, for devpath,
# each command's help under a "devpath COMMAND:" heading, the commands taken
# from the help's "commands:" list. --version is the program's, or
# "PROGRAM VERSION" for a program without one.
# Usage: help-all.sh PROGRAM --help|--version
set -euo pipefail
program=$1
name=$(basename "$program")
if [[ ${2:-} == --version ]]; then
  "$program" --version 2>/dev/null || echo "$name ${DEVPATH_VERSION:?}"
  exit 0
fi
"$program" --help
commands=$("$program" --help | awk '/^commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { exit }')
for command in $commands; do
  echo
  echo "$name $command:"
  # Indented, the usage line stays with its heading.
  "$program" "$command" --help | sed '1s/^/  /'
done
