// The load option decoder of `devpath load-option` on any bytes, in both
// forms. The efivarfs form must agree with the plain one: a file decodes as
// its variable attributes line followed by what the rest of it decodes to,
// fails exactly when the rest fails, and names offsets 4 bytes further on.
// The first byte also picks the text flags. No pool memory may leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/ProcessFirmware.h"
#include "tools/devpath/LoadOption.h"

namespace {

constexpr std::size_t VariableAttributeBytes = 4;

struct Decoded {
  bool Ok;
  std::string Text;  // the description, or the error
};

Decoded Decode(std::vector<std::uint8_t> File, bool Efivarfs, devpath_tool::TextFlags Flags) {
  // Copied to a block of exactly its size, so that ASan sees any read past it.
  File.shrink_to_fit();
  Decoded Result;
  std::string Error;
  Result.Ok = devpath_tool::DescribeLoadOption(File, Efivarfs, Flags, Result.Text, Error);
  if (!Result.Ok) {
    Result.Text = Error;
  }
  return Result;
}

// The N of an error's leading "byte N: ".
unsigned long ErrorOffset(const std::string &Error) {
  if (Error.compare(0, 5, "byte ") != 0) {
    std::abort();  // every decoding error names its offset
  }
  return std::strtoul(Error.c_str() + 5, nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  std::size_t LiveBefore = Firmware.LiveAllocations();
  devpath_tool::TextFlags Flags{Size > 0 && (Data[0] & 0x10) != 0,
                                Size > 0 && (Data[0] & 0x20) != 0};
  std::vector<std::uint8_t> File(Data, Data + Size);

  Decoded Plain = Decode(File, false, Flags);
  Decoded Efivarfs = Decode(File, true, Flags);
  if (Plain.Ok && (Plain.Text.empty() || Plain.Text.back() != '\n')) {
    std::abort();  // a description is whole lines
  }
  if (Size < VariableAttributeBytes) {
    if (Efivarfs.Ok) {
      std::abort();  // no room for the variable attributes
    }
  } else {
    Decoded Rest = Decode(
        std::vector<std::uint8_t>(File.begin() + VariableAttributeBytes, File.end()), false, Flags);
    if (Efivarfs.Ok != Rest.Ok) {
      std::abort();
    }
    if (Rest.Ok) {
      std::size_t FirstLine = Efivarfs.Text.find('\n') + 1;
      if (Efivarfs.Text.compare(0, 21, "variable attributes: ") != 0 ||
          Efivarfs.Text.compare(FirstLine, std::string::npos, Rest.Text) != 0) {
        std::abort();
      }
    } else if (Rest.Text.find("too few") == std::string::npos &&
               ErrorOffset(Efivarfs.Text) != ErrorOffset(Rest.Text) + VariableAttributeBytes) {
      std::abort();
    }
  }
  if (Firmware.LiveAllocations() != LiveBefore) {
    std::abort();  // a decoding leaked pool memory
  }
  return 0;
}
