/* The registry form of a GUID, 8-4-4-4-12 hexadecimal digits: one table
   that the reader (TextToGuid, and through it the strict check), the format
   engine's %g and the tools read. Per byte in text order, the offset it
   takes in an EFI_GUID, whose first three fields are little-endian, where
   its two digits stand, and whether a dash follows them. */
#ifndef DEVPATH_GUIDTEXT_H
#define DEVPATH_GUIDTEXT_H

#include "uefi/Uefi.h"

#ifdef __cplusplus

constexpr UINTN GuidTextLength = 36;

struct GuidTextPlace {
  UINT8 Byte;     /* its offset in the EFI_GUID */
  UINT8 DigitsAt; /* its first digit's place in the text */
  bool DashAfter;
};

namespace guid_text {
inline constexpr UINT8 ByteInTextOrder[] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr UINT8 Dashes[] = {8, 13, 18, 23};
static_assert(sizeof(ByteInTextOrder) == sizeof(EFI_GUID), "one place per GUID byte");
static_assert(GuidTextLength == 2 * sizeof(EFI_GUID) + sizeof(Dashes), "32 digits and the dashes");

struct Layout {
  GuidTextPlace Places[sizeof(EFI_GUID)];
};
constexpr Layout Make() {
  Layout Made = {};
  UINTN Index = 0;
  UINTN Dash = 0;
  for (UINTN Byte = 0; Byte < sizeof(EFI_GUID); Byte++) {
    Made.Places[Byte] = {ByteInTextOrder[Byte], (UINT8)Index, false};
    Index += 2;
    if (Dash < sizeof(Dashes) && Index == Dashes[Dash]) {
      Made.Places[Byte].DashAfter = true;
      Dash++;
      Index++;
    }
  }
  return Made;
}
}  // namespace guid_text

inline constexpr guid_text::Layout GuidTextLayout = guid_text::Make();
static_assert(GuidTextLayout.Places[sizeof(EFI_GUID) - 1].DigitsAt + 2 == GuidTextLength,
              "the last byte's digits end the text");

constexpr bool IsGuidDashAt(UINTN Index) {
  for (UINT8 Dash : guid_text::Dashes) {
    if (Index == Dash) {
      return true;
    }
  }
  return false;
}

#endif

#endif
