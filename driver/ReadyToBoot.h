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

#ifdef __cplusplus
}
#endif

#endif
