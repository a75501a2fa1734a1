/*
 * Prints a BBS node; the display text leaves out the status flag.
 */
#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

extern "C" NODE_FORMATTER(FormatBbs) {
  UINT16 DeviceType = ReadField<BbsDeviceType>(Node);
  UINT64 Length;
  const CHAR8 *Description = AsciiField(Node, FieldOffset(BbsDescription), &Length);
  // Types count from 1, so type 1 takes word 0. Type 0 and types above the count print in
  // hexadecimal.
  if (DeviceType >= 1 && DeviceType <= BBS_TYPE_NAME_COUNT) {
    AppendFormat(Buffer, u"BBS(%s,%.*a", BbsTypeNames[DeviceType - 1], Length, Description);
  } else {
    AppendFormat(Buffer, u"BBS(0x%x,%.*a", DeviceType, Length, Description);
  }
  if (DisplayOnly) {
    AppendFormat(Buffer, u")");
  } else {
    AppendFormat(Buffer, u",0x%x)", ReadField<BbsStatusFlag>(Node));
  }
}
