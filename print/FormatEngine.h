/* The format engine: printf-like directives into UCS-2 or ASCII output, or a
   count of the characters the output would have.

   Argument slots. Every argument occupies one variadic slot, read in the
   width its directive gives:
     32 bits  plain %d, %u, %x, %X and %c (the caller passes an int-sized value)
     64 bits  %ld, %lu, %lx, %lX (l or L) and a '*' width or precision
     UINTN    %p (a pointer or a UINTN), %r (an EFI_STATUS), and the pointers
              of %s, %S, %a, %g and %t: 64 bits on x86-64 and AArch64, 32 on ARM
   Callers cast every 64-bit field and every '*' value to UINT64 and pass
   pointers as pointers; passing a 64-bit value to a plain %x, or a 32-bit one
   to %lx or '*', is a bug that 64-bit firmware may hide and 32-bit shows.

   FormatEngine takes its arguments from the list itself, as va_arg does: a
   caller that formats the same list again starts it again (va_start or
   va_copy) each time. */
#ifndef PRINT_FORMATENGINE_H
#define PRINT_FORMATENGINE_H

#include <stdarg.h>

#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's mode. The library's text all goes through AppendFormatted
   (totext/TextBuffer.cpp), which prints into the room its buffer has and
   measures with FORMAT_COUNT_ONLY only when a text filled that room, both
   with a UCS-2 format into UCS-2 output; PrintToText (the EISA
   identifiers of the ACPI formatters) prints UCS-2 into a fixed buffer. ASCII
   formats and ASCII output serve callers that print for ASCII consoles. */
#define FORMAT_OUTPUT_UCS2 0x0040 /* output is UCS-2, else ASCII */
#define FORMAT_FORMAT_UCS2 0x0100 /* the format string is UCS-2, else ASCII */
#define FORMAT_COUNT_ONLY 0x2000  /* count the characters, write nothing */

UINTN FormatEngine(VOID *Buffer, UINTN Count, UINTN Flags, const VOID *Format, va_list Arguments);
UINTN PrintToText(CHAR16 *Buffer, UINTN Size, const CHAR16 *Format, ...);
UINTN PrintToBuffer(VOID *Buffer, UINTN Count, UINTN Flags, const VOID *Format, ...);
CHAR8 *FillCharacters(CHAR8 *Position, CHAR8 *End, INTN Count, UINT16 Character, UINTN Width);

#ifdef __cplusplus
}
#endif

#endif
