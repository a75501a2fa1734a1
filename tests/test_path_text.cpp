// Whole device paths both ways: real boot paths of every common kind, round
// trips from text and from bytes, and every error of either direction.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "FieldHex.h"
#include "NodeText.h"
#include "ParseText.h"
#include "SimFixture.h"
#include "devpath/Characters.h"
#include "devpath/PathWalk.h"
#include "path/KnownReadBack.h"
#include "path/PathFromText.h"
#include "path/PathToText.h"

namespace {

struct FromTextResult {
  EFI_STATUS Status;
  std::vector<std::uint8_t> Bytes;
  PathFromTextError Error;
};

// The text is handed over in a block of exactly its size.
FromTextResult FromText(const std::u16string &Text, PathReadMode Mode = PathReadLenient) {
  std::vector<char16_t> Exact = ExactText(Text);
  FromTextResult Result;
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  Result.Status = PathFromTextIn(Mode, Exact.data(), &Path, &Size, &Result.Error);
  if (Result.Status == EFI_SUCCESS) {
    auto *Bytes = reinterpret_cast<const std::uint8_t *>(Path);
    Result.Bytes.assign(Bytes, Bytes + Size);
    PoolFree(Path);
  }
  return Result;
}

// The bytes' text, or "error at N: reason"; the bytes are copied into a
// block of exactly their size, so a read past them shows under ASan. The
// standard text is PathToStandardText's too, which never reads back.
std::string ToText(const std::vector<std::uint8_t> &Bytes, BOOLEAN DisplayOnly = FALSE,
                   BOOLEAN AllowShortcuts = FALSE, PathTextMode Mode = PathTextStandard) {
  std::vector<std::uint8_t> Exact(Bytes);
  auto Result = [](EFI_STATUS Status, CHAR16 *Text, const PathToTextError &Error) {
    if (Status != EFI_SUCCESS) {
      return "error at " + std::to_string(Error.Offset) + ": " + NodeHeaderCheckText(Error.Check);
    }
    std::string Narrowed = Narrow(Text);
    PoolFree(Text);
    return Narrowed;
  };
  CHAR16 *Text;
  PathToTextError Error;
  EFI_STATUS Status = PathToText(Exact.data(), Exact.size(), DisplayOnly, AllowShortcuts, Mode,
                                 &Text, &Error, nullptr);
  std::string Made = Result(Status, Text, Error);
  if (Mode == PathTextStandard) {
    Status =
        PathToStandardText(Exact.data(), Exact.size(), DisplayOnly, AllowShortcuts, &Text, &Error);
    EXPECT_EQ(Result(Status, Text, Error), Made);
  }
  return Made;
}

std::string HexOf(const std::vector<std::uint8_t> &Bytes) {
  return HexBytes(Bytes.data(), Bytes.size());
}

std::u16string Widen(const std::string &Text) {
  return std::u16string(Text.begin(), Text.end());
}

const std::string EndEntire = "7F FF 04 00";

class PathTextTest : public SimTest {};

// Canonical texts: each reads to bytes that print back as the same text.
struct CanonicalCase {
  const char *Kind;
  const char16_t *Text;
};

const CanonicalCase CanonicalPaths[] = {
    {"USB disk, GPT, file",
     u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/"
     u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI"},
    {"USB disk behind a hub, MBR, file",
     u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/USB(0x2,0x0)/"
     u"HD(1,MBR,0x0005A1B2,0x3F,0x3B9AC1)/\\EFI\\BOOT\\BOOTX64.EFI"},
    {"USB mass storage logical unit",
     u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/Unit(0x0)/"
     u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)"},
    {"USB keyboard by class",
     u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x0,0x0)/UsbHID(0xFFFF,0xFFFF,0x1,0x1)"},
    {"NVMe, GPT, file",
     u"PciRoot(0x0)/Pci(0x1B,0x0)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-91-B0-4C-2A)/"
     u"HD(1,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x800,0x32000)/"
     u"\\EFI\\Microsoft\\Boot\\bootmgfw.efi"},
    {"NVMe under a PCIe root", u"PcieRoot(0x1)/Pci(0x0,0x0)/NVMe(0x1,00-00-00-00-00-00-00-00)"},
    {"SATA, MBR",
     u"PciRoot(0x0)/Pci(0x17,0x0)/Sata(0x0,0xFFFF,0x0)/HD(2,MBR,0x1234ABCD,0x800,0x1000000)"},
    {"SCSI, GPT, file",
     u"PciRoot(0x0)/Pci(0x3,0x0)/Pci(0x0,0x0)/Scsi(0x0,0x0)/"
     u"HD(1,GPT,11111111-2222-3333-4444-555555555555,0x800,0x100000)/\\EFI\\ubuntu\\shimx64.efi"},
    {"CD-ROM", u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x1,0xFFFF,0x0)/CDROM(0x1,0x3A4,0x1000)"},
    {"PXE over IPv4",
     u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/"
     u"IPv4(0.0.0.0,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)"},
    {"PXE over IPv6",
     u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x1)/"
     u"IPv6(FE80:0000:0000:0000:021B:21FF:FEAA:BBCC,0x0,Static,"
     u"2001:0DB8:0000:0000:0000:0000:0000:0001,0x40,2001:0DB8:0000:0000:0000:0000:0000:00FE)"},
    {"HTTP boot",
     u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x1)/"
     u"IPv4(0.0.0.0,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)/Dns(192.168.1.1)/"
     u"Uri(http://boot.example.com/grubx64.efi)"},
    {"HTTP boot over IPv6, '/' inside the URI",
     u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x1)/"
     u"IPv6(0000:0000:0000:0000:0000:0000:0000:0000,0x0,Static,"
     u"0000:0000:0000:0000:0000:0000:0000:0000,0x40,0000:0000:0000:0000:0000:0000:0000:0000)/"
     u"Uri(http://[2001:db8::1]/boot/bootx64.efi)"},
    {"VLAN",
     u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/Vlan(100)/"
     u"IPv4(192.168.1.20,TCP,Static,192.168.1.10,192.168.1.1,255.255.255.0)"},
    {"iSCSI",
     u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/"
     u"IPv4(192.168.1.20,TCP,Static,192.168.1.10,192.168.1.1,255.255.255.0)/"
     u"iSCSI(iqn.2001-04.com.example:storage.disk1,0x1,0x0000000000000000,None,None,None,TCP)"},
    {"Bluetooth", u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x3,0x0)/Bluetooth(001122334455)"},
    {"Bluetooth LE", u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x2,0x0)/BluetoothLE(001122334455,0x01)"},
    {"Wi-Fi", u"PciRoot(0x0)/Pci(0x1C,0x1)/Pci(0x0,0x0)/Wi-Fi(HomeNetwork)"},
    {"vendor terminal on a UART",
     u"PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/"
     u"VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
    {"RAM disk", u"VirtualDisk(0x10000000,0x10FFFFFF,0)"},
    {"RAM disk of any GUID",
     u"RamDisk(0x10000000,0x10FFFFFF,0,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C)"},
    {"firmware volume and file",
     u"Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/FvFile(462CAA21-7614-4503-836E-8AB6F4662331)"},
    {"flash, memory-mapped",
     u"MemoryMapped(0xB,0xFFC00000,0xFFFFFFFF)/FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)"},
    {"legacy BBS", u"BBS(HD,Internal Disk,0x0)"},
    {"multi-instance console",
     u"PciRoot(0x0)/Pci(0x2,0x0)/AcpiAdr(0x80010100),PciRoot(0x0)/Pci(0x1F,0x0)/"
     u"Serial(0x0)/Uart(115200,8,N,1)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D),"
     u"PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0303,0x0)"},
    {"vendor hardware with data", u"VenHw(12345678-1234-1234-1234-123456789ABC,0102)"},
};

TEST_F(PathTextTest, CanonicalTextsComeBackFromTheirBytes) {
  for (const CanonicalCase &Case : CanonicalPaths) {
    FromTextResult Path = FromText(Case.Text);
    ASSERT_EQ(Path.Status, EFI_SUCCESS) << Case.Kind << ": problem " << Path.Error.Problem;
    // One block: the nodes, then exactly one end-of-entire-path node, last.
    UINTN Bytes = 0, BadOffset;
    NodeHeaderCheck Check;
    ASSERT_EQ(PathSize(Path.Bytes.data(), Path.Bytes.size(), &Bytes, &BadOffset, &Check),
              EFI_SUCCESS)
        << Case.Kind;
    EXPECT_EQ(Bytes, Path.Bytes.size()) << Case.Kind;
    EXPECT_EQ(HexOf({Path.Bytes.end() - 4, Path.Bytes.end()}), EndEntire) << Case.Kind;
    EXPECT_EQ(ToText(Path.Bytes), Narrow(Case.Text)) << Case.Kind;
    // Real boot paths pass the strict check unchanged.
    std::vector<char16_t> Exact = ExactText(Case.Text);
    EFI_DEVICE_PATH_PROTOCOL *Strict;
    UINTN Size;
    PathFromTextError Error;
    ASSERT_EQ(PathFromTextIn(PathReadStrict, Exact.data(), &Strict, &Size, &Error), EFI_SUCCESS)
        << Case.Kind << ": parameter " << Error.Parameter.Parameter << ", problem "
        << Error.Parameter.Problem;
    EXPECT_EQ(HexBytes(Strict, Size), HexOf(Path.Bytes)) << Case.Kind;
    PoolFree(Strict);
  }
}

// Hex pieces as HexBytes spells them, for comparing with HexOf.
std::string Spaced(std::initializer_list<std::string> Pieces) {
  return HexOf(BytesOf(Bytes(Pieces)));
}

// The layout of the whole block, pinned once: nodes back to back, an
// end-of-instance node for the ',', a file path node (UCS-2 and terminator)
// for a text without parentheses, one end-of-entire-path node.
TEST_F(PathTextTest, BlockHoldsNodesInstanceEndsFileNodesAndOneEnd) {
  EXPECT_EQ(HexOf(FromText(u"Pci(0x1F,0x2),PciRoot(0x1)/\\A.EFI").Bytes),
            Spaced({"01 01 06 00 02 1F", "7F 01 04 00", "02 01 0C 00 D0 41 03 0A 01 00 00 00",
                    "04 04 12 00", Ucs2Hex("\\A.EFI"), "00 00", EndEntire}));
  EXPECT_EQ(HexOf(FromText(u"").Bytes), EndEntire);
}

// Separators inside parentheses belong to the node; the same characters at
// the top level split it.
TEST_F(PathTextTest, SeparatorsInsideParenthesesStayInTheNode) {
  struct Case {
    const char16_t *Text;
    int Nodes;  // before the end node, end-of-instance nodes included
  } Cases[] = {
      {u"Uri(http://host/a/b)", 1},
      {u"IPv4(10.0.0.2/24,TCP,Static,10.0.0.1)", 1},
      {u"Uri(http://host/a,b)", 1},
      {u"Pci(0x0,0x0)/Pci(0x1,0x0)", 2},
      {u"Pci(0x0,0x0),Pci(0x1,0x0)", 3},
      {u"\\EFI\\a(1).efi", 1},
      {u"VenHw(12345678-1234-1234-1234-123456789ABC,(x))", 1},
  };
  for (const Case &C : Cases) {
    FromTextResult Path = FromText(C.Text);
    ASSERT_EQ(Path.Status, EFI_SUCCESS) << Narrow(C.Text);
    PathCursor Cursor;
    const EFI_DEVICE_PATH_PROTOCOL *Node;
    NodeHeaderCheck Check;
    int Nodes = 0;
    StartPathWalk(&Cursor, Path.Bytes.data(), Path.Bytes.size());
    while (NextPathNode(&Cursor, &Node, &Check) && !IsEndEntireNode(Node)) {
      Nodes++;
    }
    EXPECT_EQ(Nodes, C.Nodes) << Narrow(C.Text);
  }
}

// Both flags reach the formatters: the named vendor texts read back, the
// display forms are shorter.
TEST_F(PathTextTest, FlagsReachTheFormatters) {
  struct Case {
    const char16_t *Text;
    BOOLEAN DisplayOnly;
    BOOLEAN AllowShortcuts;
    const char *Expected;
  } Cases[] = {
      {u"PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/VenPcAnsi()", FALSE, TRUE,
       "PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/VenPcAnsi()"},
      {u"Uart(115200,8,N,1)/UartFlowCtrl(Hardware)/VenVt100Plus()", FALSE, TRUE,
       "Uart(115200,8,N,1)/UartFlowCtrl(Hardware)/VenVt100Plus()"},
      {u"Uart(9600,8,N,1)/VenVt100(),Uart(9600,8,N,1)/VenUtf8()", FALSE, TRUE,
       "Uart(9600,8,N,1)/VenVt100(),Uart(9600,8,N,1)/VenUtf8()"},
      {u"Uart(115200,8,N,1)/DebugPort()", FALSE, TRUE, "Uart(115200,8,N,1)/DebugPort()"},
      {u"Uart(115200,8,N,1)/VenPcAnsi()", FALSE, FALSE,
       "Uart(115200,8,N,1)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
      {u"Sata(0x1,0xFFFF,0x0)/CDROM(0x1,0x3A4,0x1000)", TRUE, FALSE,
       "Sata(0x1,0xFFFF,0x0)/CDROM(0x1)"},
      {u"MAC(001B21AABBCC,0x0)/"
       u"IPv4(192.168.1.20,TCP,Static,192.168.1.10,192.168.1.1,255.255.255.0)",
       TRUE, FALSE, "MAC(001B21AABBCC,0x0)/IPv4(192.168.1.20)"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(ToText(FromText(C.Text).Bytes, C.DisplayOnly, C.AllowShortcuts), C.Expected)
        << Narrow(C.Text);
  }
}

// The text as UCS-2, and whether it read: for texts that may hold any character.
struct WideText {
  EFI_STATUS Status;
  std::u16string Text;
};

WideText WideToText(const std::vector<std::uint8_t> &Bytes, PathTextMode Mode,
                    BOOLEAN AllowShortcuts = FALSE) {
  std::vector<std::uint8_t> Exact(Bytes);
  CHAR16 *Text = nullptr;
  PathToTextError Error;
  WideText Result;
  Result.Status =
      PathToText(Exact.data(), Exact.size(), FALSE, AllowShortcuts, Mode, &Text, &Error, nullptr);
  if (Result.Status == EFI_SUCCESS) {
    Result.Text = Text;
    PoolFree(Text);
  }
  return Result;
}

// The bytes a lossless text must read back to: the path up to its end node,
// with the end node the reader adds when the buffer has none.
std::string PathWithEnd(const std::vector<std::uint8_t> &Bytes) {
  std::string Hex = HexOf(Bytes);
  return Hex.size() >= EndEntire.size() &&
                 Hex.compare(Hex.size() - EndEntire.size(), EndEntire.size(), EndEntire) == 0
             ? Hex
             : HexOf(BytesOf(HexOf(Bytes) + EndEntire));
}

// Nodes without a formatter, shorter than what their formatter reads, or
// whose formatter prints nothing have no text of their own: both modes print
// the generic form, which reads back.
TEST_F(PathTextTest, NodesWithoutTextOfTheirOwnPrintGenerically) {
  const std::string FlowControl3 =
      "03 0A 18 00" + GuidHex("37499A9D-542F-4C89-A026-35DA142094E4") + "03 00 00 00";
  struct Case {
    const char *Kind;
    std::string Hex;  // the whole path, end node included
    BOOLEAN AllowShortcuts;
    std::string Text;
  } Cases[] = {
      {"messaging subtype without a formatter", "03 07 06 00 01 02" + EndEntire, FALSE,
       "Msg(0x7,0102)"},
      {"messaging subtype above the known ones", "03 20 04 00" + EndEntire, FALSE, "Msg(0x20)"},
      {"unknown type", "10 01 05 00 AA" + EndEntire, FALSE, "Path(0x10,0x1,AA)"},
      {"type 0", "00 00 04 00" + EndEntire, FALSE, "Path(0x0,0x0)"},
      {"end type of another subtype", "7F 02 04 00" + EndEntire, FALSE, "Path(0x7F,0x2)"},
      {"flow control map 3 with shortcuts (prints nothing)", FlowControl3 + EndEntire, TRUE,
       "Msg(0xA,9D9A49372F54894CA02635DA142094E403000000)"},
      {"flow control map 3 without shortcuts", FlowControl3 + EndEntire, FALSE,
       "VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,03000000)"},
      {"empty file path (prints nothing)", "04 04 06 00 00 00" + EndEntire, FALSE,
       "MediaPath(0x4,0000)"},
      {"file path without a terminator", "04 04 04 00" + EndEntire, FALSE, "MediaPath(0x4)"},
      {"file name with balanced parentheses",
       "04 04 0E 00 5C 00 28 00 31 00 29 00 00 00" + EndEntire, FALSE, "\\(1)"},
      {"PCI node shorter than its fields", "01 01 05 00 02" + EndEntire, FALSE,
       "HardwarePath(0x1,02)"},
      {"instances and raw nodes together",
       "03 20 04 00 01 01 05 00 02 7F 01 04 00 01 01 06 00 00 02 10 01 05 00 AA" + EndEntire, FALSE,
       "Msg(0x20)/HardwarePath(0x1,02),Pci(0x2,0x0)/Path(0x10,0x1,AA)"},
  };
  for (const Case &C : Cases) {
    std::vector<std::uint8_t> Bytes = BytesOf(C.Hex);
    for (PathTextMode Mode : {PathTextStandard, PathTextLossless}) {
      std::string Text = ToText(Bytes, FALSE, C.AllowShortcuts, Mode);
      EXPECT_EQ(Text, C.Text) << C.Kind << ", mode " << Mode;
      EXPECT_EQ(HexOf(FromText(Widen(Text)).Bytes), HexOf(Bytes)) << C.Kind << ", mode " << Mode;
    }
  }
}

// Real nodes whose text leaves a field out or reads back otherwise print
// that text by default, as firmware does, and the generic form in the
// lossless mode, which reads back to every byte.
TEST_F(PathTextTest, StandardTextsByDefaultGenericFormsWhenLossless) {
  struct Case {
    const char *Kind;
    std::string Node;
    std::string Standard;
    std::string Lossless;
  } Cases[] = {
      {"IPv4 with remote port 80 (HTTP boot)",
       "03 0C 1B 00 C0A80114 C0A8010A 0000 5000 0600 00 00000000 00000000",
       "IPv4(192.168.1.10,TCP,DHCP,192.168.1.20,0.0.0.0,0.0.0.0)",
       "Msg(0xC,C0A80114C0A8010A000050000600000000000000000000)"},
      {"IPv4 of 19 bytes (older firmware)", "03 0C 13 00 C0A80114 C0A8010A 0000 0000 0600 00",
       "IPv4(192.168.1.10,TCP,DHCP,192.168.1.20)", "Msg(0xC,C0A80114C0A8010A00000000060000)"},
      {"IPv6 of 43 bytes (older firmware)",
       "03 0D 2B 00" + Zeros(15) + "01" + Zeros(15) + "02 0000 0000 0600 00",
       "IPv6(0000:0000:0000:0000:0000:0000:0000:0002,TCP,Static,"
       "0000:0000:0000:0000:0000:0000:0000:0001)",
       "Msg(0xD," + std::string(30, '0') + "01" + std::string(30, '0') + "0200000000060000)"},
      {"UART with default baud rate", "03 0E 13 00 00000000 0000000000000000 08 01 01",
       "Uart(DEFAULT,8,N,1)", "Msg(0xE,000000000000000000000000080101)"},
      {"iSCSI name without its terminator",
       "03 13 17 00 0000 0008 0000000000000000 0100 69716E2E78",
       "iSCSI(iqn.x,0x1,0x0000000000000000,None,None,None,TCP)",
       "Msg(0x13,000000080000000000000000010069716E2E78)"},
      {"HD of MBR format with signature type 0",
       "04 01 2A 00 01000000 0008000000000000 0010000000000000 34120000" + Zeros(12) + "01 00",
       "HD(1,0,0,0x800,0x1000)",
       "MediaPath(0x1,"
       "0100000000080000000000000010000000000000341200000000000000000000000000000100)"},
      {"AcpiEx with a UID and a UID string", "02 02 14 00 D041030A 01000000 D041080A 00 4100 00",
       "AcpiExp(PNP0A03,PNP0A08,A)", "AcpiPath(0x2,D041030A01000000D041080A00410000)"},
      {"file name holding ','", "04 04 0C 00 6100 2C00 6200 0000", "a,b",
       "MediaPath(0x4,61002C0062000000)"},
      {"file name holding '/'", "04 04 0A 00 6100 2F00 6200", "a/b", "MediaPath(0x4,61002F006200)"},
      {"URI holding ','", "03 18 07 00 612C62", "Uri(a,b)", "Msg(0x18,612C62)"},
      {"Wi-Fi SSID holding ','", "03 1C 24 00 612C62" + Zeros(29), "Wi-Fi(a,b)",
       "Msg(0x1C,612C62" + std::string(58, '0') + ")"},
      {"BBS description holding ','", "05 01 0B 00 0200 0000 612C00", "BBS(HD,a,,0x0)",
       "BbsPath(0x1,02000000612C00)"},
      {"PCI node longer than its fields", "01 01 07 00 02 1F AA", "Pci(0x1F,0x2)",
       "HardwarePath(0x1,021FAA)"},
      {"file name that reads as a keyword node", "04 04 0C 00 4100 2800 2900 0000", "A()",
       "MediaPath(0x4,4100280029000000)"},
      {"file name with an unclosed '('", "04 04 08 00 6100 2800", "a(", "MediaPath(0x4,61002800)"},
      {"Wi-Fi SSID with an unclosed '('", "03 1C 24 00 486F6D652830" + Zeros(26), "Wi-Fi(Home(0)",
       "Msg(0x1C,486F6D652830" + std::string(52, '0') + ")"},
      // The lenient reading takes it back; the strict one refuses the byte.
      {"URI with a byte that is not ASCII", "03 18 06 00 61 A3", "Uri(a?)", "Msg(0x18,61A3)"},
  };
  for (const Case &C : Cases) {
    std::vector<std::uint8_t> Bytes = BytesOf(C.Node + EndEntire);
    EXPECT_EQ(ToText(Bytes), C.Standard) << C.Kind;
    std::string Lossless = ToText(Bytes, FALSE, FALSE, PathTextLossless);
    EXPECT_EQ(Lossless, C.Lossless) << C.Kind;
    EXPECT_EQ(HexOf(FromText(Widen(Lossless), PathReadStrict).Bytes), HexOf(Bytes)) << C.Kind;
  }
}

// A control character in a node's text (a terminal would act on it) sends
// the node to the generic form in either mode, for every kind that carries
// text; nothing below U+0020, no C1 or bidirectional control, no line or
// paragraph separator, no lone surrogate is ever printed.
TEST_F(PathTextTest, ControlCharactersNeverReachTheText) {
  struct Kind {
    const char *Name;
    std::uint8_t Type;
    std::uint8_t SubType;
    bool Ucs2;
    std::string Before;  // the fields before the text
    std::string After;   // and after it
  } Kinds[] = {
      {"file path", 0x04, 0x04, true, "", "0000"},
      {"USB WWID serial", 0x03, 0x10, true, "0000 1234 5678", ""},
      {"URI", 0x03, 0x18, false, "", ""},
      {"Wi-Fi SSID", 0x03, 0x1C, false, "", Zeros(29)},
      {"BBS description", 0x05, 0x01, false, "0200 0000", "00"},
      {"iSCSI name", 0x03, 0x13, false, "0000 0008 0000000000000000 0100", "00"},
      {"AcpiEx UID string", 0x02, 0x02, false, "D041030A 00000000 D041080A 00", "00 00"},
  };
  const unsigned Controls[] = {0x01,   0x07,   0x0A,   0x0D,   0x1B,   0x1F,   0x7F,
                               0x85,   0x9B,   0x9F,   0x061C, 0x200E, 0x200F, 0x2028,
                               0x2029, 0x202A, 0x202E, 0x2066, 0x2069, 0xD800, 0xDFFF};
  for (const Kind &K : Kinds) {
    for (unsigned Control : Controls) {
      if (!K.Ucs2 && Control > 0xFF) {
        continue;  // one byte per character
      }
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, K.Ucs2 ? "%02X%02X" : "%02X", Control & 0xFF, Control >> 8);
      std::string Text =
          K.Ucs2 ? "4100" + std::string(Hex) + "4200" : "41" + std::string(Hex) + "42";
      std::vector<std::uint8_t> Bytes = NodeOf(K.Type, K.SubType, K.Before + Text + K.After);
      Bytes.insert(Bytes.end(), {0x7F, 0xFF, 0x04, 0x00});
      for (PathTextMode Mode : {PathTextStandard, PathTextLossless}) {
        std::string Label = std::string(K.Name) + ", " + Hex + ", mode " + std::to_string(Mode);
        WideText Printed = WideToText(Bytes, Mode);
        ASSERT_EQ(Printed.Status, EFI_SUCCESS) << Label;
        for (char16_t Unit : Printed.Text) {
          EXPECT_FALSE(IsControlCode(Unit) || IsSurrogateCode(Unit))
              << Label << ": " << Narrow(Printed.Text.c_str());
        }
        EXPECT_EQ(HexOf(FromText(Printed.Text).Bytes), HexOf(Bytes)) << Label;
      }
    }
  }
}

// Instance ends that the ',' cannot carry (one with data, one that starts,
// ends or follows an empty instance) are nodes of their own in the lossless
// text, which reads back to them; the standard text keeps the ','. A path's
// end with data is the lossless text's last node; the standard text ends before it.
TEST_F(PathTextTest, LosslessTextsKeepEveryEnd) {
  const std::string Pci0 = "01 01 06 00 00 00 ";
  const std::string Pci1 = "01 01 06 00 00 01 ";
  const std::string End = "7F 01 04 00 ";
  struct Case {
    const char *Kind;
    std::string Hex;
    std::string Standard;
    std::string Lossless;
    std::string Back;  // the bytes the lossless text reads to when not the path's with an end
  } Cases[] = {
      {"two instances", Pci0 + End + Pci1 + EndEntire, "Pci(0x0,0x0),Pci(0x1,0x0)",
       "Pci(0x0,0x0),Pci(0x1,0x0)", ""},
      {"an empty first instance", End + Pci0 + EndEntire, ",Pci(0x0,0x0)",
       "Path(0x7F,0x1)/Pci(0x0,0x0)", ""},
      {"an empty last instance", Pci0 + End + EndEntire, "Pci(0x0,0x0),",
       "Pci(0x0,0x0)/Path(0x7F,0x1)", ""},
      {"an instance end as the buffer's last node", Pci0 + End, "Pci(0x0,0x0),",
       "Pci(0x0,0x0)/Path(0x7F,0x1)", ""},
      {"an empty instance between two", Pci0 + End + End + Pci1 + EndEntire,
       "Pci(0x0,0x0),,Pci(0x1,0x0)", "Pci(0x0,0x0),Path(0x7F,0x1)/Pci(0x1,0x0)", ""},
      {"instance ends alone", End + End + EndEntire, ",,", "Path(0x7F,0x1)/Path(0x7F,0x1)", ""},
      {"an instance end with data", Pci0 + "7F 01 06 00 AA BB " + Pci1 + EndEntire,
       "Pci(0x0,0x0),Pci(0x1,0x0)", "Pci(0x0,0x0)/Path(0x7F,0x1,AABB)/Pci(0x1,0x0)", ""},
      {"a path end with data", Pci0 + "7F FF 06 00 AA BB", "Pci(0x0,0x0)",
       "Pci(0x0,0x0)/Path(0x7F,0xFF,AABB)", Pci0 + "7F FF 06 00 AA BB"},
      {"a path end with data alone", "7F FF 05 00 AB", "", "Path(0x7F,0xFF,AB)", "7F FF 05 00 AB"},
      {"a path end with data after an instance end", Pci0 + End + "7F FF 05 00 AB", "Pci(0x0,0x0),",
       "Pci(0x0,0x0)/Path(0x7F,0x1)/Path(0x7F,0xFF,AB)", Pci0 + End + "7F FF 05 00 AB"},
      {"bytes after a path end with data", Pci0 + "7F FF 05 00 AB " + Pci1, "Pci(0x0,0x0)",
       "Pci(0x0,0x0)/Path(0x7F,0xFF,AB)", Pci0 + "7F FF 05 00 AB"},
  };
  for (const Case &C : Cases) {
    std::vector<std::uint8_t> Bytes = BytesOf(C.Hex);
    EXPECT_EQ(ToText(Bytes), C.Standard) << C.Kind;
    std::string Lossless = ToText(Bytes, FALSE, FALSE, PathTextLossless);
    EXPECT_EQ(Lossless, C.Lossless) << C.Kind;
    EXPECT_EQ(HexOf(FromText(Widen(Lossless)).Bytes),
              C.Back.empty() ? PathWithEnd(Bytes) : HexOf(BytesOf(C.Back)))
        << C.Kind;
  }
}

// A lossless text of any length reads back: the whole-path reader has no
// limit of its own, only each node's text has.
TEST_F(PathTextTest, LongLosslessTextsReadBack) {
  std::vector<std::uint8_t> ManyNodes;
  for (int Node = 0; Node < 110000; Node++) {
    ManyNodes.insert(ManyNodes.end(), {0x01, 0x01, 0x06, 0x00, 0x01, 0x01});
  }
  std::vector<std::uint8_t> BigNodes;
  for (int Node = 0; Node < 8; Node++) {
    std::vector<std::uint8_t> Big = NodeOf(0x10, 0x01, std::string(2 * (0xFFFF - 4), 'A'));
    BigNodes.insert(BigNodes.end(), Big.begin(), Big.end());
  }
  for (const std::vector<std::uint8_t> *Bytes : {&ManyNodes, &BigNodes}) {
    WideText Printed = WideToText(*Bytes, PathTextLossless);
    ASSERT_EQ(Printed.Status, EFI_SUCCESS);
    EXPECT_GT(Printed.Text.size(), std::size_t{MaxTextLength});
    FromTextResult Back = FromText(Printed.Text);
    ASSERT_EQ(Back.Status, EFI_SUCCESS) << "problem " << Back.Error.Problem;
    EXPECT_TRUE(Back.Bytes == BytesOf(HexOf(*Bytes) + EndEntire));
  }
}

// The standard text names its first node that would not read back, by
// number and offset, and nothing when all do.
TEST_F(PathTextTest, StandardTextNamesTheFirstNodeThatDoesNotReadBack) {
  const std::string Pci = "01 01 06 00 00 00 ";
  const std::string Ipv4 = "03 0C 13 00 C0A80114 C0A8010A 0000 0000 0600 00 ";
  struct Case {
    std::string Hex;
    BOOLEAN Found;
    UINTN Node;
    UINTN Offset;
  } Cases[] = {
      {Pci + Pci + EndEntire, FALSE, 0, 0},
      {Pci + "03 07 04 00 " + Pci + EndEntire, FALSE, 0, 0},  // generic forms read back
      {Pci + Pci + Pci + Ipv4 + Ipv4 + EndEntire, TRUE, 4, 18},
      {Pci + "7F 01 04 00 " + EndEntire, TRUE, 2, 6},
      {Pci + "7F 01 04 00 " + Pci + "7F 01 05 00 00 " + Pci, TRUE, 4, 16},
      // The text's end stands for the end of the path, which holds data here.
      {Pci + "7F FF 06 00 AB CD", TRUE, 2, 6},
      {Pci + Ipv4 + "7F FF 06 00 AB CD", TRUE, 2, 6},
  };
  for (const Case &C : Cases) {
    std::vector<std::uint8_t> Bytes = BytesOf(C.Hex);
    CHAR16 *Text;
    PathToTextError Error;
    PathTextLoss Loss;
    ASSERT_EQ(PathToText(Bytes.data(), Bytes.size(), FALSE, FALSE, PathTextStandard, &Text, &Error,
                         &Loss),
              EFI_SUCCESS)
        << C.Hex;
    PoolFree(Text);
    EXPECT_EQ(Loss.Found, C.Found) << C.Hex;
    EXPECT_EQ(Loss.Node, C.Node) << C.Hex;
    EXPECT_EQ(Loss.Offset, C.Offset) << C.Hex;
    // The same without the text, a node at a time.
    PathTextLoss Found;
    ASSERT_EQ(FindPathTextLoss(Bytes.data(), Bytes.size(), FALSE, &Found, &Error), EFI_SUCCESS);
    EXPECT_EQ(Found.Found, C.Found) << C.Hex;
    EXPECT_EQ(Found.Node, C.Node) << C.Hex;
    EXPECT_EQ(Found.Offset, C.Offset) << C.Hex;
  }
  EXPECT_EQ(Firmware.LiveAllocations(), 0u);
}

// A buffer may end without the end node, and nothing after the end node is read.
TEST_F(PathTextTest, WalkStopsAtTheEndNodeOrTheBuffersEnd) {
  EXPECT_EQ(ToText(BytesOf("01 01 06 00 02 1F")), "Pci(0x1F,0x2)");
  EXPECT_EQ(ToText(BytesOf("01 01 06 00 02 1F" + EndEntire + "FF FF")), "Pci(0x1F,0x2)");
  EXPECT_EQ(ToText({}), "");
  EXPECT_EQ(ToText(BytesOf(EndEntire)), "");

  UINTN Bytes = 0, BadOffset = 0;
  NodeHeaderCheck Check;
  std::vector<std::uint8_t> Tail = BytesOf("01 01 06 00 02 1F" + EndEntire + "00");
  ASSERT_EQ(PathSize(Tail.data(), Tail.size(), &Bytes, &BadOffset, &Check), EFI_SUCCESS);
  EXPECT_EQ(Bytes, 10u);
  ASSERT_EQ(PathSize(Tail.data(), 6, &Bytes, &BadOffset, &Check), EFI_SUCCESS);
  EXPECT_EQ(Bytes, 6u);
}

TEST_F(PathTextTest, BadHeadersAreNamedByOffset) {
  struct Case {
    std::string Hex;
    const char *Expected;
  } Cases[] = {
      {"01", "error at 0: fewer than 4 bytes are left for the node's header"},
      {"01 01 06 00 02 1F 7F FF 04",
       "error at 6: fewer than 4 bytes are left for the node's header"},
      {"01 01 03 00", "error at 0: the node's length is below 4"},
      {"01 01 06 00 02 1F 04 04 00 00", "error at 6: the node's length is below 4"},
      {"01 01 08 00 02 1F", "error at 0: the node's length runs past the end of the path"},
      {"01 01 06 00 02 1F 7F 01 04 00 04 04 FF 00 5C 00",
       "error at 10: the node's length runs past the end of the path"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(ToText(BytesOf(C.Hex)), C.Expected) << C.Hex;
    UINTN Bytes, BadOffset = 99;
    NodeHeaderCheck Check;
    std::vector<std::uint8_t> Path = BytesOf(C.Hex);
    EXPECT_EQ(PathSize(Path.data(), Path.size(), &Bytes, &BadOffset, &Check),
              EFI_INVALID_PARAMETER);
    EXPECT_EQ("error at " + std::to_string(BadOffset) + ": " + NodeHeaderCheckText(Check),
              C.Expected);
  }
}

// The longest file name a node's 16-bit length holds.
constexpr std::size_t MaxFileCharacters = (0xFFFF - 4) / 2 - 1;

TEST_F(PathTextTest, TextErrorsNameTheNodeAndTheReason) {
  struct Case {
    std::u16string Text;
    std::size_t Offset;
    std::size_t Length;
    PathTextProblem Problem;
  } Cases[] = {
      {u"Pcii(0x1)", 0, 9, PathTextUnknownKeyword},
      {u"PciRoot(0x0)/Foo(1)/Pci(0x0,0x0)", 13, 6, PathTextUnknownKeyword},
      {u"PciRoot(0x0)/pci(0x0,0x0)", 13, 12, PathTextUnknownKeyword},
      {u"PciRoot(0x0", 0, 11, PathTextUnbalanced},
      {u"PciRoot(0x0)/Pci(0x0,(0x0)", 13, 13, PathTextUnbalanced},
      {u"PciRoot(0x0))/Pci(0x0,0x0)", 0, 13, PathTextUnbalanced},
      {u"Pci(0x0,0x0),\\a)b", 13, 4, PathTextUnbalanced},
      {u"PciRoot(0x0)//Pci(0x0,0x0)", 13, 0, PathTextEmptyNode},
      {u"/PciRoot(0x0)", 0, 0, PathTextEmptyNode},
      {u"PciRoot(0x0)/", 13, 0, PathTextEmptyNode},
      {u"PciRoot(0x0),", 13, 0, PathTextEmptyNode},
      {u",PciRoot(0x0)", 0, 0, PathTextEmptyNode},
      {u"PciRoot(0x0),/Pci(0x0,0x0)", 13, 0, PathTextEmptyNode},
      {u"PciRoot(0x0)/Dns()", 13, 5, PathTextNoNode},
      {u"Path(0x7F,0xFF)/Pci(0x0,0x0)", 0, 15, PathTextEndNode},
      {u"Path(0x7F,0xFF,00)/Pci(0x0,0x0)", 0, 18, PathTextEndNode},
      {u"Pci(0x0,0x0)/Path(0x7F,0xFF,00),Pci(0x0,0x0)", 13, 18, PathTextEndNode},
      {u"Pci(0x0,0x0)/" + Repeat(u"a", MaxFileCharacters + 1), 13, MaxFileCharacters + 1,
       PathTextNodeTooLong},
      {u"Pci(0x0,0x0)/" + Repeat(u"a", MaxTextLength + 1), 13, MaxTextLength + 1, PathTextTooLong},
      {u"Pci(0x0,0x0)/VenHw(" + Repeat(u"a", MaxTextLength) + u")", 13, MaxTextLength + 7,
       PathTextTooLong},
  };
  for (const Case &C : Cases) {
    std::string Label = Narrow(C.Text.substr(0, 40).c_str());
    FromTextResult Result = FromText(C.Text);
    EXPECT_EQ(Result.Status, EFI_INVALID_PARAMETER) << Label;
    EXPECT_EQ(Result.Error.Offset, C.Offset) << Label;
    EXPECT_EQ(Result.Error.Length, C.Length) << Label;
    EXPECT_EQ(Result.Error.Problem, C.Problem) << Label;
    EXPECT_TRUE(Result.Bytes.empty()) << Label;
  }
  for (int Problem = 1; Problem < PATH_TEXT_PROBLEM_COUNT; Problem++) {
    EXPECT_STRNE(PathTextProblemText(static_cast<PathTextProblem>(Problem)),
                 PathTextProblemText(PathTextConverted));
  }
}

TEST_F(PathTextTest, LongestFileNameFitsAndComesBack) {
  std::u16string Text = u"Pci(0x0,0x0)/" + Repeat(u"b", MaxFileCharacters);
  FromTextResult Path = FromText(Text);
  ASSERT_EQ(Path.Status, EFI_SUCCESS);
  EXPECT_EQ(Path.Bytes.size(), 6u + 0xFFFF - 1 + 4);  // an odd length cannot hold UCS-2
  EXPECT_EQ(ToText(Path.Bytes), Narrow(Text.c_str()));
}

// Every allocation of either direction failing in turn, alone or with all
// after it: each gives EFI_OUT_OF_RESOURCES (or, for a parser's node, its
// null) and frees all it took; nothing succeeds half way.
TEST_F(PathTextTest, ExhaustedPoolFailsCleanlyAtEveryAllocation) {
  // A node is built in the free end of the path when it fits; of five IPv6
  // nodes (60 bytes from 8 characters) the last finds the end too short
  // (the path's block grows before a node only by what its text suggests),
  // and takes a block. Its reader takes a block, read ahead of the node's
  // end and again once it is known, and gives the node to the parser (the
  // remote address alone is not the formatters' form), which takes one of
  // its own: the parser's null stands for any of the three failing when no
  // block is left, and a lone failure is a reader's, which the next block
  // makes good. A vendor node's parameters outgrow the reading's scratch on
  // the stack.
  struct ExhaustedCase {
    std::u16string Text;
    std::size_t NoNodeWhenAllFail;
  };
  const ExhaustedCase Cases[] = {
      {Repeat(u"IPv6(::)/", 4) + u"IPv6(::)", 3},
      {u"Pci(0x0,0x0)/VenHw(12345678-1234-1234-1234-123456789ABC," + Repeat(u"A5", 200) + u")", 0},
  };
  for (const ExhaustedCase &Case : Cases) {
    std::vector<std::uint8_t> Bytes = FromText(Case.Text).Bytes;
    for (bool Sticky : {false, true}) {
      std::size_t NoNode = 0;
      for (std::size_t Failing = 1;; Failing++) {
        Firmware.FailAllocation(Failing, Sticky);
        FromTextResult Result = FromText(Case.Text);
        Firmware.FailAllocation(0);
        ASSERT_EQ(Firmware.LiveAllocations(), 0u) << "from text, allocation " << Failing;
        if (Result.Status == EFI_SUCCESS) {
          EXPECT_EQ(Result.Bytes, Bytes);
          EXPECT_GT(Failing, 1u);  // the path's block
          EXPECT_EQ(NoNode, Sticky ? Case.NoNodeWhenAllFail : 0u) << Narrow(Case.Text.c_str());
          break;
        }
        // A parser's null cannot tell an empty pool from a refused text.
        if (Result.Error.Problem == PathTextNoNode) {
          EXPECT_EQ(Result.Status, EFI_INVALID_PARAMETER);
          NoNode++;
        } else {
          EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES);
          EXPECT_EQ(Result.Error.Problem, PathTextOutOfResources);
        }
      }
    }
  }
  // Both modes, the standard one with its loss report: a run either fails
  // with EFI_OUT_OF_RESOURCES and frees everything, or gives the whole text.
  // The path holds nodes the lossless mode prints generically, so the
  // read-backs run for texts that do and that do not read back.
  // A vendor node with 300 bytes of data is read back through pool blocks:
  // its parameters and its node are too large for the stack. An IPv6 node
  // with a port set must be read back to be known. Both come first: past
  // the first node whose text loses something (that IPv6 node's port) the
  // standard mode reads nothing back.
  std::vector<std::uint8_t> Mixed = FromText(Cases[0].Text).Bytes;
  Mixed.resize(Mixed.size() - 4);
  std::string Vendor = "01 04 40 01 " + std::string(32, 'A') + std::string(600, '5');
  std::string Ipv6 =
      "03 0D 3C 00 " + std::string(64, '0') + " 0000 0100 0000 00 00 " + std::string(32, '0');
  for (const char *Hex :
       {Vendor.c_str(), Ipv6.c_str(), "03 0C 13 00 C0A80114 C0A8010A 0000 0000 0600 00",
        "7F 01 04 00", "7F 01 06 00 AA BB", "01 01 06 00 02 1F", "7F FF 04 00"}) {
    std::vector<std::uint8_t> Node = BytesOf(Hex);
    Mixed.insert(Mixed.end(), Node.begin(), Node.end());
  }
  for (PathTextMode Mode : {PathTextStandard, PathTextLossless}) {
    auto Print = [&Mixed, Mode](CHAR16 **Out) {
      PathToTextError Error;
      PathTextLoss Loss;
      return PathToText(Mixed.data(), Mixed.size(), FALSE, FALSE, Mode, Out, &Error,
                        Mode == PathTextStandard ? &Loss : nullptr);
    };
    CHAR16 *Out = nullptr;
    std::size_t Before = Firmware.TotalAllocations();
    ASSERT_EQ(Print(&Out), EFI_SUCCESS);
    std::size_t Allocations = Firmware.TotalAllocations() - Before;
    std::u16string Whole = Out;
    PoolFree(Out);
    EXPECT_GE(Allocations, 4u) << "mode " << Mode;  // the vendor node's read-back allocates
    for (std::size_t Failing = 1; Failing <= Allocations + 1; Failing++) {
      Firmware.FailAllocation(Failing);
      Out = nullptr;
      EFI_STATUS Status = Print(&Out);
      Firmware.FailAllocation(0);
      if (Failing > Allocations) {
        ASSERT_EQ(Status, EFI_SUCCESS);
        EXPECT_EQ(std::u16string(Out), Whole);
        PoolFree(Out);
        break;
      }
      EXPECT_EQ(Status, EFI_OUT_OF_RESOURCES) << "mode " << Mode << ", allocation " << Failing;
      EXPECT_EQ(Out, nullptr);
      ASSERT_EQ(Firmware.LiveAllocations(), 0u) << "mode " << Mode << ", allocation " << Failing;
    }
  }
}

// A long path is built and printed in blocks that double: beside the fixed
// allocations of each node, the allocations grow with the logarithm of the
// path's length.
TEST_F(PathTextTest, LongPathsGrowTheirBlocksByDoubling) {
  constexpr std::size_t Nodes = 4096;
  std::u16string Text = u"PciRoot(0x0)" + Repeat(u"/Pci(0x1F,0x7)", Nodes);
  std::size_t Before = Firmware.TotalAllocations();
  FromTextResult Path = FromText(Text);
  ASSERT_EQ(Path.Status, EFI_SUCCESS);
  EXPECT_LE(Firmware.TotalAllocations() - Before, 24u);  // the nodes are built in the path

  Before = Firmware.TotalAllocations();
  EXPECT_EQ(ToText(Path.Bytes), Narrow(Text.c_str()));
  EXPECT_LE(Firmware.TotalAllocations() - Before, 24u);
  // The lossless mode reads each node's text back, on the stack.
  Before = Firmware.TotalAllocations();
  EXPECT_EQ(ToText(Path.Bytes, FALSE, FALSE, PathTextLossless), Narrow(Text.c_str()));
  EXPECT_LE(Firmware.TotalAllocations() - Before, 24u);

  // Nodes bigger than the guess ahead: vendor data runs of 3000 bytes, after
  // shorter ones whose parameters outgrow the stack and then a first block.
  std::u16string Vendors;
  for (std::size_t Bytes : {100, 200, 600, 3000}) {
    Vendors += u"VenHw(12345678-1234-1234-1234-123456789ABC," + Repeat(u"A5", Bytes) + u")/";
  }
  std::u16string Vendor =
      u"VenHw(12345678-1234-1234-1234-123456789ABC," + Repeat(u"A5", 3000) + u")";
  Text = Vendors + Repeat(Vendor + u"/", 64) + u"Pci(0x0,0x0)";
  Before = Firmware.TotalAllocations();
  Path = FromText(Text);
  ASSERT_EQ(Path.Status, EFI_SUCCESS);
  EXPECT_LE(Firmware.TotalAllocations() - Before, 24u);
  Before = Firmware.TotalAllocations();
  EXPECT_EQ(ToText(Path.Bytes), Narrow(Text.c_str()));
  EXPECT_LE(Firmware.TotalAllocations() - Before, 2 * 69 + 24u);
}

// The text fills at least half of the block it comes in, whatever the first
// guess at its length: short and long paths, one of 2048 ',' (a character
// for four bytes) and one long file name (a character for two).
TEST_F(PathTextTest, TextFillsAtLeastHalfItsBlock) {
  std::vector<std::vector<std::uint8_t>> Paths;
  for (const CanonicalCase &Case : CanonicalPaths) {
    Paths.push_back(FromText(Case.Text).Bytes);
  }
  Paths.push_back(FromText(u"PciRoot(0x0)" + Repeat(u"/Pci(0x1F,0x7)", 4096)).Bytes);
  Paths.push_back(FromText(Repeat(u"Pci(0x0,0x0),", 2048) + u"Pci(0x0,0x0)").Bytes);
  Paths.push_back(FromText(Repeat(u"b", 300)).Bytes);
  for (const std::vector<std::uint8_t> &Path : Paths) {
    for (PathTextMode Mode : {PathTextStandard, PathTextLossless}) {
      CHAR16 *Text = nullptr;
      PathToTextError Error;
      std::size_t Before = Firmware.LiveBytes();
      ASSERT_EQ(PathToText(Path.data(), Path.size(), FALSE, FALSE, Mode, &Text, &Error, nullptr),
                EFI_SUCCESS);
      std::size_t Block = Firmware.LiveBytes() - Before;
      std::size_t Content = (std::u16string(Text).size() + 1) * sizeof(CHAR16);
      EXPECT_LE(Block, 2 * Content) << Path.size() << " bytes, mode " << Mode;
      PoolFree(Text);
    }
  }
}

// AppendNodeText on a new buffer gives the raw form too, not nothing.
TEST_F(PathTextTest, NodeTextOnANewBufferHasTheRawForm) {
  for (const std::string &Hex :
       {std::string("03 07 06 00 01 02"), std::string("04 04 06 00 00 00")}) {
    std::vector<std::uint8_t> Node = BytesOf(Hex);
    TextBuffer Buffer = {};
    BOOLEAN ReadsBack = FALSE;
    ASSERT_EQ(AppendNodeText(&Buffer, reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Node.data()),
                             FALSE, FALSE, PathTextStandard, &ReadsBack),
              EFI_SUCCESS)
        << Hex;
    EXPECT_TRUE(ReadsBack) << Hex;
    EXPECT_EQ(Narrow(Buffer.Text), Hex[1] == '3' ? "Msg(0x7,0102)" : "MediaPath(0x4,0000)");
    PoolFree(Buffer.Text);
  }
}

// The lossless walk takes some kinds' texts as reading back without reading
// them. Random nodes of those kinds, with the fields the test looks at drawn
// from the values that matter, must each read back when that is claimed; both
// answers must come up, and a node longer than its kind never counts as known.
TEST_F(PathTextTest, TextsKnownToReadBackDoReadBack) {
  struct KindCase {
    const char *Kind;
    std::uint8_t Type, SubType, Length;
    // Offsets whose byte is drawn from Choices rather than at random.
    std::vector<std::size_t> Chosen;
    std::vector<std::uint8_t> Choices;
    // Bytes cleared in half of the nodes: those a short text leaves out.
    std::size_t ClearFrom, ClearTo;
    // A 32-bit field drawn from Words (none when empty).
    std::size_t WordAt;
    std::vector<std::uint32_t> Words;
  };
  const KindCase Kinds[] = {
      {"PCI", 0x01, 0x01, 6, {}, {}, 0, 0, 0, {}},
      {"USB", 0x03, 0x05, 6, {}, {}, 0, 0, 0, {}},
      {"SATA", 0x03, 0x12, 10, {}, {}, 0, 0, 0, {}},
      {"SCSI", 0x03, 0x02, 8, {}, {}, 0, 0, 0, {}},
      {"NVMe", 0x03, 0x17, 16, {}, {}, 0, 0, 0, {}},
      // The HID: PciRoot, PcieRoot, Floppy, a PNP id without a keyword, not PNP.
      {"ACPI",
       0x02,
       0x01,
       12,
       {},
       {},
       0,
       0,
       4,
       {0x0A0341D0, 0x0A0841D0, 0x060441D0, 0x123441D0, 0x0A0341D1}},
      {"HD", 0x04, 0x01, 42, {40, 41}, {0, 1, 2, 3}, 28, 40, 0, {}},
      {"MAC", 0x03, 0x0B, 37, {36}, {0, 1, 2, 0xFF}, 10, 36, 0, {}},
      // The ports (each may be 0 alone), the protocol (TCP, UDP, a number) and the origin.
      {"IPv4", 0x03, 0x0C, 27, {12, 13, 14, 15, 16, 17, 18}, {0, 1, 2, 6, 17}, 12, 16, 0, {}},
      {"IPv6", 0x03, 0x0D, 60, {36, 37, 38, 39, 40, 41, 42}, {0, 1, 2, 3, 6, 17}, 36, 40, 0, {}},
  };
  std::mt19937 Random(16);
  for (const KindCase &C : Kinds) {
    int Known = 0;
    int Unknown = 0;
    for (int Round = 0; Round < 3000; Round++) {
      bool Longer = Round % 10 == 9;
      std::vector<std::uint8_t> Node(C.Length + (Longer ? 2 : 0));
      for (std::uint8_t &Byte : Node) {
        Byte = static_cast<std::uint8_t>(Random());
      }
      for (std::size_t Offset : C.Chosen) {
        Node[Offset] = C.Choices[Random() % C.Choices.size()];
      }
      if (!C.Words.empty()) {
        std::uint32_t Word = C.Words[Random() % C.Words.size()];
        std::memcpy(Node.data() + C.WordAt, &Word, sizeof(Word));
      }
      for (std::size_t Offset = C.ClearFrom; Offset < C.ClearTo && Round % 2 == 0; Offset++) {
        Node[Offset] = 0;
      }
      Node[0] = C.Type;
      Node[1] = C.SubType;
      Node[2] = static_cast<std::uint8_t>(Node.size());
      Node[3] = 0;
      auto *Header = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data());
      if (!TextKnownToReadBack(Header)) {
        Unknown++;
        continue;
      }
      Known++;
      ASSERT_FALSE(Longer) << C.Kind;
      for (BOOLEAN AllowShortcuts : {FALSE, TRUE}) {
        std::u16string Text = Widen(TextOfNode(Node, FALSE, AllowShortcuts));
        BOOLEAN Same = FALSE;
        ASSERT_EQ(NodeTextReadsBack(reinterpret_cast<const CHAR16 *>(Text.c_str()), Text.size(),
                                    Header, &Same),
                  EFI_SUCCESS);
        ASSERT_TRUE(Same) << C.Kind << ": " << HexOf(Node) << " prints "
                          << TextOfNode(Node, FALSE, AllowShortcuts);
      }
    }
    EXPECT_GT(Known, 0) << C.Kind;
    EXPECT_GT(Unknown, 0) << C.Kind;
  }
}

// File names known to read back: names of plain characters and of the ones
// the reading treats otherwise (a keyword's '(', separators, blanks, controls,
// a lone surrogate), some with bytes after the terminator or none at all.
TEST_F(PathTextTest, FileNamesKnownToReadBackDoReadBack) {
  const std::u16string Characters = u"aZ09\\._-\\EFI(,/ ^\x7F\x01\xD800\xE9";
  std::mt19937 Random(28);
  int Known = 0;
  int Unknown = 0;
  for (int Round = 0; Round < 3000; Round++) {
    std::u16string Name;
    std::size_t Length = 1 + Random() % 12;
    bool Plain = Round % 2 == 0;
    for (std::size_t Index = 0; Index < Length; Index++) {
      Name += Characters[Random() % (Plain ? 9 : Characters.size())];
    }
    std::vector<std::uint8_t> Node = {0x04, 0x04, 0, 0};
    for (char16_t Character : Name) {
      Node.push_back(static_cast<std::uint8_t>(Character));
      Node.push_back(static_cast<std::uint8_t>(Character >> 8));
    }
    // 2: no terminator; 3: an odd byte after it; 4: a character after it.
    std::size_t Ending = Round % 7;
    if (Ending != 2) {
      Node.insert(Node.end(), {0, 0});
    }
    if (Ending == 3 || Ending == 4) {
      Node.insert(Node.end(), Ending == 3 ? 1 : 2, 0x41);
    }
    Node[2] = static_cast<std::uint8_t>(Node.size());
    auto *Header = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data());
    if (!TextKnownToReadBack(Header)) {
      Unknown++;
      continue;
    }
    Known++;
    std::u16string Text = Widen(TextOfNode(Node, FALSE, FALSE));
    BOOLEAN Same = FALSE;
    ASSERT_EQ(NodeTextReadsBack(reinterpret_cast<const CHAR16 *>(Text.c_str()), Text.size(), Header,
                                &Same),
              EFI_SUCCESS);
    ASSERT_TRUE(Same) << HexOf(Node) << " prints " << TextOfNode(Node, FALSE, FALSE);
  }
  EXPECT_GT(Known, 0);
  EXPECT_GT(Unknown, 0);
}

// The read-back reads a node's text as the strict reading of a path does,
// from a slice of a longer text: efivar's spellings too, and nothing the
// strict reading refuses.
TEST_F(PathTextTest, NodeTextReadsBackAsTheStrictReadingDoes) {
  struct Case {
    const char16_t *Text;
    std::size_t Length;  // of the slice, at the start of Text
    const char *Node;
    BOOLEAN Same;
  } const Cases[] = {
      {u"Pci(0x1F,0x2)/Ata(0x0)", 13, "01 01 06 00 02 1F", TRUE},
      {u"Pci(0x1F,0x2)", 13, "01 01 06 00 02 1E", FALSE},
      {u"Pci(0x100,0x0)", 14, "01 01 06 00 00 00", FALSE},  // cut to 8 bits leniently
      {u"\\EFI,x", 4, "04 04 0E 00 5C 00 45 00 46 00 49 00 00 00", TRUE},
      {u"File(\\EFI)", 10, "04 04 0E 00 5C 00 45 00 46 00 49 00 00 00", TRUE},
      {u"Pci(0x1F,0x2)x", 14,
       "04 04 22 00 50 00 63 00 69 00 28 00 30 00 78 00 31 00 46 00 2C 00 30 00 78 00 32 00 29 00 "
       "78 00 00 00",
       FALSE},  // a keyword's node and more is no file name to the strict reading
      {u"Pci(0x1F,0x2)/Ata(0x0)", 22, "01 01 06 00 02 1F", FALSE},  // two nodes
  };
  for (const Case &C : Cases) {
    std::vector<std::uint8_t> Node = BytesOf(C.Node);
    BOOLEAN Same = !C.Same;
    ASSERT_EQ(
        NodeTextReadsBack(reinterpret_cast<const CHAR16 *>(C.Text), C.Length,
                          reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data()), &Same),
        EFI_SUCCESS);
    EXPECT_EQ(Same, C.Same) << Narrow(reinterpret_cast<const CHAR16 *>(C.Text));
  }
}

}  // namespace
