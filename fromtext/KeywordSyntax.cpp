/*
 * Builds, at compile time, the table of parameter rules that CheckParameters reads by row. Small
 * constexpr functions turn a node field or a name into a ParameterRule, arrays of rules list a
 * keyword's parameters in text order, and Takes and its siblings wrap an array into a
 * KeywordSyntax. The table then picks one syntax for each vocabulary keyword by pasting the
 * keyword's letters onto Syntax, and Named adds the keyword. Rows point to the rule arrays and
 * word choices instead of copying them, so those must be constants that live as long as the table.
 * Static assertions at the end check the links between rules and the computed limits.
 */
#include "fromtext/KeywordSyntax.h"

#include "devpath/NodeFields.h"

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

// The largest value of Count bits: Bits(8) is 255 and Bits(2) is 3. A 64-bit value may not be
// shifted by 64, so that width is answered apart with all ones.
constexpr UINT64 Bits(UINTN Count) {
  return Count >= 64 ? ~(UINT64)0 : ((UINT64)1 << Count) - 1;
}

// ---- Rules by kind ----

constexpr ParameterRule Rule(const CHAR8 *Name, ParameterKind Kind, UINT64 Limit) {
  // The base of every rule: no link, no related parameter, no least count and no words. The other
  // builders change only what their kind needs.
  return {Name, (UINT8)Kind, ParameterAlone, 0, 0, Limit, nullptr};
}
constexpr ParameterRule Number(const CHAR8 *Name, UINTN BitCount) {
  return Rule(Name, ParameterNumber, Bits(BitCount));
}
// For a limit that is not all ones in some number of bits, such as 256 for the drive bay.
constexpr ParameterRule NumberUpTo(const CHAR8 *Name, UINT64 Most) {
  return Rule(Name, ParameterNumber, Most);
}
// The check holds the 0x form to its own 32-bit limit and does not read the Limit set here.
constexpr ParameterRule EisaId(NodeFieldId Id) {
  return Rule(FieldName(Id), ParameterEisaId, FieldMaximum(Id));
}
// An EISA id the node's text shows in letters, whichever form it was given in.
constexpr ParameterRule EisaIdInLetters(NodeFieldId Id) {
  ParameterRule Made = EisaId(Id);
  // For this kind Least is a flag, not a count: RuleProblem passes Least != 0 on as InLetters, and
  // a nonzero 0x value whose letters are not A to Z, or whose bit 15 is set, is then refused.
  Made.Least = 1;
  return Made;
}
// Most counts characters, and one above 0x7F is refused before the length is looked at.
constexpr ParameterRule Ascii(const CHAR8 *Name, UINT64 Most) {
  return Rule(Name, ParameterAscii, Most);
}
// Most counts characters without one pair of enclosing quotes, so a quoted text may be two
// characters longer.
constexpr ParameterRule Ucs2(const CHAR8 *Name, UINT64 Most) {
  return Rule(Name, ParameterUcs2, Most);
}
// Least and Most count bytes, two digits each. An empty parameter fits before Least is looked at,
// so a least count binds only data that is given.
constexpr ParameterRule Bytes(const CHAR8 *Name, UINT64 Least, UINT64 Most) {
  ParameterRule Made = Rule(Name, ParameterBytes, Most);
  Made.Least = Least;
  return Made;
}
// A word, or where Words allows a number of BitCount bits in its place.
constexpr ParameterRule Word(const CHAR8 *Name, const WordChoice &Words, UINT64 Limit = 0) {
  ParameterRule Made = Rule(Name, ParameterWord, Limit);
  // Only the address is kept, so Words must be a constant with static storage, not a temporary.
  Made.Words = &Words;
  return Made;
}
// Related counts parameters from 1, since 0 means none; the check reads Spans[Related - 1]. The
// rule is taken by value, so the one passed in stays unlinked.
constexpr ParameterRule Linked(ParameterRule Made, ParameterLink Link, UINT8 Related) {
  Made.Link = (UINT8)Link;
  Made.Related = Related;
  return Made;
}

// A parameter that stands for a field takes the field's name, and a number
// in it the largest value of the field's width.
constexpr ParameterRule NumberField(NodeFieldId Id) {
  return Rule(FieldName(Id), ParameterNumber, FieldMaximum(Id));
}
// Digits are read as hexadecimal even without 0x, so 10 means 16 here but ten in a NumberField.
constexpr ParameterRule HexNumberField(NodeFieldId Id) {
  return Rule(FieldName(Id), ParameterHexNumber, FieldMaximum(Id));
}
// Limit can stay 0 for GUIDs, IP addresses and EUI-64s, whose checks do not read it.
constexpr ParameterRule Field(NodeFieldId Id, ParameterKind Kind, UINT64 Limit = 0) {
  return Rule(FieldName(Id), Kind, Limit);
}
// Characters of the field, at most its width; bytes, exactly its width.
constexpr ParameterRule WidthField(NodeFieldId Id, ParameterKind Kind) {
  ParameterRule Made = Rule(FieldName(Id), Kind, FieldWidth(Id));
  // With Least equal to Limit a byte field takes one size alone: a field of w bytes needs exactly
  // 2w digits, and any other count is reported as a wrong byte count. Text may be shorter than the
  // field.
  Made.Least = Kind == ParameterBytes ? FieldWidth(Id) : 0;
  return Made;
}
constexpr ParameterRule WordField(NodeFieldId Id, const WordChoice &Words) {
  // A choice without numbers is refused before the limit is read, so 0 does there.
  return Word(FieldName(Id), Words, Words.NumbersToo ? FieldMaximum(Id) : 0);
}

// ---- Word choices: the words the formatters print ----

template <UINTN Count>
constexpr WordChoice WordsOf(const CHAR16 *const (&Words)[Count], BOOLEAN NumbersToo,
                             WordCodes Codes = CodesAny) {
  // The count comes from the array itself, so a word added to the array also raises the highest
  // code that CodesOfWords accepts.
  return {Words, (UINT8)Count, nullptr, NumbersToo, (UINT8)Codes};
}

inline constexpr const CHAR16 *UartDefaultWords[] = {UartDefaultWord};
// These choices admit no numbers, so WordProblem only looks for an equal word and the order of the
// words has no effect on it.
inline constexpr const CHAR16 *IscsiDigestWords[] = {IscsiCrc32cWord, IscsiNoneWord};
inline constexpr const CHAR16 *IscsiAuthenticationWords[] = {IscsiNoneWord, IscsiChapUniWord,
                                                             IscsiChapBiWord};
inline constexpr const CHAR16 *IscsiProtocolWords[] = {TcpWord, IscsiReservedProtocolWord};

// Any channel or drive but 1 prints as Primary or Master.
constexpr WordChoice AtaChannels = WordsOf(AtaChannelWords, TRUE, CodesOfWords);
constexpr WordChoice AtaDrives = WordsOf(AtaDriveWords, TRUE, CodesOfWords);
// 0 prints as DEFAULT, which reads as 115200 baud or 8 data bits.
constexpr WordChoice UartDefault = WordsOf(UartDefaultWords, TRUE, CodesAboveZero);
// Parity is chosen by a single letter, not by a word, so Count is 0 and the number of letters
// bounds the codes: a code fits when it is below that number.
constexpr WordChoice UartParity = {nullptr, 0, UartParityLetters, TRUE, (UINT8)CodesOfWords};
// Words are compared before numbers are read, so 2 is the word for two stop bits, while 0x2 is
// code 2, which means 1.5.
constexpr WordChoice UartStopBits = WordsOf(UartStopBitsWords, TRUE, CodesOfWords);
// Numbers are not admitted, so even a valid code written as a number is refused as not a word.
constexpr WordChoice UartFlowControl = WordsOf(UartFlowControlWords, FALSE);
// Without a WordCodes argument the choice is CodesAny: a number is held to the rule's limit alone,
// even if no word stands for it.
constexpr WordChoice SasDeviceTypes = WordsOf(SasDeviceTypeWords, TRUE);
// SasEx prints its topology word in words, which a number in their place
// need not read back as: it is given in words.
constexpr WordChoice SasExDeviceTypes = WordsOf(SasDeviceTypeWords, FALSE);
constexpr WordChoice SasLocations = WordsOf(SasLocationWords, TRUE);
constexpr WordChoice SasConnections = WordsOf(SasConnectionWords, TRUE);
// SasEx prints its location and connection codes in words.
constexpr WordChoice SasExLocations = WordsOf(SasLocationWords, TRUE, CodesOfWords);
// A code must have a word here, while SasConnections takes each code its two bits can hold.
constexpr WordChoice SasExConnections = WordsOf(SasConnectionWords, TRUE, CodesOfWords);
constexpr WordChoice IpProtocols = WordsOf(IpProtocolWords, TRUE);
constexpr WordChoice Ipv4Origins = WordsOf(Ipv4OriginWords, FALSE);
constexpr WordChoice Ipv6Origins = WordsOf(Ipv6OriginWords, FALSE);
constexpr WordChoice IscsiDigests = WordsOf(IscsiDigestWords, FALSE);
constexpr WordChoice IscsiAuthentications = WordsOf(IscsiAuthenticationWords, FALSE);
constexpr WordChoice IscsiProtocols = WordsOf(IscsiProtocolWords, FALSE);
// MBR and GPT set the partition format with their codes, 1 and 2 alone do not.
constexpr WordChoice HdSignatureTypes = WordsOf(HdSignatureWords, TRUE, CodesBesideWords);
// Numbers without a type name fit too, up to the width of the device type field.
constexpr WordChoice BbsTypes = WordsOf(BbsTypeNames, TRUE);

// ---- Keywords ----

template <UINTN Count>
constexpr KeywordSyntax Takes(const ParameterRule (&Rules)[Count], UINT32 MostText = 0) {
  // The least count is 0, so trailing parameters may be left out and are checked as empty. The
  // most is the rule count, which RulesAreSound demands. MostText, when not 0, bounds the ASCII
  // parameters of a node together. The keyword stays null until Named sets it.
  return {nullptr, Rules, (UINT8)Count, FALSE, 0, (UINT16)Count, MostText};
}
// Where leaving out the last parameters would mean another node: the
// display-only Ata(0x0) holds the LUN alone, CDROM(0x1) the boot entry alone
// and IPv4(192.168.0.1) the remote address alone, and older shells'
// Sata(0x2,0x0) left out the port multiplier port (none is 0xFFFF, not 0).
template <UINTN Count>
constexpr KeywordSyntax TakesAtLeast(const ParameterRule (&Rules)[Count], UINT16 Least) {
  KeywordSyntax Made = Takes(Rules);
  // The parameters that are given are checked first, so a malformed one is reported before the
  // missing ones.
  Made.LeastParameters = Least;
  return Made;
}
// One rule serves every parameter, and Least and Most count parameters, not characters. The rule
// is kept by address, so it must be a named constant. Within a list an empty parameter is refused,
// unlike in the other syntaxes.
constexpr KeywordSyntax TakesList(const ParameterRule &One, UINT16 Least, UINT16 Most) {
  return {nullptr, &One, 1, TRUE, Least, Most, 0};
}
// With a most count of 0, any text at all is one parameter too many.
constexpr KeywordSyntax TakesNothing() {
  return {nullptr, nullptr, 0, FALSE, 0, 0, 0};
}

// Generic forms: data bytes fill the node after its header.
constexpr UINT64 MostGenericData = MaxNodeLength - HeaderSize;
// The order is the one ParsePath reads: type, then subtype and data. The data limit is the same
// 65531 bytes that ParseGenericPath accepts, 65535 less the 4-byte header; were it larger here, a
// text could pass the check and still give no node.
constexpr ParameterRule PathRules[] = {Number("type", 8), Number("subtype", 8),
                                       Bytes("data", 0, MostGenericData)};
// The type is missing because each parser of this form, such as ParseHardwarePath, passes its own
// to ParseGenericPath.
constexpr ParameterRule GenericRules[] = {Number("subtype", 8), Bytes("data", 0, MostGenericData)};
constexpr KeywordSyntax SyntaxPath = Takes(PathRules);
constexpr KeywordSyntax SyntaxGeneric = Takes(GenericRules);

// Hardware.
constexpr UINT64 MostVendorData = MaxNodeLength - NodeKinds[NodeHardwareVendor].Length;
// MostVendorData is computed from the hardware vendor node alone but also bounds the messaging and
// media ones, which holds only while all three have the same fixed length.
static_assert(NodeKinds[NodeMessagingVendor].Length == NodeKinds[NodeHardwareVendor].Length &&
              NodeKinds[NodeMediaVendor].Length == NodeKinds[NodeHardwareVendor].Length);
// Rules follow the text, device before function, although the node stores the function first.
constexpr ParameterRule PciRules[] = {NumberField(PciDevice), NumberField(PciFunction)};
constexpr ParameterRule PcCardRules[] = {NumberField(PcCardFunction)};
constexpr ParameterRule MemoryMappedRules[] = {
    NumberField(MemoryMappedType), NumberField(MemoryMappedStart), NumberField(MemoryMappedEnd)};
// The data may be empty or reach 65515 bytes, which is 131030 hexadecimal digits.
constexpr ParameterRule VenHwRules[] = {Field(HardwareVendorGuid, ParameterGuid),
                                        Bytes(FieldName(HardwareVendorData), 0, MostVendorData)};
constexpr ParameterRule VenMsgRules[] = {Field(MessagingVendorGuid, ParameterGuid),
                                         Bytes(FieldName(MessagingVendorData), 0, MostVendorData)};
constexpr ParameterRule VenMediaRules[] = {Field(MediaVendorGuid, ParameterGuid),
                                           Bytes(FieldName(MediaVendorData), 0, MostVendorData)};
constexpr ParameterRule CtrlRules[] = {NumberField(ControllerNumber)};
constexpr ParameterRule BmcRules[] = {NumberField(BmcInterfaceType),
                                      HexNumberField(BmcBaseAddress)};

// ACPI.
constexpr UINT32 MostAcpiExText = MaxNodeLength - NodeKinds[NodeAcpiEx].Length;
// Each address takes 4 bytes after the header: 65531 / 4 rounds down to 16382.
constexpr UINT64 MostAcpiAdr = (MaxNodeLength - HeaderSize) / 4;
// The plain EisaId is used here, so any 32-bit value in the 0x form fits, including one that has
// no letters.
constexpr ParameterRule AcpiRules[] = {EisaId(AcpiHid), NumberField(AcpiUid)};
constexpr ParameterRule AcpiShortcutRules[] = {NumberField(AcpiUid)};
// Each string may fill the node alone, but SyntaxAcpiEx also bounds their sum: 40000 and 30000
// characters each pass their own rule, then the second string is refused because 70000 exceeds
// 65516. The UID's link names parameter 6: when the UID string is given and the HID and CID
// strings are both empty, the numeric UID must be empty or 0.
constexpr ParameterRule AcpiExRules[] = {
    EisaIdInLetters(AcpiExHid),
    EisaIdInLetters(AcpiExCid),
    Linked(NumberField(AcpiExUid), ParameterUidNumber, 6),
    Ascii("HID string", MostAcpiExText),
    Ascii("CID string", MostAcpiExText),
    Ascii("UID string", MostAcpiExText),
};
// LinkProblem reads not only the related parameter but also the two before it, so the three
// strings must stay together with the UID string last.
static_assert(AcpiExRules[2].Related == 6 && AcpiExRules[3].Kind == ParameterAscii &&
                  AcpiExRules[4].Kind == ParameterAscii && AcpiExRules[5].Kind == ParameterAscii,
              "the numeric UID's link reads the three strings");
constexpr ParameterRule AcpiExpRules[] = {EisaIdInLetters(AcpiExHid), EisaIdInLetters(AcpiExCid),
                                          Ascii("UID string", MostAcpiExText)};
// A single rule and not an array, because TakesList keeps the address of one rule.
constexpr ParameterRule AcpiAdrRule = NumberField(AcpiAdrFirst);

// Messaging: buses and storage.
constexpr ParameterRule AtaRules[] = {WordField(AtaChannel, AtaChannels),
                                      WordField(AtaDrive, AtaDrives), NumberField(AtaLun)};
constexpr ParameterRule ScsiRules[] = {NumberField(ScsiTarget), NumberField(ScsiLun)};
constexpr ParameterRule FibreRules[] = {NumberField(FibreWwn), NumberField(FibreLun)};
constexpr ParameterRule FibreExRules[] = {NumberField(FibreExWwn), NumberField(FibreExLun)};
constexpr ParameterRule I1394Rules[] = {HexNumberField(I1394Guid)};
constexpr ParameterRule UsbRules[] = {NumberField(UsbParentPort), NumberField(UsbInterface)};
constexpr ParameterRule I2oRules[] = {NumberField(I2oTargetId)};
// The port GID is written in GUID form, while the other four parameters are plain numbers.
constexpr ParameterRule InfinibandRules[] = {
    NumberField(InfinibandResourceFlags), Field(InfinibandPortGid, ParameterGuid),
    NumberField(InfinibandServiceId), NumberField(InfinibandTargetPortId),
    NumberField(InfinibandDeviceId)};
constexpr ParameterRule UartFlowCtrlRules[] = {WordField(FlowControlMap, UartFlowControl)};
// The device type decides whether the three after it are read: they are
// parameters 4 to 7 of both SAS keywords.
constexpr UINT8 SasDeviceTypeParameter = 4;
// Makes a rule that depends on parameter 4. Unless the device type is the word for SAS or SATA,
// the parameter must be empty or 0, and its own words and limit are not consulted.
constexpr ParameterRule SasTopology(const CHAR8 *Name, const WordChoice &Words, UINT64 Limit) {
  return Linked(Word(Name, Words, Limit), ParameterSasDetail, SasDeviceTypeParameter);
}
// The drive bay b is stored as b - 1 in 8 bits, 0 meaning none.
constexpr UINT64 MostDriveBay = (SasDriveBayMask >> SasDriveBayShift) + 1;
// Both SAS keywords share this rule. Bay 256 is stored as 255, the most 8 bits hold; 257 would not
// fit.
constexpr ParameterRule SasDriveBay =
    Linked(NumberUpTo("drive bay", MostDriveBay), ParameterSasDetail, SasDeviceTypeParameter);
// Location and connection numbers fill their bits of the topology word.
constexpr UINT64 MostSasLocation = SasLocationMask >> SasLocationShift;
// Shifting the mask down gives the largest value of its bits: two bits allow connections 0 to 3,
// and the one location bit allows 0 and 1.
constexpr UINT64 MostSasConnection = SasConnectionMask >> SasConnectionShift;
static_assert(MostDriveBay == 256 && MostSasLocation == Bits(1) && MostSasConnection == Bits(2));
// The device type is a word or a number as wide as the whole topology field. A number is not the
// word SAS or SATA, so the three parameters after it must then be empty or 0. The reserved value
// in eighth place has no such link.
constexpr ParameterRule SasRules[] = {
    NumberField(SasDeviceAddress),
    NumberField(SasDeviceLun),
    NumberField(SasDeviceTargetPort),
    Word("device type", SasDeviceTypes, FieldMaximum(SasDeviceTopology)),
    SasTopology("location", SasLocations, MostSasLocation),
    SasTopology("connection", SasConnections, MostSasConnection),
    SasDriveBay,
    NumberField(SasDeviceReserved),
};
// Unlike SasRules, the device type must be a word, a location or connection code must have a word,
// and there is no reserved parameter.
constexpr ParameterRule SasExRules[] = {
    NumberField(SasExAddress),
    NumberField(SasExLun),
    NumberField(SasExTargetPort),
    Word("device type", SasExDeviceTypes, FieldMaximum(SasExTopology)),
    SasTopology("location", SasExLocations, MostSasLocation),
    SasTopology("connection", SasExConnections, MostSasConnection),
    SasDriveBay,
};
// The three detail rules point at parameter 4 by number, so moving the device type in either array
// has to stop the build.
static_assert(SasRules[SasDeviceTypeParameter - 1].Words == &SasDeviceTypes &&
              SasExRules[SasDeviceTypeParameter - 1].Words == &SasExDeviceTypes);
// The EUI-64 is eight groups of one or two hexadecimal digits joined by hyphens, not a number.
constexpr ParameterRule NvmeRules[] = {NumberField(NvmeNamespaceId),
                                       Field(NvmeEui64, ParameterEui64)};
constexpr ParameterRule UfsRules[] = {NumberField(UfsTarget), NumberField(UfsLun)};
constexpr ParameterRule SdRules[] = {NumberField(SdSlot)};
constexpr ParameterRule EmmcRules[] = {NumberField(EmmcSlot)};
constexpr ParameterRule NvdimmRules[] = {Field(NvdimmUuid, ParameterGuid)};
constexpr ParameterRule SataRules[] = {NumberField(SataHbaPort), NumberField(SataMultiplierPort),
                                       NumberField(SataLun)};

// Messaging: serial lines, USB, logical units and wireless.
constexpr UINT64 MostWwidSerial = (MaxNodeLength - NodeKinds[NodeUsbWwid].Length) / 2;
// Baud rate and data bits must be given although the least count is 0: UartDefault refuses an
// empty parameter as it does 0, because both would print as a word. Parity and stop bits may be
// left out.
constexpr ParameterRule UartRules[] = {
    WordField(UartBaudRate, UartDefault),
    WordField(UartDataBits, UartDefault),
    WordField(UartParityCode, UartParity),
    WordField(UartStopBitsCode, UartStopBits),
};
constexpr ParameterRule UsbClassRules[] = {
    NumberField(UsbClassVendor), NumberField(UsbClassProduct), NumberField(UsbClassClass),
    NumberField(UsbClassSubClass), NumberField(UsbClassProtocol)};
// The class is not a parameter here, so the subclass moves up to third place, where UsbClassRules
// has the class.
constexpr ParameterRule UsbNamedClassRules[] = {
    NumberField(UsbClassVendor), NumberField(UsbClassProduct), NumberField(UsbClassSubClass),
    NumberField(UsbClassProtocol)};
// Here the subclass is missing as well, which makes the protocol the third parameter.
constexpr ParameterRule UsbFixedSubclassRules[] = {
    NumberField(UsbClassVendor), NumberField(UsbClassProduct), NumberField(UsbClassProtocol)};
// The serial number's limit counts 2-byte characters: 32762 of them take 65524 bytes, and the
// division drops an odd byte left over.
constexpr ParameterRule UsbWwidRules[] = {NumberField(UsbWwidVendor), NumberField(UsbWwidProduct),
                                          NumberField(UsbWwidInterface),
                                          Ucs2(FieldName(UsbWwidSerial), MostWwidSerial)};
constexpr ParameterRule UnitRules[] = {NumberField(UnitLun)};
// The address must fill the field exactly when it is given; a shorter one is refused, not padded.
constexpr ParameterRule BluetoothRules[] = {WidthField(BluetoothDeviceAddress, ParameterBytes)};
constexpr ParameterRule BluetoothLeRules[] = {WidthField(BluetoothLeDeviceAddress, ParameterBytes),
                                              NumberField(BluetoothLeAddressType)};
// The name is bounded by the field's width in characters, and since it is ASCII each character is
// one byte.
constexpr ParameterRule WiFiRules[] = {WidthField(WiFiSsid, ParameterAscii)};

// Messaging: network.
constexpr UINT64 MostIscsiName = MaxNodeLength - NodeKinds[NodeIscsi].Length;
constexpr UINT64 MostUri = MaxNodeLength - NodeKinds[NodeUri].Length;
// Servers are counted at the 16 bytes of an IPv6 address whatever their family, so 4095 is also
// the most for IPv4. They take 65520 bytes.
constexpr UINT64 MostDnsServers = (MaxNodeLength - NodeKinds[NodeDns].Length) / Ipv6AddressSize;
constexpr UINT8 MacInterfaceTypeParameter = 2;
// The address length depends on the interface type that follows it, so it is compared in the
// second pass, once both parameters fit alone. An empty type counts as 0.
constexpr ParameterRule MacRules[] = {Linked(WidthField(MacAddress, ParameterMacAddress),
                                             ParameterMacSized, MacInterfaceTypeParameter),
                                      NumberField(MacInterfaceType)};
// The last two of both IP keywords go together: gateway and mask, prefix
// length and gateway.
constexpr UINT8 FirstOfIpPair = 5;
constexpr UINT8 SecondOfIpPair = 6;
// Gateway and mask name each other, so giving either one alone is refused as unpaired, while
// leaving out both is accepted.
constexpr ParameterRule Ipv4Rules[] = {
    Field(Ipv4Remote, ParameterIpv4),
    WordField(Ipv4Protocol, IpProtocols),
    WordField(Ipv4StaticAddress, Ipv4Origins),
    Field(Ipv4Local, ParameterIpv4),
    Linked(Field(Ipv4Gateway, ParameterIpv4), ParameterPaired, SecondOfIpPair),
    Linked(Field(Ipv4SubnetMask, ParameterIpv4), ParameterPaired, FirstOfIpPair),
};
// The pair is reversed against IPv4: prefix length first, then gateway. A prefix length of 0
// counts as given and so still needs a gateway; only an empty one does not.
constexpr ParameterRule Ipv6Rules[] = {
    Field(Ipv6Remote, ParameterIpv6),
    WordField(Ipv6Protocol, IpProtocols),
    WordField(Ipv6AddressOrigin, Ipv6Origins),
    Field(Ipv6Local, ParameterIpv6),
    Linked(NumberField(Ipv6PrefixLength), ParameterPaired, SecondOfIpPair),
    Linked(Field(Ipv6Gateway, ParameterIpv6), ParameterPaired, FirstOfIpPair),
};
// The pair and MAC rules name their partners by number, so these positions are checked against the
// arrays.
static_assert(MacRules[MacInterfaceTypeParameter - 1].Kind == ParameterNumber &&
              Ipv4Rules[FirstOfIpPair - 1].Link == ParameterPaired &&
              Ipv6Rules[SecondOfIpPair - 1].Link == ParameterPaired);
// Both digests share one word choice. Digests, authentication and protocol take words alone, so a
// number in their place is refused.
constexpr ParameterRule IscsiRules[] = {
    Ascii(FieldName(IscsiTargetName), MostIscsiName),
    NumberField(IscsiPortalGroup),
    NumberField(IscsiLun),
    Word("header digest", IscsiDigests),
    Word("data digest", IscsiDigests),
    Word("authentication", IscsiAuthentications),
    WordField(IscsiNetworkProtocol, IscsiProtocols),
};
constexpr ParameterRule VlanRules[] = {NumberField(VlanId)};
// The family is not part of the rule: the first dot or colon in the whole list decides it, so a
// list that mixes IPv4 and IPv6 is refused at the first address of the other family.
constexpr ParameterRule DnsRule = Rule("server", ParameterDnsServer, 0);
constexpr ParameterRule UriRules[] = {Ascii(FieldName(UriText), MostUri)};

// Media and BBS.
constexpr UINT64 MostBbsDescription = MaxNodeLength - NodeKinds[NodeBbs].Length;
constexpr UINT8 HdSignatureTypeParameter = 2;
// The text of parameter 2 decides how the signature is read: after MBR it is a number of up to 32
// bits, after GPT a GUID, and after anything else it must be empty or 0. RuleProblem does this by
// the rule's kind, so the link stays ParameterAlone and serves only to carry the related number. A
// type given as 1 or 2 is refused, since it prints as a word.
constexpr ParameterRule HdRules[] = {
    NumberField(HdPartition),
    WordField(HdSignatureType, HdSignatureTypes),
    Linked(Rule("signature", ParameterHdSignature, Bits(32)), ParameterAlone,
           HdSignatureTypeParameter),
    NumberField(HdStart),
    NumberField(HdSize),
};
constexpr ParameterRule CdromRules[] = {NumberField(CdromBootEntry), NumberField(CdromStart),
                                        NumberField(CdromSize)};
constexpr ParameterRule MediaRules[] = {Field(MediaProtocolGuid, ParameterGuid)};
constexpr ParameterRule FvRules[] = {Field(FirmwareVolumeName, ParameterGuid)};
constexpr ParameterRule FvFileRules[] = {Field(FirmwareFileName, ParameterGuid)};
constexpr ParameterRule OffsetRules[] = {NumberField(OffsetStart), NumberField(OffsetEnd)};
constexpr ParameterRule RamDiskRules[] = {NumberField(RamDiskStart), NumberField(RamDiskEnd),
                                          NumberField(RamDiskInstance),
                                          Field(RamDiskType, ParameterGuid)};
// The same as RamDiskRules without the type GUID, so a fourth parameter is refused as one too
// many.
constexpr ParameterRule ImpliedRamDiskRules[] = {NumberField(RamDiskStart), NumberField(RamDiskEnd),
                                                 NumberField(RamDiskInstance)};
constexpr ParameterRule BbsRules[] = {WordField(BbsDeviceType, BbsTypes),
                                      Ascii(FieldName(BbsDescription), MostBbsDescription),
                                      NumberField(BbsStatusFlag)};

// Each keyword's syntax by the letters its parser is named by.
constexpr KeywordSyntax SyntaxHardwarePath = SyntaxGeneric;
// The letters after Syntax must be spelled exactly as in DEVPATH_KEYWORDS, since the table's macro
// builds these names from them.
constexpr KeywordSyntax SyntaxPci = Takes(PciRules);
constexpr KeywordSyntax SyntaxPcCard = Takes(PcCardRules);
constexpr KeywordSyntax SyntaxMemoryMapped = Takes(MemoryMappedRules);
constexpr KeywordSyntax SyntaxVenHw = Takes(VenHwRules);
constexpr KeywordSyntax SyntaxCtrl = Takes(CtrlRules);
constexpr KeywordSyntax SyntaxBMC = Takes(BmcRules);
constexpr KeywordSyntax SyntaxAcpiPath = SyntaxGeneric;
constexpr KeywordSyntax SyntaxAcpi = Takes(AcpiRules);
constexpr KeywordSyntax SyntaxAcpiShortcut = Takes(AcpiShortcutRules);
// Keywords with the same parameters copy one syntax. The copies differ only once Named gives each
// its keyword, and they share a single rule array.
constexpr KeywordSyntax SyntaxPciRoot = SyntaxAcpiShortcut;
constexpr KeywordSyntax SyntaxPcieRoot = SyntaxAcpiShortcut;
constexpr KeywordSyntax SyntaxFloppy = SyntaxAcpiShortcut;
constexpr KeywordSyntax SyntaxKeyboard = SyntaxAcpiShortcut;
constexpr KeywordSyntax SyntaxSerial = SyntaxAcpiShortcut;
constexpr KeywordSyntax SyntaxParallelPort = SyntaxAcpiShortcut;
// The second argument bounds the three strings together; without it only each string's own limit
// would hold.
constexpr KeywordSyntax SyntaxAcpiEx = Takes(AcpiExRules, MostAcpiExText);
constexpr KeywordSyntax SyntaxAcpiExp = Takes(AcpiExpRules, MostAcpiExText);
// A least count of 0 lets the list be empty, whereas SyntaxDns demands at least one server.
constexpr KeywordSyntax SyntaxAcpiAdr = TakesList(AcpiAdrRule, 0, MostAcpiAdr);
constexpr KeywordSyntax SyntaxMsg = SyntaxGeneric;
constexpr KeywordSyntax SyntaxAta = TakesAtLeast(AtaRules, 2);
constexpr KeywordSyntax SyntaxScsi = Takes(ScsiRules);
constexpr KeywordSyntax SyntaxFibre = Takes(FibreRules);
constexpr KeywordSyntax SyntaxFibreEx = Takes(FibreExRules);
constexpr KeywordSyntax SyntaxI1394 = Takes(I1394Rules);
constexpr KeywordSyntax SyntaxUSB = Takes(UsbRules);
constexpr KeywordSyntax SyntaxI2O = Takes(I2oRules);
constexpr KeywordSyntax SyntaxInfiniband = Takes(InfinibandRules);
constexpr KeywordSyntax SyntaxVenMsg = Takes(VenMsgRules);
// The fixed-GUID vendor keywords read no parameter.
constexpr KeywordSyntax SyntaxVenPcAnsi = TakesNothing();
constexpr KeywordSyntax SyntaxVenVt100 = TakesNothing();
constexpr KeywordSyntax SyntaxVenVt100Plus = TakesNothing();
constexpr KeywordSyntax SyntaxVenUtf8 = TakesNothing();
constexpr KeywordSyntax SyntaxUartFlowCtrl = Takes(UartFlowCtrlRules);
constexpr KeywordSyntax SyntaxSAS = Takes(SasRules);
constexpr KeywordSyntax SyntaxSasEx = Takes(SasExRules);
constexpr KeywordSyntax SyntaxNVMe = Takes(NvmeRules);
constexpr KeywordSyntax SyntaxUFS = Takes(UfsRules);
constexpr KeywordSyntax SyntaxSD = Takes(SdRules);
constexpr KeywordSyntax SyntaxeMMC = Takes(EmmcRules);
constexpr KeywordSyntax SyntaxDebugPort = TakesNothing();
constexpr KeywordSyntax SyntaxMAC = Takes(MacRules);
// The protocol has to be present as a parameter, though it may be empty: two parameters are
// counted, not two values.
constexpr KeywordSyntax SyntaxIPv4 = TakesAtLeast(Ipv4Rules, 2);
constexpr KeywordSyntax SyntaxIPv6 = TakesAtLeast(Ipv6Rules, 2);
constexpr KeywordSyntax SyntaxUart = Takes(UartRules);
constexpr KeywordSyntax SyntaxUsbClass = Takes(UsbClassRules);
constexpr KeywordSyntax SyntaxUsbNamedClass = Takes(UsbNamedClassRules);
constexpr KeywordSyntax SyntaxUsbAudio = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbCDCControl = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbHID = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbImage = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbPrinter = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbMassStorage = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbHub = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbCDCData = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbSmartCard = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbVideo = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbDiagnostic = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbWireless = SyntaxUsbNamedClass;
constexpr KeywordSyntax SyntaxUsbFixedSubclass = Takes(UsbFixedSubclassRules);
constexpr KeywordSyntax SyntaxUsbDeviceFirmwareUpdate = SyntaxUsbFixedSubclass;
constexpr KeywordSyntax SyntaxUsbIrdaBridge = SyntaxUsbFixedSubclass;
constexpr KeywordSyntax SyntaxUsbTestAndMeasurement = SyntaxUsbFixedSubclass;
constexpr KeywordSyntax SyntaxUsbWwid = Takes(UsbWwidRules);
constexpr KeywordSyntax SyntaxUnit = Takes(UnitRules);
constexpr KeywordSyntax SyntaxiSCSI = Takes(IscsiRules);
constexpr KeywordSyntax SyntaxVlan = Takes(VlanRules);
constexpr KeywordSyntax SyntaxDns = TakesList(DnsRule, 1, MostDnsServers);
constexpr KeywordSyntax SyntaxUri = Takes(UriRules);
constexpr KeywordSyntax SyntaxBluetooth = Takes(BluetoothRules);
constexpr KeywordSyntax SyntaxWiFi = Takes(WiFiRules);
constexpr KeywordSyntax SyntaxBluetoothLE = Takes(BluetoothLeRules);
constexpr KeywordSyntax SyntaxMediaPath = SyntaxGeneric;
constexpr KeywordSyntax SyntaxHD = Takes(HdRules);
constexpr KeywordSyntax SyntaxCDROM = TakesAtLeast(CdromRules, 2);
constexpr KeywordSyntax SyntaxVenMedia = Takes(VenMediaRules);
constexpr KeywordSyntax SyntaxMedia = Takes(MediaRules);
constexpr KeywordSyntax SyntaxFv = Takes(FvRules);
constexpr KeywordSyntax SyntaxFvFile = Takes(FvFileRules);
constexpr KeywordSyntax SyntaxOffset = Takes(OffsetRules);
constexpr KeywordSyntax SyntaxRamDisk = Takes(RamDiskRules);
constexpr KeywordSyntax SyntaxImpliedRamDisk = Takes(ImpliedRamDiskRules);
constexpr KeywordSyntax SyntaxVirtualDisk = SyntaxImpliedRamDisk;
constexpr KeywordSyntax SyntaxVirtualCD = SyntaxImpliedRamDisk;
constexpr KeywordSyntax SyntaxPersistentVirtualDisk = SyntaxImpliedRamDisk;
constexpr KeywordSyntax SyntaxPersistentVirtualCD = SyntaxImpliedRamDisk;
constexpr KeywordSyntax SyntaxBbsPath = SyntaxGeneric;
constexpr KeywordSyntax SyntaxBBS = Takes(BbsRules);
// All three parameters are required, so least and most are equal here.
constexpr KeywordSyntax SyntaxSata = TakesAtLeast(SataRules, 3);
constexpr KeywordSyntax SyntaxNVDIMM = Takes(NvdimmRules);

// Row is a copy, so naming it leaves the shared syntax unnamed for the next keyword.
constexpr KeywordSyntax Named(KeywordSyntax Row, const CHAR16 *Keyword) {
  Row.Keyword = Keyword;
  return Row;
}

// A rule that names another parameter names one of the same keyword, before
// or after it; a list's one rule names none; words exist where a rule wants them.
constexpr bool RulesAreSound(const KeywordSyntax &Row) {
  // A list is checked one parameter at a time with an empty related span and no second pass, so a
  // link in its rule would have nothing to read.
  if (Row.Repeats && (Row.RuleCount != 1 || Row.Rules[0].Related != 0)) {
    return false;
  }
  // The check keeps one span per rule in an array of KEYWORD_MOST_RULES, so more rules would
  // overrun it. A most count above the rule count would let through a parameter that no rule
  // checks.
  if (Row.RuleCount > KEYWORD_MOST_RULES || (!Row.Repeats && Row.MostParameters != Row.RuleCount)) {
    return false;
  }
  for (UINTN Index = 0; Index < Row.RuleCount; Index++) {
    const ParameterRule &One = Row.Rules[Index];
    // Related is compared with Index + 1 because it counts from 1, which rules out a parameter
    // that names itself. Words must be present exactly for word rules, since WordProblem follows
    // the pointer without a test. Links and the disk signature need a related parameter, because
    // their result depends on its text.
    if (One.Related > Row.RuleCount || One.Related == Index + 1 ||
        (One.Kind == ParameterWord) != (One.Words != nullptr) ||
        (One.Kind >= PARAMETER_KIND_COUNT) ||
        ((One.Link != ParameterAlone || One.Kind == ParameterHdSignature) && One.Related == 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// One row per keyword of the vocabulary, in its order, by construction.
#define SYNTAX_ROW(Keyword, Letters, Kind) Named(Syntax##Letters, Keyword),
// The check indexes this table with the row of the keyword, so its order must be the vocabulary's.
// A keyword whose letters have no Syntax constant does not compile.
constexpr KeywordSyntax KeywordSyntaxTable[KeywordCount] = {DEVPATH_KEYWORDS(SYNTAX_ROW)};
#undef SYNTAX_ROW

namespace {
// Walks the finished table, so rules reached through a shared syntax are checked once for each
// keyword that uses them.
constexpr bool TableIsSound() {
  for (const KeywordSyntax &Row : KeywordSyntaxTable) {
    if (!RulesAreSound(Row)) {
      return false;
    }
  }
  return true;
}
static_assert(TableIsSound(), "every rule names parameters of its own keyword");
// The limits are derived from the node table, so a change to a node's fixed length stops the build
// here until the number is looked at again. For example, a longer iSCSI header would leave fewer
// than 65516 bytes for the name.
static_assert(MostAcpiExText == 65516 && MostAcpiAdr == 16382 && MostWwidSerial == 32762 &&
                  MostIscsiName == 65516 && MostUri == 65531 && MostDnsServers == 4095 &&
                  MostBbsDescription == 65526 && MostGenericData == 65531 &&
                  MostVendorData == 65515,
              "each text fits its node's 16-bit length");
}  // namespace
