#include "sim/Acpi.h"

#include <cstdio>

namespace sim {

std::string TableSignature(const TableBytes &Table) {
  return PrintableBytes(Table.data(), Table.size() < 4 ? Table.size() : 4);
}

std::string OemTableId(const TableBytes &Table) {
  if (Table.size() < AcpiOemTableIdOffset + AcpiOemTableIdLength) {
    return "";
  }
  return std::string(Table.begin() + AcpiOemTableIdOffset,
                     Table.begin() + AcpiOemTableIdOffset + AcpiOemTableIdLength);
}

std::uint32_t TableLengthField(const TableBytes &Table) {
  if (Table.size() < AcpiLengthOffset + 4) {
    return 0;
  }
  const std::uint8_t *Field = Table.data() + AcpiLengthOffset;
  return Field[0] | Field[1] << 8 | Field[2] << 16 | static_cast<std::uint32_t>(Field[3]) << 24;
}

std::string SsdtProblem(const TableBytes &Table) {
  if (Table.size() < AcpiHeaderLength) {
    return "shorter than the 36-byte ACPI header";
  }
  if (TableSignature(Table) != "SSDT") {
    return "signature \"" + TableSignature(Table) + "\" is not \"SSDT\"";
  }
  std::uint32_t Length = TableLengthField(Table);
  if (Length < AcpiHeaderLength || Length != Table.size()) {
    return "length field " + std::to_string(Length) + " disagrees with the table's " +
           std::to_string(Table.size()) + " bytes";
  }
  return "";
}

std::uint8_t ByteSum(const TableBytes &Table) {
  std::uint8_t Sum = 0;
  for (std::uint8_t Byte : Table) {
    Sum = static_cast<std::uint8_t>(Sum + Byte);
  }
  return Sum;
}

std::uint8_t ChecksumFor(const TableBytes &Table) {
  if (Table.size() <= AcpiChecksumOffset) {
    return 0;
  }
  std::uint8_t Others = static_cast<std::uint8_t>(ByteSum(Table) - Table[AcpiChecksumOffset]);
  return static_cast<std::uint8_t>(0x100 - Others);
}

namespace {
bool IsLeadChar(std::uint8_t Byte) {
  return (Byte >= 'A' && Byte <= 'Z') || Byte == '_';
}
bool IsNameChar(std::uint8_t Byte) {
  return IsLeadChar(Byte) || (Byte >= '0' && Byte <= '9');
}
}  // namespace

bool IsAmlNameSeg(const std::uint8_t *Bytes) {
  return IsLeadChar(Bytes[0]) && IsNameChar(Bytes[1]) && IsNameChar(Bytes[2]) &&
         IsNameChar(Bytes[3]);
}

void WalkAmlNames(const TableBytes &Table, const std::function<bool(std::size_t)> &Visit) {
  for (std::size_t Offset = AcpiHeaderLength; Offset + 5 <= Table.size();) {
    if (!IsAmlNameSeg(Table.data() + Offset)) {
      Offset++;
      continue;
    }
    if (Visit(Offset)) {
      return;
    }
    Offset += 4;
  }
}

std::string PrintableBytes(const std::uint8_t *Bytes, std::size_t Count) {
  std::string Text;
  for (std::size_t Index = 0; Index < Count; Index++) {
    if (Bytes[Index] >= 0x20 && Bytes[Index] < 0x7F && Bytes[Index] != '\\' &&
        Bytes[Index] != '"') {
      Text += static_cast<char>(Bytes[Index]);
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\x%02X", Bytes[Index]);
      Text += Escape;
    }
  }
  return Text;
}

}  // namespace sim
