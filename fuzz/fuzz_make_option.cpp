// make-option's builder against load-option's decoder: any bytes that decode
// as a load option make-option can say (attributes it has flags for, a
// description and paths in the Basic Multilingual Plane, each path closed by
// its end node) are rebuilt from what the decoder gives, the lossless text
// of each path read strictly and the optional data as hexadecimal, and must
// come back byte for byte. Byte 0 picks the efivarfs form (bit 0); the rest
// is the option. No pool memory may leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devpath/PathWalk.h"
#include "sim/ProcessFirmware.h"
#include "tools/devpath/Hex.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/MakeOption.h"

namespace {

using devpath_tool::LoadOptionActive;
using devpath_tool::LoadOptionCategoryApp;
using devpath_tool::LoadOptionCategoryMask;
using devpath_tool::LoadOptionForceReconnect;
using devpath_tool::LoadOptionHidden;

[[noreturn]] void Wrong() {
  std::abort();
}

bool HasSurrogate(const std::string &Utf8) {
  // U+D800-U+DFFF in the 3-byte form the decoder gives a lone one, or a
  // character past the plane a pair makes.
  for (std::size_t At = 0; At < Utf8.size(); At++) {
    auto Byte = static_cast<unsigned char>(Utf8[At]);
    if (Byte >= 0xF0 || (Byte == 0xED && At + 1 < Utf8.size() &&
                         static_cast<unsigned char>(Utf8[At + 1]) >= 0xA0)) {
      return true;
    }
  }
  return false;
}

// Whether make-option has a way to say the option: its flags, text it can
// read, and whole paths.
bool Sayable(const devpath_tool::DecodedOption &Option) {
  constexpr std::uint32_t Flagged =
      LoadOptionActive | LoadOptionForceReconnect | LoadOptionHidden | LoadOptionCategoryMask;
  std::uint32_t Category = Option.Attributes & LoadOptionCategoryMask;
  if ((Option.HasVariableAttributes &&
       Option.VariableAttributes != devpath_tool::BootVariableAttributes) ||
      (Option.Attributes & ~Flagged) != 0 || (Category != 0 && Category != LoadOptionCategoryApp) ||
      HasSurrogate(Option.Description)) {
    return false;
  }
  for (const devpath_tool::OptionPath &Path : Option.Paths) {
    // make-option closes every path with its end node.
    NodeHeaderCheck Check;
    PathCursor Cursor;
    const EFI_DEVICE_PATH_PROTOCOL *Node = nullptr;
    StartPathWalk(&Cursor, Path.Bytes.data(), Path.Bytes.size());
    while (NextPathNode(&Cursor, &Node, &Check)) {
    }
    if (!Cursor.Ended) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  if (Size < 1) {
    return 0;
  }
  bool Efivarfs = (Data[0] & 1) != 0;
  std::vector<std::uint8_t> File(Data + 1, Data + Size);
  std::size_t Live = Firmware.LiveAllocations();
  devpath_tool::TextFlags Lossless{false, false, true};
  devpath_tool::DecodedOption Option;
  std::string Error;
  if (!devpath_tool::DecodeLoadOption(File.data(), File.size(), Efivarfs, Lossless, Option,
                                      Error) ||
      !Sayable(Option)) {
    if (Firmware.LiveAllocations() != Live) {
      Wrong();
    }
    return 0;
  }
  devpath_tool::Options Rebuild;
  Rebuild.Efivarfs = Efivarfs;
  Rebuild.Description = Option.Description;
  for (const devpath_tool::OptionPath &Path : Option.Paths) {
    Rebuild.PathTexts.push_back(Path.Text);
  }
  if (!Option.Data.empty()) {
    Rebuild.Data.push_back({devpath_tool::DataSource::Hex,
                            devpath_tool::HexText(Option.Data.data(), Option.Data.size())});
  }
  Rebuild.Inactive = (Option.Attributes & LoadOptionActive) == 0;
  Rebuild.ForceReconnect = (Option.Attributes & LoadOptionForceReconnect) != 0;
  Rebuild.Hidden = (Option.Attributes & LoadOptionHidden) != 0;
  if ((Option.Attributes & LoadOptionCategoryMask) == LoadOptionCategoryApp) {
    Rebuild.Category = "app";
  }
  std::vector<std::uint8_t> Built;
  std::vector<std::string> Notes;
  if (!devpath_tool::BuildLoadOption(Rebuild, Built, Error, Notes) || Built != File) {
    Wrong();  // what load-option shows must build the same option
  }
  if (Firmware.LiveAllocations() != Live) {
    Wrong();
  }
  return 0;
}
