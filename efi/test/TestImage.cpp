/*
 * Gives the test images console output, option parsing and configuration table lookup without a C
 * runtime's start-up. StartTestImage stores the system table and boot services that the output,
 * option and lookup functions use, so it has to run before them. Option text goes from the loaded
 * image's UTF-16 options through ReadOptionWords into separate words, which callers compare with
 * SameText or convert with ParseNumber.
 */
#include "efi/test/TestImage.h"

#include <stdarg.h>

#include "devpath/Memory.h"
#include "efi/test/FirmwareTest.h"
#include "print/FormatEngine.h"

EFI_SYSTEM_TABLE *gSystemTable;

const EFI_GUID gFirmwareTestRecordGuid = {
    0xAE562D6E, 0x7EC1, 0x46CC, {0xB1, 0x64, 0x59, 0xD5, 0x13, 0x5F, 0x8B, 0x58}};

namespace {

constexpr UINTN LineCapacity = 512;

VOID Output(const CHAR8 *Text) {
  auto *Console = (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *)gSystemTable->ConOut;
  // A system without a console has a null ConOut; the line is then dropped.
  if (Console == nullptr) {
    return;
  }
  CHAR16 Wide[LineCapacity];
  UINTN Length = 0;
  // The last slot is kept for the terminator, so at most 511 characters are printed.
  for (; Text[Length] != 0 && Length + 1 < LineCapacity; Length++) {
    Wide[Length] = (CHAR16)(UINT8)Text[Length];
  }
  Wide[Length] = 0;
  Console->OutputString(Console, Wide);
}

BOOLEAN IsSpace(CHAR16 Character) {
  return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

}  // namespace

VOID StartTestImage(EFI_SYSTEM_TABLE *SystemTable) {
  gSystemTable = SystemTable;
  gBootServices = SystemTable->BootServices;
}

// The text is formatted right behind the prefix in one buffer: "@@platform-ready " takes 17
// characters and leaves 495 bytes. The line end is sent separately, so a message that fills the
// buffer still ends its line.
VOID MarkedLine(const CHAR8 *Tag, const CHAR8 *Format, ...) {
  CHAR8 Line[LineCapacity];
  UINTN Length = PrintToBuffer(Line, sizeof Line, 0, "@@%a ", Tag);
  va_list Arguments;
  va_start(Arguments, Format);
  FormatEngine(Line + Length, sizeof Line - Length, 0, Format, Arguments);
  va_end(Arguments);
  Output(Line);
  Output("\r\n");
}

EFI_STATUS ReadOptionWords(EFI_HANDLE ImageHandle, OptionWords *Out) {
  Out->Words = nullptr;
  Out->Count = 0;
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  EFI_STATUS Status =
      gBootServices->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid, (VOID **)&Image);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  const CHAR16 *Options = (const CHAR16 *)Image->LoadOptions;
  // LoadOptionsSize counts bytes, so it is halved to get characters.
  UINTN Length = Options == nullptr ? 0 : Image->LoadOptionsSize / sizeof(CHAR16);
  // Every word ends at a space or the end, so there are at most Length / 2 + 1
  // words and Length + words characters with their terminators.
  Out->Words = (CHAR8 **)PoolAllocate((Length / 2 + 1) * sizeof(CHAR8 *));
  // For "a b c" Length is 5: room for 3 words and 8 characters, of which 6 are used.
  CHAR8 *Characters = (CHAR8 *)PoolAllocate(Length + Length / 2 + 1);
  if (Out->Words == nullptr || Characters == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  UINTN Index = 0;
  // Stops at a zero or at the given size, as the options need not be terminated.
  while (Index < Length && Options[Index] != 0) {
    if (IsSpace(Options[Index])) {
      Index++;
      continue;
    }
    Out->Words[Out->Count++] = Characters;
    for (; Index < Length && Options[Index] != 0 && !IsSpace(Options[Index]); Index++) {
      *Characters++ = Options[Index] < 0x80 ? (CHAR8)Options[Index] : '?';
    }
    *Characters++ = 0;
  }
  return EFI_SUCCESS;
}

// Writes Value only on success, so a refused text leaves the caller's number untouched.
BOOLEAN ParseNumber(const CHAR8 *Text, UINT64 Max, UINT64 *Value) {
  UINT64 Base = 10;
  // A bare "0x" stays decimal and is refused at the 'x'.
  if (Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X') && Text[2] != 0) {
    Text += 2;
    Base = 16;
  }
  if (*Text == 0) {
    return FALSE;
  }
  UINT64 Result = 0;
  for (; *Text != 0; Text++) {
    UINT64 Digit;
    if (*Text >= '0' && *Text <= '9') {
      Digit = *Text - '0';
    } else if (Base == 16 && *Text >= 'a' && *Text <= 'f') {
      Digit = *Text - 'a' + 10;
    } else if (Base == 16 && *Text >= 'A' && *Text <= 'F') {
      Digit = *Text - 'A' + 10;
    } else {
      return FALSE;
    }
    // Tested before multiplying, so Result cannot overflow. With Max 255, "255" passes at its last
    // digit since 25 <= 250 / 10, while "256" fails since 25 > 249 / 10 = 24.
    if (Result > (Max - Digit) / Base) {
      return FALSE;
    }
    Result = Result * Base + Digit;
  }
  *Value = Result;
  return TRUE;
}

BOOLEAN SameText(const CHAR8 *Left, const CHAR8 *Right) {
  for (; *Left != 0 && *Left == *Right; Left++, Right++) {
  }
  // Equal only if both texts ended together; a mere prefix stops at zero against a character.
  return *Left == *Right ? TRUE : FALSE;
}

VOID *FindConfigurationTable(const EFI_GUID *Guid) {
  for (UINTN Index = 0; Index < gSystemTable->NumberOfTableEntries; Index++) {
    EFI_CONFIGURATION_TABLE *Entry = &gSystemTable->ConfigurationTable[Index];
    const UINT8 *A = (const UINT8 *)&Entry->VendorGuid;
    const UINT8 *B = (const UINT8 *)Guid;
    UINTN Same = 0;
    while (Same < sizeof(EFI_GUID) && A[Same] == B[Same]) {
      Same++;
    }
    if (Same == sizeof(EFI_GUID)) {
      return Entry->VendorTable;
    }
  }
  return nullptr;
}
