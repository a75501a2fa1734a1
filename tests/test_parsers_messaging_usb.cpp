// Parsers of the UART, USB class, USB WWID, logical-unit and wireless nodes.
#include "ParseText.h"
#include "devpath/Vocabulary.h"
#include "fromtext/Parsers.h"

using MessagingUsbParsers = SimTest;

TEST_F(MessagingUsbParsers, Uart) {
  // The length 0x13 is 19 bytes: the 4-byte header, 4 bytes that are zero in every row here, an
  // 8-byte baud rate, then one byte each for data bits, parity and stop bits.
  const std::string Header = "03 0E 13 00 00 00 00 00";
  // DEFAULT gives 115200 (0x1C200) baud and 8 data bits. The parity letters N, E, O, M and S
  // become 1 to 5, and a number such as 7 is stored as it is. Stop bits 1, 1.5 and 2 become 1, 2
  // and 3. Other text is read as a number, so 1.50 gives 1, 258 (0x102) keeps its low byte 2, and
  // x gives 0.
  ExpectRows(ParseUart,
             {
                 {u"DEFAULT,DEFAULT,N,1", Bytes({Header, "00 C2 01 00 00 00 00 00", "08 01 01"})},
                 {u"19200,7,Even,1.5", Bytes({Header, "00 4B 00 00 00 00 00 00", "07 02 02"})},
                 {u",,,", Bytes({Header, Zeros(8), "00 00 00"})},
                 {u"", Bytes({Header, Zeros(8), "00 00 00"})},
                 // Words match whole and case-sensitively; parity only by its first letter.
                 {u"default,DEFAULTS,n,1.50", Bytes({Header, Zeros(8), "00 00 01"})},
                 {u"0x1C200,300,Mark,2", Bytes({Header, "00 C2 01 00 00 00 00 00", "2C 04 03"})},
                 {u"9600,8,Space,D", Bytes({Header, "80 25 00 00 00 00 00 00", "08 05 00"})},
                 {u"9600,8,Odd,3,1", Bytes({Header, "80 25 00 00 00 00 00 00", "08 03 03"})},
                 {u"9600,8,Ex,x", Bytes({Header, "80 25 00 00 00 00 00 00", "08 02 00"})},
                 {u"9600,8,7,258", Bytes({Header, "80 25 00 00 00 00 00 00", "08 07 02"})},
                 {u"9600,8,D,1", Bytes({Header, "80 25 00 00 00 00 00 00", "08 00 01"})},
             });
}

// Empty and unreadable differ: an empty or absent field is stored as all ones, while x, which is
// present but no number, gives 0. A sixth parameter is ignored.
TEST_F(MessagingUsbParsers, UsbClassDefaultsEmptyFieldsToAllOnes) {
  ExpectRows(ParseUsbClass, {
                                {u"", "03 0F 0B 00 FF FF FF FF FF FF FF"},
                                {u"0x1234,0x5678,3,1,2", "03 0F 0B 00 34 12 78 56 03 01 02"},
                                {u"1,2,,,", "03 0F 0B 00 01 00 02 00 FF FF FF"},
                                // An explicit zero is not empty; values keep their low bits.
                                {u"0x12345,0,0,0,0,9", "03 0F 0B 00 45 23 00 00 00 00 00"},
                                {u",,0x1FF,x,", "03 0F 0B 00 FF FF FF FF FF 00 FF"},
                            });
  // The keyword fixes class 3, so the third parameter is the subclass; the protocol, left out
  // here, falls back to FF.
  ExpectRows(ParseUsbHID, {{u"0x10,,1", "03 0F 0B 00 10 00 FF FF 03 01 FF"}});
  // Class FE and subclass 02 are both fixed, which makes the third parameter the protocol. Empty
  // text still yields the two fixed bytes.
  ExpectRows(ParseUsbIrdaBridge, {{u"1,2,3", "03 0F 0B 00 01 00 02 00 FE 02 03"},
                                  {u"", "03 0F 0B 00 FF FF FF FF FE 02 FF"}});
}

// Every class keyword reaches the preset of its own UsbClassNames row: a
// fixed class, and either a fixed subclass or one read from the third parameter.
TEST_F(MessagingUsbParsers, EachUsbClassKeywordUsesItsOwnClass) {
  for (const UsbClassName &Name : UsbClassNames) {
    SCOPED_TRACE(Narrow(Name.Keyword));
    NodeParser Parser = ParserOf(Name.Keyword);
    ASSERT_NE(Parser, nullptr);
    std::string Class = HexBytes(&Name.Class, 1);
    // The parameters 1 to 5 all differ, so a value read from the wrong place shows. With a fixed
    // subclass the third is the protocol; otherwise 3 is the subclass and 4 the protocol. What
    // follows the protocol is ignored.
    std::string Fields = Name.SubClassFixed
                             ? Bytes({Class, HexBytes(&Name.SubClass, 1), "03"})  // protocol 3
                             : Bytes({Class, "03 04"});
    EXPECT_EQ(Parse(Parser, u"1,2,3,4,5"), Bytes({"03 0F 0B 00 01 00 02 00", Fields}));
  }
}

// The text gives vendor, product, interface, but the node stores the interface number first. The
// serial number follows as two bytes per character without a terminator, so AB makes 10 + 4 = 14
// (0x0E) bytes. A quote without its partner is part of the serial number.
TEST_F(MessagingUsbParsers, UsbWwidDropsOnlyAPairOfQuotes) {
  ExpectRows(ParseUsbWwid,
             {
                 {u"0x1234,0x5678,1,\"AB\"", "03 10 0E 00 01 00 34 12 78 56 41 00 42 00"},
                 {u"0x1234,0x5678,1,AB", "03 10 0E 00 01 00 34 12 78 56 41 00 42 00"},
                 {u"1,2,3,\"", "03 10 0C 00 03 00 01 00 02 00 22 00"},
                 {u"1,2,3,\"\"", "03 10 0A 00 03 00 01 00 02 00"},
                 {u"1,2,3,\"AB", "03 10 10 00 03 00 01 00 02 00 22 00 41 00 42 00"},
                 {u"1,2,3,", "03 10 0A 00 03 00 01 00 02 00"},
                 {u"", "03 10 0A 00 00 00 00 00 00 00"},
                 // UCS-2 characters are kept whole; the fifth parameter is ignored.
                 {u"1,2,3,\u0141,x", "03 10 0C 00 03 00 01 00 02 00 41 01"},
             });
}

TEST_F(MessagingUsbParsers, UsbWwidRefusesASerialNumberTheLengthCannotHold) {
  struct Case {
    std::size_t Characters;
    bool Quoted;
    int Length;  // -1: refused
  };
  // The fixed part is 10 bytes, so 32762 characters give 10 + 65524 = 65534, and one more gives
  // 65536, which 16 bits cannot hold. Quotes do not count towards the limit. Cut to 16 bits, the
  // 80010 bytes of the last case would pass for a length of 14474.
  for (Case Each : {Case{32762, false, 65534}, Case{32763, false, -1}, Case{32762, true, 65534},
                    Case{32763, true, -1}, Case{40000, false, -1}}) {
    SCOPED_TRACE(testing::Message() << Each.Characters << (Each.Quoted ? " quoted" : ""));
    std::u16string Serial(Each.Characters, u'S');
    std::u16string Text = u"1,2,3," + (Each.Quoted ? u"\"" + Serial + u"\"" : Serial);
    // The total, unlike the live count, would also reveal a block that was allocated and freed
    // again: the refusal must come before any allocation.
    std::size_t AllocationsBefore = Firmware.TotalAllocations();
    EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(ParseUsbWwid, Text);
    if (Each.Length < 0) {
      EXPECT_EQ(Node, nullptr);
      EXPECT_EQ(Firmware.TotalAllocations(), AllocationsBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(NodeLength(Node), Each.Length);
    // The last two bytes must be the final S (0x53), which shows that neither a closing quote nor
    // a terminator is stored.
    const auto *Last = reinterpret_cast<const UINT8 *>(Node) + Each.Length - 2;
    EXPECT_EQ(HexBytes(Last, 2), "53 00");
    PoolFree(Node);
  }
}

// The number keeps its low byte, so 0x101 gives 1, and a second parameter is ignored.
TEST_F(MessagingUsbParsers, Unit) {
  ExpectRows(ParseUnit,
             {{u"0x101", "03 11 05 00 01"}, {u"255,7", "03 11 05 00 FF"}, {u"", "03 11 05 00 00"}});
}

TEST_F(MessagingUsbParsers, BluetoothAddressNeedsTwelveHexDigits) {
  // The bytes stand in the order of the text. Digits after the twelfth are dropped, but a short
  // address or one bad digit zeroes all six bytes instead of leaving a partial address.
  ExpectRows(ParseBluetooth, {
                                 {u"0123456789AB", "03 1B 0A 00 01 23 45 67 89 AB"},
                                 {u"0123456789abCDEF", "03 1B 0A 00 01 23 45 67 89 AB"},
                                 {u"0123", "03 1B 0A 00 00 00 00 00 00 00"},
                                 {u"0123456789AG", "03 1B 0A 00 00 00 00 00 00 00"},
                                 {u"", "03 1B 0A 00 00 00 00 00 00 00"},
                             });
  // The address type is read on its own: it survives a bad address, is 0 when absent, and keeps
  // its low byte, so 0x102 gives 2.
  ExpectRows(ParseBluetoothLE, {
                                   {u"0123456789AB,1", "03 1E 0B 00 01 23 45 67 89 AB 01"},
                                   {u"0123456789AB", "03 1E 0B 00 01 23 45 67 89 AB 00"},
                                   {u"01,0x102", "03 1E 0B 00 00 00 00 00 00 00 02"},
                               });
}

TEST_F(MessagingUsbParsers, WiFiKeepsAtMostThirtyTwoCharacters) {
  const std::string Name32 =
      "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 "
      "71 72 73 74 75 76 77 78 79 7A 30 31 32 33 34 35";
  // The node is always 36 (0x24) bytes, padded with zeros. A name of 32 characters fills the field
  // and leaves no terminator. A comma ends the name, and U+0141 keeps its low byte 0x41.
  ExpectRows(ParseWiFi,
             {
                 {u"", Bytes({"03 1C 24 00", Zeros(32)})},
                 {u"HomeNet,x", Bytes({"03 1C 24 00 48 6F 6D 65 4E 65 74", Zeros(25)})},
                 {u"abcdefghijklmnopqrstuvwxyz012345", Bytes({"03 1C 24 00", Name32})},
                 {u"abcdefghijklmnopqrstuvwxyz01234567890123", Bytes({"03 1C 24 00", Name32})},
                 {u"\u0141", Bytes({"03 1C 24 00 41", Zeros(31)})},
             });
}

TEST_F(MessagingUsbParsers, EveryParserReturnsNullWhenThePoolIsExhausted) {
  struct Case {
    NodeParser Parser;
    const char16_t *Text;
  };
  // These texts are all well formed, so a null result can come from the failed allocation alone.
  for (Case Each : {Case{ParseUart, u"DEFAULT,8,N,1"}, Case{ParseUsbClass, u"1,2,3,4,5"},
                    Case{ParseUsbAudio, u"1,2,3,4"}, Case{ParseUsbTestAndMeasurement, u"1,2,3"},
                    Case{ParseUsbWwid, u"1,2,3,\"AB\""}, Case{ParseUnit, u"1"},
                    Case{ParseBluetooth, u"0123456789AB"}, Case{ParseWiFi, u"net"},
                    Case{ParseBluetoothLE, u"0123456789AB,1"}}) {
    SCOPED_TRACE(Narrow(Each.Text));
    // Set again for each case, since it has to hit the first allocation of the parser that runs
    // next.
    Firmware.FailAllocation(1);
    EXPECT_EQ(Parse(Each.Parser, Each.Text), "null");
  }
}
