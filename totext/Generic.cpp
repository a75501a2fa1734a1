#include "devpath/Vocabulary.h"
#include "totext/Formatters.h"
#include "totext/TextWriter.h"

extern "C" VOID FormatEndInstance(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN,
                                  BOOLEAN) {
  AppendFormatted(Buffer, u",");
}

extern "C" VOID FormatRawNode(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  const TypeNameRow *Row = TypeNameTable;
  while (Row->Keyword != nullptr && Row->Type != Node->Type) {
    Row++;
  }
  const CHAR16 *Keyword = Row->Keyword;
  // A header whose length is below its own size has no data.
  UINT16 Length = NodeLength(Node);
  UINTN Data = Length > sizeof(*Node) ? Length - sizeof(*Node) : 0;
  // Keyword(0x%x[,data]) for types 1 to 5, Path(0x%x,0x%x[,data]) for others.
  UINTN Most = (Keyword != nullptr ? WordLength(Keyword) : 0) + LiteralLength(u"Path(0x,0x,)") +
               2 * HexDigitsOf(sizeof(UINT8)) + HexDigitsOf(Data);
  WriteText(Buffer, Most, [Node, Keyword, Data](CHAR16 *Out) {
    if (Keyword != nullptr) {
      Out = PutWord(Out, Keyword);
      Out = PutLiteral(Out, u"(0x");
    } else {
      Out = PutLiteral(Out, u"Path(0x");
      Out = PutHex(Out, Node->Type);
      Out = PutLiteral(Out, u",0x");
    }
    Out = PutHex(Out, Node->SubType);
    if (Data != 0) {
      *Out++ = u',';
      Out = PutHexBytes(Out, (const UINT8 *)(Node + 1), Data);
    }
    return PutLiteral(Out, u")");
  });
}
