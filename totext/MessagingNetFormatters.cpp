// PLACEHOLDER: every body below appends nothing until its family is built.
#include "totext/Formatters.h"

// PathToText reserves room before each node, so Text is already non-null when one of these bodies
// returns without appending; AppendNodeText needs that to fall back to the generic form.
extern "C" NODE_FORMATTER(FormatUsb) {}
extern "C" NODE_FORMATTER(FormatUsbWwid) {}
extern "C" NODE_FORMATTER(FormatUsbClass) {}
extern "C" NODE_FORMATTER(FormatMac) {}
extern "C" NODE_FORMATTER(FormatIpv4) {}
extern "C" NODE_FORMATTER(FormatIpv6) {}
extern "C" NODE_FORMATTER(FormatIscsi) {}
extern "C" NODE_FORMATTER(FormatVlan) {}
extern "C" NODE_FORMATTER(FormatDns) {}
extern "C" NODE_FORMATTER(FormatUri) {}
extern "C" NODE_FORMATTER(FormatBluetooth) {}
extern "C" NODE_FORMATTER(FormatWiFi) {}
extern "C" NODE_FORMATTER(FormatBluetoothLe) {}
