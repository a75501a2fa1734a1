#!/usr/bin/env bash
# A man page from its scdoc source: no hyphenation, so that an option is
# never split, and every '-' of the text a minus, so that an option or a
# command copied from the page runs.
# Usage: make-page.sh SOURCE.scd PAGE
set -euo pipefail
scdoc <"$1" | sed -e '/^\.TH /a .nh' -e '/^\./!s/-/\\-/g' >"$2.tmp"
mv "$2.tmp" "$2"
