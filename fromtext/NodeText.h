/* The front end of a node's text: where a node of a path text ends (its
   depth of parentheses and its stops), what its keyword is, where its
   parameters stand. The path
   reader and the read-back use it; nothing here allocates. */
#ifndef FROMTEXT_NODETEXT_H
#define FROMTEXT_NODETEXT_H

#include "devpath/Memory.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NODE_TEXT_NOWHERE (~(UINTN)0)

// Where a node of a path text ends and what its parentheses are.
typedef struct {
  UINTN End;    // its separator, a stray ')', or the text's terminator
  UINTN Depth;  // of parentheses still open there
  UINTN Open;   // the first '(' and the ')' that closes it, NODE_TEXT_NOWHERE for none
  UINTN Close;
  BOOLEAN Stray;  // End is a ')' without its '('
} NodeSpan;

/* The node from Start: up to its separator at depth 0 or the terminator, and
   on the way the first '(' and the ')' that closes it, which tell its keyword. */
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

/* The end of a node that holds a stray ')': the next '/' or ',' or the text's end. */
UINTN StrayNodeEnd(const CHAR16 *Text, UINTN Index, UINTN Length);

#ifdef __cplusplus
}
#endif

#endif
