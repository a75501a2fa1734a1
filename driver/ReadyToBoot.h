/* The driver: registration for the ready-to-boot group at load, and the SSDT
   patch it asks the platform's table protocol for when the group fires. */
#ifndef DRIVER_READYTOBOOT_H
#define DRIVER_READYTOBOOT_H

#include "uefi/Guids.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Six words handed through PatchAcpiTable to every PatchAmlName call. */
typedef struct {
  UINT32 PbcValue;
  UINT32 DuvValue;
  UINT32 AzalValue;
  UINT32 ClearM27a;
  UINT32 KeepApge;
  UINT32 KeepAcge;
} PatchContext;

extern BOOLEAN gReadyToBootHandled;
extern PCD_PROTOCOL *gPcdProtocol;

EFI_STATUS EFIAPI DriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);
VOID EFIAPI OnReadyToBoot(EFI_EVENT Event, VOID *Context);
BOOLEAN EFIAPI PatchAmlName(VOID *Table, UINT8 *Name, VOID *Context);
PCD_PROTOCOL *GetPcdProtocol(VOID);

/* The data after a name that the rules of M27A, ACGE and APGE set to zero,
   counted from the byte after the name: 1 for ZeroOp, OneOp or OnesOp (that
   byte becomes ZeroOp); the prefix and its value bytes for an integer of a
   Name() declaration (NameOp before the name) whose value ends inside the
   table (the value bytes become 0, the prefix stays); 0 for anything else,
   which is left as it is. Table is what PatchAcpiTable hands the callback
   first: the start of the table image holding the name. When it is not (no
   SSDT header before the name), a prefixed integer counts as past the end. */
UINTN AmlClearableData(const VOID *Table, const UINT8 *Name);

#ifdef __cplusplus
}
#endif

#endif
