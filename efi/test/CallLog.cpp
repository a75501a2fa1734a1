/*
 * Keeps the list of call lines in the shared test record. StartCallLog must run first, as the
 * other functions use gRecord unchecked. LogCall appends a pool copy of a line, and CompleteCall
 * later replaces it with a longer one that includes the outcome.
 */
#include "efi/test/CallLog.h"

#include "devpath/Memory.h"

namespace {

// Never below CallCount, so CompleteCall ignores a line that was dropped.
constexpr UINTN LostLine = ~(UINTN)0;
FIRMWARE_TEST_RECORD *gRecord;
UINTN gCapacity;

UINTN TextLength(const CHAR8 *Text) {
  UINTN Length = 0;
  while (Text[Length] != 0) {
    Length++;
  }
  return Length;
}

// Head and Tail in a fresh pool line; null when the pool is out.
CHAR8 *JoinedLine(const CHAR8 *Head, const CHAR8 *Tail) {
  UINTN HeadLength = TextLength(Head);
  UINTN TailLength = TextLength(Tail);
  auto *Line = (CHAR8 *)PoolAllocate(HeadLength + TailLength + 1);
  if (Line != nullptr) {
    CopyBytes(Line, Head, HeadLength);
    // The extra byte copies Tail's terminator, so an empty Tail works too.
    CopyBytes(Line + HeadLength, Tail, TailLength + 1);
  }
  return Line;
}

}  // namespace

VOID StartCallLog(FIRMWARE_TEST_RECORD *Record) {
  gRecord = Record;
}

UINTN LogCall(const CALL_TEXT &Line) {
  if (gRecord->CallCount == gCapacity) {
    // Grows 0, 64, 128 and so on.
    UINTN Grown = gCapacity == 0 ? 64 : 2 * gCapacity;
    auto *Calls = (CHAR8 **)PoolReallocate(gCapacity * sizeof(CHAR8 *), Grown * sizeof(CHAR8 *),
                                           gRecord->Calls);
    if (Calls == nullptr) {
      gRecord->LostCalls++;
      return LostLine;
    }
    gRecord->Calls = Calls;
    gCapacity = Grown;
  }
  CHAR8 *Copy = JoinedLine(Line.Text, "");
  if (Copy == nullptr) {
    gRecord->LostCalls++;
    return LostLine;
  }
  gRecord->Calls[gRecord->CallCount] = Copy;
  return gRecord->CallCount++;
}

VOID CompleteCall(UINTN Index, const CALL_TEXT &Outcome) {
  if (Index >= gRecord->CallCount) {
    return;
  }
  CHAR8 *Line = JoinedLine(gRecord->Calls[Index], Outcome.Text);
  if (Line == nullptr) {
    gRecord->LostCalls++;
    return;
  }
  // Freed only once the joined line exists; otherwise the line stays, without its outcome.
  PoolFree(gRecord->Calls[Index]);
  gRecord->Calls[Index] = Line;
}
