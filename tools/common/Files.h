// Whole-file reading and writing for the command-line tools, with errors as
// one-line texts ("PATH: cannot read: Is a directory").
#ifndef TOOLS_COMMON_FILES_H
#define TOOLS_COMMON_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The whole file into Bytes; "" or the error.
std::string ReadWholeFile(const std::string &Path, std::vector<std::uint8_t> &Bytes);

// Bytes as the whole file; "" or the error, and then no file is left behind.
std::string WriteWholeFile(const std::string &Path, const std::vector<std::uint8_t> &Bytes);

}  // namespace tools

#endif
