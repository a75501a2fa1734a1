#include "tools/devpath/Hex.h"

namespace devpath_tool {
namespace {

int DigitValue(char Character) {
  if (Character >= '0' && Character <= '9') {
    return Character - '0';
  }
  if (Character >= 'A' && Character <= 'F') {
    return Character - 'A' + 10;
  }
  if (Character >= 'a' && Character <= 'f') {
    return Character - 'a' + 10;
  }
  return -1;
}

bool IsBlank(char Character) {
  return Character == ' ' || Character == '\t' || Character == '\n' || Character == '\r' ||
         Character == '\v' || Character == '\f';
}

std::string NotADigit(char Character) {
  bool Printable = Character > ' ' && Character < 0x7F;
  return Printable ? "'" + std::string(1, Character) + "' is not a hexadecimal digit"
                   : std::string("not a hexadecimal digit");
}

}  // namespace

bool ParseHex(std::string_view Text, std::vector<std::uint8_t> &Bytes, std::string &Error) {
  Bytes.clear();
  Bytes.reserve(Text.size() / 2);
  for (std::size_t Index = 0; Index < Text.size(); Index++) {
    if (IsBlank(Text[Index])) {
      continue;
    }
    int High = DigitValue(Text[Index]);
    int Low = Index + 1 < Text.size() ? DigitValue(Text[Index + 1]) : -1;
    if (High < 0 || Low < 0) {
      // A digit without its partner is named itself; a wrong partner is.
      bool Lone = High >= 0 && (Index + 1 == Text.size() || IsBlank(Text[Index + 1]));
      std::size_t Bad = High < 0 || Lone ? Index : Index + 1;
      Error = "character " + std::to_string(Bad) + ": " +
              (Lone ? std::string("a byte needs two hexadecimal digits") : NotADigit(Text[Bad]));
      return false;
    }
    Bytes.push_back(static_cast<std::uint8_t>(High << 4 | Low));
    Index++;
  }
  return true;
}

std::string HexText(const std::uint8_t *Bytes, std::size_t Size) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Text;
  Text.reserve(2 * Size);
  for (std::size_t Index = 0; Index < Size; Index++) {
    Text += Digits[Bytes[Index] >> 4];
    Text += Digits[Bytes[Index] & 15];
  }
  return Text;
}

}  // namespace devpath_tool
