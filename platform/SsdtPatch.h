/* The platform side of PatchAcpiTable, shared by the host simulator and the
   test platform image: which held table a request names, why a table is
   refused, the walk over its AML name segments with the caller's callback,
   and the checksum of the patched copy. Freestanding: the callers own the
   memory and the record of what happened. */
#ifndef PLATFORM_SSDTPATCH_H
#define PLATFORM_SSDTPATCH_H

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ACPI_HEADER_LENGTH 36
#define ACPI_LENGTH_OFFSET 4
#define ACPI_CHECKSUM_OFFSET 9
#define ACPI_OEM_TABLE_ID_OFFSET 16
#define ACPI_OEM_TABLE_ID_LENGTH 8
/* A name segment and the byte after it, which some callbacks rewrite. */
#define AML_NAME_SPAN 5
/* The most a callback may change from a name on: the name, then the data
   after it up to a QWordPrefix and its eight value bytes (within the table). */
#define AML_NAME_WINDOW 13
/* The opcode of a Name() declaration, just before the name it declares. */
#define AML_NAME_OP 0x08

typedef enum {
  SsdtUsable,
  SsdtShorterThanHeader,
  SsdtWrongSignature,
  SsdtLengthMismatch
} SSDT_PROBLEM;

/* Signature "SSDT", a length field of at least 36 equal to Size. */
SSDT_PROBLEM CheckSsdt(const UINT8 *Table, UINTN Size);
UINT32 AcpiLengthField(const UINT8 *Table, UINTN Size); /* 0 when too short */

/* The sum of all bytes modulo 256, and the checksum byte that makes it 0. */
UINT8 AcpiByteSum(const UINT8 *Table, UINTN Size);
UINT8 AcpiChecksumFor(const UINT8 *Table, UINTN Size);

/* First byte 'A'-'Z' or '_', the other three 'A'-'Z', '0'-'9' or '_'. */
BOOLEAN IsAmlNameSeg(const UINT8 *Bytes);

/* Calls Visit for each name segment at offsets i >= 36 with i + 5 <= Size,
   so that the byte before and the byte after the name lie inside the table.
   Resumes after the name (i + 4), or at i + 1 where no name starts, reading
   the table as Visit may have changed it; Visit returning TRUE ends the walk. */
typedef BOOLEAN (*AML_NAME_VISIT)(VOID *State, UINTN Offset);
VOID WalkAmlNames(const UINT8 *Table, UINTN Size, AML_NAME_VISIT Visit, VOID *State);

typedef struct {
  EFI_GUID Guid;
  const UINT8 *Bytes;
  UINTN Size;
} HELD_TABLE;

/* The first held table whose GUID and OEM Table ID match, in *Index.
   EFI_NOT_FOUND when none does; EFI_UNSUPPORTED when it is not an SSDT, and
   EFI_BAD_BUFFER_SIZE when its header disagrees with its size. */
EFI_STATUS ChooseHeldTable(const HELD_TABLE *Tables, UINTN Count, const EFI_GUID *Guid,
                           const UINT8 *TableId, UINTN *Index);

/* Told about each callback on a name: before it runs, and after with the
   Span bytes of its window as they were (AML_NAME_WINDOW, or fewer where the
   table ends sooner) and what the callback returned. */
typedef struct {
  VOID (*BeforeName)(VOID *Observer, const UINT8 *Copy, UINTN Offset);
  VOID(*AfterName)
  (VOID *Observer, const UINT8 *Copy, UINTN Offset, const UINT8 Before[AML_NAME_WINDOW], UINTN Span,
   BOOLEAN Stop);
  VOID *Observer;
} NAME_OBSERVER;

/* Hands every name segment of the copy to Callback, with the copy's start
   as the callback's first argument (its ACPI header tells where the table
   ends), then sets the copy's checksum. Returns the checksum byte the copy
   had before. */
UINT8 PatchTableCopy(UINT8 *Copy, UINTN Size, AML_NAME_CALLBACK Callback, VOID *Context,
                     const NAME_OBSERVER *Observer);

#ifdef __cplusplus
}
#endif

#endif
