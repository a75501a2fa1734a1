#!/usr/bin/env bash
# README's apt-get line names exactly the packages of .ci/packages, which
# .ci/run installs: the set-up a reader copies is the one CI proves.
# Usage: readme_packages.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: readme_packages.sh SOURCE_DIR}
listed=$(sed 's/#.*//; /^ *$/d; s/ *$//' "$source_dir/.ci/packages" | sort)
lines=$(grep -c '^    sudo apt-get install --no-install-recommends ' "$source_dir/README.md" || true)
[[ $lines == 1 ]] || { echo "FAIL: README has $lines apt-get lines, not one" >&2; exit 1; }
readme=$(sed -n 's/^    sudo apt-get install --no-install-recommends //p' "$source_dir/README.md" |
  tr ' ' '\n' | sed '/^$/d' | sort)
if [[ $readme != "$listed" ]]; then
  echo "FAIL: README's apt-get line and .ci/packages differ (< README, > .ci/packages):" >&2
  diff <(echo "$readme") <(echo "$listed") | grep '^[<>]' >&2
  exit 1
fi
echo "readme_packages: README's apt-get line is .ci/packages"
