// ACPI table bytes as the simulated platform sees them: the standard 36-byte
// header, the checks a table must pass before it is patched, the checksum,
// and the walk over AML name segments.
#ifndef SIM_ACPI_H
#define SIM_ACPI_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

using TableBytes = std::vector<std::uint8_t>;

constexpr std::size_t AcpiHeaderLength = 36;
constexpr std::size_t AcpiLengthOffset = 4;
constexpr std::size_t AcpiChecksumOffset = 9;
constexpr std::size_t AcpiOemTableIdOffset = 16;
constexpr std::size_t AcpiOemTableIdLength = 8;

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

// First byte 'A'-'Z' or '_', the other three 'A'-'Z', '0'-'9' or '_'.
bool IsAmlNameSeg(const std::uint8_t *Bytes);

// Calls Visit(offset) for each name segment at offsets i >= 36 with
// i + 5 <= size, so that the byte before and the byte after the name lie
// inside the table. Resumes after the name (i + 4), or at i + 1 where no name
// starts; Visit returning true ends the walk.
void WalkAmlNames(const TableBytes &Table, const std::function<bool(std::size_t)> &Visit);

// Printable text for table bytes: non-printing bytes as \xNN.
std::string PrintableBytes(const std::uint8_t *Bytes, std::size_t Count);

}  // namespace sim

#endif
