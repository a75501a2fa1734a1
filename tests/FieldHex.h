// Test support: node fields as the hexadecimal text that NodeOf reads, so a
// test row states each field's value rather than its bytes.
#ifndef TESTS_FIELDHEX_H
#define TESTS_FIELDHEX_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The Bytes low bytes of Value, least significant first.
inline std::string LeHex(std::uint64_t Value, int Bytes) {
  std::string Hex;
  char Pair[3];
  for (int Index = 0; Index < Bytes; Index++) {
    std::snprintf(Pair, sizeof Pair, "%02X", static_cast<unsigned>((Value >> (8 * Index)) & 0xFF));
    Hex += Pair;
  }
  return Hex;
}
inline std::string U8(std::uint64_t Value) {
  return LeHex(Value, 1);
}
inline std::string U16(std::uint64_t Value) {
  return LeHex(Value, 2);
}
inline std::string U32(std::uint64_t Value) {
  return LeHex(Value, 4);
}
inline std::string U64(std::uint64_t Value) {
  return LeHex(Value, 8);
}

// The 16 stored bytes of a GUID in registry form: the first three fields
// little-endian, the last eight bytes in text order.
inline std::string GuidHex(const std::string &Text) {
  auto Field = [&](std::size_t At, std::size_t Digits) {
    return std::strtoull(Text.substr(At, Digits).c_str(), nullptr, 16);
  };
  return U32(Field(0, 8)) + U16(Field(9, 4)) + U16(Field(14, 4)) + Text.substr(19, 4) +
         Text.substr(24, 12);
}

// One byte (Width 1) or one little-endian UCS-2 unit (Width 2) per character.
inline std::string TextHex(const std::string &Text, int Width) {
  std::string Hex;
  for (unsigned char Character : Text) {
    Hex += LeHex(Character, Width);
  }
  return Hex;
}
inline std::string AsciiHex(const std::string &Text) {
  return TextHex(Text, 1);
}
inline std::string Ucs2Hex(const std::string &Text) {
  return TextHex(Text, 2);
}

#endif
