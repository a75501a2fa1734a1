#include <stdarg.h>

#include "devpath/Vocabulary.h"
#include "print/FormatEngine.h"
#include "totext/Formatters.h"

namespace {
// The one way a buffer grows: when Needed bytes do not fit, the block is
// replaced by one of Capacity bytes holding the text so far and its
// terminator; the slots after it are not cleared, as nothing reads a slot
// before it is written, and clearing a long text's block costs more than
// copying into it. A failed growth releases the text and leaves the buffer failed.
BOOLEAN GrowText(TextBuffer *Buffer, UINTN Needed, UINTN Capacity) {
  if (TextBufferFailed(Buffer)) {
    return FALSE;
  }
  if (Needed <= Buffer->Capacity) {
    return TRUE;
  }
  CHAR16 *Grown = (CHAR16 *)PoolAllocate(Capacity);
  Buffer->Capacity = Capacity;
  if (Buffer->Text != nullptr) {
    if (Grown != nullptr) {
      CopyBytes(Grown, Buffer->Text, Buffer->Count * 2);
    }
    PoolFree(Buffer->Text);
  }
  if (Grown == nullptr) {
    Buffer->Text = nullptr;
    Buffer->Count = 0;
    return FALSE;
  }
  Grown[Buffer->Count] = 0;
  Buffer->Text = Grown;
  return TRUE;
}
}  // namespace

extern "C" CHAR16 *AppendFormatted(TextBuffer *Buffer, const CHAR16 *Format, ...) {
  va_list Arguments;
  // Most appends fit the room already reserved: the text is written there at
  // once, and only a text that filled the room (and so may have been cut) is
  // counted and written again after the block grows.
  if (Buffer->Text != nullptr) {
    UINTN Room = Buffer->Capacity / 2 - Buffer->Count;  // slots, the terminator's among them
    if (Room > MaxTextLength) {
      Room = MaxTextLength;
    }
    va_start(Arguments, Format);
    UINTN Written = FormatEngine(Buffer->Text + Buffer->Count, Room,
                                 FORMAT_FORMAT_UCS2 | FORMAT_OUTPUT_UCS2, Format, Arguments);
    va_end(Arguments);
    if (Written + 1 < Room) {
      Buffer->Count += Written;
      return Buffer->Text;
    }
    Buffer->Text[Buffer->Count] = 0;
  }
  va_start(Arguments, Format);
  UINTN Length = FormatEngine(
      nullptr, 0, FORMAT_COUNT_ONLY | FORMAT_FORMAT_UCS2 | FORMAT_OUTPUT_UCS2, Format, Arguments);
  va_end(Arguments);
  // The engine takes at most MaxTextLength slots, the terminator's among them;
  // a longer text cannot be written in one piece, so none of it is.
  if (Length >= MaxTextLength) {
    Length = 0;
  }
  // A growing block doubles, or takes the appended text twice over when that
  // is more, so that many appends to a long text stay linear and a text
  // always fills at least half of its block.
  UINTN Grown = (Buffer->Count + 2 * Length + 2) * 2;
  if (!GrowText(Buffer, (Buffer->Count + Length) * 2 + 2,
                2 * Buffer->Capacity > Grown ? 2 * Buffer->Capacity : Grown)) {
    return nullptr;
  }
  // Room for exactly the text and its terminator, whatever the capacity: a
  // buffer sized ahead may hold more slots than the engine accepts.
  va_start(Arguments, Format);
  Buffer->Count += FormatEngine(Buffer->Text + Buffer->Count, Length + 1,
                                FORMAT_FORMAT_UCS2 | FORMAT_OUTPUT_UCS2, Format, Arguments);
  va_end(Arguments);
  return Buffer->Text;
}

extern "C" BOOLEAN ReserveText(TextBuffer *Buffer, UINTN Characters) {
  // Doubling the whole block keeps many appends ahead of a long text linear.
  UINTN Needed = (Buffer->Count + Characters + 1) * 2;
  return GrowText(Buffer, Needed, 2 * Buffer->Capacity > Needed ? 2 * Buffer->Capacity : Needed);
}

extern "C" VOID AppendHexBytes(TextBuffer *Buffer, const UINT8 *Bytes, UINTN Count) {
  // Written straight into room reserved once: one append per byte would run
  // the engine twice a byte and regrow the block every other byte.
  static const CHAR16 Digits[] = u"0123456789ABCDEF";
  if (!ReserveText(Buffer, 2 * Count) || Buffer->Text == nullptr) {
    return;  // a failed buffer; the second test only spells out what the first implies
  }
  CHAR16 *Out = Buffer->Text + Buffer->Count;
  for (UINTN Index = 0; Index < Count; Index++) {
    *Out++ = Digits[Bytes[Index] >> 4];
    *Out++ = Digits[Bytes[Index] & 15];
  }
  *Out = 0;
  Buffer->Count += 2 * Count;
}
