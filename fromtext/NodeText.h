/* The front end of a node's text: where a node of a path text ends (its
   depth of parentheses and its stops), what its keyword is, where its
   parameters stand, and the one call that reads a node's text into its
   node (keyword, efivar's spellings, the strict check, the parser, the
   file-name rules). The whole-path reader and the read-back use it. */
#ifndef FROMTEXT_NODETEXT_H
#define FROMTEXT_NODETEXT_H

#include "devpath/DevicePath.h"
#include "fromtext/KeywordSyntax.h"
#include "fromtext/NodeScan.h"
#include "fromtext/ParameterCheck.h"
#include "fromtext/TextProblem.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The node from Start: up to its separator at depth 0 or the terminator, and
   on the way the first '(' and the ')' that closes it, which tell its keyword:
   the node scanner (NodeScan.h) with the node's stops. */
NodeSpan ScanNode(const CHAR16 *Text, UINTN Start);

/* Whether the Length characters at Text stand as one node between
   separators: parentheses that balance and no '/' or ',' outside them; and
   if so *Keyword, the characters of its keyword (0 for a file path). */
BOOLEAN IsOneNode(const CHAR16 *Text, UINTN Length, UINTN *Keyword);

/* Count characters before a node's first '(', which close at the node's last
   character: all of them when they can be a keyword, else 0 (a file path). */
UINTN KeywordBefore(const CHAR16 *Node, UINTN Count);

/* Whether a file path text begins as a keyword's node does, Keyword(. */
BOOLEAN StartsAsKeywordNode(const CHAR16 *Node, UINTN Length);

/* Where parameter Number (1-based) of the node text starts; one past the
   last one is the ')'. */
UINTN ParameterOffset(const CHAR16 *Node, UINTN Length, UINTN Number);

/* The strict check of a node's parameters (KeywordCheck.h): whether the
   Length characters at Parameters, terminated, say exactly what the parser
   of the keyword at Row writes; on FALSE *Check says why. */
typedef BOOLEAN (*ParameterChecker)(UINTN Row, const CHAR16 *Parameters, UINTN Length,
                                    ParameterCheck *Check);

/* How the nodes of one text are read, and what reading them found. The
   strict reading is the one with a checker; it also refuses file names that
   a pasted or run-together text brings. Offsets are within Text. */
typedef struct {
  ParameterChecker Checker; /* null: lenient */
  /* The rules by which a node read where its text stands gives the check's
     verdict (KeywordSyntaxTable); set beside the checker by the caller, as
     StartNodeReader leaves it null: such nodes then go to the checker. */
  const KeywordSyntax *StrictRules;
  PathNotation Notation;
  /* The whole text, which says whose printer wrote it; null for a node read
     alone, whose NVMe EUI-64 is then read as written. */
  const CHAR16 *Text;
  CHAR16 *Scratch; /* room for a node's parameters, efivar's growth and a terminator */
  UINTN ScratchCapacity;
  BOOLEAN ScratchFromPool; /* else it is the caller's stack */
  INT8 ShowsEfivar;        /* whether Text shows efivar's printer: -1 until an NVMe node asks */
  /* Found on the way, for the error record: */
  UINT32 EfivarSpellings; /* a bit (1 << EfivarSpellingIndex) for each spelling read */
  UINTN ColonParameter;   /* the first parameter of bytes joined by ':', 0 for none */
  UINTN ColonOffset;      /* and its characters */
  UINTN ColonLength;
  UINTN NvmeOffset; /* the first NVMe node, NvmeLength 0 for none */
  UINTN NvmeLength;
  BOOLEAN NvmeStoredOrder; /* its EUI-64 read in stored order, as efivar prints it */
  ParameterCheck Check;    /* a refused parameter, its Offset within the node's text */
} NodeReader;

/* Starts a reading of Text (or of a node alone, Text null) whose scratch
   is the Capacity characters at Local, on the caller's stack. */
VOID StartNodeReader(NodeReader *Reader, ParameterChecker Checker, PathNotation Notation,
                     const CHAR16 *Text, CHAR16 *Local, UINTN Capacity);

/* Frees what the reading took from the pool. */
VOID EndNodeReader(NodeReader *Reader);

/* Reads the Length characters at Node, one node of the reader's text whose
   first '(' stands Open characters in and closes at its last character
   (Open 0 when it does not): a keyword's node, efivar's spelling of one, or
   a file path. Room is the room the caller lent the parsers (LendNodeRoom)
   for the reading, free: a path's free end, or a buffer on the stack. On
   PathTextConverted *Built is the node, in Room when it fitted there, else
   in a pool block the caller frees; else *Built is unset and the problem
   says why. */
PathTextProblem ReadNodeText(NodeReader *Reader, const CHAR16 *Node, UINTN Length, UINTN Open,
                             NodeRoom *Room, EFI_DEVICE_PATH_PROTOCOL **Built);

/* Reads the node of the reader's text at Node before its end is known: a
   keyword's node whose reader takes it, reading its parameters to their
   ')', and which ends there; or a file name of characters no reading
   checks further, in the lent room. TRUE with *Built, as ReadNodeText
   builds it from the same text, and *Length, the node's characters; FALSE,
   having built nothing, for the node to be scanned and read by
   ReadNodeText. The firmware images read none so (their parsers alone read
   nodes). */
#ifndef __OPTIMIZE_SIZE__
BOOLEAN ReadNodeAhead(NodeReader *Reader, const CHAR16 *Node, EFI_DEVICE_PATH_PROTOCOL **Built,
                      UINTN *Length);
#else
static inline BOOLEAN ReadNodeAhead(NodeReader *, const CHAR16 *, EFI_DEVICE_PATH_PROTOCOL **,
                                    UINTN *) {
  return FALSE;
}
#endif

#ifdef __cplusplus
}
#endif

#endif
