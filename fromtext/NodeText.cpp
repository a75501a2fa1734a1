#include "fromtext/NodeText.h"

#include "devpath/TextScan.h"
#include "fromtext/Efivar.h"
#include "fromtext/KeywordTable.h"

static BOOLEAN IsKeywordCharacter(CHAR16 Character) {
  return (Character >= u'A' && Character <= u'Z') || (Character >= u'a' && Character <= u'z') ||
         (Character >= u'0' && Character <= u'9') || Character == u'-';
}

// Count characters before a node's first '(', which close at the node's last
// character: all of them when they can be a keyword, else 0 (a file path).
extern "C" UINTN KeywordBefore(const CHAR16 *Node, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if (!IsKeywordCharacter(Node[Index])) {
      return 0;
    }
  }
  return Count;
}

// Whether a file path text begins as a keyword's node does, Keyword(.
extern "C" BOOLEAN StartsAsKeywordNode(const CHAR16 *Node, UINTN Length) {
  UINTN Keyword = 0;
  while (Keyword < Length && IsKeywordCharacter(Node[Keyword])) {
    Keyword++;
  }
  return Keyword < Length && Node[Keyword] == u'(' &&
         (FindKeywordRow(Node, Keyword) < KEYWORD_COUNT ||
          FindEfivarKeyword(Node, Keyword) < EFIVAR_SPELLING_COUNT);
}

// Outside parentheses a node's scan stops at the terminator, '(' ')' ','
// and '/'; inside them at the terminator and the parentheses. All are below
// '0', as few other characters of a path text are, and the highest of each
// set bounds it, so one test passes nearly every character.
constexpr UINT64 TopStops = 1ull << 0 | 1ull << u'(' | 1ull << u')' | 1ull << u',' | 1ull << u'/';
static_assert(u'(' < u')' && u')' < u',' && u',' < u'/' && u'/' < 64, "every stop has a bit");

// The node from Start: up to its separator at depth 0 or the terminator, and
// on the way the first '(' and the ')' that closes it, which tell its keyword.
// Outside and inside parentheses are scanned by loops of their own.
extern "C" NodeSpan ScanNode(const CHAR16 *Text, UINTN Start) {
  NodeSpan Span = {Start, 0, NODE_TEXT_NOWHERE, NODE_TEXT_NOWHERE, FALSE};
  const CHAR16 *Walk = Text + Start;
  for (;;) {
    Walk = SkipAbove<u'/'>(Walk);
    if (((TopStops >> *Walk) & 1) == 0) {
      Walk++;
      continue;
    }
    Span.End = (UINTN)(Walk - Text);
    if (*Walk != u'(') {
      Span.Stray = *Walk == u')';
      return Span;  // the terminator, a separator, or a ')' without its '('
    }
    if (Span.Open == NODE_TEXT_NOWHERE) {
      Span.Open = Span.End;
    }
    Span.Depth = 1;
    while (Span.Depth != 0) {
      Walk = SkipAbove<u')'>(Walk + 1);
      if (*Walk == u'(') {
        Span.Depth++;
      } else if (*Walk == u')') {
        Span.Depth--;
      } else if (*Walk == 0) {
        Span.End = (UINTN)(Walk - Text);
        return Span;  // parentheses still open at the end of the text
      }
    }
    if (Span.Close == NODE_TEXT_NOWHERE) {
      Span.Close = (UINTN)(Walk - Text);
    }
    Walk++;
  }
}

// Whether the text stands as one node between separators: parentheses that
// balance and no '/' or ',' outside them; and if so *Keyword, as
// KeywordLength counts it, from the same scan.
extern "C" BOOLEAN IsOneNode(const CHAR16 *Text, UINTN Length, UINTN *Keyword) {
  UINTN Depth = 0;
  UINTN Open = NODE_TEXT_NOWHERE;
  UINTN Close = NODE_TEXT_NOWHERE;
  for (UINTN Index = 0; Index < Length; Index++) {
    CHAR16 Character = Text[Index];
    // '(' ')' ',' and '/' are all within 0x28 to 0x2F; most characters are outside.
    if ((UINT16)(Character - u'(') > (UINT16)(u'/' - u'(')) {
      continue;
    }
    if (Character == u'(') {
      if (Depth++ == 0 && Open == NODE_TEXT_NOWHERE) {
        Open = Index;
      }
    } else if (Character == u')') {
      if (Depth == 0) {
        return FALSE;
      }
      if (--Depth == 0 && Close == NODE_TEXT_NOWHERE) {
        Close = Index;
      }
    } else if (Depth == 0 && (Character == u'/' || Character == u',')) {
      return FALSE;
    }
  }
  *Keyword = Open != NODE_TEXT_NOWHERE && Close == Length - 1 ? KeywordBefore(Text, Open) : 0;
  return Depth == 0;
}

// Where parameter Number (1-based) of the node text starts, in the node as
// written: efivar's spellings may have moved it in the scratch copy, never
// across a comma. One past the last one is the ')'.
extern "C" UINTN ParameterOffset(const CHAR16 *Node, UINTN Length, UINTN Number) {
  UINTN Keyword = 0;
  IsOneNode(Node, Length, &Keyword);
  UINTN Index = Keyword + 1;
  for (UINTN Seen = 1; Seen < Number && Index < Length - 1; Index++) {
    if (Node[Index] == u',') {
      Seen++;
    }
  }
  return Index;
}

// The end of a node that holds a stray ')': the next '/' or ',' or the text's end.
extern "C" UINTN StrayNodeEnd(const CHAR16 *Text, UINTN Index, UINTN Length) {
  while (Index < Length && Text[Index] != u'/' && Text[Index] != u',') {
    Index++;
  }
  return Index;
}
