#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatPci) {
  AppendFormatted(Buffer, u"Pci(0x%x,0x%x)", *NodeField(Node, 5), *NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatPcCard) {
  AppendFormatted(Buffer, u"PcCard(0x%x)", *NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatMemoryMapped) {
  AppendFormatted(Buffer, u"MemoryMapped(0x%x,0x%lx,0x%lx)", ReadUnaligned32(NodeField(Node, 4)),
                  ReadUnaligned64(NodeField(Node, 8)), ReadUnaligned64(NodeField(Node, 16)));
}

extern "C" NODE_FORMATTER(FormatCtrl) {
  AppendFormatted(Buffer, u"Ctrl(0x%x)", ReadUnaligned32(NodeField(Node, 4)));
}

extern "C" NODE_FORMATTER(FormatBmc) {
  AppendFormatted(Buffer, u"BMC(0x%x,0x%lx)", *NodeField(Node, 4),
                  ReadUnaligned64(NodeField(Node, 5)));
}
