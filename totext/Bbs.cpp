#include "devpath/NodeKinds.h"
#include "totext/Formatters.h"

namespace {
constexpr UINTN kBbsDescription = NodeKinds[NodeBbs].MinimumLength;
}  // namespace

extern "C" NODE_FORMATTER(FormatBbs) {
  UINT16 DeviceType = ReadUnaligned16(NodeField(Node, 4));
  UINT64 Length;
  const CHAR8 *Description = AsciiField(Node, kBbsDescription, &Length);
  if (DeviceType >= 1 && DeviceType <= BBS_TYPE_NAME_COUNT) {
    AppendFormatted(Buffer, u"BBS(%s,%.*a", BbsTypeNames[DeviceType - 1], Length, Description);
  } else {
    AppendFormatted(Buffer, u"BBS(0x%x,%.*a", DeviceType, Length, Description);
  }
  if (DisplayOnly) {
    AppendFormatted(Buffer, u")");
  } else {
    AppendFormatted(Buffer, u",0x%x)", ReadUnaligned16(NodeField(Node, 6)));
  }
}
