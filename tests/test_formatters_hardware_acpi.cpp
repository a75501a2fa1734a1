// Hardware, ACPI and vendor nodes to text, from bytes and from parsed text.
#include <string>

#include "NodeText.h"
#include "devpath/Vocabulary.h"

namespace {

// Gives the 16 bytes of the GUID as they lie in memory, which is how a node stores it, not in the
// order of its printed form. On a little-endian build the field printed as DFA66065 goes in as
// 656065-style bytes reversed: 65 60 A6 DF.
std::string GuidHex(const EFI_GUID &Guid) {
  return HexBytes(&Guid, sizeof(Guid));
}

// Expected texts are spelled out rather than built from the GUID constants, so a wrong constant
// and a wrong printing order both show up as a mismatch.
const std::string kVt100 = "DFA66065-B419-11D3-9A2D-0090273FC14D";
const std::string kSas = "D487DDB4-008B-11D9-AFDC-001083FFCA4D";
const std::string kFlow = "37499A9D-542F-4C89-A026-35DA142094E4";

// A messaging vendor node: the GUID, then the payload.
std::vector<std::uint8_t> VenMsg(const EFI_GUID &Guid, const std::string &Payload = "") {
  // The payload follows the GUID directly, so with the 4-byte header it starts at offset 20. With
  // no payload the node ends at the GUID, which is enough for the terminal shortcuts but not for
  // the flow control or SAS forms.
  return NodeOf(0x03, 0x0A, GuidHex(Guid) + Payload);
}

// A SAS vendor node: reserved, address, unit, topology word t, relative target port.
std::vector<std::uint8_t> SasNode(const std::string &Topology) {
  // Only the topology word varies; the other values are chosen so that a swapped field is visible.
  // The reserved bytes EFBEADDE read as 0xDEADBEEF and are printed last, while the port 3412 reads
  // as 0x1234 and is printed third. The payload is 4+8+8+2+2 = 24 bytes, the length the SAS form
  // needs.
  return VenMsg(SasDeviceGuid, "EFBEADDE 8877665544332211 9900000000000000" + Topology + "3412");
}

// An expanded ACPI node: HID, UID, CID, then the string bytes as given.
std::vector<std::uint8_t> AcpiEx(const std::string &Hid, const std::string &Uid,
                                 const std::string &Cid, const std::string &Strings) {
  // The stored order differs from the printed one. A node holds HID, UID, CID and then the strings
  // for HID, UID, CID, but the full text prints HID, CID, UID and then the strings for HID, CID,
  // UID. Strings is taken as raw hex, so a case can leave out terminators or the strings
  // altogether.
  return NodeOf(0x02, 0x02, Hid + Uid + Cid + Strings);
}
// Read little-endian this is 0x0A0341D0. The low word 0x41D0 packs three letters of five bits, 16,
// 14 and 16, counted from '@', which gives PNP; the high word is the product number 0A03.
const std::string kPnp0A03 = "D0 41 03 0A";
const std::string kPnp0A08 = "D0 41 08 0A";
const std::string kPnp0C02 = "D0 41 02 0C";
// Serves as a zero UID, HID or CID. As an ID it unpacks to three letters of value 0, so the full
// extended form prints it as @@@0000.
const std::string kZero = "00 00 00 00";

}  // namespace

// One fixture serves the five byte tables below. Their prefixes must stay distinct, because the
// prefix is what tells the instantiations of one suite apart.
class HardwareAcpiFormatterTest : public SimTestWithParam<FormatCase> {};

TEST_P(HardwareAcpiFormatterTest, PrintsTheNode) {
  // A case gives a label, the node, the display flag, the expected text and, where present, the
  // shortcut flag. Cases that leave the last one out expect the generic form, as VenMsg with the
  // VT100 GUID shows.
  ExpectText(GetParam());
}

// Numbers are stored least significant byte first, so 0010000000000000 is 0x1000. The PCI node
// stores the function before the device, hence 02 1F prints as Pci(0x1F,0x2). All-ones values show
// that full-width fields are printed unsigned and uncut.
INSTANTIATE_TEST_SUITE_P(
    Hardware, HardwareAcpiFormatterTest,
    ::testing::Values(FormatCase{"device first", NodeOf(1, 1, "02 1F"), FALSE, "Pci(0x1F,0x2)"},
                      FormatCase{"", NodeOf(1, 2, "0A"), FALSE, "PcCard(0xA)"},
                      FormatCase{"", NodeOf(1, 3, "0B000000 0010000000000000 FFFFFFFFFFFFFFFF"),
                                 FALSE, "MemoryMapped(0xB,0x1000,0xFFFFFFFFFFFFFFFF)"},
                      FormatCase{"", NodeOf(1, 5, "FFFFFFFF"), FALSE, "Ctrl(0xFFFFFFFF)"},
                      // The base address starts at an odd offset.
                      FormatCase{"", NodeOf(1, 6, "01 EFCDAB8967452301"), FALSE,
                                 "BMC(0x1,0x123456789ABCDEF)"}));

// VenHw and VenMedia keep their generic form whatever the shortcut flag; only messaging vendor
// nodes change, and a flag of 0x80 counts as set. For SAS, 7203 is the word 0x0372: low nibble 2
// selects the detailed form, bits 4 to 6 give SATA, External and Expanded, and the high byte 3
// prints as 3+1 = 0x4. With low nibble 1 the high byte is ignored and prints as 0. 0xFF02 gives
// 0x100, so the addition must not wrap at 8 bits. A payload of 23 bytes is one short and falls
// back to VenMsg.
INSTANTIATE_TEST_SUITE_P(
    Vendor, HardwareAcpiFormatterTest,
    ::testing::Values(
        FormatCase{"", NodeOf(1, 4, GuidHex(VenVt100Guid)), TRUE, "VenHw(" + kVt100 + ")", TRUE},
        FormatCase{"", NodeOf(1, 4, GuidHex(VenVt100Guid) + "0A FF"), FALSE,
                   "VenHw(" + kVt100 + ",0AFF)"},
        FormatCase{"", NodeOf(4, 3, GuidHex(VenVt100Guid) + "00"), FALSE,
                   "VenMedia(" + kVt100 + ",00)", TRUE},
        FormatCase{"", VenMsg(VenVt100Guid), FALSE, "VenVt100()", TRUE},
        FormatCase{"", VenMsg(VenVt100Guid), TRUE, "VenMsg(" + kVt100 + ")"},
        FormatCase{"", VenMsg(VenPcAnsiGuid), FALSE, "VenPcAnsi()", 0x80},
        FormatCase{"", VenMsg(VenVt100PlusGuid), FALSE, "VenVt100Plus()", TRUE},
        FormatCase{"", VenMsg(VenUtf8Guid), FALSE, "VenUtf8()", TRUE},
        FormatCase{"", VenMsg(DebugPortGuid), FALSE, "DebugPort()", TRUE},
        // Flow control: only the low two bits choose, and both set give no text.
        FormatCase{"", VenMsg(UartFlowControlGuid, "00000000"), FALSE, "UartFlowCtrl(None)", TRUE},
        FormatCase{"", VenMsg(UartFlowControlGuid, "01000000"), FALSE, "UartFlowCtrl(Hardware)",
                   TRUE},
        FormatCase{"", VenMsg(UartFlowControlGuid, "02000000"), FALSE, "UartFlowCtrl(XonXoff)",
                   TRUE},
        FormatCase{"", VenMsg(UartFlowControlGuid, "03000000"), FALSE, "", TRUE},
        FormatCase{"", VenMsg(UartFlowControlGuid, "05000000"), FALSE, "UartFlowCtrl(Hardware)",
                   TRUE},
        FormatCase{"", VenMsg(UartFlowControlGuid, "FCFFFFFF"), FALSE, "UartFlowCtrl(None)", TRUE},
        FormatCase{"", VenMsg(UartFlowControlGuid, "01000000"), FALSE,
                   "VenMsg(" + kFlow + ",01000000)"},
        // Too short for its map: the generic form keeps every byte.
        FormatCase{"", VenMsg(UartFlowControlGuid, "0100"), FALSE, "VenMsg(" + kFlow + ",0100)",
                   TRUE},
        FormatCase{"", SasNode("7203"), FALSE,
                   "SAS(0x1122334455667788,0x99,0x1234,SATA,External,Expanded,0x4,0xDEADBEEF)",
                   TRUE},
        FormatCase{"", SasNode("1000"), FALSE,
                   "SAS(0x1122334455667788,0x99,0x1234,NoTopology,0,0,0,0xDEADBEEF)", TRUE},
        FormatCase{"", SasNode("8000"), FALSE,
                   "SAS(0x1122334455667788,0x99,0x1234,0x80,0,0,0,0xDEADBEEF)", TRUE},
        FormatCase{"", SasNode("0300"), FALSE,
                   "SAS(0x1122334455667788,0x99,0x1234,0x3,0,0,0,0xDEADBEEF)", TRUE},
        FormatCase{"", SasNode("0101"), FALSE,
                   "SAS(0x1122334455667788,0x99,0x1234,SAS,Internal,Direct,0,0xDEADBEEF)", TRUE},
        FormatCase{"", SasNode("02FF"), FALSE,
                   "SAS(0x1122334455667788,0x99,0x1234,SAS,Internal,Direct,0x100,0xDEADBEEF)",
                   TRUE},
        FormatCase{"", VenMsg(SasDeviceGuid, std::string(23 * 2, '0')), FALSE,
                   "VenMsg(" + kSas + "," + std::string(23 * 2, '0') + ")", TRUE}));

// The named forms need the PNP low word 0x41D0 as well as a known product number. D0 41 04 06 is
// product 0604 and prints as Floppy, while D1 41 03 0A carries 0A03 under other letters and stays
// Acpi with the whole HID in eight hex digits. An unknown PNP product keeps its PNP name, as
// PNP0003 does.
INSTANTIATE_TEST_SUITE_P(
    AcpiHid, HardwareAcpiFormatterTest,
    ::testing::Values(
        FormatCase{"", NodeOf(2, 1, kPnp0A03 + kZero), FALSE, "PciRoot(0x0)"},
        FormatCase{"", NodeOf(2, 1, "D0 41 08 0A 01000000"), FALSE, "PcieRoot(0x1)"},
        FormatCase{"", NodeOf(2, 1, "D0 41 04 06 02000000"), FALSE, "Floppy(0x2)"},
        FormatCase{"", NodeOf(2, 1, "D0 41 01 03 03000000"), FALSE, "Keyboard(0x3)"},
        FormatCase{"", NodeOf(2, 1, "D0 41 01 05 04000000"), FALSE, "Serial(0x4)"},
        FormatCase{"", NodeOf(2, 1, "D0 41 01 04 05000000"), FALSE, "ParallelPort(0x5)"},
        FormatCase{"", NodeOf(2, 1, "D0 41 03 00" + kZero), FALSE, "Acpi(PNP0003,0x0)"},
        FormatCase{"", NodeOf(2, 1, "D1 41 03 0A FFFFFFFF"), FALSE, "Acpi(0x0A0341D1,0xFFFFFFFF)"},
        FormatCase{"", NodeOf(2, 1, "01 00 00 00" + kZero), TRUE, "Acpi(0x00000001,0x0)", TRUE}));

// The display form picks one value per ID: the number, or its string where the number is 0. So HID
// 0 with string H prints H, and CID 0 with string C prints C, but PNP0C02 with string H keeps
// PNP0C02. A root bridge prints only its UID in that form. AcpiExp appears where the UID is 0, the
// HID and CID strings are empty and the UID string is not; a CID of 0 is then written as plain 0.
// The display flag 2 shows that a nonzero value other than TRUE also counts.
INSTANTIATE_TEST_SUITE_P(
    AcpiEx, HardwareAcpiFormatterTest,
    ::testing::Values(
        // UID 0 takes the UID string, here empty.
        FormatCase{"", AcpiEx(kPnp0A03, kZero, kZero, "00 00 00"), TRUE, "PciRoot()"},
        FormatCase{"", AcpiEx(kPnp0A03, kZero, kZero, "00 00 00"), FALSE,
                   "AcpiEx(PNP0A03,@@@0000,0x0,,,)"},
        FormatCase{"", AcpiEx(kPnp0A03, kZero, kZero, "00 414243 00 00"), FALSE,
                   "AcpiExp(PNP0A03,0,ABC)"},
        FormatCase{"", AcpiEx(kPnp0A03, kZero, kZero, "00 414243 00 00"), 2, "PciRoot(ABC)"},
        FormatCase{"", AcpiEx(kPnp0C02, kZero, "D0 41 03 0C", "00 58 00 00"), TRUE,
                   "AcpiExp(PNP0C02,PNP0C03,X)"},
        // HID 0x0A08 keeps a CID of 0x0A03 from making it a PCI root.
        FormatCase{"", AcpiEx(kPnp0A08, "05000000", kPnp0A03, "00 00 00"), TRUE, "PcieRoot(0x5)"},
        FormatCase{"", AcpiEx(kPnp0C02, kZero, kPnp0A03, "00 31 00 00"), TRUE, "PciRoot(1)"},
        FormatCase{"", AcpiEx("34 12 00 00", "09000000", kPnp0A08, "00 00 00"), TRUE,
                   "PcieRoot(0x9)"},
        // Only the product numbers are compared: ABC0A03 is a PCI root too.
        FormatCase{"", AcpiEx("43 04 03 0A", "01000000", kZero, "00 00 00"), TRUE, "PciRoot(0x1)"},
        FormatCase{"", AcpiEx(kPnp0A03, "07000000", kPnp0A08, "4142 00 58595A 00 00"), FALSE,
                   "AcpiEx(PNP0A03,PNP0A08,0x7,AB,,XYZ)"},
        FormatCase{"", AcpiEx(kPnp0C02, kZero, kZero, "48 00 55 00 43 00"), TRUE,
                   "AcpiEx(PNP0C02,C,U)"},
        FormatCase{"", AcpiEx(kPnp0C02, kZero, kZero, "48 00 55 00 43 00"), FALSE,
                   "AcpiEx(PNP0C02,@@@0000,0x0,H,C,U)"},
        FormatCase{"", AcpiEx(kZero, "09000000", kPnp0C02, "48 00 00 00"), TRUE,
                   "AcpiEx(H,PNP0C02,0x9)"},
        // Bit 15 plays no part in the letters, but keeps the HID from being PNP.
        FormatCase{"", AcpiEx("D0 C1 02 0C", kZero, kZero, "00 00 00"), FALSE,
                   "AcpiEx(PNP0C02,@@@0000,0x0,,,)"},
        // Strings end at the node's end: the UID string runs to it, the CID string is past it.
        FormatCase{"", AcpiEx(kPnp0C02, kZero, kZero, "41 00 42 43"), FALSE,
                   "AcpiEx(PNP0C02,@@@0000,0x0,A,,BC)"},
        FormatCase{"", AcpiEx(kPnp0C02, kZero, kZero, ""), FALSE, "AcpiEx(PNP0C02,@@@0000,0x0,,,)"},
        FormatCase{"", AcpiEx(kPnp0C02, kZero, kZero, "00 55 4944"), FALSE,
                   "AcpiExp(PNP0C02,0,UID)"}));

// The address count comes from the node length: whole 4-byte groups after the header are printed
// in stored order. The last case has 15 bytes, so 15 / 4 = 3 addresses, and the remaining AABBCC
// is dropped.
INSTANTIATE_TEST_SUITE_P(
    AcpiAdr, HardwareAcpiFormatterTest,
    ::testing::Values(FormatCase{"", NodeOf(2, 3, "01000000"), FALSE, "AcpiAdr(0x1)"},
                      FormatCase{"", NodeOf(2, 3, "01000000 02000000 FFFFFFFF"), FALSE,
                                 "AcpiAdr(0x1,0x2,0xFFFFFFFF)"},
                      // Three trailing bytes make no address.
                      FormatCase{"", NodeOf(2, 3, "01000000 02000000 03000000 AABBCC"), FALSE,
                                 "AcpiAdr(0x1,0x2,0x3)"}));

// Text is what the parser reads and Expected what the formatter writes for the resulting node. The
// two often differ, since the output uses one fixed spelling for numbers and keywords. Both flags
// are part of the case because they change the form of the same node.
struct TextCase {
  const char *Text;
  BOOLEAN DisplayOnly;
  BOOLEAN AllowShortcuts;
  std::string Expected;
};

// A separate fixture is needed because the parameter type is fixed per suite, and these cases
// start from text instead of node bytes.
class HardwareAcpiReformatTest : public SimTestWithParam<TextCase> {};

TEST_P(HardwareAcpiReformatTest, ParseThenFormat) {
  const TextCase &Case = GetParam();
  // Parser and formatter are checked together here, so a mismatch can come from either. The byte
  // tables above test the formatter alone and help to tell which one it is.
  EXPECT_EQ(ReformatText(Case.Text, Case.DisplayOnly, Case.AllowShortcuts), Case.Expected)
      << Case.Text;
}

// Decimal input comes back as hex, so 31 becomes 0x1F, while the BMC address is read as hex
// without a prefix: FF gives 0xFF. An omitted UID becomes 0. The output keyword depends on the
// node, not on the one typed: Acpi(PNP0A03,0) returns as PciRoot, and VenVt100() without shortcuts
// as VenMsg with its GUID. The SAS bay count 3 returns as 0x3 although the formatter adds one, so
// the node must hold 2. Omitted SAS fields after NoTopology print as 0.
INSTANTIATE_TEST_SUITE_P(
    Keywords, HardwareAcpiReformatTest,
    ::testing::Values(
        TextCase{"Pci(31,2)", FALSE, FALSE, "Pci(0x1F,0x2)"},
        TextCase{"PcCard(3)", FALSE, FALSE, "PcCard(0x3)"},
        TextCase{"MemoryMapped(11,0x1000,0x1FFF)", FALSE, FALSE, "MemoryMapped(0xB,0x1000,0x1FFF)"},
        TextCase{"VenHw(DFA66065-B419-11D3-9A2D-0090273FC14D,0102)", FALSE, TRUE,
                 "VenHw(" + kVt100 + ",0102)"},
        TextCase{"Ctrl(5)", FALSE, FALSE, "Ctrl(0x5)"},
        TextCase{"BMC(1,FF)", FALSE, FALSE, "BMC(0x1,0xFF)"},
        TextCase{"Acpi(PNP0A03,0)", FALSE, FALSE, "PciRoot(0x0)"},
        TextCase{"Acpi(PNP0C02,1)", FALSE, FALSE, "Acpi(PNP0C02,0x1)"},
        TextCase{"PciRoot(1)", FALSE, FALSE, "PciRoot(0x1)"},
        TextCase{"PcieRoot(2)", FALSE, FALSE, "PcieRoot(0x2)"},
        TextCase{"Floppy(0)", FALSE, FALSE, "Floppy(0x0)"},
        TextCase{"Keyboard()", FALSE, FALSE, "Keyboard(0x0)"},
        TextCase{"Serial(1)", FALSE, FALSE, "Serial(0x1)"},
        TextCase{"ParallelPort(0)", FALSE, FALSE, "ParallelPort(0x0)"},
        TextCase{"AcpiEx(PNP0A03,PNP0A08,7,AB,,XYZ)", FALSE, FALSE,
                 "AcpiEx(PNP0A03,PNP0A08,0x7,AB,,XYZ)"},
        TextCase{"AcpiEx(PNP0A03,PNP0A08,7,AB,,XYZ)", TRUE, FALSE, "PciRoot(0x7)"},
        TextCase{"AcpiEx(PNP0C02,PNP0C03,0,H,C,U)", TRUE, FALSE, "AcpiEx(PNP0C02,PNP0C03,U)"},
        TextCase{"AcpiExp(PNP0A03,0,UID1)", FALSE, FALSE, "AcpiExp(PNP0A03,0,UID1)"},
        TextCase{"AcpiExp(PNP0A03,0,UID1)", TRUE, FALSE, "PciRoot(UID1)"},
        TextCase{"AcpiExp(PNP0C02,PNP0C03,X)", FALSE, FALSE, "AcpiExp(PNP0C02,PNP0C03,X)"},
        TextCase{"AcpiAdr(1,2,3)", FALSE, FALSE, "AcpiAdr(0x1,0x2,0x3)"},
        TextCase{"VenMsg(DFA66065-B419-11D3-9A2D-0090273FC14D,AB)", FALSE, FALSE,
                 "VenMsg(" + kVt100 + ",AB)"},
        // The shortcut is chosen by the GUID alone.
        TextCase{"VenMsg(DFA66065-B419-11D3-9A2D-0090273FC14D,AB)", FALSE, TRUE, "VenVt100()"},
        TextCase{"VenPcAnsi()", FALSE, TRUE, "VenPcAnsi()"},
        TextCase{"VenVt100()", FALSE, TRUE, "VenVt100()"},
        TextCase{"VenVt100()", FALSE, FALSE, "VenMsg(" + kVt100 + ")"},
        TextCase{"VenVt100Plus()", FALSE, TRUE, "VenVt100Plus()"},
        TextCase{"VenUtf8()", FALSE, TRUE, "VenUtf8()"},
        TextCase{"DebugPort()", FALSE, TRUE, "DebugPort()"},
        TextCase{"UartFlowCtrl(XonXoff)", FALSE, TRUE, "UartFlowCtrl(XonXoff)"},
        TextCase{"UartFlowCtrl(Hardware)", FALSE, TRUE, "UartFlowCtrl(Hardware)"},
        TextCase{"UartFlowCtrl(None)", FALSE, TRUE, "UartFlowCtrl(None)"},
        TextCase{"SAS(0x11,0x22,0x33,SATA,External,Expanded,3,0x44)", FALSE, TRUE,
                 "SAS(0x11,0x22,0x33,SATA,External,Expanded,0x3,0x44)"},
        TextCase{"SAS(1,0,0,NoTopology,,,,0)", FALSE, TRUE,
                 "SAS(0x1,0x0,0x0,NoTopology,0,0,0,0x0)"},
        TextCase{"SAS(1,0,0,SAS,Internal,Direct,0,0)", FALSE, TRUE,
                 "SAS(0x1,0x0,0x0,SAS,Internal,Direct,0,0x0)"}));
