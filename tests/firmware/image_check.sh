#!/usr/bin/env bash
# efi/check-image.sh fails an image holding any x87, MMX or SSE instruction,
# names the instruction, and passes the same image without it; and it tells
# a boot service driver from an application. Small images are linked here.
# Usage: image_check.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../efi/check-image.sh
source "$here/needs.sh"
for tool in clang lld-link llvm-objdump llvm-readobj; do
  command -v "$tool" >/dev/null || command -v "$tool-14" >/dev/null || skip "$tool not found"
done
linker=$(command -v lld-link || command -v lld-link-14)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# image NAME SUBSYSTEM BODY: links NAME.efi whose entry runs BODY (C statements).
image() {
  printf 'void Entry(void) { %s }\n' "$3" >"$work/$1.c"
  clang --target=x86_64-unknown-windows -ffreestanding -mgeneral-regs-only -c "$work/$1.c" \
    -o "$work/$1.o" &&
    "$linker" /nologo /machine:x64 /entry:Entry "/subsystem:$2" /nodefaultlib \
      "/map:$work/$1.efi.map" "$work/$1.o" "/out:$work/$1.efi"
}

# label | instruction in the entry ("" for none) | what the check must name
rows=(
  "general registers only|||"
  "SSE|xorps %xmm0, %xmm0|xorps"
  "SSE move|movups %xmm1, (%rcx)|movups"
  "MMX|movq %mm0, %rax|%mm0"
  "x87|fldz|fldz"
  "x87 control word|fnstcw (%rsp)|fnstcw"
  "SSE state|ldmxcsr (%rsp)|ldmxcsr"
)
for index in "${!rows[@]}"; do
  IFS='|' read -r label instruction named <<<"${rows[index]}"
  body=""
  [[ -n $instruction ]] && body="__asm__ volatile(\"$instruction\");"
  image "i$index" efi_boot_service_driver "$body" || { fail "$label: could not link"; continue; }
  bash "$check" --entry Entry "$work/i$index.efi" >"$work/out" 2>&1
  status=$?
  if [[ -z $named ]]; then
    [[ $status == 0 ]] || fail "$label: check failed: $(cat "$work/out")"
  else
    [[ $status == 1 ]] || fail "$label: check passed an image holding $named"
    grep -q "FAIL x87, MMX, SSE" "$work/out" || fail "$label: no instruction failure reported"
    grep -qF -- "$named" "$work/out" || fail "$label: the report does not name $named"
  fi
done

# The subsystem: a driver is not an application, nor the other way round.
image app efi_application "" || fail "could not link the application"
bash "$check" --application --entry Entry "$work/app.efi" >/dev/null 2>&1 ||
  fail "an application failed the application check"
bash "$check" --entry Entry "$work/app.efi" >/dev/null 2>&1 &&
  fail "an application passed as a boot service driver"
bash "$check" --application --entry Entry "$work/i0.efi" >/dev/null 2>&1 &&
  fail "a driver passed as an application"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "all image checks passed"
