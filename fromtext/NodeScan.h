/* The one scanner of a node's text and what it finds: used by the node
   front end (NodeText.h), the strict check and efivar's spellings, each with
   the stops of its use. Header only: it is inlined where it runs. */
#ifndef FROMTEXT_NODESCAN_H
#define FROMTEXT_NODESCAN_H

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

#ifdef __cplusplus
}

#include "devpath/TextScan.h"

/* The one scanner of a node's text, for each of its uses: from Start up to
   the first of its stops, characters below 64 whose bits are set. When '('
   is a stop it keeps the depth of parentheses, within which only the
   terminator and the parentheses stop it, and notes the first '(' and the
   ')' that closes it; a ')' without its '(' is Stray. It runs to the
   terminator (NodeTextToTerminator: the terminator is then a stop), or
   through a bounded slice (NodeTextToEnd), reading nothing past its end. */
constexpr UINT64 NodeTextStop(CHAR16 Character) {
  return 1ull << Character;
}
/* A node of a path: the separators and the parentheses. */
constexpr UINT64 NodeStops =
    NodeTextStop(u'(') | NodeTextStop(u')') | NodeTextStop(u',') | NodeTextStop(u'/');
/* A parameter of a node, as the parsers split them: ',' at any depth. */
constexpr UINT64 ParameterStops = NodeTextStop(u',');
/* The rest of a node that holds a stray ')': the next separator. */
constexpr UINT64 SeparatorStops = NodeTextStop(u',') | NodeTextStop(u'/');
constexpr UINT64 TerminatorStop = NodeTextStop(0);

struct NodeTextToTerminator {
  static constexpr UINT64 Stops = TerminatorStop;
  template <CHAR16 Highest>
  const CHAR16 *Skip(const CHAR16 *Walk) const {
    return SkipAbove<Highest>(Walk);
  }
  BOOLEAN AtEnd(const CHAR16 *) const { return FALSE; }
};

struct NodeTextToEnd {
  static constexpr UINT64 Stops = 0;
  const CHAR16 *End;
  template <CHAR16 Highest>
  const CHAR16 *Skip(const CHAR16 *Walk) const {
    while (End - Walk >= 4 && Walk[0] > Highest && Walk[1] > Highest && Walk[2] > Highest &&
           Walk[3] > Highest) {
      Walk += 4;
    }
    while (Walk != End && *Walk > Highest) {
      Walk++;
    }
    return Walk;
  }
  BOOLEAN AtEnd(const CHAR16 *Walk) const { return Walk == End; }
};

constexpr CHAR16 HighestStop(UINT64 Stops) {
  CHAR16 Highest = 0;
  for (CHAR16 Character = 0; Character < 64; Character++) {
    Highest = (Stops >> Character) & 1 ? Character : Highest;
  }
  return Highest;
}

template <UINT64 UseStops, typename Bound>
inline NodeSpan ScanNodeText(const CHAR16 *Text, UINTN Start, Bound Until) {
  constexpr UINT64 Stops = UseStops | Bound::Stops;
  constexpr UINT64 Parentheses = NodeTextStop(u'(') | NodeTextStop(u')');
  constexpr BOOLEAN Nests = (Stops & NodeTextStop(u'(')) != 0;
  constexpr UINT64 InsideStops = (Stops & ~Parentheses & TerminatorStop) | Parentheses;
  static_assert(Stops != 0 && ((Stops & Parentheses) == 0 || (Stops & Parentheses) == Parentheses),
                "a scan keeps the depth of both parentheses or of neither");
  NodeSpan Span = {Start, 0, NODE_TEXT_NOWHERE, NODE_TEXT_NOWHERE, FALSE};
  const CHAR16 *Walk = Text + Start;
  for (;;) {
    Walk = Until.template Skip<HighestStop(Stops)>(Walk);
    if (!Until.AtEnd(Walk) && ((Stops >> *Walk) & 1) == 0) {
      Walk++;
      continue;
    }
    Span.End = (UINTN)(Walk - Text);
    if (!Nests || Until.AtEnd(Walk) || *Walk != u'(') {
      Span.Stray = Nests && !Until.AtEnd(Walk) && *Walk == u')';
      return Span;  // the end, a stop, or a ')' without its '('
    }
    if (Span.Open == NODE_TEXT_NOWHERE) {
      Span.Open = Span.End;
    }
    Span.Depth = 1;
    while (Span.Depth != 0) {
      Walk = Until.template Skip<HighestStop(InsideStops)>(Walk + 1);
      if (Until.AtEnd(Walk) || (*Walk == 0 && (InsideStops & TerminatorStop) != 0)) {
        Span.End = (UINTN)(Walk - Text);
        return Span;  // parentheses still open at the end
      }
      if (*Walk == u'(') {
        Span.Depth++;
      } else if (*Walk == u')') {
        Span.Depth--;
      }
    }
    if (Span.Close == NODE_TEXT_NOWHERE) {
      Span.Close = (UINTN)(Walk - Text);
    }
    Walk++;
  }
}

/* Where the parameter from Start of the Length characters at Text ends: at
   its ',' or at Length. */
inline UINTN ParameterEnd(const CHAR16 *Text, UINTN Start, UINTN Length) {
  return ScanNodeText<ParameterStops>(Text, Start, NodeTextToEnd{Text + Length}).End;
}
#endif

#endif
