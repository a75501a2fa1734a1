// Hexadecimal text of byte buffers, as the devpath tool reads and writes it.
#ifndef TOOLS_DEVPATH_HEX_H
#define TOOLS_DEVPATH_HEX_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devpath_tool {

// Two digits per byte, either case; blanks may stand between bytes but not
// inside one. Fails with the character offset and the reason in Error.
bool ParseHex(std::string_view Text, std::vector<std::uint8_t> &Bytes, std::string &Error);

// Upper-case digits, no separators.
std::string HexText(const std::uint8_t *Bytes, std::size_t Size);
// The same appended to Text, whose room a caller may keep from path to path.
void AppendHexText(std::string &Text, const std::uint8_t *Bytes, std::size_t Size);

}  // namespace devpath_tool

#endif
