// `devpath load-option`: an EFI load option (the contents of a Boot#### or
// Driver#### variable) decoded for people.
#ifndef TOOLS_DEVPATH_LOADOPTION_H
#define TOOLS_DEVPATH_LOADOPTION_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/devpath/Convert.h"

namespace devpath_tool {

// Whether the file is named as Linux efivarfs names variables, NAME-GUID
// ("Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c"); such files start with
// the variable's 4 attribute bytes.
bool IsEfivarfsName(const std::string &Path);

// The option's attributes, description, paths and optional data, one item a
// line; false with the reason in Error (offsets count from the file's start).
bool DescribeLoadOption(const std::vector<std::uint8_t> &File, bool Efivarfs, TextFlags Flags,
                        std::string &Text, std::string &Error);

}  // namespace devpath_tool

#endif
