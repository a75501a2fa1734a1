/* Text to binary for whole device paths: instances split at top-level ',',
   nodes at top-level '/', each node text either Keyword(parameters) read by
   the keyword's parser or a file path. The result is one pool block holding
   the nodes, an end-of-instance node between instances and one
   end-of-entire-path node at the end. */
#ifndef PATH_PATHFROMTEXT_H
#define PATH_PATHFROMTEXT_H

#include "devpath/DevicePath.h"
#include "fromtext/EfivarSpelling.h"
#include "fromtext/ParameterCheck.h"
#include "fromtext/TextProblem.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Lenient: each node as its parser reads it. Strict: each node's parameters
   checked against its keyword's syntax first, so that a text is converted
   only when every node holds exactly what it says. */
typedef enum { PathReadLenient, PathReadStrict } PathReadMode;

/* Where and why: the node text is the Length characters from Offset of the
   text given, and Problem the reason. For PathTextBadParameter, Parameter
   says which one and why, its Offset counted from the start of the text
   given. EfivarSpellings has a bit (1 << EfivarSpellingIndex) for each of
   efivar's spellings that was read, on success too, and the first parameter
   read as bytes joined by ':' is the ColonLength characters at ColonOffset
   (0 and 0 for none), for messages that show the user's own text. The
   first NVMe node is the NvmeLength characters at NvmeOffset (0 for none),
   its EUI-64 read in stored order (as efivar prints it) when
   NvmeStoredOrder, else last byte first (as firmware and the UEFI Shell do). */
typedef struct {
  UINTN Offset;
  UINTN Length;
  PathTextProblem Problem;
  ParameterCheck Parameter;
  UINT32 EfivarSpellings;
  UINTN ColonOffset;
  UINTN ColonLength;
  UINTN NvmeOffset;
  UINTN NvmeLength;
  BOOLEAN NvmeStoredOrder;
} PathFromTextError;

/* A reason in words, for messages: "unknown keyword". */
const CHAR8 *PathTextProblemText(PathTextProblem Problem);

/* Whether the Length characters at Text, standing as one node of a path
   text, read back as exactly the bytes of Node: *Same. EFI_OUT_OF_RESOURCES
   (and *Same unset) when the pool failed on the way, so that an exhausted
   pool is never taken for a text that reads back otherwise. */
EFI_STATUS NodeTextReadsBack(const CHAR16 *Text, UINTN Length, const EFI_DEVICE_PATH_PROTOCOL *Node,
                             BOOLEAN *Same);

/* Converts the terminated text, of any length; each node's text may have
   MaxTextLength characters. A node text may build an end-of-instance node
   ("Path(0x7F,0x1)"), which is how an empty instance or an instance end
   with data is written; the end-of-entire-path node comes from the end of
   the text, or from the last node text when that is one ("Path(0x7F,0xFF)",
   or "Path(0x7F,0xFF,AB)" with data), which is then the path's end. On success *Path is a pool
   block of *Size bytes that the caller frees; the empty text gives the end node alone. On failure
   nothing is returned: EFI_INVALID_PARAMETER with *Error naming the node and the reason, or
   EFI_OUT_OF_RESOURCES (Problem says so too). */
EFI_STATUS PathFromText(const CHAR16 *Text, EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size,
                        PathFromTextError *Error);

/* The same in either mode; PathFromText is the lenient one. Both read
   efivar's spellings (File(PATH), FvVol, SCSI, Ramdisk, UartFlowControl,
   CRC32, Bluetooth addresses joined by ':') as ours. */
EFI_STATUS PathFromTextIn(PathReadMode Mode, const CHAR16 *Text, EFI_DEVICE_PATH_PROTOCOL **Path,
                          UINTN *Size, PathFromTextError *Error);

/* PathFromTextIn of a text in the notation of a given printer; PathFromTextIn
   is PathNotationAny. */
EFI_STATUS PathFromTextAs(PathReadMode Mode, PathNotation Notation, const CHAR16 *Text,
                          EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *Size, PathFromTextError *Error);

#ifdef __cplusplus
}
#endif

#endif
