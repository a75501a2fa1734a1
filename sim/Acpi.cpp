/*
 * Presents an ACPI table's bytes as strings and numbers, handing the length, checksum and SSDT
 * checks to the Acpi functions and CheckSsdt. SsdtProblem builds its message from the other
 * helpers, and an empty string means the table is usable.
 */
#include "sim/Acpi.h"

#include "platform/CallText.h"

namespace sim {

std::string TableSignature(const TableBytes &Table) {
  // A table under 4 bytes gives the bytes it has.
  return PrintableBytes(Table.data(), Table.size() < 4 ? Table.size() : 4);
}

std::string OemTableId(const TableBytes &Table) {
  if (Table.size() < AcpiOemTableIdOffset + AcpiOemTableIdLength) {
    return "";
  }
  // These bytes are copied as they are, zeros included, not made printable as the signature is.
  return std::string(Table.begin() + AcpiOemTableIdOffset,
                     Table.begin() + AcpiOemTableIdOffset + AcpiOemTableIdLength);
}

std::uint32_t TableLengthField(const TableBytes &Table) {
  return AcpiLengthField(Table.data(), Table.size());
}

std::string SsdtProblem(const TableBytes &Table) {
  switch (CheckSsdt(Table.data(), Table.size())) {
    case SsdtUsable:
      return "";
    case SsdtShorterThanHeader:
      return "shorter than the 36-byte ACPI header";
    case SsdtWrongSignature:
      return "signature \"" + TableSignature(Table) + "\" is not \"SSDT\"";
    case SsdtLengthMismatch:
      break;
  }
  return "length field " + std::to_string(TableLengthField(Table)) +
         " disagrees with the table's " + std::to_string(Table.size()) + " bytes";
}

std::uint8_t ByteSum(const TableBytes &Table) {
  return AcpiByteSum(Table.data(), Table.size());
}

std::uint8_t ChecksumFor(const TableBytes &Table) {
  return AcpiChecksumFor(Table.data(), Table.size());
}

std::string PrintableBytes(const std::uint8_t *Bytes, std::size_t Count) {
  // Each byte takes at most four characters of a call text.
  constexpr std::size_t Piece = (CALL_TEXT_CAPACITY - 1) / 4;
  std::string Text;
  // Pieces are converted separately so that each fits one call text: Piece + 1 bytes take two
  // calls, the second with 1 byte. A Count of 0 gives an empty string.
  for (std::size_t Start = 0; Start < Count; Start += Piece) {
    Text += PrintableCallText(Bytes + Start, Count - Start < Piece ? Count - Start : Piece).Text;
  }
  return Text;
}

}  // namespace sim
