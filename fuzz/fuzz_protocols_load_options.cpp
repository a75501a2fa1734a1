// devpath-protocols.efi at entry: its load options read as the image reads
// them, then the install on a firmware that has some of the protocols
// already and may refuse one install. The options are any bytes, in a block
// of exactly their size at an odd or even address, and must read as a model
// written from the image's rules: UCS-2 words split at blanks up to the
// first 0 or the size, a first word ending in ".efi" (any case) skipped,
// "--all" asking for all three, anything else refused. The install must put
// exactly the protocols asked for on one new handle, or, when one install
// fails, leave nothing installed; nothing may stay allocated.
//
// Input: byte 0 the firmware's own protocols (bits 0-2), a null options
// pointer (bit 3) and an odd address (bit 4); byte 1 the install that fails
// (0 none); the rest the options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocols/DevicePathProtocols.h"
#include "sim/Firmware.h"

namespace {

[[noreturn]] void Wrong() {
  std::abort();
}

struct Verdict {
  EFI_STATUS Status;
  BOOLEAN All;
};

bool Blank(char16_t Character) {
  return Character == u' ' || Character == u'\t' || Character == u'\r' || Character == u'\n';
}

bool EndsWithEfi(const std::u16string &Word) {
  if (Word.size() < 4) {
    return false;
  }
  std::u16string Tail = Word.substr(Word.size() - 4);
  for (char16_t &Character : Tail) {
    if (Character >= u'A' && Character <= u'Z') {
      Character = char16_t(Character - u'A' + u'a');
    }
  }
  return Tail == u".efi";
}

Verdict Model(const std::uint8_t *Options, std::size_t Size) {
  std::u16string Text;
  for (std::size_t At = 0; Options != nullptr && At + 1 < Size; At += 2) {
    auto Character = char16_t(Options[At] | (Options[At + 1] << 8));
    if (Character == 0) {
      break;
    }
    Text.push_back(Character);
  }
  std::vector<std::u16string> Words;
  std::u16string Word;
  for (char16_t Character : Text + u' ') {
    if (!Blank(Character)) {
      Word.push_back(Character);
    } else if (!Word.empty()) {
      Words.push_back(Word);
      Word.clear();
    }
  }
  Verdict Result = {EFI_SUCCESS, FALSE};
  for (std::size_t Index = 0; Index < Words.size(); Index++) {
    if (Words[Index] == u"--all") {
      Result.All = TRUE;
    } else if (Index != 0 || !EndsWithEfi(Words[Index])) {
      return {EFI_INVALID_PARAMETER, FALSE};
    }
  }
  return Result;
}

const EFI_GUID *const Guids[] = {&gEfiDevicePathToTextProtocolGuid,
                                 &gEfiDevicePathFromTextProtocolGuid,
                                 &gEfiDevicePathUtilitiesProtocolGuid};
void *const Ours[] = {&gDevicePathToText, &gDevicePathFromText, &gDevicePathUtilities};

void Install(const DevicePathProtocolsOptions &Options, std::uint8_t Own, std::uint8_t FailAt) {
  static int FirmwareOwn;
  sim::Firmware Firmware;
  gBootServices = Firmware.BootServices();
  std::vector<std::size_t> Asked;
  for (std::size_t Index = 0; Index < 3; Index++) {
    bool Has = (Own & (1u << Index)) != 0;
    if (Has) {
      Firmware.InstallProtocol(*Guids[Index], &FirmwareOwn);
    }
    if (!Has || Options.InstallAll) {
      Asked.push_back(Index);
    }
  }
  Firmware.FailInstall(FailAt);
  EFI_HANDLE Handle = reinterpret_cast<EFI_HANDLE>(1);
  EFI_STATUS Status = InstallDevicePathProtocols(&Options, &Handle);
  bool Fails = FailAt != 0 && FailAt <= Asked.size();
  if (Fails ? Status != EFI_OUT_OF_RESOURCES || Handle != nullptr : Status != EFI_SUCCESS) {
    Wrong();
  }
  if (!Fails) {
    auto OnHandle = Firmware.HandleProtocols(Handle);
    if ((Handle == nullptr) != Asked.empty() || OnHandle.size() != Asked.size()) {
      Wrong();
    }
    for (std::size_t Index = 0; Index < Asked.size(); Index++) {
      if (!sim::SameGuid(OnHandle[Index].first, *Guids[Asked[Index]]) ||
          OnHandle[Index].second != Ours[Asked[Index]]) {
        Wrong();
      }
    }
  }
  // What the firmware finds: ours where only ours is there, its own where
  // it kept them (either, beside ours), nothing after a failure that it
  // did not have.
  for (std::size_t Index = 0; Index < 3; Index++) {
    void *Found = nullptr;
    EFI_STATUS Located = gBootServices->LocateProtocol(Guids[Index], nullptr, &Found);
    bool Has = (Own & (1u << Index)) != 0;
    bool Ourselves = !Fails && (!Has || Options.InstallAll);
    bool Right = Located == EFI_SUCCESS &&
                 ((Ourselves && Found == Ours[Index]) || (Has && Found == &FirmwareOwn));
    if (Has || Ourselves ? !Right : Located != EFI_NOT_FOUND) {
      Wrong();
    }
  }
  if (Firmware.LiveAllocations() != 0) {
    Wrong();
  }
  gBootServices = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size < 2) {
    return 0;
  }
  std::uint8_t Own = Data[0] & 7;
  bool Null = (Data[0] & 8) != 0;
  std::size_t Odd = (Data[0] & 16) != 0 ? 1 : 0;
  std::uint8_t FailAt = Data[1] % 5;
  std::size_t Count = Size - 2;
  // Exactly the option bytes after the chosen alignment, so that ASan sees
  // any read past them.
  auto *Block = static_cast<std::uint8_t *>(std::malloc(Odd + Count));
  std::memcpy(Block + Odd, Data + 2, Count);
  const std::uint8_t *Options = Null ? nullptr : Block + Odd;

  Verdict Expected = Model(Options, Count);
  DevicePathProtocolsOptions Read = {TRUE};
  EFI_STATUS Status = ReadDevicePathProtocolsOptions(Options, Count, &Read);
  std::free(Block);
  if (Status != Expected.Status || (Status == EFI_SUCCESS && Read.InstallAll != Expected.All)) {
    Wrong();
  }
  if (Status == EFI_SUCCESS) {
    Install(Read, Own, FailAt);
  }
  return 0;
}
