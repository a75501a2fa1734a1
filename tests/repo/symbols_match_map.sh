#!/usr/bin/env bash
# The Debian symbols file lists exactly the names the library's version map
# exports: a name added to one and not the other is a package that warns of
# new symbols, or one that promises a symbol the library does not have.
# Usage: symbols_match_map.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: symbols_match_map.sh SOURCE_DIR}
exported=$(sed -n '/global:/,/local:/p' "$source_dir/package/libdevpath.map" |
  sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);.*/\1/p' | sort)
# The symbols file also names the version node itself, DEVPATH_0@DEVPATH_0.
listed=$(sed -n 's/^ \([A-Za-z_][A-Za-z0-9_]*\)@DEVPATH_0 .*/\1/p' \
  "$source_dir/debian/libdevpath0.symbols" | grep -vx DEVPATH_0 | sort)
if [[ $exported != "$listed" ]]; then
  echo "FAIL: the version map and the symbols file differ (< map, > symbols file):" >&2
  diff <(echo "$exported") <(echo "$listed") | grep '^[<>]' >&2
  exit 1
fi
echo "symbols_match_map: $(wc -l <<<"$exported") names, the same in both"
