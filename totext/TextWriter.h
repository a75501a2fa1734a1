/* Text written straight into room reserved once: the pieces AppendFormat
   takes a format apart into (totext/CompiledFormat.h), and the hexadecimal
   runs of the generic form and of IPv6 addresses. A piece is a few stores
   where the format engine's directive costs a hundred instructions or more;
   each prints as the directive named beside it and returns the end of what
   it wrote, where the next piece starts. */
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
