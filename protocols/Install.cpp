/*
 * Reads the image's load options and installs the path protocols they call for.
 * ReadDevicePathProtocolsOptions measures the text, then splits it into words that WordIs
 * compares; its one result, InstallAll, is what InstallDevicePathProtocols takes. That function
 * walks the Provided table in order, gathers what it installs on one handle, and undoes it all if
 * an installation fails.
 */
#include "protocols/DevicePathProtocols.h"

namespace {

struct ProvidedProtocol {
  const EFI_GUID *Guid;
  VOID *Interface;
};
const ProvidedProtocol Provided[] = {
    {&gEfiDevicePathToTextProtocolGuid, &gDevicePathToText},
    {&gEfiDevicePathFromTextProtocolGuid, &gDevicePathFromText},
    {&gEfiDevicePathUtilitiesProtocolGuid, &gDevicePathUtilities},
};
constexpr UINTN ProvidedCount = sizeof(Provided) / sizeof(Provided[0]);
static_assert(ProvidedCount == 3, "to text, from text and the utilities");

BOOLEAN IsSpace(CHAR16 Character) {
  return Character == u' ' || Character == u'\t' || Character == u'\r' || Character == u'\n';
}

CHAR16 Lower(CHAR16 Character) {
  return Character >= u'A' && Character <= u'Z' ? (CHAR16)(Character - u'A' + u'a') : Character;
}

// Load options are UCS-2 that need be neither aligned nor terminated.
struct OptionText {
  const UINT8 *Bytes;
  UINTN Length; /* in characters, up to the first 0 */
  CHAR16 At(UINTN Index) const { return ReadUnaligned16(Bytes + 2 * Index); }
};

// Whether the Length characters from Start are Expected, or end with it in
// any case when Suffix.
BOOLEAN WordIs(const OptionText &Text, UINTN Start, UINTN Length, const CHAR16 *Expected,
               BOOLEAN Suffix) {
  // With Suffix only the text is lowered, so Expected must be lowercase itself. For "Shell.EFI"
  // against ".efi", Length is 9 and Wanted 4, so the comparison starts 5 characters in. The length
  // test comes first because From would otherwise fall before Start.
  UINTN Wanted = 0;
  while (Expected[Wanted] != 0) {
    Wanted++;
  }
  if (Suffix ? Length < Wanted : Length != Wanted) {
    return FALSE;
  }
  UINTN From = Start + Length - Wanted;
  for (UINTN Index = 0; Index < Wanted; Index++) {
    CHAR16 Character = Text.At(From + Index);
    if ((Suffix ? Lower(Character) : Character) != Expected[Index]) {
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

extern "C" EFI_STATUS ReadDevicePathProtocolsOptions(const VOID *LoadOptions, UINTN Size,
                                                     DevicePathProtocolsOptions *Options) {
  Options->InstallAll = FALSE;
  OptionText Text = {(const UINT8 *)LoadOptions, 0};
  if (LoadOptions != nullptr) {
    // The bound is tested before the character is read, so nothing past Size is touched; the
    // division drops an odd last byte. Null options leave Length 0, which succeeds below with
    // InstallAll FALSE.
    while (Text.Length < Size / sizeof(CHAR16) && Text.At(Text.Length) != 0) {
      Text.Length++;
    }
  }
  UINTN Index = 0;
  for (UINTN Words = 0;; Words++) {
    while (Index < Text.Length && IsSpace(Text.At(Index))) {
      Index++;
    }
    if (Index == Text.Length) {
      return EFI_SUCCESS;
    }
    UINTN Start = Index;
    while (Index < Text.Length && !IsSpace(Text.At(Index))) {
      Index++;
    }
    // "--all" is accepted at any position, a name only while Words is 0: "app.efi --all" succeeds,
    // "--all app.efi" does not.
    if (WordIs(Text, Start, Index - Start, u"--all", FALSE)) {
      Options->InstallAll = TRUE;
    } else if (Words != 0 || !WordIs(Text, Start, Index - Start, u".efi", TRUE)) {
      return EFI_INVALID_PARAMETER;
    }
  }
}

extern "C" EFI_STATUS InstallDevicePathProtocols(const DevicePathProtocolsOptions *Options,
                                                 EFI_HANDLE *Handle) {
  *Handle = nullptr;
  const ProvidedProtocol *Installed[ProvidedCount];
  UINTN Count = 0;
  EFI_STATUS Status = EFI_SUCCESS;
  for (const ProvidedProtocol &Protocol : Provided) {
    VOID *Present = nullptr;
    if (!Options->InstallAll &&
        !EFI_ERROR(gBootServices->LocateProtocol(Protocol.Guid, nullptr, &Present)) &&
        Present != nullptr) {
      continue;
    }
    // The null handle makes the firmware create one on the first installation; later rounds pass
    // it back, so the protocols share it.
    Status = gBootServices->InstallProtocolInterface(Handle, Protocol.Guid, EFI_NATIVE_INTERFACE,
                                                     Protocol.Interface);
    if (EFI_ERROR(Status)) {
      break;
    }
    Installed[Count++] = &Protocol;
  }
  if (EFI_ERROR(Status)) {
    // All or nothing: a caller never finds half of what was asked for.
    while (Count != 0) {
      Count--;
      gBootServices->UninstallProtocolInterface(*Handle, Installed[Count]->Guid,
                                                Installed[Count]->Interface);
    }
    *Handle = nullptr;
  }
  // A protocol that is already present leaves Status untouched, so skipping all three returns
  // EFI_SUCCESS with a null handle.
  return Status;
}
