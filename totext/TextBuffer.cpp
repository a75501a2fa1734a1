// PLACEHOLDER: AppendFormatted and FormatRawNode append nothing until the buffer is built.
#include "totext/FormatterTable.h"

extern "C" CHAR16 *AppendFormatted(TextBuffer *Buffer, const CHAR16 *, ...) {
  return Buffer->Text;
}
extern "C" VOID FormatRawNode(TextBuffer *, const EFI_DEVICE_PATH_PROTOCOL *) {}
