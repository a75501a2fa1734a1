/*
 * Selects a held ACPI table, checks its header, and runs a callback over the name segments of a
 * writable copy. ChooseHeldTable finds the table and CheckSsdt vets it; PatchTableCopy then packs
 * its arguments into a PatchWalk, which WalkAmlNames carries as opaque state to PatchName for each
 * segment. Changes are made in place, so later steps of the walk see them, and the checksum is
 * computed only once the walk is over.
 */
#include "platform/SsdtPatch.h"

namespace {

BOOLEAN IsLeadChar(UINT8 Byte) {
  return (Byte >= 'A' && Byte <= 'Z') || Byte == '_';
}

BOOLEAN IsNameChar(UINT8 Byte) {
  return IsLeadChar(Byte) || (Byte >= '0' && Byte <= '9');
}

bool SameBytes(const VOID *Left, const VOID *Right, UINTN Count) {
  const UINT8 *A = (const UINT8 *)Left;
  const UINT8 *B = (const UINT8 *)Right;
  for (UINTN Index = 0; Index < Count; Index++) {
    if (A[Index] != B[Index]) {
      return false;
    }
  }
  return true;
}

struct PatchWalk {
  UINT8 *Copy;
  UINTN Size;
  AML_NAME_CALLBACK Callback;
  VOID *Context;
  const NAME_OBSERVER *Observer;
};

BOOLEAN PatchName(VOID *State, UINTN Offset) {
  PatchWalk *Walk = (PatchWalk *)State;
  // The walk guarantees at least five bytes from Offset, so the subtraction cannot wrap. With Size
  // 100 and Offset 92, Span is 8 rather than 13.
  UINTN Span = Walk->Size - Offset < AML_NAME_WINDOW ? Walk->Size - Offset : AML_NAME_WINDOW;
  UINT8 Before[AML_NAME_WINDOW];
  // Saved before the callback runs, because it overwrites these bytes in place and AfterName needs
  // the old ones.
  for (UINTN Index = 0; Index < Span; Index++) {
    Before[Index] = Walk->Copy[Offset + Index];
  }
  const NAME_OBSERVER *Observer = Walk->Observer;
  if (Observer != nullptr && Observer->BeforeName != nullptr) {
    Observer->BeforeName(Observer->Observer, Walk->Copy, Offset);
  }
  BOOLEAN Stop = Walk->Callback(Walk->Copy, Walk->Copy + Offset, Walk->Context);
  if (Observer != nullptr && Observer->AfterName != nullptr) {
    Observer->AfterName(Observer->Observer, Walk->Copy, Offset, Before, Span, Stop);
  }
  return Stop != FALSE ? TRUE : FALSE;
}

}  // namespace

extern "C" UINT32 AcpiLengthField(const UINT8 *Table, UINTN Size) {
  if (Size < ACPI_LENGTH_OFFSET + 4) {
    return 0;
  }
  const UINT8 *Field = Table + ACPI_LENGTH_OFFSET;
  return Field[0] | Field[1] << 8 | Field[2] << 16 | (UINT32)Field[3] << 24;
}

extern "C" SSDT_PROBLEM CheckSsdt(const UINT8 *Table, UINTN Size) {
  // Must come first: the signature and length reads below rely on these 36 bytes.
  if (Size < ACPI_HEADER_LENGTH) {
    return SsdtShorterThanHeader;
  }
  if (!SameBytes(Table, "SSDT", 4)) {
    return SsdtWrongSignature;
  }
  UINT32 Length = AcpiLengthField(Table, Size);
  if (Length < ACPI_HEADER_LENGTH || Length != Size) {
    return SsdtLengthMismatch;
  }
  return SsdtUsable;
}

extern "C" UINT8 AcpiByteSum(const UINT8 *Table, UINTN Size) {
  UINT8 Sum = 0;
  for (UINTN Index = 0; Index < Size; Index++) {
    Sum = (UINT8)(Sum + Table[Index]);
  }
  return Sum;
}

extern "C" UINT8 AcpiChecksumFor(const UINT8 *Table, UINTN Size) {
  if (Size <= ACPI_CHECKSUM_OFFSET) {
    return 0;
  }
  // Leaves the present checksum byte out of the sum, so a stale value does no harm. If the others
  // sum to 0xF0 the result is 0x10; if they sum to 0, 0x100 narrows to 0.
  UINT8 Others = (UINT8)(AcpiByteSum(Table, Size) - Table[ACPI_CHECKSUM_OFFSET]);
  return (UINT8)(0x100 - Others);
}

extern "C" BOOLEAN IsAmlNameSeg(const UINT8 *Bytes) {
  return IsLeadChar(Bytes[0]) && IsNameChar(Bytes[1]) && IsNameChar(Bytes[2]) &&
                 IsNameChar(Bytes[3])
             ? TRUE
             : FALSE;
}

extern "C" VOID WalkAmlNames(const UINT8 *Table, UINTN Size, AML_NAME_VISIT Visit, VOID *State) {
  for (UINTN Offset = ACPI_HEADER_LENGTH; Offset + AML_NAME_SPAN <= Size;) {
    if (!IsAmlNameSeg(Table + Offset)) {
      Offset++;
      continue;
    }
    if (Visit(State, Offset)) {
      return;
    }
    // Steps over the name but not the byte after it, which may itself start the next name.
    Offset += 4;
  }
}

extern "C" EFI_STATUS ChooseHeldTable(const HELD_TABLE *Tables, UINTN Count, const EFI_GUID *Guid,
                                      const UINT8 *TableId, UINTN *Index) {
  UINTN Source = 0;
  // The size test precedes the ID comparison, so a table under 24 bytes is passed over without
  // being read.
  while (Source < Count &&
         !(SameBytes(&Tables[Source].Guid, Guid, sizeof(EFI_GUID)) &&
           Tables[Source].Size >= ACPI_OEM_TABLE_ID_OFFSET + ACPI_OEM_TABLE_ID_LENGTH &&
           SameBytes(Tables[Source].Bytes + ACPI_OEM_TABLE_ID_OFFSET, TableId,
                     ACPI_OEM_TABLE_ID_LENGTH))) {
    Source++;
  }
  // Only here is *Index left unset; the refusals below still tell the caller which table matched,
  // and no later duplicate is tried.
  if (Source == Count) {
    return EFI_NOT_FOUND;
  }
  *Index = Source;
  const HELD_TABLE &Held = Tables[Source];
  // A matched table holds an OEM Table ID, so its four signature bytes exist.
  if (!SameBytes(Held.Bytes, "SSDT", 4)) {
    return EFI_UNSUPPORTED;
  }
  if (CheckSsdt(Held.Bytes, Held.Size) != SsdtUsable) {
    return EFI_BAD_BUFFER_SIZE;
  }
  return EFI_SUCCESS;
}

extern "C" UINT8 PatchTableCopy(UINT8 *Copy, UINTN Size, AML_NAME_CALLBACK Callback, VOID *Context,
                                const NAME_OBSERVER *Observer) {
  // Read before any size test, so Copy must hold at least ten bytes.
  UINT8 Before = Copy[ACPI_CHECKSUM_OFFSET];
  PatchWalk Walk = {Copy, Size, Callback, Context, Observer};
  WalkAmlNames(Copy, Size, PatchName, &Walk);
  Copy[ACPI_CHECKSUM_OFFSET] = AcpiChecksumFor(Copy, Size);
  return Before;
}
