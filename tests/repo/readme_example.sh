#!/usr/bin/env bash
# README's C example is tests/install/consumer/main.c, which the install
# test builds and runs: the example a reader copies is one that works.
# Usage: readme_example.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: readme_example.sh SOURCE_DIR}
# The indented block that starts with the program's first line.
first=$(head -1 "$source_dir/tests/install/consumer/main.c")
example=$(awk -v first="    $first" '
  $0 == first { on = 1 }
  on && /^$/ { blank++; next }
  on && !/^    / { exit }
  on { while (blank) { print ""; blank-- } sub(/^    /, ""); print }' "$source_dir/README.md")
if [[ $example != "$(cat "$source_dir/tests/install/consumer/main.c")" ]]; then
  echo "FAIL: README's C example is not tests/install/consumer/main.c:" >&2
  diff <(echo "$example") "$source_dir/tests/install/consumer/main.c" >&2
  exit 1
fi
echo "readme_example: README's C example is the consumer the install test runs"
