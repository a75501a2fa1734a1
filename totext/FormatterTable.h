/* Node-to-text: the formatter signature and the table that finds a node's
   formatter by type and subtype. */
#ifndef TOTEXT_FORMATTERTABLE_H
#define TOTEXT_FORMATTERTABLE_H

#include "totext/TextBuffer.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef VOID (*NodeFormatter)(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                              BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

typedef struct {
  UINT8 Type;
  UINT8 SubType;
  /* Whether the text shows characters of the node's own (a file name, an
     ACPI string, a URI): only such a text can hold a control character. */
  BOOLEAN ShowsNodeText;
  NodeFormatter Formatter;
} FormatterRow;

#define FORMATTER_COUNT 50

/* 50 rows, then a row of type 0, subtype 0 and no formatter. A node shorter
   than the fixed fields its formatter reads is printed in the raw form. */
extern const FormatterRow FormatterTable[FORMATTER_COUNT + 1];

/* The row of the type and subtype, the closing row for a pair without one:
   the table's answer, found without a scan. */
const FormatterRow *FormatterRowOf(UINT8 Type, UINT8 SubType);

/* The formatter of the type and subtype, null for a pair without a row. */
NodeFormatter FormatterOf(UINT8 Type, UINT8 SubType);

/* Generic.cpp: the generic form the parsers read back, "HardwarePath(0x1,0102)" for types
   1 to 5, "Path(0x7F,0x1)" for others; ",data" is left out without data. */
VOID FormatRawNode(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node);

VOID FormatEndInstance(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node,
                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

#ifdef __cplusplus
}
#endif

#endif
