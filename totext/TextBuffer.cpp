#include <stdarg.h>

#include "devpath/Characters.h"
#include "devpath/Vocabulary.h"
#include "print/FormatEngine.h"
#include "totext/Formatters.h"
#include "totext/TextWriter.h"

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
  if (!ReserveText(Buffer, Length)) {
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
  if (TextBufferFailed(Buffer)) {
    return FALSE;
  }
  UINTN Needed = (Buffer->Count + Characters + 1) * sizeof(CHAR16);
  if (Needed <= Buffer->Capacity) {
    return TRUE;
  }
  auto *Grown = (CHAR16 *)GrowBlock(Buffer->Text, &Buffer->Capacity, Buffer->Count * sizeof(CHAR16),
                                    Needed, FALSE);
  if (Grown == nullptr) {
    // Failed from here on: no text, and the size that was asked for.
    FreeText(Buffer);
    Buffer->Capacity = Needed;
    return FALSE;
  }
  Grown[Buffer->Count] = 0;
  Buffer->Text = Grown;
  return TRUE;
}

extern "C" VOID AppendCharacters(TextBuffer *Buffer, const CHAR16 *Characters, UINTN Count) {
  if (Count >= MaxTextLength) {
    Count = 0;
  }
  if (ReserveText(Buffer, Count) && Buffer->Text != nullptr) {  // as in AppendHexBytes
    CopyBytes(Buffer->Text + Buffer->Count, Characters, Count * sizeof(CHAR16));
    Buffer->Count += Count;
    Buffer->Text[Buffer->Count] = 0;
  }
}

extern "C" VOID TruncateText(TextBuffer *Buffer, UINTN Count) {
  if (Buffer->Text != nullptr && Count < Buffer->Count) {
    Buffer->Count = Count;
    Buffer->Text[Count] = 0;
  }
}

extern "C" BOOLEAN TextHoldsControls(const TextBuffer *Buffer, UINTN From) {
  const CHAR16 *Text = Buffer->Text;
  UINTN Index = From;
  // Four characters a test: a lane below ' ', at DEL or above it sets one of
  // the FF80 bits in one of the three words (a lane's borrow or carry reaches
  // the next only from a lane that sets one itself). Only printable ASCII,
  // nearly every character of a text, passes; anything else is looked at alone.
  constexpr UINT64 Ones = 0x0001000100010001;
  for (; Index + 4 <= Buffer->Count; Index += 4) {
    UINT64 Word = ReadUnaligned64(Text + Index);
    if ((((Word - 0x20 * Ones) | (Word + Ones) | Word) & (0xFF80 * Ones)) == 0) {
      continue;
    }
    for (UINTN Lane = Index; Lane < Index + 4; Lane++) {
      if (IsControlCode(Text[Lane]) || IsSurrogateCode(Text[Lane])) {
        return TRUE;
      }
    }
  }
  for (; Index < Buffer->Count; Index++) {
    if (IsControlCode(Text[Index]) || IsSurrogateCode(Text[Index])) {
      return TRUE;
    }
  }
  return FALSE;
}

extern "C" CHAR16 *TakeText(TextBuffer *Buffer) {
  if (!ReserveText(Buffer, 0)) {
    return nullptr;
  }
  CHAR16 *Text = Buffer->Text;
  // Blocks double as a text grows, so a text fills at least half of its
  // block; one that fills less (a guess too large, a node's text taken
  // back) moves to a block of its own size.
  UINTN Used = (Buffer->Count + 1) * sizeof(CHAR16);
  if (Buffer->Capacity > 2 * Used) {
    Text = (CHAR16 *)PoolAllocateCopy(Used, Buffer->Text);
    PoolFree(Buffer->Text);
  }
  *Buffer = {};
  return Text;
}

extern "C" VOID FreeText(TextBuffer *Buffer) {
  if (Buffer->Text != nullptr) {
    PoolFree(Buffer->Text);
  }
  *Buffer = {};
}

extern "C" VOID AppendHexBytes(TextBuffer *Buffer, const UINT8 *Bytes, UINTN Count) {
  WriteText(Buffer, HexDigitsOf(Count),
            [Bytes, Count](CHAR16 *Out) { return PutHexBytes(Out, Bytes, Count); });
}
