// The table path of the ready-to-boot patch on any bytes: the platform's
// choice of the held table, its walk over the AML names and the driver's
// callback on each. The first input byte picks the context (which of M27A,
// APGE and ACGE may be cleared, which placeholders have a value), the rest
// is the table; unless the first byte's top bit is set, its header is made
// that of the wanted SSDT so that the walk runs. The walk gets a copy of
// exactly the table's size, so ASan sees a read or write past it. Checked:
// every byte that changes is one a rule may change, as the rule says (the
// four bytes of a placeholder, the data after M27A, ACGE or APGE, zeroed in
// place), no callback changes a byte outside its name's window, M27A is
// taken at its first occurrence only, the walk visits each name once in
// order, and the installed copy's bytes sum to 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/ReadyToBoot.h"
#include "platform/SsdtPatch.h"
#include "uefi/Guids.h"

namespace {

constexpr std::uint8_t TableId[ACPI_OEM_TABLE_ID_LENGTH] = {'Z', 'O', 'Q', 'D', 'U', 'V', 'P', 'G'};
constexpr std::uint8_t RawHeaderFlag = 0x80;
// Values whose bytes spell a rule's name or look like data the rules clear.
constexpr std::uint32_t PbcValue = 0x4132374D;  // "M27A"
constexpr std::uint32_t DuvValue = 0x0E0C0B0A;
constexpr std::uint32_t AzalValue = 0xFFFFFFFF;

void Require(bool Condition) {
  if (!Condition) {
    std::abort();
  }
}

bool Is(const std::uint8_t *Name, const char *Text) {
  return std::memcmp(Name, Text, 4) == 0;
}

// The value bytes a prefix opcode introduces, or 0 for no integer prefix.
std::size_t PrefixWidth(std::uint8_t Byte) {
  switch (Byte) {
    case 0x0A:
      return 1;
    case 0x0B:
      return 2;
    case 0x0C:
      return 4;
    case 0x0E:
      return 8;
    default:
      return 0;
  }
}

struct Watch {
  PatchContext Rules;                  // the context as it was given
  std::vector<std::uint8_t> Expected;  // the table as the checked changes leave it
  std::size_t LastOffset = 0;
  std::size_t Visits = 0;
  bool M27aSeen = false;
};

// Checks one callback's change of its window against the rule of its name.
void CheckChange(Watch &W, std::size_t Offset, const std::uint8_t *Before,
                 const std::uint8_t *After, std::size_t Span) {
  const std::uint8_t *Name = Before;
  auto Unchanged = [&](std::size_t From, std::size_t To) {
    for (std::size_t Index = From; Index < To && Index < Span; Index++) {
      Require(Before[Index] == After[Index]);
    }
  };
  auto Placeholder = [&](std::uint32_t Word) {
    Unchanged(4, Span);
    if (Word == 0) {
      Unchanged(0, 4);
    } else {
      for (std::size_t Index = 0; Index < 4; Index++) {
        Require(After[Index] == std::uint8_t(Word >> (8 * Index)));
      }
    }
  };
  // A clearing rule: ZeroOp for a one-byte constant, or zero value bytes
  // after a prefix that stays, inside the table; otherwise nothing.
  auto Cleared = [&](bool Applies, bool Declared) {
    Unchanged(0, 4);
    if (!Applies) {
      Unchanged(4, Span);
      return;
    }
    std::uint8_t First = Before[4];
    std::size_t Width = PrefixWidth(First);
    if (First == 0x00 || First == 0x01 || First == 0xFF) {
      Require(After[4] == 0x00);
      Unchanged(5, Span);
    } else if (Width != 0 && Declared && 5 + Width <= Span) {
      Require(After[4] == First);
      for (std::size_t Index = 5; Index < 5 + Width; Index++) {
        Require(After[Index] == 0);
      }
      Unchanged(5 + Width, Span);
    } else {
      Unchanged(4, Span);
    }
  };
  bool Declared = W.Expected[Offset - 1] == AML_NAME_OP;
  if (Is(Name, "M27A")) {
    Cleared(W.Rules.ClearM27a != 0 && !W.M27aSeen, Declared);
    W.M27aSeen = true;
  } else if (Is(Name, "ACGE")) {
    Cleared(W.Rules.KeepAcge == 0 && Declared, Declared);
  } else if (Is(Name, "APGE")) {
    Cleared(W.Rules.KeepApge == 0 && Declared, Declared);
  } else if (Is(Name, "AZAL")) {
    Placeholder(W.Rules.AzalValue);
  } else if (Is(Name, "PBC_")) {
    Placeholder(W.Rules.PbcValue);
  } else if (Is(Name, "DUV_")) {
    Placeholder(W.Rules.DuvValue);
  } else {
    Unchanged(0, Span);
  }
}

void BeforeName(VOID *State, const UINT8 *Copy, UINTN Offset) {
  Watch &W = *static_cast<Watch *>(State);
  // In order, never overlapping the name before, and each a name.
  Require(Offset >= ACPI_HEADER_LENGTH && Offset + AML_NAME_SPAN <= W.Expected.size());
  Require(W.Visits == 0 || Offset >= W.LastOffset + 4);
  Require(IsAmlNameSeg(Copy + Offset));
  W.LastOffset = Offset;
  W.Visits++;
}

void AfterName(VOID *State, const UINT8 *Copy, UINTN Offset, const UINT8 Before[AML_NAME_WINDOW],
               UINTN Span, BOOLEAN Stop) {
  Watch &W = *static_cast<Watch *>(State);
  Require(Stop == FALSE);
  Require(Span == std::min<std::size_t>(AML_NAME_WINDOW, W.Expected.size() - Offset));
  // What the window held before the callback is what the earlier callbacks
  // left there: no earlier callback wrote outside its own window.
  Require(std::memcmp(Before, W.Expected.data() + Offset, Span) == 0);
  CheckChange(W, Offset, Before, Copy + Offset, Span);
  std::memcpy(W.Expected.data() + Offset, Copy + Offset, Span);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) {
    return 0;
  }
  std::uint8_t Pick = Data[0];
  PatchContext Context{};
  Context.ClearM27a = Pick & 0x01;
  Context.KeepApge = (Pick >> 1) & 1;
  Context.KeepAcge = (Pick >> 2) & 1;
  Context.PbcValue = (Pick & 0x08) != 0 ? PbcValue : 0;
  Context.DuvValue = (Pick & 0x10) != 0 ? DuvValue : 0;
  Context.AzalValue = (Pick & 0x20) != 0 ? AzalValue : 0;

  std::vector<std::uint8_t> Held(Data + 1, Data + Size);
  if ((Pick & RawHeaderFlag) == 0 && Held.size() >= ACPI_HEADER_LENGTH) {
    std::memcpy(Held.data(), "SSDT", 4);
    std::uint32_t Length = std::uint32_t(Held.size());
    std::memcpy(Held.data() + ACPI_LENGTH_OFFSET, &Length, 4);
    std::memcpy(Held.data() + ACPI_OEM_TABLE_ID_OFFSET, TableId, sizeof TableId);
  }
  Held.shrink_to_fit();
  HELD_TABLE Tables[] = {{gPatchTableGuid, Held.data(), Held.size()}};
  UINTN Index = 0;
  if (EFI_ERROR(ChooseHeldTable(Tables, 1, &gPatchTableGuid, TableId, &Index))) {
    return 0;
  }
  Require(Index == 0 && CheckSsdt(Held.data(), Held.size()) == SsdtUsable);

  // The copy the platform patches, of exactly the table's size.
  std::vector<std::uint8_t> Copy(Held);
  Copy.shrink_to_fit();
  Watch W{Context, Held};
  const NAME_OBSERVER Observer = {BeforeName, AfterName, &W};
  UINT8 ChecksumBefore =
      PatchTableCopy(Copy.data(), Copy.size(), PatchAmlName, &Context, &Observer);

  Require(ChecksumBefore == Held[ACPI_CHECKSUM_OFFSET]);
  Require(AcpiByteSum(Copy.data(), Copy.size()) == 0);
  W.Expected[ACPI_CHECKSUM_OFFSET] = Copy[ACPI_CHECKSUM_OFFSET];
  Require(W.Expected == Copy);  // no change outside the callbacks' windows
  Require(W.Visits <= Copy.size() / 4);
  // M27A's turn is taken by its first occurrence, changed or not.
  Require(Context.ClearM27a == (W.M27aSeen ? 0u : W.Rules.ClearM27a));
  Require(Context.KeepApge == W.Rules.KeepApge && Context.KeepAcge == W.Rules.KeepAcge);
  return 0;
}
