#!/usr/bin/env bash
# cmake --install into a temporary prefix: the tools run from there, the man
# pages have their sections, every command and option, and no warning at 80
# columns, bash completion completes commands and
# options, and a C program builds and runs against the installed library
# through find_package(devpath) and through pkg-config, also once the
# prefix has moved.
# LINK_FLAGS and LIBRARIES are what a program needs beyond the package in
# this build, such as a sanitizer's runtime.
# Usage: install.sh BUILD_DIR SOURCE_DIR C_COMPILER [LINK_FLAGS [LIBRARIES]]
set -uo pipefail
build=${1:?usage: install.sh BUILD_DIR SOURCE_DIR C_COMPILER [LINK_FLAGS [LIBRARIES]]}
source_dir=${2:?}
compiler=${3:?}
link_flags=${4:-}
libraries=${5:-}
command -v pkg-config >/dev/null || { echo "SKIP: pkg-config is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
for file in bin/devpath bin/bootsim lib/libdevpath.a lib/libdevpath.so lib/libdevpath.so.0 include/devpath/path/PathFromText.h \
  include/devpath/uefi/Uefi.h lib/cmake/devpath/devpathConfig.cmake \
  lib/cmake/devpath/devpathConfigVersion.cmake lib/pkgconfig/devpath.pc \
  share/man/man1/devpath.1 share/man/man1/bootsim.1 \
  share/bash-completion/completions/devpath share/bash-completion/completions/bootsim; do
  [[ -e $prefix/$file ]] || fail "not installed: $file"
done
# The page, where the build could make it.
[[ ! -e $build/web/devpath.html || -e $prefix/share/devpath/devpath.html ]] ||
  fail "not installed: share/devpath/devpath.html"
[[ $("$prefix/bin/devpath" from-text 'PciRoot(0x0)') == 02010C00D041030A000000007FFF0400 ]] ||
  fail "the installed devpath does not convert"

# --- The public headers: each compiles alone as C; the families' stay home ----
include=$prefix/include/devpath
headers=$(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
[[ -n $headers ]] || fail "no header is installed"
for header in $headers; do
  printf '#include "%s"\n' "$header" >"$work/header.c"
  "$compiler" -std=c11 -Wall -Wextra -Werror -fsyntax-only -I "$include" "$work/header.c" \
    2>"$work/header.log" || { cat "$work/header.log" >&2; fail "$header does not compile alone as C"; }
done
for header in fromtext/Parsers.h fromtext/FixedNode.h totext/Formatters.h devpath/NodeFields.h \
  devpath/TextScan.h path/KnownReadBack.h fromtext/Efivar.h fromtext/KeywordSyntax.h; do
  [[ -e $include/$header ]] && fail "an internal header is installed: $header"
done
# What PathFromTextError holds is named by the header that declares it: the
# refusal's record and the bits of efivar's spellings read.
printf '#include "path/PathFromText.h"\nint Read(const PathFromTextError *Error) {\n  return (Error->EfivarSpellings & (1u << EfivarColonBytes)) != 0 && Error->Parameter.Problem == ParameterNotGuid;\n}\n' \
  >"$work/error.c"
"$compiler" -std=c11 -Wall -Wextra -Werror -fsyntax-only -I "$include" "$work/error.c" \
  2>"$work/error.log" || { cat "$work/error.log" >&2; fail "PathFromTextError's names are not all public"; }

# --- The shared library: its SONAME, and exactly the version script's names -----
library=$prefix/lib/libdevpath.so
if command -v readelf >/dev/null && command -v nm >/dev/null; then
  [[ $(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p') == libdevpath.so.0 ]] ||
    fail "libdevpath.so's SONAME is not libdevpath.so.0"
  exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | sort)
  mapped=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1@@DEVPATH_0/p' "$source_dir/package/libdevpath.map" | sort)
  [[ $exported == "$mapped" ]] ||
    fail "libdevpath.so exports other names than libdevpath.map: $(diff <(echo "$mapped") <(echo "$exported") | grep '^[<>]' | tr '\n' ' ')"
fi

# --- Man pages: the sections a reader looks for, every command and option ----
for program in devpath bootsim; do
  page=$prefix/share/man/man1/$program.1
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    grep -qx "\.SH $section" "$page" || fail "$program.1 has no $section"
  done
  { grep -q 'efibootmgr\\fR(8)' "$page" && grep -q 'efivar\\fR(1)' "$page"; } ||
    fail "$program.1 does not see also efibootmgr(8) and efivar(1)"
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man --warnings at 80 columns, $program.1: $warnings"
  fi
done
page=$prefix/share/man/man1/devpath.1
commands=$("$prefix/bin/devpath" --help |
  awk '/^commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { exit }')
[[ -n $commands ]] || fail "devpath --help lists no commands"
for command in $commands; do
  grep -qx ".SS $command" "$page" || fail "devpath.1 has no section for $command"
  for option in $("$prefix/bin/devpath" "$command" --help | grep -oE -- '--[a-z][-a-z]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "devpath.1 does not tell $command's $option"
  done
done
# boot-entries' actions, each a paragraph of its own.
for action in add delete order next activate deactivate timeout; do
  grep -qF "\\fB$action\\fR" "$page" || fail "devpath.1 does not tell boot-entries $action"
done
for option in $("$prefix/bin/bootsim" --help | grep -oE -- '--[a-z][-a-z0-9]*' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$prefix/share/man/man1/bootsim.1" || fail "bootsim.1 does not tell $option"
done

# --- Bash completion ----------------------------------------------------------
# complete WORDS...: what the completion offers for the last word.
complete_words() {
  PATH=$prefix/bin:$PATH bash -c '
    source "$1"/share/bash-completion/completions/devpath
    source "$1"/share/bash-completion/completions/bootsim
    shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    "_$1"; printf "%s\n" "${COMPREPLY[@]}"' complete "$prefix" "$@"
}
[[ $(complete_words devpath boot-) == boot-entries ]] || fail "completion: devpath boot- gives $(complete_words devpath boot-)"
[[ $(complete_words devpath make-option --desc) == --description ]] ||
  fail "completion: make-option --desc gives $(complete_words devpath make-option --desc)"
[[ $(complete_words devpath make-option --category a) == app ]] || fail "completion: --category a"
mkdir "$work/efivars-folder"
[[ $(complete_words devpath boot-entries --efivars "$work/efivars-f") == "$work/efivars-folder" ]] ||
  fail "completion: --efivars gives $(complete_words devpath boot-entries --efivars "$work/efivars-f")"
[[ $(complete_words devpath boot-entries --efivars "$work" de) == $'delete\ndeactivate' ]] ||
  fail "completion: boot-entries de gives $(complete_words devpath boot-entries --efivars "$work" de)"
[[ $(complete_words devpath boot-entries add --description x --loa) == --loader ]] ||
  fail "completion: boot-entries add --loa gives $(complete_words devpath boot-entries add --description x --loa)"
[[ -z $(complete_words devpath boot-entries next "") ]] ||
  fail "completion: boot-entries next offers $(complete_words devpath boot-entries next "")"
[[ $(complete_words bootsim --no-p) == $'--no-pcd-protocol\n--no-platform-protocol' ]] ||
  fail "completion: bootsim --no-p gives $(complete_words bootsim --no-p)"

# --- A C program against the installed library --------------------------------
text='PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)'
wanted="$("$prefix/bin/devpath" from-text "$text")"$'\n'"$text"
cmake -S "$source_dir/tests/install/consumer" -B "$work/consumer" -G Ninja \
  -DCMAKE_C_COMPILER="$compiler" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" \
  -DCMAKE_C_STANDARD_LIBRARIES="$libraries" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/consumer.log" 2>&1 &&
  cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log" >&2; fail "find_package(devpath): the C program did not build"; }
[[ -x $work/consumer/consumer ]] && { [[ $("$work/consumer/consumer") == "$wanted" ]] ||
  fail "find_package(devpath): the C program printed $("$work/consumer/consumer")"; }

# The static archive: the program holds the library and needs no libdevpath.so.
# shellcheck disable=SC2086
"$compiler" -std=c11 -I "$include" "$source_dir/tests/install/consumer/main.c" \
  "$prefix/lib/libdevpath.a" $link_flags $libraries -o "$work/static-consumer" 2>"$work/static.log" ||
  { cat "$work/static.log" >&2; fail "libdevpath.a: the C program did not build"; }
[[ -x $work/static-consumer ]] && { [[ $(env -u LD_LIBRARY_PATH "$work/static-consumer") == "$wanted" ]] ||
  fail "libdevpath.a: the C program printed $("$work/static-consumer")"; }

# pkg-config, once in place and once after the prefix has moved; pkg-config
# gives no run path, so the program finds libdevpath.so by LD_LIBRARY_PATH.
for place in prefix moved; do
  [[ $place == moved ]] && { mv "$work/prefix" "$work/moved"; prefix=$work/moved; }
  # shellcheck disable=SC2046,SC2086
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig "$compiler" -std=c11 \
    $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags devpath) \
    "$source_dir/tests/install/consumer/main.c" \
    $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --libs devpath) $link_flags $libraries \
    -o "$work/pc-consumer" 2>"$work/pc.log" ||
    { cat "$work/pc.log" >&2; fail "pkg-config ($place): the C program did not build"; continue; }
  [[ $(LD_LIBRARY_PATH=$prefix/lib "$work/pc-consumer") == "$wanted" ]] ||
    fail "pkg-config ($place): the C program printed $(LD_LIBRARY_PATH=$prefix/lib "$work/pc-consumer")"
done

if ((failures != 0)); then
  echo "install.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "install.sh: installed, man pages, completion and both ways of building against it pass"
