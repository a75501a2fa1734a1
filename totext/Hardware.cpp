/*
 * Prints the hardware nodes as a keyword and their fields in hexadecimal, each in one append,
 * whatever DisplayOnly says.
 */
#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatPci) {
  AppendFormat(Buffer, u"Pci(0x%x,0x%x)", ReadField<PciDevice>(Node), ReadField<PciFunction>(Node));
}

extern "C" NODE_FORMATTER(FormatPcCard) {
  AppendFormat(Buffer, u"PcCard(0x%x)", ReadField<PcCardFunction>(Node));
}

extern "C" NODE_FORMATTER(FormatMemoryMapped) {
  // %lx takes a 64-bit argument and %x at most 32 bits, or the speed build fails to compile.
  AppendFormat(Buffer, u"MemoryMapped(0x%x,0x%lx,0x%lx)", ReadField<MemoryMappedType>(Node),
               ReadField<MemoryMappedStart>(Node), ReadField<MemoryMappedEnd>(Node));
}

extern "C" NODE_FORMATTER(FormatCtrl) {
  AppendFormat(Buffer, u"Ctrl(0x%x)", ReadField<ControllerNumber>(Node));
}

extern "C" NODE_FORMATTER(FormatBmc) {
  AppendFormat(Buffer, u"BMC(0x%x,0x%lx)", ReadField<BmcInterfaceType>(Node),
               ReadField<BmcBaseAddress>(Node));
}
