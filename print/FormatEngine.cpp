// PLACEHOLDER: the engine refuses everything until it is built.
#include "print/FormatEngine.h"

extern "C" UINTN FormatEngine(VOID *, UINTN, UINTN, const VOID *, va_list) {
  return 0;
}
extern "C" UINTN PrintToText(CHAR16 *, UINTN, const CHAR16 *, ...) {
  return 0;
}
extern "C" UINTN PrintToBuffer(VOID *, UINTN, UINTN, const VOID *, ...) {
  return 0;
}
extern "C" CHAR8 *FillCharacters(CHAR8 *Position, CHAR8 *, INTN, UINT16, UINTN) {
  return Position;
}
