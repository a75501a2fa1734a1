#include "tools/devpath/LoadOption.h"

#include <cstdio>
#include <utility>

#include "devpath/PathWalk.h"
#include "tools/devpath/Hex.h"
#include "tools/devpath/Utf.h"

namespace devpath_tool {
namespace {

struct BitName {
  std::uint32_t Bit;
  const char *Name;
};

constexpr BitName VariableBits[] = {
    {0x01, "non-volatile"},
    {0x02, "boot-service access"},
    {0x04, "runtime access"},
    {0x08, "hardware error record"},
    {0x10, "authenticated write access"},
    {0x20, "time-based authenticated write access"},
    {0x40, "append write"},
    {0x80, "enhanced authenticated access"},
};

constexpr BitName OptionBits[] = {
    {0x01, "active"},
    {0x02, "force-reconnect"},
    {0x08, "hidden"},
};

constexpr std::uint32_t CategoryMask = 0x1F00;

constexpr BitName Categories[] = {
    {0x0000, "category boot"},
    {0x0100, "category application"},
};

// The attribute offsets of a load option; the description follows.
constexpr std::size_t AttributesAt = 0;
constexpr std::size_t PathListLengthAt = 4;
constexpr std::size_t DescriptionAt = 6;
constexpr std::size_t VariableAttributeBytes = 4;

std::uint32_t Read32(const std::uint8_t *Bytes) {
  return ReadUnaligned32(Bytes);
}
std::uint16_t Read16(const std::uint8_t *Bytes) {
  return ReadUnaligned16(Bytes);
}

std::string Hex32(std::uint32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "0x%08X", Value);
  return Text;
}

// "0x00000109 (active, hidden, category application)"; bits without a name
// are shown as a number so that nothing is hidden.
std::string NamedBits(std::uint32_t Value, const BitName *Names, std::size_t Count,
                      std::uint32_t Known, const std::string &Extra) {
  std::string Words;
  auto Add = [&Words](const std::string &Word) { Words += (Words.empty() ? "" : ", ") + Word; };
  for (std::size_t Index = 0; Index < Count; Index++) {
    if ((Value & Names[Index].Bit) != 0) {
      Add(Names[Index].Name);
    }
  }
  if ((Value & ~Known) != 0) {
    Add("unknown bits " + Hex32(Value & ~Known));
  }
  if (!Extra.empty()) {
    Add(Extra);
  }
  return Hex32(Value) + (Words.empty() ? "" : " (" + Words + ")");
}

std::string CategoryName(std::uint32_t Attributes) {
  for (const BitName &Category : Categories) {
    if ((Attributes & CategoryMask) == Category.Bit) {
      return Category.Name;
    }
  }
  char Text[32];
  std::snprintf(Text, sizeof Text, "category 0x%04X", Attributes & CategoryMask);
  return Text;
}

bool IsHexDigits(const std::string &Text, std::size_t At, std::size_t Count) {
  for (std::size_t Index = At; Index < At + Count; Index++) {
    char C = Text[Index];
    if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'))) {
      return false;
    }
  }
  return true;
}

// The optional data as text when it is UCS-2: printable units, at most one
// terminator, at the end.
bool OptionalDataText(const std::uint8_t *Data, std::size_t Size, std::string &Text) {
  if (Size < 2 || Size % 2 != 0) {
    return false;
  }
  std::size_t Units = Size / 2;
  if (Read16(Data + Size - 2) == 0) {
    Units--;
  }
  if (Units == 0) {
    return false;
  }
  std::u16string Ucs2;
  for (std::size_t Index = 0; Index < Units; Index++) {
    char16_t Unit = Read16(Data + 2 * Index);
    if (Unit < 0x20 || Unit == 0x7F || (Unit >= 0x80 && Unit < 0xA0) ||
        (Unit >= 0xD800 && Unit <= 0xDFFF) || Unit == 0xFFFE || Unit == 0xFFFF) {
      return false;
    }
    Ucs2 += Unit;
  }
  Text = Ucs2ToUtf8(Ucs2);
  return true;
}

// Every path of the file path list as one "path N: text" line.
bool DescribePaths(const std::uint8_t *List, std::size_t Size, std::size_t ListAt, TextFlags Flags,
                   std::string &Text, std::string &Error) {
  std::size_t Offset = 0;
  for (unsigned Number = 1; Offset < Size; Number++) {
    UINTN Bytes;
    UINTN BadOffset;
    NodeHeaderCheck Check;
    if (EFI_ERROR(PathSize(List + Offset, Size - Offset, &Bytes, &BadOffset, &Check))) {
      Error = "byte " + std::to_string(ListAt + Offset + BadOffset) + " (path " +
              std::to_string(Number) + "): " + NodeHeaderCheckText(Check);
      return false;
    }
    std::string PathText;
    if (!TextOfPath(List + Offset, Bytes, Flags, PathText, Error)) {
      return false;
    }
    Text += "path " + std::to_string(Number) + ": " + PathText + "\n";
    Offset += Bytes;
  }
  if (Size == 0) {
    Text += "paths: none\n";
  }
  return true;
}

}  // namespace

bool IsEfivarfsName(const std::string &Path) {
  std::string Name = Path.substr(Path.find_last_of('/') + 1);
  // NAME-8-4-4-4-12
  constexpr std::size_t GuidLength = 36;
  if (Name.size() < GuidLength + 2) {
    return false;
  }
  std::size_t At = Name.size() - GuidLength;
  static constexpr std::size_t Groups[][2] = {{0, 8}, {9, 4}, {14, 4}, {19, 4}, {24, 12}};
  for (const auto &Group : Groups) {
    if (!IsHexDigits(Name, At + Group[0], Group[1])) {
      return false;
    }
  }
  for (std::size_t Dash : {std::size_t(8), std::size_t(13), std::size_t(18), std::size_t(23)}) {
    if (Name[At + Dash] != '-') {
      return false;
    }
  }
  return Name[At - 1] == '-';
}

bool DescribeLoadOption(const std::vector<std::uint8_t> &File, bool Efivarfs, TextFlags Flags,
                        std::string &Text, std::string &Error) {
  std::size_t Start = Efivarfs ? VariableAttributeBytes : 0;
  if (File.size() < Start + DescriptionAt) {
    Error = "byte 0: " + std::to_string(File.size()) + " bytes are too few for " +
            (Efivarfs ? "the variable attributes and " : "") +
            "a load option's attributes and path list length";
    return false;
  }
  const std::uint8_t *Option = File.data() + Start;
  std::size_t Size = File.size() - Start;
  std::size_t DescriptionEnd = DescriptionAt;
  while (DescriptionEnd + 2 <= Size && Read16(Option + DescriptionEnd) != 0) {
    DescriptionEnd += 2;
  }
  if (DescriptionEnd + 2 > Size) {
    Error = "byte " + std::to_string(Start + DescriptionAt) +
            ": the description has no terminator before the end of the file";
    return false;
  }
  std::size_t ListAt = DescriptionEnd + 2;
  std::size_t ListSize = Read16(Option + PathListLengthAt);
  if (ListSize > Size - ListAt) {
    Error = "byte " + std::to_string(Start + PathListLengthAt) + ": the file path list of " +
            std::to_string(ListSize) + " bytes runs past the end of the file";
    return false;
  }

  std::string Out;
  if (Efivarfs) {
    Out += "variable attributes: " +
           NamedBits(Read32(File.data()), VariableBits, std::size(VariableBits), 0xFF, "") + "\n";
  }
  std::uint32_t Attributes = Read32(Option + AttributesAt);
  Out += "attributes: " +
         NamedBits(Attributes, OptionBits, std::size(OptionBits), 0x0B | CategoryMask,
                   CategoryName(Attributes)) +
         "\n";
  std::u16string Description;
  for (std::size_t At = DescriptionAt; At < DescriptionEnd; At += 2) {
    Description += static_cast<char16_t>(Read16(Option + At));
  }
  Out += "description: " + Ucs2ToUtf8(Description) + "\n";
  if (!DescribePaths(Option + ListAt, ListSize, Start + ListAt, Flags, Out, Error)) {
    return false;
  }
  const std::uint8_t *Data = Option + ListAt + ListSize;
  std::size_t DataSize = Size - ListAt - ListSize;
  if (DataSize == 0) {
    Out += "optional data: none\n";
  } else {
    // Appended piece by piece: the data may be megabytes, its text twice that.
    Out.reserve(Out.size() + 2 * DataSize + 64);
    Out += "optional data: ";
    Out += HexText(Data, DataSize);
    Out += " (" + std::to_string(DataSize) + " bytes)\n";
    std::string DataText;
    if (OptionalDataText(Data, DataSize, DataText)) {
      Out += "optional data as text: ";
      Out += DataText;
      Out += '\n';
    }
  }
  Text = std::move(Out);
  return true;
}

}  // namespace devpath_tool
