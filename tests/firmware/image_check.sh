#!/usr/bin/env bash
# efi/check-image.sh fails an image holding any floating-point or SIMD
# instruction of its architecture, names the instruction, and passes the same
# image without it; it tells a boot service driver from an application, an
# image of one architecture from another's, and one that links a function
# it must not hold from one that does not. Small images are linked here,
# for the architecture DEVPATH_EFI_ARCH names (x86-64 by default).
# Usage: image_check.sh EFI_DIR TOOLS_DIR DATA_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../efi/check-image.sh
source "$here/needs.sh"
source "$here/../../efi/architecture.sh"
arch=${DEVPATH_EFI_ARCH:-x86-64}
efi_architecture "$arch" || { echo "FAIL: no architecture $arch" >&2; exit 1; }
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

# image NAME SUBSYSTEM BODY: links NAME.efi whose entry runs BODY (C
# statements), compiled without the images' general-registers-only flags so
# that a floating-point instruction assembles.
image() {
  printf 'void Entry(void) { %s }\n' "$3" >"$work/$1.c"
  clang "--target=$(efi_fact "$arch" clang-target)" -ffreestanding -O1 -c "$work/$1.c" \
    -o "$work/$1.o" &&
    "$linker" /nologo "/machine:$(efi_fact "$arch" link-machine)" /entry:Entry "/subsystem:$2" \
      /nodefaultlib "/map:$work/$1.efi.map" "$work/$1.o" "/out:$work/$1.efi"
}

# label | instruction in the entry ("" for none) | what the check must name
case $arch in
  x86-64)
    rows=(
      "general registers only|||"
      "SSE|xorps %xmm0, %xmm0|xorps"
      "SSE move|movups %xmm1, (%rcx)|movups"
      "MMX|movq %mm0, %rax|%mm0"
      "x87|fldz|fldz"
      "x87 control word|fnstcw (%rsp)|fnstcw"
      "SSE state|ldmxcsr (%rsp)|ldmxcsr"
    ) ;;
  aarch64)
    rows=(
      "general registers only|||"
      "floating point|fadd d0, d1, d2|fadd"
      "floating-point move|fmov s0, w1|fmov"
      "SIMD|movi v0.2d, #0|movi"
      "SIMD load|ldr q0, [x0]|q0"
      "floating-point control|msr fpcr, x0|FPCR"
    ) ;;
  arm)
    rows=(
      "general registers only|||"
      "VFP|vadd.f32 s0, s1, s2|vadd.f32"
      "VFP double|vmov.f64 d0, d1|vmov.f64"
      "NEON|vand q0, q1, q2|vand"
      "VFP status|vmrs r0, fpscr|vmrs"
    ) ;;
esac
for index in "${!rows[@]}"; do
  IFS='|' read -r label instruction named <<<"${rows[index]}"
  body=""
  [[ -n $instruction ]] && body="__asm__ volatile(\"$instruction\");"
  image "i$index" efi_boot_service_driver "$body" || { fail "$label: could not link"; continue; }
  bash "$check" --arch "$arch" --entry Entry "$work/i$index.efi" >"$work/out" 2>&1
  status=$?
  if [[ -z $named ]]; then
    [[ $status == 0 ]] || fail "$label: check failed: $(cat "$work/out")"
  else
    [[ $status == 1 ]] || fail "$label: check passed an image holding $named"
    grep -q "FAIL floating-point or SIMD" "$work/out" || fail "$label: no instruction failure reported"
    grep -qF -- "$named" "$work/out" || fail "$label: the report does not name $named"
  fi
done

# The subsystem: a driver is not an application, nor the other way round.
image app efi_application "" || fail "could not link the application"
bash "$check" --arch "$arch" --application --entry Entry "$work/app.efi" >/dev/null 2>&1 ||
  fail "an application failed the application check"
bash "$check" --arch "$arch" --entry Entry "$work/app.efi" >/dev/null 2>&1 &&
  fail "an application passed as a boot service driver"
bash "$check" --arch "$arch" --application --entry Entry "$work/i0.efi" >/dev/null 2>&1 &&
  fail "a driver passed as an application"
# What an image must not link: a function the map names (its C name or the
# start of its C++ decoration) fails the check, and is named; others pass.
printf 'int Kept(int x);\nstruct Table { int x; };\nextern "C" int Helper(int x) { return Kept(x) + 1; }\nint Kept(int x) { return x * 3; }\nextern "C" void Entry(void) { Helper(2); }\n' >"$work/linked.cpp"
if clang++ "--target=$(efi_fact "$arch" clang-target)" -ffreestanding -O0 -c "$work/linked.cpp" \
  -o "$work/linked.o" &&
  "$linker" /nologo "/machine:$(efi_fact "$arch" link-machine)" /entry:Entry \
    /subsystem:efi_boot_service_driver /nodefaultlib "/map:$work/linked.efi.map" "$work/linked.o" \
    "/out:$work/linked.efi"; then
  for name in Helper Kept; do
    bash "$check" --arch "$arch" --entry Entry --absent Absent --absent "$name" "$work/linked.efi" \
      >"$work/out" 2>&1 && fail "an image linking $name passed --absent $name"
    grep -q "FAIL linked, of Absent $name: $name," "$work/out" ||
      fail "--absent $name: the report does not name $name: $(grep linked "$work/out")"
  done
  bash "$check" --arch "$arch" --entry Entry --absent Absent --absent Kep "$work/linked.efi" \
    >/dev/null 2>&1 || fail "an image linking none of the names failed --absent"
else
  fail "could not link the image of named functions"
fi

# The machine: an image passes only as its own architecture's.
for other in x86-64 aarch64 arm; do
  [[ $other == "$arch" ]] && continue
  bash "$check" --arch "$other" --entry Entry "$work/i0.efi" >"$work/out" 2>&1 &&
    fail "an $arch image passed as $other"
  grep -q "FAIL machine" "$work/out" || fail "an $arch image checked as $other: no machine failure"
done

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "all image checks passed ($arch)"
