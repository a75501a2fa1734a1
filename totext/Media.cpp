#include "devpath/NodeFields.h"
#include "totext/Formatters.h"
#include "totext/TextWriter.h"

extern "C" NODE_FORMATTER(FormatHd) {
  // Unsigned: a partition number of 2^31 or more is still a partition number.
  UINT32 Number = ReadField<HdPartition>(Node);
  const UINT8 *Signature = NodeFieldOf(Node, HdSignature);
  UINT8 SignatureType = ReadField<HdSignatureType>(Node);
  UINT64 Start = ReadField<HdStart>(Node);
  UINT64 Size = ReadField<HdSize>(Node);
  // HD(%u,MBR,0x%08x,0x%lx,0x%lx), HD(%u,GPT,%g,0x%lx,0x%lx) or HD(%u,%d,0,0x%lx,0x%lx):
  // the GPT form's word and GUID are the longest.
  constexpr UINTN Most = LiteralLength(u"HD(,,,0x,0x)") + DecimalDigitsOf(FieldWidth(HdPartition)) +
                         LiteralLength(GptWord) + GuidTextLength +
                         HexDigitsOf(FieldWidth(HdStart)) + HexDigitsOf(FieldWidth(HdSize));
  static_assert(LiteralLength(GptWord) >= DecimalDigitsOf(FieldWidth(HdSignatureType)) &&
                    LiteralLength(GptWord) == LiteralLength(MbrWord) &&
                    GuidTextLength > LiteralLength(u"0x") + HexDigitsOf(sizeof(UINT32)),
                "the GPT form is the longest");
  WriteText(Buffer, Most, [=](CHAR16 *Out) {
    Out = PutLiteral(Out, u"HD(");
    Out = PutDecimal(Out, Number);
    *Out++ = u',';
    if (SignatureType == HdSignatureMbr) {
      Out = PutLiteral(Out, MbrWord);
      Out = PutLiteral(Out, u",0x");
      Out = PutHexDigits(Out, ReadUnaligned32(Signature), HexDigitsOf(sizeof(UINT32)));
    } else if (SignatureType == HdSignatureGpt) {
      Out = PutLiteral(Out, GptWord);
      *Out++ = u',';
      Out = PutGuid(Out, Signature);
    } else {
      Out = PutDecimal(Out, SignatureType);
      Out = PutLiteral(Out, u",0");
    }
    Out = PutLiteral(Out, u",0x");
    Out = PutHex(Out, Start);
    Out = PutLiteral(Out, u",0x");
    Out = PutHex(Out, Size);
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatCdrom) {
  UINT32 BootEntry = ReadField<CdromBootEntry>(Node);
  if (DisplayOnly) {
    AppendFormatted(Buffer, u"CDROM(0x%x)", BootEntry);
    return;
  }
  AppendFormatted(Buffer, u"CDROM(0x%x,0x%lx,0x%lx)", BootEntry, ReadField<CdromStart>(Node),
                  ReadField<CdromSize>(Node));
}

extern "C" NODE_FORMATTER(FormatFilePath) {
  UINT64 Length;
  const CHAR16 *Name = Ucs2Field(Node, FieldOffset(FilePathName), &Length);
  AppendCharacters(Buffer, Name, Length);
}

extern "C" NODE_FORMATTER(FormatMediaProtocol) {
  AppendFormatted(Buffer, u"Media(%g)", NodeFieldOf(Node, MediaProtocolGuid));
}

extern "C" NODE_FORMATTER(FormatFv) {
  AppendFormatted(Buffer, u"Fv(%g)", NodeFieldOf(Node, FirmwareVolumeName));
}

extern "C" NODE_FORMATTER(FormatFvFile) {
  AppendFormatted(Buffer, u"FvFile(%g)", NodeFieldOf(Node, FirmwareFileName));
}

extern "C" NODE_FORMATTER(FormatOffset) {
  // The reserved field before them is not shown.
  AppendFormatted(Buffer, u"Offset(0x%lx,0x%lx)", ReadField<OffsetStart>(Node),
                  ReadField<OffsetEnd>(Node));
}

extern "C" NODE_FORMATTER(FormatRamDisk) {
  UINT64 Start = ReadField<RamDiskStart>(Node);
  UINT64 End = ReadField<RamDiskEnd>(Node);
  const EFI_GUID *DiskType = (const EFI_GUID *)NodeFieldOf(Node, RamDiskType);
  UINT16 Instance = ReadField<RamDiskInstance>(Node);
  for (const RamDiskKind &Kind : RamDiskKinds) {
    if (GuidEqual(&Kind.DiskType, DiskType)) {
      AppendFormatted(Buffer, u"%s(0x%lx,0x%lx,%d)", Kind.Keyword, Start, End, Instance);
      return;
    }
  }
  AppendFormatted(Buffer, u"RamDisk(0x%lx,0x%lx,%d,%g)", Start, End, Instance, DiskType);
}
