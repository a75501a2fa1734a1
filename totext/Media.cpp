/*
 * Prints the media nodes, reading fields through the node's layout and handing them to the buffer,
 * in one append for each text. The hard drive and RAM disk choose their text by what the node
 * holds, and the CD-ROM alone looks at DisplayOnly. GUIDs are passed as pointers into the node,
 * not copied first.
 */
#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatHd) {
  // Unsigned: a partition number of 2^31 or more is still a partition number.
  UINT32 Number = ReadField<HdPartition>(Node);
  const UINT8 *Signature = NodeFieldOf(Node, HdSignature);
  UINT8 SignatureType = ReadField<HdSignatureType>(Node);
  UINT64 Start = ReadField<HdStart>(Node);
  UINT64 Size = ReadField<HdSize>(Node);
  // One append a node: the engine's call costs as much as a short field.
  if (SignatureType == HdSignatureMbr) {
    // The first four signature bytes are read as one number and padded to eight digits, so 0x1234
    // prints as 0x00001234.
    AppendFormat(Buffer, u"HD(%u,%s,0x%08x,0x%lx,0x%lx)", Number, MbrWord,
                 ReadUnaligned32(Signature), Start, Size);
  } else if (SignatureType == HdSignatureGpt) {
    AppendFormat(Buffer, u"HD(%u,%s,%g,0x%lx,0x%lx)", Number, GptWord, Signature, Start, Size);
  } else {
    // Any other signature type prints as its number, and the 0 in the signature's place keeps the
    // text at five fields.
    AppendFormat(Buffer, u"HD(%u,%d,0,0x%lx,0x%lx)", Number, SignatureType, Start, Size);
  }
}

extern "C" NODE_FORMATTER(FormatCdrom) {
  UINT32 BootEntry = ReadField<CdromBootEntry>(Node);
  if (DisplayOnly) {
    AppendFormat(Buffer, u"CDROM(0x%x)", BootEntry);
    return;
  }
  AppendFormat(Buffer, u"CDROM(0x%x,0x%lx,0x%lx)", BootEntry, ReadField<CdromStart>(Node),
               ReadField<CdromSize>(Node));
}

extern "C" NODE_FORMATTER(FormatFilePath) {
  UINT64 Length;
  const CHAR16 *Name = Ucs2Field(Node, FieldOffset(FilePathName), &Length);
  // Length goes along because a name may fill the node and have no terminator.
  AppendCharacters(Buffer, Name, Length);
}

extern "C" NODE_FORMATTER(FormatMediaProtocol) {
  AppendFormat(Buffer, u"Media(%g)", NodeFieldOf(Node, MediaProtocolGuid));
}

extern "C" NODE_FORMATTER(FormatFv) {
  AppendFormat(Buffer, u"Fv(%g)", NodeFieldOf(Node, FirmwareVolumeName));
}

extern "C" NODE_FORMATTER(FormatFvFile) {
  AppendFormat(Buffer, u"FvFile(%g)", NodeFieldOf(Node, FirmwareFileName));
}

extern "C" NODE_FORMATTER(FormatOffset) {
  // The reserved field before them is not shown.
  AppendFormat(Buffer, u"Offset(0x%lx,0x%lx)", ReadField<OffsetStart>(Node),
               ReadField<OffsetEnd>(Node));
}

extern "C" NODE_FORMATTER(FormatRamDisk) {
  UINT64 Start = ReadField<RamDiskStart>(Node);
  UINT64 End = ReadField<RamDiskEnd>(Node);
  const EFI_GUID *DiskType = (const EFI_GUID *)NodeFieldOf(Node, RamDiskType);
  UINT16 Instance = ReadField<RamDiskInstance>(Node);
  // A known disk type is told by its keyword alone; for others the GUID is printed last, so the
  // type is not lost.
  for (const RamDiskKind &Kind : RamDiskKinds) {
    if (GuidEqual(&Kind.DiskType, DiskType)) {
      AppendFormat(Buffer, u"%s(0x%lx,0x%lx,%d)", Kind.Keyword, Start, End, Instance);
      return;
    }
  }
  AppendFormat(Buffer, u"RamDisk(0x%lx,0x%lx,%d,%g)", Start, End, Instance, DiskType);
}
