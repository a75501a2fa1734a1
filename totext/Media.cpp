#include "devpath/NodeKinds.h"
#include "totext/Formatters.h"

namespace {

constexpr UINTN kFilePathName = NodeKinds[NodeFilePath].Length;

}  // namespace

extern "C" NODE_FORMATTER(FormatHd) {
  // Unsigned: a partition number of 2^31 or more is still a partition number.
  UINT32 Number = ReadUnaligned32(NodeField(Node, 4));
  const UINT8 *Signature = NodeField(Node, 24);
  UINT8 SignatureType = *NodeField(Node, 41);
  if (SignatureType == HdSignatureMbr) {
    AppendFormatted(Buffer, u"HD(%u,%s,0x%08x,", Number, MbrWord, ReadUnaligned32(Signature));
  } else if (SignatureType == HdSignatureGpt) {
    AppendFormatted(Buffer, u"HD(%u,%s,%g,", Number, GptWord, Signature);
  } else {
    AppendFormatted(Buffer, u"HD(%u,%d,0,", Number, SignatureType);
  }
  AppendFormatted(Buffer, u"0x%lx,0x%lx)", ReadUnaligned64(NodeField(Node, 8)),
                  ReadUnaligned64(NodeField(Node, 16)));
}

extern "C" NODE_FORMATTER(FormatCdrom) {
  UINT32 BootEntry = ReadUnaligned32(NodeField(Node, 4));
  if (DisplayOnly) {
    AppendFormatted(Buffer, u"CDROM(0x%x)", BootEntry);
    return;
  }
  AppendFormatted(Buffer, u"CDROM(0x%x,0x%lx,0x%lx)", BootEntry,
                  ReadUnaligned64(NodeField(Node, 8)), ReadUnaligned64(NodeField(Node, 16)));
}

extern "C" NODE_FORMATTER(FormatFilePath) {
  UINT64 Length;
  const CHAR16 *Name = Ucs2Field(Node, kFilePathName, &Length);
  AppendFormatted(Buffer, u"%.*s", Length, Name);
}

extern "C" NODE_FORMATTER(FormatMediaProtocol) {
  AppendFormatted(Buffer, u"Media(%g)", NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatFv) {
  AppendFormatted(Buffer, u"Fv(%g)", NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatFvFile) {
  AppendFormatted(Buffer, u"FvFile(%g)", NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatOffset) {
  // The 32-bit field at offset 4 is reserved and not shown.
  AppendFormatted(Buffer, u"Offset(0x%lx,0x%lx)", ReadUnaligned64(NodeField(Node, 8)),
                  ReadUnaligned64(NodeField(Node, 16)));
}

extern "C" NODE_FORMATTER(FormatRamDisk) {
  UINT64 Start = ReadUnaligned64(NodeField(Node, 4));
  UINT64 End = ReadUnaligned64(NodeField(Node, 12));
  const EFI_GUID *DiskType = (const EFI_GUID *)NodeField(Node, 20);
  UINT16 Instance = ReadUnaligned16(NodeField(Node, 36));
  for (const RamDiskKind &Kind : RamDiskKinds) {
    if (GuidEqual(&Kind.DiskType, DiskType)) {
      AppendFormatted(Buffer, u"%s(0x%lx,0x%lx,%d)", Kind.Keyword, Start, End, Instance);
      return;
    }
  }
  AppendFormatted(Buffer, u"RamDisk(0x%lx,0x%lx,%d,%g)", Start, End, Instance, DiskType);
}
