/*
 * Builds fixed-length nodes from a layout by two routes meant to store the same bytes.
 * ParseFixedNode takes parameters off the text and converts each one; ReadFixedNode reads them
 * where they stand and answers FALSE when the parser must take over. Both walk the fields in text
 * order.
 */
#include "fromtext/FixedNode.h"

#include "devpath/GuidText.h"
#include "devpath/TextScan.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

static VOID StoreField(UINT8 *Node, const FieldRule &Rule, const CHAR16 *Text) {
  UINT8 *Field = Node + Rule.Offset;
  switch (Rule.Reader) {
    case FIELD_NUMBER:
      // Only the low Width bytes are kept: 0x1FF into a one-byte field stores 0xFF.
      StoreLittleEndian(Field, Rule.Width, NumberFromText(Text));
      break;
    case FIELD_HEX_NUMBER:
      StoreLittleEndian(Field, Rule.Width, HexNumberFromText(Text));
      break;
    case FIELD_NUMBER_MSB_FIRST:
      // Swapped so that 1 is stored as seven zero bytes, then 01.
      WriteUnaligned64(Field, SwapBytes64(NumberFromText(Text)));
      break;
    case FIELD_EISA_ID:
      WriteUnaligned32(Field, TextToEisaId(Text));
      break;
    case FIELD_GUID:
      StoreGuid(Field, Text);
      break;
  }
}

extern "C" VOID StoreParameters(CHAR16 **Cursor, UINT8 *Node, const FieldRule *Fields,
                                UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    StoreField(Node, Fields[Index], NextParameter(Cursor));
  }
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFixedNode(CHAR16 *Text, const FixedNodeLayout *Layout) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf((NodeKind)Layout->Kind);
  if (Node == nullptr) {
    return nullptr;
  }
  StoreParameters(&Text, (UINT8 *)Node, Layout->Fields, Layout->FieldCount);
  return Node;
}

extern "C" BOOLEAN ReadFixedNode(const NodeParameters *Parameters, const FixedNodeLayout *Layout,
                                 EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf((NodeKind)Layout->Kind);
  ParameterCursor Cursor(*Parameters);
  // Without a node there is nowhere to store, so no parameter is taken and Finish answers FALSE.
  for (UINTN Index = 0; Node != nullptr && Index < Layout->FieldCount; Index++) {
    TakeField(Cursor, (UINT8 *)Node, Layout->Fields[Index]);
  }
  // Fields may already be filled when a later parameter is refused; Finish then releases the node
  // and leaves *Built untouched.
  return Cursor.Finish(Node, Built);
}
