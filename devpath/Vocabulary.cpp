/*
 * Defines the keywords, type table and vendor GUIDs shared by parsers and formatters, and converts
 * compressed EISA ids to text and back. All the data is constant, so the functions keep no state
 * and need no call order. The product's place in the high word is set both in EisaProduct and in
 * TextToEisaId, so the two must change together.
 */
#include "devpath/Vocabulary.h"

#include "devpath/TextScan.h"

const CHAR16 HardwarePathKeyword[] = u"HardwarePath";
const CHAR16 AcpiPathKeyword[] = u"AcpiPath";
const CHAR16 MsgKeyword[] = u"Msg";
const CHAR16 MediaPathKeyword[] = u"MediaPath";
const CHAR16 BbsPathKeyword[] = u"BbsPath";

const TypeNameRow TypeNameTable[TYPE_NAME_COUNT + 1] = {
    {HARDWARE_DEVICE_PATH, HardwarePathKeyword}, {ACPI_DEVICE_PATH, AcpiPathKeyword},
    {MESSAGING_DEVICE_PATH, MsgKeyword},         {MEDIA_DEVICE_PATH, MediaPathKeyword},
    {BBS_DEVICE_PATH, BbsPathKeyword},           {0, nullptr},
};

const EFI_GUID VenPcAnsiGuid = {
    0xE0C14753, 0xF9BE, 0x11D2, {0x9A, 0x0C, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
const EFI_GUID VenVt100Guid = {
    0xDFA66065, 0xB419, 0x11D3, {0x9A, 0x2D, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
const EFI_GUID VenVt100PlusGuid = {
    0x7BAEC70B, 0x57E0, 0x4C76, {0x8E, 0x87, 0x2F, 0x9E, 0x28, 0x08, 0x83, 0x43}};
const EFI_GUID VenUtf8Guid = {
    0xAD15A0D6, 0x8BEC, 0x4ACF, {0xA0, 0x73, 0xD0, 0x1D, 0xE7, 0x7E, 0x2D, 0x88}};
const EFI_GUID UartFlowControlGuid = {
    0x37499A9D, 0x542F, 0x4C89, {0xA0, 0x26, 0x35, 0xDA, 0x14, 0x20, 0x94, 0xE4}};
const EFI_GUID SasDeviceGuid = {
    0xD487DDB4, 0x008B, 0x11D9, {0xAF, 0xDC, 0x00, 0x10, 0x83, 0xFF, 0xCA, 0x4D}};
const EFI_GUID DebugPortGuid = {
    0xEBA4E8D2, 0x3858, 0x41EC, {0xA2, 0x81, 0x26, 0x47, 0xBA, 0x96, 0x60, 0xD0}};

extern "C" BOOLEAN GuidEqual(const EFI_GUID *Left, const EFI_GUID *Right) {
  return SameBytes(Left, Right, sizeof(EFI_GUID));
}

extern "C" VOID EisaIdToText(UINT32 Id, CHAR16 *Text) {
  for (int Position = 0; Position < 3; Position++) {
    Text[Position] = EisaLetter(Id, Position);
  }
  UINT32 Product = EisaProduct(Id);
  for (int Digit = 0; Digit < 4; Digit++) {
    // Shifts of 12, 8, 4 and 0 put the highest digit first and keep leading zeros: 0x0A0341D0
    // gives PNP0A03.
    Text[3 + Digit] = (CHAR16)u"0123456789ABCDEF"[(Product >> (12 - 4 * Digit)) & 0xF];
  }
  Text[EISA_ID_TEXT_SIZE - 1] = 0;
}

extern "C" UINT32 TextToEisaId(const CHAR16 *Text) {
  // The bound is one above the limit, so an over-long text differs from one of exactly
  // MaxTextLength.
  UINTN Length = TextLength(Text, MaxTextLength + 1);
  if (Length < 3 || Length > MaxTextLength) {
    return 0;
  }
  if (Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
    return (UINT32)HexTextToUintn(Text);
  }
  UINT64 Product = 0;
  // The status is ignored: an overflow leaves all ones, which the cast below cuts to 0xFFFF.
  HexTextToUint64(Text + 3, nullptr, &Product);
  // For PNP0A03 the letters give 0x41D0 and the product 0x0A030000, together 0x0A0341D0.
  return EisaLetters(Text[0], Text[1], Text[2]) | (UINT32)(UINT16)Product << 16;
}
