// bootsim's command line.
#ifndef TOOLS_BOOTSIM_OPTIONS_H
#define TOOLS_BOOTSIM_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Files.h"

namespace bootsim {

struct Options {
  std::vector<std::string> SsdtFiles;  // empty: the embedded samples
  std::uint8_t Selector = 0;
  std::uint8_t Config7B = 1;
  std::uint8_t Config80 = 0;
  bool Pcd92 = false;
  bool PcdProtocol = true;
  std::uint32_t QueryValue = 0x12345678;
  bool PlatformProtocol = true;
  unsigned Signals = 1;
  std::string Output;  // empty: no file
  bool Trace = false;
  bool Help = false;
  bool Version = false;
};

constexpr unsigned MaxSignals = 1000;

// The largest --ssdt file read: far beyond any real SSDT, whose 32-bit
// length field alone would allow 4 GiB.
constexpr std::size_t SsdtCap = 16 * tools::MiB;

// Fills Options from the arguments; returns "" or a one-line usage error.
std::string ParseOptions(int Argc, char **Argv, Options &Out);

extern const char HelpText[];

}  // namespace bootsim

#endif
