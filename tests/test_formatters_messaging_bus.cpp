// Messaging bus, storage and serial nodes to text, from bytes and from parsed text.
#include <string>

#include "NodeText.h"

namespace {
// An extended SAS node: address and unit as stored, topology word t, relative target port.
std::vector<std::uint8_t> SasExNode(const std::string &Topology) {
  // The two addresses are stored most significant byte first, while 0700 is little-endian and
  // reads as 0x7. The topology word lies before the port in the node but is printed after it.
  return NodeOf(3, 0x16, "0000000000000001 0000000000000002" + Topology + "0700");
}
// The part of the text that does not depend on the topology word, so the cases below spell out
// only what that word changes.
const std::string kSasExHead = "SasEx(0x0000000000000001,0x0000000000000002,0x7,";

// A UART node: reserved, baud rate, data bits, parity, stop bits.
std::vector<std::uint8_t> UartNode(const std::string &Baud, const std::string &Rest) {
  // The four reserved bytes come first. Rest must hold three bytes, for data bits, parity and stop
  // bits.
  return NodeOf(3, 0x0E, "00000000" + Baud + Rest);
}
// Little-endian 0x1C200, which is 65536 + 49664 = 115200, in the eight bytes of the rate field.
const std::string k115200 = "00C2010000000000";
}  // namespace

// Shared by the Storage and Uart tables, whose cases are all FormatCase values built from raw
// bytes.
class MessagingBusFormatterTest : public SimTestWithParam<FormatCase> {};

TEST_P(MessagingBusFormatterTest, PrintsTheNode) {
  ExpectText(GetParam());
}

// For ATA only the value 1 selects Secondary or Slave; 2 prints as Primary and Master. The display
// form keeps just the unit number. For SasEx, 0205 is the word 0x0502: low nibble 2 makes the high
// byte count, printed as 5+1 = 0x6. 7109 has low nibble 1, so its 09 is ignored and 0 printed.
// With low nibble 0, bits 4 to 6 do not matter (0x70 is NoTopology), but bit 7 does, and 0x90 is
// printed as a number. I1394 prints 16 hex digits without a 0x prefix.
INSTANTIATE_TEST_SUITE_P(
    Storage, MessagingBusFormatterTest,
    ::testing::Values(
        FormatCase{"", NodeOf(3, 1, "01 00 0000"), FALSE, "Ata(Secondary,Master,0x0)"},
        FormatCase{"", NodeOf(3, 1, "01 00 0000"), TRUE, "Ata(0x0)"},
        FormatCase{"", NodeOf(3, 1, "00 01 3412"), 0x40, "Ata(0x1234)"},
        FormatCase{"", NodeOf(3, 1, "02 02 0100"), FALSE, "Ata(Primary,Master,0x1)"},
        FormatCase{"", NodeOf(3, 1, "00 01 0000"), FALSE, "Ata(Primary,Slave,0x0)"},
        FormatCase{"", NodeOf(3, 2, "0100 FFFF"), FALSE, "Scsi(0x1,0xFFFF)"},
        FormatCase{"", NodeOf(3, 3, "00000000 0201000000000000 FFFFFFFFFFFFFFFF"), FALSE,
                   "Fibre(0x102,0xFFFFFFFFFFFFFFFF)"},
        // Stored most significant byte first, printed in stored order.
        FormatCase{"", NodeOf(3, 0x15, "00000000 0123456789ABCDEF 0000000000000102"), FALSE,
                   "FibreEx(0x0123456789ABCDEF,0x0000000000000102)"},
        FormatCase{"", SasExNode("0000"), FALSE, kSasExHead + "NoTopology,0,0,0)"},
        FormatCase{"", SasExNode("7000"), FALSE, kSasExHead + "NoTopology,0,0,0)"},
        FormatCase{"", SasExNode("9000"), FALSE, kSasExHead + "0x90,0,0,0)"},
        FormatCase{"", SasExNode("0300"), FALSE, kSasExHead + "0x3,0,0,0)"},
        FormatCase{"", SasExNode("0205"), FALSE, kSasExHead + "SAS,Internal,Direct,0x6)"},
        FormatCase{"", SasExNode("1100"), FALSE, kSasExHead + "SATA,Internal,Direct,0)"},
        FormatCase{"", SasExNode("7109"), FALSE, kSasExHead + "SATA,External,Expanded,0)"},
        // The EUI-64 is printed from its last stored byte to its first.
        FormatCase{"", NodeOf(3, 0x17, "FFFFFFFF 0011223344556677"), FALSE,
                   "NVMe(0xFFFFFFFF,77-66-55-44-33-22-11-00)"},
        FormatCase{"", NodeOf(3, 0x19, "FF 01"), FALSE, "UFS(0xFF,0x1)"},
        FormatCase{"", NodeOf(3, 0x1A, "07"), FALSE, "SD(0x7)"},
        FormatCase{"", NodeOf(3, 0x1D, "FF"), FALSE, "eMMC(0xFF)"},
        FormatCase{"", NodeOf(3, 0x04, "00000000 1A00000000000000"), FALSE,
                   "I1394(000000000000001A)"},
        FormatCase{"", NodeOf(3, 0x04, "00000000 FFFFFFFFFFFFFFFF"), FALSE,
                   "I1394(FFFFFFFFFFFFFFFF)"},
        FormatCase{"", NodeOf(3, 0x11, "80"), FALSE, "Unit(0x80)"},
        FormatCase{"", NodeOf(3, 0x12, "0100 FFFF 0200"), FALSE, "Sata(0x1,0xFFFF,0x2)"},
        FormatCase{"", NodeOf(3, 0x06, "FFFFFFFF"), FALSE, "I2O(0xFFFFFFFF)"},
        FormatCase{
            "",
            NodeOf(3, 0x09,
                   "01000000 6560A6DF19B4D3119A2D0090273FC14D 0200000000000000 "
                   "0300000000000000 FFFFFFFFFFFFFFFF"),
            FALSE,
            "Infiniband(0x1,DFA66065-B419-11D3-9A2D-0090273FC14D,0x2,0x3,0xFFFFFFFFFFFFFFFF)"}));

// Zero means the default in all four fields, printed as DEFAULT for rate and data bits and as D
// for parity and stop bits. Parity codes 1 to 5 print as N, E, O, M, S, and stop codes 1 to 3 as
// 1, 1.5, 2. Codes past those ranges print as x, so an unknown value still yields a complete text.
// Data bits are decimal over the whole byte, up to 255.
INSTANTIATE_TEST_SUITE_P(
    Uart, MessagingBusFormatterTest,
    ::testing::Values(FormatCase{"", UartNode("0000000000000000", "00 00 00"), FALSE,
                                 "Uart(DEFAULT,DEFAULT,D,D)"},
                      FormatCase{"", UartNode(k115200, "08 01 01"), FALSE, "Uart(115200,8,N,1)"},
                      FormatCase{"", UartNode(k115200, "07 02 02"), FALSE, "Uart(115200,7,E,1.5)"},
                      FormatCase{"", UartNode(k115200, "FF 03 03"), FALSE, "Uart(115200,255,O,2)"},
                      FormatCase{"", UartNode(k115200, "08 04 00"), FALSE, "Uart(115200,8,M,D)"},
                      FormatCase{"", UartNode(k115200, "08 05 04"), FALSE, "Uart(115200,8,S,x)"},
                      FormatCase{"", UartNode(k115200, "08 09 07"), FALSE, "Uart(115200,8,x,x)"},
                      // A rate of 2^63 or more stays unsigned.
                      FormatCase{"", UartNode("0000000000000080", "08 01 01"), FALSE,
                                 "Uart(9223372036854775808,8,N,1)"},
                      FormatCase{"", UartNode("FFFFFFFFFFFFFFFF", "08 01 01"), FALSE,
                                 "Uart(18446744073709551615,8,N,1)"}));

// Holds no shortcut flag, because the test passes TRUE for all its cases.
struct TextCase {
  const char *Text;
  BOOLEAN DisplayOnly;
  std::string Expected;
};

// Needs its own fixture because its parameter is text to be parsed, not a FormatCase.
class MessagingBusReformatTest : public SimTestWithParam<TextCase> {};

TEST_P(MessagingBusReformatTest, ParseThenFormat) {
  const TextCase &Case = GetParam();
  // The parser's node is checked only through the text it formats to. Two inputs that give the
  // same Expected, such as the two Uart rows ending in 115200,8,N,1, are therefore held to be
  // equivalent.
  EXPECT_EQ(ReformatText(Case.Text, Case.DisplayOnly, TRUE), Case.Expected) << Case.Text;
}

// An empty field and the word DEFAULT are different for Uart: DEFAULT stores 115200 and 8, whereas
// an empty field stores 0, which prints as DEFAULT. An omitted Sata multiplier port becomes
// 0xFFFF, not 0. Unit holds one byte, so 0x101 is cut to 0x1. I1394 reads 1000 as hex even without
// a prefix, and the GUID of NVDIMM comes back in capitals. FibreEx and SasEx pad their addresses
// to 16 digits, so 0x5A1 returns as 0x00000000000005A1.
INSTANTIATE_TEST_SUITE_P(
    Keywords, MessagingBusReformatTest,
    ::testing::Values(
        TextCase{"Ata(Secondary,Slave,3)", FALSE, "Ata(Secondary,Slave,0x3)"},
        TextCase{"Ata(Secondary,Slave,3)", TRUE, "Ata(0x3)"},
        TextCase{"Scsi(1,2)", FALSE, "Scsi(0x1,0x2)"},
        TextCase{"Fibre(0x102,1)", FALSE, "Fibre(0x102,0x1)"},
        TextCase{"FibreEx(0x102,1)", FALSE, "FibreEx(0x0000000000000102,0x0000000000000001)"},
        TextCase{"I1394(1000)", FALSE, "I1394(0000000000001000)"},
        TextCase{"I2O(5)", FALSE, "I2O(0x5)"},
        TextCase{"Infiniband(1,DFA66065-B419-11D3-9A2D-0090273FC14D,2,3,4)", FALSE,
                 "Infiniband(0x1,DFA66065-B419-11D3-9A2D-0090273FC14D,0x2,0x3,0x4)"},
        TextCase{"SasEx(0x5A1,1,0,SAS,Internal,Direct,0)", FALSE,
                 "SasEx(0x00000000000005A1,0x0000000000000001,0x0,SAS,Internal,Direct,0)"},
        TextCase{"SasEx(1,2,3,SATA,External,Expanded,4)", FALSE,
                 "SasEx(0x0000000000000001,0x0000000000000002,0x3,SATA,External,Expanded,0x4)"},
        TextCase{"NVMe(1,01-02-03-04-05-06-07-08)", FALSE, "NVMe(0x1,01-02-03-04-05-06-07-08)"},
        TextCase{"UFS(1,2)", FALSE, "UFS(0x1,0x2)"}, TextCase{"SD(3)", FALSE, "SD(0x3)"},
        TextCase{"eMMC(4)", FALSE, "eMMC(0x4)"},
        TextCase{"NVDIMM(dfa66065-b419-11d3-9a2d-0090273fc14d)", FALSE,
                 "NVDIMM(DFA66065-B419-11D3-9A2D-0090273FC14D)"},
        TextCase{"Uart(115200,8,N,1)", FALSE, "Uart(115200,8,N,1)"},
        TextCase{"Uart(DEFAULT,DEFAULT,N,1)", FALSE, "Uart(115200,8,N,1)"},
        TextCase{"Uart(19200,7,Even,1.5)", FALSE, "Uart(19200,7,E,1.5)"},
        TextCase{"Uart(,,,)", FALSE, "Uart(DEFAULT,DEFAULT,D,D)"},
        TextCase{"Uart(9223372036854775808,8,O,2)", FALSE, "Uart(9223372036854775808,8,O,2)"},
        TextCase{"Unit(0x101)", FALSE, "Unit(0x1)"},
        TextCase{"Sata(1,,0)", FALSE, "Sata(0x1,0xFFFF,0x0)"}));
