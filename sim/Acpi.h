// ACPI table bytes as the simulated platform sees them: the standard 36-byte
// header, the checks a table must pass before it is patched, the checksum,
// and the walk over AML name segments.
#ifndef SIM_ACPI_H
#define SIM_ACPI_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SsdtPatch.h"

namespace sim {

using TableBytes = std::vector<std::uint8_t>;

constexpr std::size_t AcpiHeaderLength = ACPI_HEADER_LENGTH;
constexpr std::size_t AcpiLengthOffset = ACPI_LENGTH_OFFSET;
constexpr std::size_t AcpiChecksumOffset = ACPI_CHECKSUM_OFFSET;
constexpr std::size_t AcpiOemTableIdOffset = ACPI_OEM_TABLE_ID_OFFSET;
constexpr std::size_t AcpiOemTableIdLength = ACPI_OEM_TABLE_ID_LENGTH;

// The four signature bytes, or what there is of them.
std::string TableSignature(const TableBytes &Table);
// The eight OEM Table ID bytes; empty when the table is too short to hold them.
std::string OemTableId(const TableBytes &Table);
std::uint32_t TableLengthField(const TableBytes &Table);

// Why the table cannot be patched as an SSDT ("" when it can): the signature
// must be "SSDT" and the length field at least 36 and equal to the size.
std::string SsdtProblem(const TableBytes &Table);

// The checksum byte that makes all bytes of the table sum to 0 modulo 256.
std::uint8_t ChecksumFor(const TableBytes &Table);
// The sum of all bytes modulo 256; 0 for a table with a correct checksum.
std::uint8_t ByteSum(const TableBytes &Table);

// Printable text for table bytes: non-printing bytes as \xNN.
std::string PrintableBytes(const std::uint8_t *Bytes, std::size_t Count);

}  // namespace sim

#endif
