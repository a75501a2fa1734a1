#include "totext/FormatterTable.h"

#include "totext/Formatters.h"

namespace {
// Each row calls its formatter only when the node holds the fixed fields that
// formatter reads; a shorter node gets the raw form, so nothing is read past it.
template <NodeFormatter Formatter, UINT16 MinimumLength>
VOID Checked(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
             BOOLEAN AllowShortcuts) {
  if (NodeLength(Node) < MinimumLength) {
    FormatRawNode(Buffer, Node);
    return;
  }
  Formatter(Buffer, Node, DisplayOnly, AllowShortcuts);
}
}  // namespace

const FormatterRow FormatterTable[FORMATTER_COUNT + 1] = {
    {0x01, 0x01, Checked<FormatPci, 6>},
    {0x01, 0x02, Checked<FormatPcCard, 5>},
    {0x01, 0x03, Checked<FormatMemoryMapped, 24>},
    {0x01, 0x04, Checked<FormatVendor, 20>},
    {0x01, 0x05, Checked<FormatCtrl, 8>},
    {0x01, 0x06, Checked<FormatBmc, 13>},
    {0x02, 0x01, Checked<FormatAcpiHid, 12>},
    {0x02, 0x02, Checked<FormatAcpiEx, 16>},
    {0x02, 0x03, Checked<FormatAcpiAdr, 8>},
    {0x03, 0x01, Checked<FormatAta, 8>},
    {0x03, 0x02, Checked<FormatScsi, 8>},
    {0x03, 0x03, Checked<FormatFibre, 24>},
    {0x03, 0x15, Checked<FormatFibreEx, 24>},
    {0x03, 0x16, Checked<FormatSasEx, 24>},
    {0x03, 0x17, Checked<FormatNvme, 16>},
    {0x03, 0x19, Checked<FormatUfs, 6>},
    {0x03, 0x1A, Checked<FormatSd, 5>},
    {0x03, 0x1D, Checked<FormatEmmc, 5>},
    {0x03, 0x04, Checked<FormatI1394, 16>},
    {0x03, 0x05, Checked<FormatUsb, 6>},
    {0x03, 0x10, Checked<FormatUsbWwid, 10>},
    {0x03, 0x11, Checked<FormatUnit, 5>},
    {0x03, 0x0F, Checked<FormatUsbClass, 11>},
    {0x03, 0x12, Checked<FormatSata, 10>},
    {0x03, 0x06, Checked<FormatI2o, 8>},
    {0x03, 0x0B, Checked<FormatMac, 37>},
    {0x03, 0x0C, Checked<FormatIpv4, 19>},
    {0x03, 0x0D, Checked<FormatIpv6, 43>},
    {0x03, 0x09, Checked<FormatInfiniband, 48>},
    {0x03, 0x0E, Checked<FormatUart, 19>},
    {0x03, 0x0A, Checked<FormatVendor, 20>},
    {0x03, 0x13, Checked<FormatIscsi, 18>},
    {0x03, 0x14, Checked<FormatVlan, 6>},
    {0x03, 0x1F, Checked<FormatDns, 5>},
    {0x03, 0x18, Checked<FormatUri, 4>},
    {0x03, 0x1B, Checked<FormatBluetooth, 10>},
    {0x03, 0x1C, Checked<FormatWiFi, 36>},
    {0x03, 0x1E, Checked<FormatBluetoothLe, 11>},
    {0x04, 0x01, Checked<FormatHd, 42>},
    {0x04, 0x02, Checked<FormatCdrom, 24>},
    {0x04, 0x03, Checked<FormatVendor, 20>},
    {0x04, 0x05, Checked<FormatMediaProtocol, 20>},
    {0x04, 0x04, Checked<FormatFilePath, 4>},
    {0x04, 0x07, Checked<FormatFv, 20>},
    {0x04, 0x06, Checked<FormatFvFile, 20>},
    {0x04, 0x08, Checked<FormatOffset, 24>},
    {0x04, 0x09, Checked<FormatRamDisk, 38>},
    {0x05, 0x01, Checked<FormatBbs, 8>},
    {0x7F, 0x01, FormatEndInstance},
    {0, 0, nullptr},
};
