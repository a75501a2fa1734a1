/*
 * Writes the two texts that need no field layout: the comma that ends an instance, and the raw
 * form built from a node's header and data bytes.
 */
#include "devpath/Vocabulary.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

extern "C" VOID FormatEndInstance(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN,
                                  BOOLEAN) {
  AppendFormat(Buffer, u",");
}

extern "C" VOID FormatRawNode(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  const TypeNameRow *Row = TypeNameTable;
  // The table ends at a null Keyword; a type without a row stops there.
  while (Row->Keyword != nullptr && Row->Type != Node->Type) {
    Row++;
  }
  if (Row->Keyword != nullptr) {
    AppendFormat(Buffer, u"%s(0x%x", Row->Keyword, Node->SubType);
  } else {
    AppendFormat(Buffer, u"Path(0x%x,0x%x", Node->Type, Node->SubType);
  }
  // A header whose length is below its own size has no data.
  UINT16 Length = NodeLength(Node);
  // With the 4-byte header, a length of 6 prints 2 bytes.
  if (Length > sizeof(*Node)) {
    AppendFormat(Buffer, u",");
    AppendHexBytes(Buffer, (const UINT8 *)(Node + 1), Length - sizeof(*Node));
  }
  AppendFormat(Buffer, u")");
}
