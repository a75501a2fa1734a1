#include "devpath/NodeFields.h"
#include "totext/Formatters.h"
#include "totext/TextWriter.h"

extern "C" NODE_FORMATTER(FormatPci) {
  constexpr UINTN Most = LiteralLength(u"Pci(0x,0x)") + HexDigitsOf(FieldWidth(PciDevice)) +
                         HexDigitsOf(FieldWidth(PciFunction));
  WriteText(Buffer, Most, [Node](CHAR16 *Out) {
    Out = PutLiteral(Out, u"Pci(0x");
    Out = PutHex(Out, ReadField<PciDevice>(Node));
    Out = PutLiteral(Out, u",0x");
    Out = PutHex(Out, ReadField<PciFunction>(Node));
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatPcCard) {
  AppendFormatted(Buffer, u"PcCard(0x%x)", ReadField<PcCardFunction>(Node));
}

extern "C" NODE_FORMATTER(FormatMemoryMapped) {
  AppendFormatted(Buffer, u"MemoryMapped(0x%x,0x%lx,0x%lx)", ReadField<MemoryMappedType>(Node),
                  ReadField<MemoryMappedStart>(Node), ReadField<MemoryMappedEnd>(Node));
}

extern "C" NODE_FORMATTER(FormatCtrl) {
  AppendFormatted(Buffer, u"Ctrl(0x%x)", ReadField<ControllerNumber>(Node));
}

extern "C" NODE_FORMATTER(FormatBmc) {
  AppendFormatted(Buffer, u"BMC(0x%x,0x%lx)", ReadField<BmcInterfaceType>(Node),
                  ReadField<BmcBaseAddress>(Node));
}
