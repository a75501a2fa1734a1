#include "tools/devpath/Utf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <utf8.h>

namespace devpath_tool {
namespace {

std::string AtByte(std::size_t Offset, const char *Reason) {
  return "byte " + std::to_string(Offset) + ": " + Reason;
}

}  // namespace

bool Utf8ToUcs2(std::string_view Utf8, std::u16string &Ucs2, std::string &Error) {
  const char *Start = Utf8.data();
  const char *End = Start + Utf8.size();
  // Written through a pointer into room for a unit per byte, the most there can be.
  Ucs2.resize(Utf8.size());
  char16_t *Out = Ucs2.data();
  // On a failure too the text holds what was read before it, as callers may show.
  auto Fail = [&](const char *At, const char *Reason) {
    Ucs2.resize(static_cast<std::size_t>(Out - Ucs2.data()));
    Error = AtByte(static_cast<std::size_t>(At - Start), Reason);
    return false;
  };
  // Overlong forms, encoded surrogates and code points past U+10FFFF are not
  // UTF-8; the first such sequence is named by its first byte, unless a
  // character before it is refused first. It is looked for at the first byte
  // that is not ASCII, so ASCII text is read in one pass.
  const char *Invalid = nullptr;
  for (const char *At = Start; At != End;) {
    // Eight bytes at a time while all are ASCII and none is NUL, as nearly
    // every path text is: no byte has its top bit, and none is zero.
    if (End - At >= 8) {
      std::uint64_t Word;
      std::memcpy(&Word, At, sizeof Word);
      constexpr std::uint64_t Ones = 0x0101010101010101;
      constexpr std::uint64_t Tops = 0x8080808080808080;
      if (((Word | ((Word - Ones) & ~Word)) & Tops) == 0) {
        for (int Byte = 0; Byte < 8; Byte++) {
          Out[Byte] = static_cast<char16_t>(static_cast<std::uint8_t>(At[Byte]));
        }
        At += 8;
        Out += 8;
        continue;
      }
    }
    auto Lead = static_cast<std::uint8_t>(*At);
    if (Lead < 0x80 && Lead != 0) {
      *Out++ = static_cast<char16_t>(Lead);
      At++;
      continue;
    }
    if (Invalid == nullptr) {
      Invalid = utf8::find_invalid(At, End);
    }
    if (At == Invalid) {
      return Fail(At, "not valid UTF-8");
    }
    const char *Character = At;
    std::uint32_t Code = utf8::unchecked::next(At);
    if (Code > 0xFFFF) {
      char Text[96];
      std::snprintf(
          Text, sizeof Text,
          "character U+%04X is outside the Basic Multilingual Plane (UCS-2 cannot hold it)",
          static_cast<unsigned>(Code));
      return Fail(Character, Text);
    }
    if (Code == 0) {
      return Fail(Character, "a NUL character ends UCS-2 text");
    }
    *Out++ = static_cast<char16_t>(Code);
  }
  Ucs2.resize(static_cast<std::size_t>(Out - Ucs2.data()));
  return true;
}

}  // namespace devpath_tool
