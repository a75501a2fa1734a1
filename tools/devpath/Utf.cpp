#include "tools/devpath/Utf.h"

#include <cstdint>
#include <cstdio>

#include <utf8.h>

namespace devpath_tool {
namespace {

std::string AtByte(std::size_t Offset, const char *Reason) {
  return "byte " + std::to_string(Offset) + ": " + Reason;
}

}  // namespace

bool Utf8ToUcs2(std::string_view Utf8, std::u16string &Ucs2, std::string &Error) {
  Ucs2.clear();
  Ucs2.reserve(Utf8.size());
  // Overlong forms, encoded surrogates and code points past U+10FFFF are not
  // UTF-8; the first such sequence is named by its first byte, unless a
  // character before it is refused first.
  const char *Start = Utf8.data();
  const char *Invalid = utf8::find_invalid(Start, Start + Utf8.size());
  for (const char *At = Start; At != Invalid;) {
    std::size_t Offset = static_cast<std::size_t>(At - Start);
    std::uint32_t Code = utf8::unchecked::next(At);
    if (Code > 0xFFFF) {
      char Text[96];
      std::snprintf(
          Text, sizeof Text,
          "character U+%04X is outside the Basic Multilingual Plane (UCS-2 cannot hold it)",
          static_cast<unsigned>(Code));
      Error = AtByte(Offset, Text);
      return false;
    }
    if (Code == 0) {
      Error = AtByte(Offset, "a NUL character ends UCS-2 text");
      return false;
    }
    Ucs2 += static_cast<char16_t>(Code);
  }
  if (Invalid != Start + Utf8.size()) {
    Error = AtByte(static_cast<std::size_t>(Invalid - Start), "not valid UTF-8");
    return false;
  }
  return true;
}

}  // namespace devpath_tool
