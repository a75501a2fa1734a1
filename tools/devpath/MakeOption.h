// `devpath make-option`: a load option built from a description, path texts,
// optional data and attribute flags; the bytes a Boot#### variable holds.
#ifndef TOOLS_DEVPATH_MAKEOPTION_H
#define TOOLS_DEVPATH_MAKEOPTION_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/devpath/Options.h"

namespace devpath_tool {

// The option's bytes (the efivarfs form when Options.Efivarfs); false with
// the reason in Error, which names the option at fault ("--path 2: ...").
// The paths are the --path texts, or the one of --disk, --part and --loader.
// Notes gets a line for each path text in which efivar's spellings were read.
bool BuildLoadOption(const Options &Options, std::vector<std::uint8_t> &Bytes, std::string &Error,
                     std::vector<std::string> &Notes);

}  // namespace devpath_tool

#endif
