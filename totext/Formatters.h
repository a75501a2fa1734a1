/* Every node kind's formatter and the pieces that several formatters share.
   The formatters assume the node holds the fixed fields they read; the
   FormatterTable rows check that before calling them. */
#ifndef TOTEXT_FORMATTERS_H
#define TOTEXT_FORMATTERS_H

#include "totext/FormatterTable.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NODE_FORMATTER(Name)                                                               \
  VOID Name(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, \
            BOOLEAN AllowShortcuts)

/* Hardware, ACPI and vendor formatters (HardwareAcpiFormatters.cpp) */
NODE_FORMATTER(FormatPci);
NODE_FORMATTER(FormatPcCard);
NODE_FORMATTER(FormatMemoryMapped);
NODE_FORMATTER(FormatVendor);
NODE_FORMATTER(FormatCtrl);
NODE_FORMATTER(FormatBmc);
NODE_FORMATTER(FormatAcpiHid);
NODE_FORMATTER(FormatAcpiEx);
NODE_FORMATTER(FormatAcpiAdr);

/* Messaging buses, storage and serial formatters (MessagingBusFormatters.cpp) */
NODE_FORMATTER(FormatAta);
NODE_FORMATTER(FormatScsi);
NODE_FORMATTER(FormatFibre);
NODE_FORMATTER(FormatFibreEx);
NODE_FORMATTER(FormatSasEx);
NODE_FORMATTER(FormatNvme);
NODE_FORMATTER(FormatUfs);
NODE_FORMATTER(FormatSd);
NODE_FORMATTER(FormatEmmc);
NODE_FORMATTER(FormatI1394);
NODE_FORMATTER(FormatUnit);
NODE_FORMATTER(FormatSata);
NODE_FORMATTER(FormatI2o);
NODE_FORMATTER(FormatInfiniband);
NODE_FORMATTER(FormatUart);

/* Messaging USB, network and wireless formatters (MessagingNetFormatters.cpp) */
NODE_FORMATTER(FormatUsb);
NODE_FORMATTER(FormatUsbWwid);
NODE_FORMATTER(FormatUsbClass);
NODE_FORMATTER(FormatMac);
NODE_FORMATTER(FormatIpv4);
NODE_FORMATTER(FormatIpv6);
NODE_FORMATTER(FormatIscsi);
NODE_FORMATTER(FormatVlan);
NODE_FORMATTER(FormatDns);
NODE_FORMATTER(FormatUri);
NODE_FORMATTER(FormatBluetooth);
NODE_FORMATTER(FormatWiFi);
NODE_FORMATTER(FormatBluetoothLe);

/* Media and BBS formatters (MediaFormatters.cpp) */
NODE_FORMATTER(FormatHd);
NODE_FORMATTER(FormatCdrom);
NODE_FORMATTER(FormatMediaProtocol);
NODE_FORMATTER(FormatFilePath);
NODE_FORMATTER(FormatFv);
NODE_FORMATTER(FormatFvFile);
NODE_FORMATTER(FormatOffset);
NODE_FORMATTER(FormatRamDisk);
NODE_FORMATTER(FormatBbs);

#ifdef __cplusplus
}
#endif

#endif
