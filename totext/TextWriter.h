/* Text written straight into room reserved once, for the formatters of the
   nodes that boot paths are made of: a piece is a few stores where the
   format engine's directive costs a hundred instructions or more. Each piece
   prints as the directive named beside it; each returns the end of what it
   wrote, where the next piece starts. */
#ifndef TOTEXT_TEXTWRITER_H
#define TOTEXT_TEXTWRITER_H

#include "devpath/GuidText.h"
#include "totext/TextBuffer.h"

/* Built for speed each piece is inlined into its formatter; built for size
   or without optimisation (the images, the debug build), where inlined
   pieces would only add code, each is one function that formatters call. */
#ifndef TEXT_PIECES_FOR_SIZE
#if defined(__OPTIMIZE_SIZE__) || !defined(__OPTIMIZE__)
#define TEXT_PIECES_FOR_SIZE 1
#else
#define TEXT_PIECES_FOR_SIZE 0
#endif
#endif
#if TEXT_PIECES_FOR_SIZE
#define TEXT_PIECE inline __attribute__((noinline))
#else
#define TEXT_PIECE inline __attribute__((always_inline))
#endif

/* Upper-case digits, as %x and %02x print them. */
inline constexpr CHAR16 HexDigitText[] = u"0123456789ABCDEF";

/* The characters of a literal, without its terminator. */
template <UINTN Size>
constexpr UINTN LiteralLength(const CHAR16 (&)[Size]) {
  return Size - 1;
}

/* Writes the pieces of Write (a callable taking the room's start and
   returning the end of what it wrote) into room for at most Most more
   characters; a buffer that cannot grow is failed, and nothing is written. */
static inline CHAR16 *TextRoom(TextBuffer *Buffer, UINTN Most) {
  if (Buffer->Text == nullptr || (Buffer->Count + Most + 1) * sizeof(CHAR16) > Buffer->Capacity) {
    if (!ReserveText(Buffer, Most) || Buffer->Text == nullptr) {
      return nullptr;
    }
  }
  return Buffer->Text + Buffer->Count;
}
template <typename Pieces>
static inline VOID WriteText(TextBuffer *Buffer, UINTN Most, Pieces Write) {
  CHAR16 *Start = TextRoom(Buffer, Most);
  if (Start == nullptr) {
    return;
  }
  CHAR16 *End = Write(Start);
#ifndef NDEBUG
  if (End > Start + Most) {
    __builtin_trap();  // the formatter's bound is wrong: the tests and fuzzers stop here
  }
#endif
  *End = 0;
  Buffer->Count = (UINTN)(End - Buffer->Text);
}

/* Count characters as they stand. */
TEXT_PIECE CHAR16 *PutCharacters(CHAR16 *Out, const CHAR16 *Characters, UINTN Count) {
  __builtin_memcpy(Out, Characters, Count * sizeof(CHAR16));
  return Out + Count;
}

/* A literal: built for speed, its known length makes it a few whole-word stores. */
template <UINTN Size>
static inline CHAR16 *PutLiteral(CHAR16 *Out, const CHAR16 (&Text)[Size]) {
  if (TEXT_PIECES_FOR_SIZE) {
    return PutCharacters(Out, Text, Size - 1);
  }
  __builtin_memcpy(Out, Text, (Size - 1) * sizeof(CHAR16));
  return Out + Size - 1;
}

/* %s of a word of the vocabulary. */
TEXT_PIECE CHAR16 *PutWord(CHAR16 *Out, const CHAR16 *Word) {
  while (*Word != 0) {
    *Out++ = *Word++;
  }
  return Out;
}

/* The characters of the longest word, for the room a choice of words needs. */
constexpr UINTN WordLength(const CHAR16 *Word) {
  UINTN Length = 0;
  while (Word[Length] != 0) {
    Length++;
  }
  return Length;
}
template <UINTN Count>
constexpr UINTN LongestWord(const CHAR16 *const (&Words)[Count]) {
  UINTN Longest = 0;
  for (const CHAR16 *Word : Words) {
    Longest = WordLength(Word) > Longest ? WordLength(Word) : Longest;
  }
  return Longest;
}

/* %x and %lx: as many digits as the value needs, at least one; a field of
   Width bytes takes at most two a byte. */
constexpr UINTN HexDigitsOf(UINTN Width) {
  return 2 * Width;
}
TEXT_PIECE CHAR16 *PutHex(CHAR16 *Out, UINT64 Value) {
  UINTN Count = (UINTN)(67 - __builtin_clzll(Value | 1)) / 4;
  for (CHAR16 *At = Out + Count; At != Out; Value >>= 4) {
    *--At = HexDigitText[Value & 15];
  }
  return Out + Count;
}

/* %02x, %04x, %08x of a value that fits them: exactly Count digits. */
TEXT_PIECE CHAR16 *PutHexDigits(CHAR16 *Out, UINT64 Value, UINTN Count) {
  for (CHAR16 *At = Out + Count; At != Out; Value >>= 4) {
    *--At = HexDigitText[Value & 15];
  }
  return Out + Count;
}

/* %02x of each byte in turn. */
TEXT_PIECE CHAR16 *PutHexBytes(CHAR16 *Out, const UINT8 *Bytes, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    *Out++ = HexDigitText[Bytes[Index] >> 4];
    *Out++ = HexDigitText[Bytes[Index] & 15];
  }
  return Out;
}

/* %u, %lu, and %d of a value that is never negative: a field of Width
   bytes takes at most this many digits. */
constexpr UINTN DecimalDigitsOf(UINTN Width) {
  return Width == 1 ? 3 : Width == 2 ? 5 : Width <= 4 ? 10 : 20;
}
TEXT_PIECE CHAR16 *PutDecimal(CHAR16 *Out, UINT64 Value) {
  // Most numbers of a node are below 100: a byte of an address, a partition.
  if (Value < 10) {
    *Out = (CHAR16)(u'0' + Value);
    return Out + 1;
  }
  if (Value < 100) {
    Out[0] = (CHAR16)(u'0' + Value / 10);
    Out[1] = (CHAR16)(u'0' + Value % 10);
    return Out + 2;
  }
  UINTN Count = 1;
  for (UINT64 Rest = Value; Rest >= 10; Rest /= 10) {
    Count++;
  }
  CHAR16 *At = Out + Count;
  do {
    *--At = (CHAR16)(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  return Out + Count;
}

/* %g: the registry form, from the bytes as they lie (at any alignment). */
TEXT_PIECE CHAR16 *PutGuid(CHAR16 *Out, const UINT8 *Guid) {
  for (const GuidTextPlace &Place : GuidTextLayout.Places) {
    *Out++ = HexDigitText[Guid[Place.Byte] >> 4];
    *Out++ = HexDigitText[Guid[Place.Byte] & 15];
    if (Place.DashAfter) {
      *Out++ = u'-';
    }
  }
  return Out;
}

#endif
