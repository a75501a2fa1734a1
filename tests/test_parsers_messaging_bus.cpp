// Messaging parsers for buses, storage and terminals, and the SAS topology word.
#include "ParseText.h"
#include "fromtext/Parsers.h"

using MessagingBusParserTest = SimTest;

// These are macros so that neighbouring literals join at compile time inside a row. The text form
// needs the u prefix to join char16_t literals, and the byte forms have no space at either end, so
// rows put " " between two of them.
#define GUID_TEXT u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"
#define GUID_BYTES "B3 8F E8 7C D7 4B 79 46 87 A8 A8 D8 DE E5 0D 2B"
#define ZERO_GUID "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
#define EIGHT_ZEROS "00 00 00 00 00 00 00 00"

// The fixed vendor GUIDs as the nodes store them, written out independently of the code.
#define PC_ANSI_GUID "53 47 C1 E0 BE F9 D2 11 9A 0C 00 90 27 3F C1 4D"
#define VT100_GUID "65 60 A6 DF 19 B4 D3 11 9A 2D 00 90 27 3F C1 4D"
#define VT100_PLUS_GUID "0B C7 AE 7B E0 57 76 4C 8E 87 2F 9E 28 08 83 43"
#define UTF8_GUID "D6 A0 15 AD EC 8B CF 4A A0 73 D0 1D E7 7E 2D 88"
#define DEBUG_PORT_GUID "D2 E8 A4 EB 58 38 EC 41 A2 81 26 47 BA 96 60 D0"
#define FLOW_CONTROL_GUID "9D 9A 49 37 2F 54 89 4C A0 26 35 DA 14 20 94 E4"
#define SAS_GUID "B4 DD 87 D4 8B 00 D9 11 AF DC 00 10 83 FF CA 4D"

// Each word counts only in its own position: Slave as the first parameter is read as a number and
// gives 0. A blank before or after a word also stops the match. Numbers keep 8 bits in the first
// two fields and 16 in the third, so 0x101, 257 and 65537 are all stored as 1.
TEST_F(MessagingBusParserTest, AtaWordsAndNumbers) {
  ExpectParses({
      {u"Ata(Secondary,Slave,3)", "03 01 08 00 01 01 03 00"},
      {u"Ata(Primary,Master,0)", "03 01 08 00 00 00 00 00"},
      {u"Ata(2,3,1)", "03 01 08 00 02 03 01 00"},
      // Words match whole and case-sensitively; anything else is a number.
      {u"Ata(secondary,Slave)", "03 01 08 00 00 01 00 00"},
      {u"Ata( Secondary,Slave )", "03 01 08 00 00 00 00 00"},
      {u"Ata(Slave,Secondary)", "03 01 08 00 00 00 00 00"},
      {u"Ata(0x101,257,65537)", "03 01 08 00 01 01 01 00"},
  });
}

// Numbers wider than their field lose their high bits: Scsi turns 0x10000 into 0, and USB turns
// 256 into 0 and 0x1FF into FF. Fibre and FibreEx both have four zero bytes after the header but
// opposite byte orders: 0x102 is 02 01 at the front of its field in one and 01 02 at the end of it
// in the other. Infiniband is 4 + 4 + 16 + 3 * 8 = 48 = 0x30 bytes, and the parameters left out
// become zeros.
TEST_F(MessagingBusParserTest, FixedLayouts) {
  ExpectParses({
      {u"Scsi(1,2)", "03 02 08 00 01 00 02 00"},
      {u"Scsi(0x10000,65535)", "03 02 08 00 00 00 FF FF"},
      {u"Fibre(0x102,1)",
       "03 03 18 00 00 00 00 00 02 01 00 00 00 00 00 00 01 00 00 00 00 00 00 00"},
      // FibreEx stores both numbers most significant byte first.
      {u"FibreEx(0x102,1)",
       "03 15 18 00 00 00 00 00 00 00 00 00 00 00 01 02 00 00 00 00 00 00 00 01"},
      {u"FibreEx(0x1122334455667788)",
       "03 15 18 00 00 00 00 00 11 22 33 44 55 66 77 88 " EIGHT_ZEROS},
      // The 1394 GUID is hexadecimal with or without 0x.
      {u"I1394(1000)", "03 04 10 00 00 00 00 00 00 10 00 00 00 00 00 00"},
      {u"I1394(0x1000)", "03 04 10 00 00 00 00 00 00 10 00 00 00 00 00 00"},
      {u"USB(1,0)", "03 05 06 00 01 00"},
      {u"USB(256,0x1FF)", "03 05 06 00 00 FF"},
      {u"I2O(0x12345678)", "03 06 08 00 78 56 34 12"},
      {u"Infiniband(1," GUID_TEXT u",2,3,0xFFFFFFFFFFFFFFFF)",
       "03 09 30 00 01 00 00 00 " GUID_BYTES
       " 02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"},
      {u"Infiniband(,{" GUID_TEXT u"})",
       "03 09 30 00 00 00 00 00 " ZERO_GUID " " EIGHT_ZEROS " " EIGHT_ZEROS " " EIGHT_ZEROS},
      {u"UFS(1,2)", "03 19 06 00 01 02"},
      {u"SD(3)", "03 1A 05 00 03"},
      {u"eMMC(0x104)", "03 1D 05 00 04"},
      // The namespace UUID is stored as an EFI_GUID.
      {u"NVDIMM(" GUID_TEXT u")", "03 20 14 00 " GUID_BYTES},
      {u"NVDIMM()", "03 20 14 00 " ZERO_GUID},
  });
}

// VenMsg sizes its data by rounding the digit count up, so the lone A gets one byte, which stays
// 00. UartFlowCtrl adds a 4-byte value to its fixed GUID: 4 + 16 + 4 = 24 = 0x18.
TEST_F(MessagingBusParserTest, VendorNodes) {
  ExpectParses({
      {u"VenMsg(" GUID_TEXT u",AB)", "03 0A 15 00 " GUID_BYTES " AB"},
      {u"VenMsg(" GUID_TEXT u",A)", "03 0A 15 00 " GUID_BYTES " 00"},
      // The fixed-GUID keywords ignore their text.
      {u"VenPcAnsi()", "03 0A 14 00 " PC_ANSI_GUID},
      {u"VenVt100(anything,at,all)", "03 0A 14 00 " VT100_GUID},
      {u"VenVt100Plus()", "03 0A 14 00 " VT100_PLUS_GUID},
      {u"VenUtf8(" GUID_TEXT u")", "03 0A 14 00 " UTF8_GUID},
      {u"DebugPort()", "03 0A 14 00 " DEBUG_PORT_GUID},
      {u"UartFlowCtrl(XonXoff)", "03 0A 18 00 " FLOW_CONTROL_GUID " 02 00 00 00"},
      {u"UartFlowCtrl(Hardware)", "03 0A 18 00 " FLOW_CONTROL_GUID " 01 00 00 00"},
      // Only the two words count: a number, another word or nothing gives 0.
      {u"UartFlowCtrl(None)", "03 0A 18 00 " FLOW_CONTROL_GUID " 00 00 00 00"},
      {u"UartFlowCtrl(2)", "03 0A 18 00 " FLOW_CONTROL_GUID " 00 00 00 00"},
      {u"UartFlowCtrl(hardware)", "03 0A 18 00 " FLOW_CONTROL_GUID " 00 00 00 00"},
      {u"UartFlowCtrl()", "03 0A 18 00 " FLOW_CONTROL_GUID " 00 00 00 00"},
  });
}

// For SAS and SATA the word is a sum. The low digit is 1 without a drive bay and 2 with one; SATA
// adds 0x10, External 0x20, and the connection is shifted left by 6. With a bay, the bay minus 1
// goes in the high byte. SATA, External, Expanded, bay 1 is 2 + 0x10 + 0x20 + 0x40 = 0x0072, and
// SATA, Internal, Direct, bay 3 is 0x0012 + 0x0200 = 0x0212. Bay 256 must be tested for zero
// before it is cut to 8 bits: cut first, it would look like no bay and give 0x0011 instead of
// 0xFF12.
TEST_F(MessagingBusParserTest, SasTopologyWord) {
  struct {
    const char16_t *DeviceType, *Location, *Connection, *DriveBay;
    UINT16 Word;
  } const Cases[] = {
      {u"SATA", u"External", u"Expanded", u"1", 0x0072},
      {u"SAS", u"Internal", u"Direct", u"0", 0x0001},
      {u"SATA", u"Internal", u"Direct", u"3", 0x0212},
      {u"SAS", u"External", u"Expanded", u"", 0x0061},
      {u"SAS", u"", u"", u"", 0x0001},
      // Location and connection as numbers: bit 0, and bits 0-1.
      {u"SAS", u"1", u"2", u"257", 0x00A2},
      {u"SAS", u"3", u"7", u"0", 0x00E1},
      {u"SAS", u"external", u"Direct ", u"0", 0x0001},
      // The drive bay minus 1 keeps its low 8 bits.
      {u"SATA", u"0", u"0", u"256", 0xFF12},
      {u"SATA", u"0", u"0", u"65537", 0x0012},
      {u"NoTopology", u"External", u"Expanded", u"5", 0x0000},
      // Any other device type is the word itself, as a number.
      {u"0x123", u"External", u"Expanded", u"5", 0x0123},
      {u"0x12345", u"", u"", u"", 0x2345},
      {u"sas", u"External", u"Expanded", u"5", 0x0000},
      {u"", u"External", u"Expanded", u"5", 0x0000},
  };
  // The label carries all four texts, since many rows share a device type and would not be told
  // apart by it.
  for (const auto &Case : Cases) {
    EXPECT_EQ(TextToSasTopology(Case.DeviceType, Case.Location, Case.Connection, Case.DriveBay),
              Case.Word)
        << Narrow(Case.DeviceType) << "," << Narrow(Case.Location) << "," << Narrow(Case.Connection)
        << "," << Narrow(Case.DriveBay);
  }
}

// The text order is address, logical unit, target port, four topology parameters and, for SAS, the
// reserved number, which the node stores first. In both nodes the topology word comes before the
// target port, the reverse of the text. SAS stores address and logical unit least significant byte
// first, SasEx most significant first: 0x5A1 ends in 05 A1. SasEx has no use for an eighth
// parameter, so the 9 leaves no trace, and its 0x5678 is the topology word itself, stored as 78 56
// ahead of 34 12.
TEST_F(MessagingBusParserTest, SasNodes) {
  ExpectParses({
      // Reserved at 20, address at 24, logical unit at 32, topology at 40, target port at 42.
      {u"SAS(0x11,0x22,0x33,SAS,1,2,257,0x44)",
       "03 0A 2C 00 " SAS_GUID " 44 00 00 00 11 00 00 00 00 00 00 00 22 00 00 00 00 00 00 00 "
       "A2 00 33 00"},
      {u"SAS(1,0,0,SATA,External,Expanded,1,0)",
       "03 0A 2C 00 " SAS_GUID " 00 00 00 00 01 00 00 00 00 00 00 00 " EIGHT_ZEROS " 72 00 00 00"},
      {u"SAS()",
       "03 0A 2C 00 " SAS_GUID " 00 00 00 00 " EIGHT_ZEROS " " EIGHT_ZEROS " 00 00 00 00"},
      {u"SasEx(0x5A1,1,0,SAS,Internal,Direct,0)",
       "03 16 18 00 00 00 00 00 00 00 05 A1 00 00 00 00 00 00 00 01 01 00 00 00"},
      {u"SasEx(1,2,0x1234,0x5678,,,,9)",
       "03 16 18 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02 78 56 34 12"},
  });
}

// Groups fill the 8-byte identifier from its last byte backwards, so the first group written is
// the last byte of the node: a lone AB ends up at offset 15 with seven zeros before it. In "0x1f--
// 2" the groups are 1F, an empty one giving 00, and 2, which read backwards as 02 00 1F. A ninth
// group is ignored, not written over the namespace number that lies just before the identifier.
TEST_F(MessagingBusParserTest, NvmeEuiGroups) {
  ExpectParses({
      {u"NVMe(1,01-02-03-04-05-06-07-08)", "03 17 10 00 01 00 00 00 08 07 06 05 04 03 02 01"},
      {u"NVMe(1,AB)", "03 17 10 00 01 00 00 00 00 00 00 00 00 00 00 AB"},
      // A group keeps its low 8 bits; empty and blank-led groups read as hex numbers do.
      {u"NVMe(1,123-4)", "03 17 10 00 01 00 00 00 00 00 00 00 00 00 04 23"},
      {u"NVMe(1,0x1f-- 2)", "03 17 10 00 01 00 00 00 00 00 00 00 00 02 00 1F"},
      {u"NVMe(0x10,1-2-3-4-5-6-7-8-9)", "03 17 10 00 10 00 00 00 08 07 06 05 04 03 02 01"},
      {u"NVMe()", "03 17 10 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  });
}

// One text serves every parser: SAS stands fourth, where ParseSAS and ParseSasEx expect the device
// type, and the other parsers take what they need from the front.
TEST_F(MessagingBusParserTest, ExhaustedPoolGivesNull) {
  const NodeParser Parsers[] = {
      ParseAta,       ParseScsi,         ParseFibre,      ParseFibreEx,      ParseI1394,
      ParseUSB,       ParseI2O,          ParseInfiniband, ParseVenMsg,       ParseVenPcAnsi,
      ParseVenVt100,  ParseVenVt100Plus, ParseVenUtf8,    ParseUartFlowCtrl, ParseSAS,
      ParseSasEx,     ParseNVMe,         ParseUFS,        ParseSD,           ParseeMMC,
      ParseDebugPort,
  };
  for (NodeParser Parser : Parsers) {
    // Set inside the loop, so that each parser has its own failure to meet; ParseHex reports a
    // null node as the text "null".
    Firmware.FailAllocation(1);
    EXPECT_EQ(ParseHex(Parser, u"1,2,3,SAS,4,5,6,7"), "null");
  }
}
