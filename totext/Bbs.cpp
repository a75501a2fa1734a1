#include "devpath/NodeFields.h"
#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatBbs) {
  UINT16 DeviceType = ReadField<BbsDeviceType>(Node);
  UINT64 Length;
  const CHAR8 *Description = AsciiField(Node, FieldOffset(BbsDescription), &Length);
  if (DeviceType >= 1 && DeviceType <= BBS_TYPE_NAME_COUNT) {
    AppendFormatted(Buffer, u"BBS(%s,%.*a", BbsTypeNames[DeviceType - 1], Length, Description);
  } else {
    AppendFormatted(Buffer, u"BBS(0x%x,%.*a", DeviceType, Length, Description);
  }
  if (DisplayOnly) {
    AppendFormatted(Buffer, u")");
  } else {
    AppendFormatted(Buffer, u",0x%x)", ReadField<BbsStatusFlag>(Node));
  }
}
