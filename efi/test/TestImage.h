/* What the test images share: console lines, their load options as words,
   bootsim's number rules, and the configuration table. Every line a host
   script reads starts with "@@" and a tag, so that it stands apart from
   whatever the firmware prints around it. */
#ifndef EFI_TEST_TESTIMAGE_H
#define EFI_TEST_TESTIMAGE_H

#include "uefi/ImageProtocols.h"
#include "uefi/Uefi.h"

extern EFI_SYSTEM_TABLE *gSystemTable;

/* Sets gSystemTable and gBootServices; every image calls it first. */
VOID StartTestImage(EFI_SYSTEM_TABLE *SystemTable);

/* One console line, "@@" Tag " " and the formatted text; ASCII in. */
VOID MarkedLine(const CHAR8 *Tag, const CHAR8 *Format, ...);

/* The image's load options split at spaces into ASCII words (a non-ASCII
   character becomes '?'). Count is 0 when the image has no options. */
struct OptionWords {
  CHAR8 **Words;
  UINTN Count;
};
EFI_STATUS ReadOptionWords(EFI_HANDLE ImageHandle, OptionWords *Out);

/* Decimal or 0x-hexadecimal, digits only, at most Max: as bootsim reads them. */
BOOLEAN ParseNumber(const CHAR8 *Text, UINT64 Max, UINT64 *Value);
BOOLEAN SameText(const CHAR8 *Left, const CHAR8 *Right);

/* The configuration table entry with this GUID, or null. */
VOID *FindConfigurationTable(const EFI_GUID *Guid);

#endif
