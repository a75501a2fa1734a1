/*
 * Words what went wrong, or was read unusually, in a device path's text. ParameterReason turns one
 * failed parameter check into a sentence, ProblemHint suggests a repair for a path that could not
 * be read, and EfivarNote tells which efivar spellings were accepted. They take the finding
 * together with the UTF-16 text it points into, cut the piece concerned out of that text by offset
 * and length, and return UTF-8. Hints start with "; " so that they can follow a message, and are
 * "" when there is nothing to suggest. No state is kept between calls; the wording draws on the
 * keyword and spelling tables.
 */
#include "tools/devpath/TextReasons.h"

#include <cstdio>

#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordTable.h"
#include "fromtext/NodeText.h"
#include "tools/common/Escape.h"
#include "tools/common/Plural.h"

namespace devpath_tool {
namespace {

// Parameter texts in messages are cut here, as node texts are.
constexpr std::size_t ShownCharacters = 60;

// The cut counts UTF-16 units before the conversion: a text of 61 becomes its first 60 and "...",
// one of 60 stays whole.
std::string Shown(std::u16string_view Text, std::size_t Most = ShownCharacters) {
  if (Text.size() <= Most) {
    return tools::Utf8OfUcs2(Text);
  }
  return tools::Utf8OfUcs2(Text.substr(0, Most)) + "...";
}

// A text to type instead is cut only where no one would copy it.
constexpr std::size_t ShownFix = 1000;

using tools::Plural;

// Parameter Number (1-based) of the node's parameters, "" past the last.
std::u16string_view NthParameter(std::u16string_view Node, std::size_t Number) {
  if (Node.size() < 2) {
    return {};
  }
  // The node's last character is taken to be its ')', which the length leaves out. In Pci(1f,2)
  // parameter 1 starts at 4, the rest is "1f,2", and the cut at the comma gives "1f".
  std::size_t Start = ParameterOffset(Node.data(), Node.size(), Number);
  std::u16string_view Rest = Node.substr(Start, Node.size() - 1 - Start);
  return Rest.substr(0, Rest.find(u','));
}

// Callers that end the list with their own words about numbers pass false for Numbers, so that "
// or a number" is not said twice.
std::string WordList(const WordChoice &Words, bool Numbers = true) {
  std::string List;
  auto Add = [&List](std::u16string_view Word) {
    List += (List.empty() ? "" : ", ") + tools::Utf8OfUcs2(Word);
  };
  for (unsigned Index = 0; Index < Words.Count; Index++) {
    Add(Words.Words[Index]);
  }
  // Letters is a zero-terminated string in which each character is a word of its own; it may be
  // null.
  for (const CHAR16 *Letter = Words.Letters; Letter != nullptr && *Letter != 0; Letter++) {
    Add(std::u16string_view(Letter, 1));
  }
  return List + (Words.NumbersToo && Numbers ? " or a number" : "");
}

// "does not fit in 8 bits" for a limit of all ones, "is more than 256" otherwise.
std::string Beyond(UINT64 Limit) {
  // Bits becomes the position of the highest set bit plus one. 255 gives 8, and 2^8 - 1 is 255
  // again, so it reads "does not fit in 8 bits"; 256 gives 9, and 511 differs, so it reads "is
  // more than 256".
  unsigned Bits = 0;
  while (Bits < 64 && (Limit >> Bits) != 0) {
    Bits++;
  }
  // A shift by 64 is undefined for a 64-bit value, so the full width is compared on its own.
  bool AllOnes = Bits == 64 ? Limit == ~UINT64{0} : Limit == (UINT64{1} << Bits) - 1;
  // A limit of 0 passes the all-ones test with no bits at all; it must read "is more than 0", not
  // "does not fit in 0 bits".
  if (AllOnes && Bits != 0) {
    return "does not fit in " + Plural(Bits, "bit", "bits");
  }
  return "is more than " + std::to_string(Limit);
}

const char *FamilyName(UINT64 Version) {
  return Version == IpVersion6 ? "IPv6" : "IPv4";
}

bool IsHexDigit(char16_t Character) {
  return (Character >= u'0' && Character <= u'9') || (Character >= u'A' && Character <= u'F') ||
         (Character >= u'a' && Character <= u'f');
}

// The value of a text of hexadecimal digits that holds a letter, as a
// number written without its 0x; false for any other text, or one past Limit.
bool HexDigitsWithin(std::u16string_view Text, UINT64 Limit) {
  bool Letter = false;
  UINT64 Value = 0;
  for (char16_t Character : Text) {
    if (!IsHexDigit(Character)) {
      return false;
    }
    // Once the character is known to be a hexadecimal digit, anything above '9' is a letter, in
    // either case.
    Letter |= Character > u'9';
    unsigned Digit = Character <= u'9' ? Character - u'0' : (Character | 0x20) - u'a' + 10;
    if (Value > (Limit - Digit) / 16) {
      return false;
    }
    Value = Value * 16 + Digit;
  }
  // Decimal digits alone already read as a number, so only a text with a letter, like 1f, can be
  // one that lacks its 0x.
  return Letter && !Text.empty();
}

// The bytes of a text of hexadecimal pairs joined by one separator, ':' or
// '-' (54:EE:75:11:22:33), as the pairs alone; "" for any other text.
std::u16string PairsJoined(std::u16string_view Text) {
  // Pairs with separators between them take 3n - 1 characters, so the length leaves 2 when divided
  // by 3: six pairs make 17. The minimum of 5 asks for two pairs, since a single one has no
  // separator to judge by.
  if (Text.size() < 5 || Text.size() % 3 != 2 || (Text[2] != u':' && Text[2] != u'-')) {
    return {};
  }
  std::u16string Pairs;
  for (std::size_t Index = 0; Index < Text.size(); Index += 3) {
    // The last pair has no separator after it, hence the bound. All separators must equal the
    // first, so 54:EE-75 gives "".
    if (!IsHexDigit(Text[Index]) || !IsHexDigit(Text[Index + 1]) ||
        (Index + 2 < Text.size() && Text[Index + 2] != Text[2])) {
      return {};
    }
    Pairs += Text.substr(Index, 2);
  }
  return Pairs;
}

// Only A to Z are folded; other letters are compared as they stand.
char16_t LowerCase(char16_t Character) {
  return Character >= u'A' && Character <= u'Z' ? Character - u'A' + u'a' : Character;
}

// Text carries its length while Keyword ends at a zero, and both must run out together: "Pc" does
// not match "Pci".
bool SameButCase(std::u16string_view Text, const CHAR16 *Keyword) {
  std::size_t Index = 0;
  while (Index < Text.size() && Keyword[Index] != 0 &&
         LowerCase(Text[Index]) == LowerCase(Keyword[Index])) {
    Index++;
  }
  return Index == Text.size() && Keyword[Index] == 0;
}

// The keyword, ours or one of efivar's, that the text spells in other
// cases (PCI for Pci, Usb for USB); null for none.
const CHAR16 *KeywordInOtherCase(std::u16string_view Text) {
  // A spelling that already has the right case is returned too, so callers compare the result with
  // the text to learn whether the case differed. Our own keywords are searched first and win over
  // efivar's.
  for (UINTN Row = 0; Row < KEYWORD_COUNT; Row++) {
    if (SameButCase(Text, KeywordTable[Row].Keyword)) {
      return KeywordTable[Row].Keyword;
    }
  }
  for (const EfivarSpelling &Spelling : EfivarSpellings) {
    // The table also lists spellings that are not keywords; those are passed over.
    if (Spelling.IsKeyword && SameButCase(Text, Spelling.Efivar)) {
      return Spelling.Efivar;
    }
  }
  return nullptr;
}

// The full form of a short text that means another node: the display-only
// Ata(LUN), CDROM(entry) and IPv4/IPv6(remote), and older shells'
// Sata(port,LUN).
std::string ShortFormHint(std::u16string_view Node, const ParameterCheck &Check) {
  std::u16string_view Keyword = Node.substr(0, Node.find(u'('));
  std::string First = tools::Utf8OfUcs2(NthParameter(Node, 1));
  // Each form is recognised by its exact parameter count. Ata(3) leads to Ata(Primary,Master,3),
  // with the one value moved to the LUN's place.
  if (Keyword == u"Ata" && Check.Given == 1) {
    return "; Ata(" + First + ") is the display-only form, which holds the LUN alone: write Ata(" +
           "Primary,Master," + First + ") or the node's own channel and drive";
  }
  if (Keyword == u"CDROM" && Check.Given == 1) {
    return "; CDROM(" + First +
           ") is the display-only form, which holds the boot entry alone: write CDROM(" + First +
           ",0x0,0x0) or the partition's own start and size";
  }
  if ((Keyword == u"IPv4" || Keyword == u"IPv6") && Check.Given == 1) {
    std::string Name = tools::Utf8OfUcs2(Keyword);
    BOOLEAN Four = Keyword == u"IPv4";
    return "; " + Name + "(" + First +
           ") is the display-only form, which holds the remote address alone: write " + Name + "(" +
           First + (Four ? ",0x0,DHCP,0.0.0.0" : ",0x0,Static,::") +
           ") or the node's own protocol, " + (Four ? "static-address flag" : "address origin") +
           " and local address";
  }
  // The missing parameter is the middle one, so the old second value moves to third place:
  // Sata(1,0) becomes Sata(1,0xFFFF,0).
  if (Keyword == u"Sata" && Check.Given == 2) {
    return "; older shells wrote Sata(port,LUN): write Sata(" + First + ",0xFFFF," +
           tools::Utf8OfUcs2(NthParameter(Node, 2)) +
           ") for a port without a port multiplier, or give its port";
  }
  return "";
}

}  // namespace

// Wrong parameter counts return at once from the switch. Every other problem sets Reason and goes
// on to the end, where a remark about efivar's text may be added.
std::string ParameterReason(std::u16string_view Node, const ParameterCheck &Check) {
  // A wrong count concerns the node as a whole, so it is the one kind of problem that may go on
  // without a rule. The cases that use Rule without a test rely on this check.
  bool Counted = Check.Problem == ParameterTooMany || Check.Problem == ParameterTooFew;
  const ParameterRule *Rule = CheckedRule(&Check);
  if (!Counted && Rule == nullptr) {
    return "parameter " + std::to_string(Check.Parameter);  // a check always names its rule
  }
  std::string Keyword = tools::Utf8OfUcs2(Node.substr(0, Node.find(u'(')));
  // substr throws when it starts past the end, so the offset is held to the node's size; the
  // parameter's text is then empty.
  std::u16string_view Own =
      Node.substr(Check.Offset < Node.size() ? Check.Offset : Node.size(), Check.Length);
  std::string Text = Shown(Own);
  std::string Name = Rule != nullptr ? Rule->Name : "";
  std::string Head = Keyword + ": " + Name + " " + Text;
  std::string Reason;
  switch (Check.Problem) {
    case ParameterTooMany:
      // Check.Wanted is the number of parameters allowed here; in other cases the same field holds
      // a limit or a size, and Check.Given a count, a character or an address family.
      if (Check.Wanted == 0) {
        return Keyword + " takes no parameters, " + std::to_string(Check.Given) + " given";
      }
      return Keyword + " takes " + Plural(Check.Wanted, "parameter", "parameters") + ", " +
             std::to_string(Check.Given) + " given";
    case ParameterTooFew:
      return Keyword + " takes at least " + Plural(Check.Wanted, "parameter", "parameters") + ", " +
             std::to_string(Check.Given) + " given" + ShortFormHint(Node, Check);
    case ParameterNotNumber:
      Reason = Head + " is not a number";
      // Hexadecimal without its 0x, as efibootmgr and logs print numbers.
      if (HexDigitsWithin(Own, Rule->Kind == ParameterNumber ? Rule->Limit : ~UINT64{0})) {
        // A parameter 1f ends the message with "; write 0x1f".
        Reason += "; write 0x" + Text;
      }
      break;
    case ParameterTooBig:
      Reason = Head + " " + Beyond(Check.Wanted);
      break;
    case ParameterNotEisaId:
      Reason = Head +
               " is not an EISA id (three letters and a hexadecimal product number, or 0x "
               "and 32 bits)";
      break;
    case ParameterNotGuid:
      Reason = Keyword + ": " + Name + " is not a GUID";
      break;
    case ParameterNotAddress:
      Reason = Keyword + ": " + Text + " is not an address";
      break;
    case ParameterOtherFamily:
      // Check.Given is the family of the address that was written; the one wanted is simply the
      // other of the two.
      Reason = Keyword + ": " + Text + " is an " + FamilyName(Check.Given) + " address, not an " +
               FamilyName(Check.Given == IpVersion6 ? IpVersion4 : IpVersion6) + " one";
      // Servers in one list share a family, so the message says where the expectation comes from.
      if (Rule != nullptr && Rule->Kind == ParameterDnsServer) {
        Reason += " as the first server is";
      }
      break;
    case ParameterHasPort:
      Reason = Keyword + ": " + Text + " has a port, which the node does not hold";
      break;
    case ParameterHasPrefix:
      Reason = Keyword + ": " + Text + " has a prefix length, which the node does not hold";
      break;
    case ParameterNotHexBytes: {
      Reason = Head + " is not hexadecimal bytes";
      std::u16string Pairs = PairsJoined(Own);
      // Two digits make a byte: 54:EE:75:11:22:33 becomes twelve digits, so 6 bytes.
      std::size_t Bytes = Pairs.size() / 2;
      // The joined digits are offered only when their count would be accepted. A MAC address has
      // two permitted sizes, other byte strings a range from Least to Limit.
      bool Fits = Rule->Kind == ParameterMacAddress
                      ? Bytes == ShortMacAddressSize || Bytes == MacAddressSize
                      : Bytes >= Rule->Least && Bytes <= Rule->Limit;
      if (!Pairs.empty() && Fits) {
        Reason += "; write " + Shown(Pairs);
      }
      break;
    }
    case ParameterOddDigits:
      Reason = Head + " has an odd number of hexadecimal digits";
      break;
    case ParameterByteCount:
      // A Wanted of 0 stands for either of the two MAC address sizes, and both are then named.
      Reason = Keyword + ": " + Plural(Check.Given, "byte", "bytes") + " given, " +
               (Check.Wanted == 0
                    ? std::to_string(ShortMacAddressSize) + " or " + std::to_string(MacAddressSize)
                    : std::to_string(Check.Wanted)) +
               " wanted";
      // Here the size follows from another parameter, the interface type, so the message names
      // that value; one left empty is shown as 0.
      if (Rule != nullptr && Rule->Link == ParameterMacSized && Check.Wanted != 0) {
        Reason +=
            " for interface type " + tools::Utf8OfUcs2(NthParameter(Node, Rule->Related).empty()
                                                           ? u"0"
                                                           : NthParameter(Node, Rule->Related));
      }
      break;
    case ParameterTooManyBytes:
      Reason = Keyword + ": " + Name + " of " + Plural(Check.Given, "byte", "bytes") +
               ", at most " + std::to_string(Check.Wanted);
      break;
    case ParameterNotEui64:
      Reason = Head + " is not eight hexadecimal bytes joined by '-'";
      break;
    case ParameterNotWord:
      Reason = Head + " is not one of " + WordList(*Rule->Words);
      break;
    case ParameterNotAscii: {
      char Code[16];
      // At least four hexadecimal digits, as code points are usually written: 233 shows as U+00E9.
      std::snprintf(Code, sizeof Code, "U+%04llX", static_cast<unsigned long long>(Check.Given));
      Reason = Keyword + ": " + Name + " holds " + Code + ", which is not ASCII";
      break;
    }
    case ParameterTooLong:
      Reason = Keyword + ": " + Name + " of " + Plural(Check.Given, "character", "characters") +
               ", at most " + std::to_string(Check.Wanted);
      break;
    case ParameterTextTooLong:
      Reason = Keyword + ": its strings hold " + std::to_string(Check.Given) +
               " characters together, at most " + std::to_string(Check.Wanted);
      break;
    case ParameterNotRead: {
      // Related counts parameters from 1, as NthParameter does, while Rules is indexed from 0; the
      // next two cases convert it the same way.
      const ParameterRule &Related = KeywordSyntaxTable[Check.Keyword].Rules[Rule->Related - 1];
      std::u16string_view RelatedText = NthParameter(Node, Rule->Related);
      Reason = Head + " is not read with " + Related.Name + " " +
               (RelatedText.empty() ? std::string("empty") : Shown(RelatedText)) +
               "; write 0 or nothing there";
      break;
    }
    case ParameterNotShown: {
      const ParameterRule &Related = KeywordSyntaxTable[Check.Keyword].Rules[Rule->Related - 1];
      Reason = Head + " is left out of the node's text beside " + Related.Name + " " +
               Shown(NthParameter(Node, Rule->Related)) + "; write 0 or nothing there";
      break;
    }
    case ParameterUnpaired: {
      const ParameterRule &Related = KeywordSyntaxTable[Check.Keyword].Rules[Rule->Related - 1];
      Reason = Keyword + ": " + Name + " is given without " + Related.Name +
               ", and the node holds both or neither";
      break;
    }
    case ParameterNoWord:
      Reason = Head + " has no word (" + WordList(*Rule->Words, false) +
               "), so the node's text cannot show it; --lax or the generic form writes it";
      break;
    case ParameterShownAsWord:
      // The value is a number that the node's text would turn into a word, and that word reads
      // back as something else. An empty parameter counts as 0 and is described so, as there is no
      // text to quote.
      Reason =
          Keyword + ": " + Name + " " +
          (Own.empty() ? std::string("left empty is 0, which") : Text + ", which") +
          " the node's text shows as a word that reads as another value: write " +
          WordList(*Rule->Words, false) +
          (Rule->Words->Codes == CodesAboveZero ? " or a number above 0" : " or another number") +
          ", or --lax or the generic form writes it";
      break;
    case ParameterNoLetters:
      Reason = Head + " has letters that are not A to Z, and the node's text shows it in " +
               "letters; --lax or the generic form writes it";
      break;
    case ParameterEmpty:
      Reason = Keyword + ": " + Name + " " + std::to_string(Check.Parameter) + " is empty";
      break;
    // A problem without wording of its own still names the parameter's position and text.
    default:
      Reason = Keyword + ": parameter " + std::to_string(Check.Parameter) + " " + Text;
      break;
  }
  bool Address = Rule != nullptr && (Rule->Kind == ParameterIpv4 || Rule->Kind == ParameterIpv6);
  // The longer remark is for rules that take an IPv4 or IPv6 address, where a full replacement can
  // be spelled out; other parameters get the short one. Wrong counts have returned before this
  // point.
  if (Check.LooksLikeEfivar && Address) {
    // efivar runs the addresses together and prints neither the node's
    // length nor its gateway, mask or ports: no reading can give them back.
    Reason +=
        "; it looks like efivar's text (efibootmgr -v), which joins the addresses in one "
        "parameter and does not show the node's length, gateway or ports: write " +
        Keyword +
        "(remote,protocol,Static,local), or give --lax, which reads what it can "
        "and leaves the rest 0";
  } else if (Check.LooksLikeEfivar) {
    Reason += "; it looks like efivar's text (efibootmgr -v), which is not read in that form";
  }
  return Reason;
}

// The result is one running phrase, "read efivar's spellings A as B, C as D", with an NVMe remark
// at its end if there is one; "" when nothing of efivar's was read.
std::string EfivarNote(std::u16string_view Text, const PathFromTextError &Reading) {
  std::string Note;
  if (Reading.EfivarSpellings == 0 && !(Reading.NvmeLength != 0 && Reading.NvmeStoredOrder)) {
    return Note;  // as nearly every text is
  }
  // Bit Index of the mask belongs to row Index of EfivarSpellings, so the order of that table and
  // the bits must agree.
  for (unsigned Index = 0; Index < EFIVAR_SPELLING_COUNT; Index++) {
    if ((Reading.EfivarSpellings & (1u << Index)) == 0) {
      continue;
    }
    // A row with no spelling of ours stands for a file path, which has no keyword to name.
    const EfivarSpelling &Spelling = EfivarSpellings[Index];
    std::string Efivar = tools::Utf8OfUcs2(Spelling.Efivar);
    std::string Ours =
        Spelling.Ours == nullptr ? std::string("a file path") : tools::Utf8OfUcs2(Spelling.Ours);
    // Bytes joined by ':' are named as the text wrote them.
    if (Index == EfivarColonBytes && Reading.ColonOffset + Reading.ColonLength <= Text.size()) {
      // With 54:EE in the text the note says "54:EE as 54EE" instead of the table's general
      // wording.
      std::u16string_view Colons = Text.substr(Reading.ColonOffset, Reading.ColonLength);
      std::u16string Pairs;
      for (char16_t Character : Colons) {
        if (Character != u':') {
          Pairs += Character;
        }
      }
      Efivar = Shown(Colons);
      Ours = Shown(Pairs);
    }
    Note += Note.empty() ? "read efivar's spellings " : ", ";
    Note.append(Efivar).append(" as ").append(Ours);
  }
  // The NVMe remark opens the sentence if no spelling was noted, and otherwise joins on with ",
  // and its".
  if (Reading.NvmeLength != 0 && Reading.NvmeStoredOrder) {
    std::u16string_view Node = Text.substr(Reading.NvmeOffset, Reading.NvmeLength);
    Note += (Note.empty() ? "read efivar's " : ", and its ") + std::string("EUI-64 of ") +
            Shown(Node) + " in stored order";
  }
  return Note;
}

bool IsWordCharacter(char16_t Character) {
  return (Character >= u'A' && Character <= u'Z') || (Character >= u'a' && Character <= u'z') ||
         (Character >= u'0' && Character <= u'9') || Character == u'-';
}

// The hint for node texts run together, as efibootmgr wrote paths before
// 2014 (ACPI(a0341d0,0)PCI(1f,2)): the nodes apart, and today's keywords
// for the words written in other cases.
std::string RunTogetherHint(std::u16string_view Node) {
  // The hint applies only to a text that starts with a word directly followed by '('.
  std::size_t First = 0;
  while (First < Node.size() && IsWordCharacter(Node[First])) {
    First++;
  }
  if (First == 0 || First == Node.size() || Node[First] != u'(') {
    return "";  // a name that holds a node's text, not nodes run together
  }
  std::u16string Apart;
  std::string Keywords;
  bool OtherCase = false;
  // Counts the open parentheses, so that only a '(' outside all others ends a node's name and only
  // the matching ')' ends the node.
  std::size_t Depth = 0;
  std::size_t Word = 0;  // where the current word began
  for (std::size_t Index = 0; Index < Node.size(); Index++) {
    char16_t Character = Node[Index];
    if (Depth == 0 && Character == u'(') {
      const CHAR16 *Ours = KeywordInOtherCase(Node.substr(Word, Index - Word));
      std::string Name = Ours != nullptr ? tools::Utf8OfUcs2(Ours) : "";
      // One word in another case is enough to call the whole text the old notation; words that
      // match no keyword do not count.
      OtherCase = OtherCase || (Ours != nullptr && Node.substr(Word, Index - Word) != Ours);
      if (!Name.empty() && Keywords.find(Name) == std::string::npos) {
        Keywords += (Keywords.empty() ? "" : ", ") + Name;
      }
    }
    // The depth changes after the test for a name above and before the test for a node's end
    // below; both depend on seeing 0 at that moment. A stray ')' leaves the unsigned depth at 0
    // instead of wrapping it.
    Depth += Character == u'(' ? 1 : 0;
    Depth -= Character == u')' && Depth != 0 ? 1 : 0;
    Apart += Character;
    // In ACPI(a0341d0,0)PCI(1f,2) the ')' at 14 closes the first node and a word follows, so '/'
    // goes in and the next word starts at 15.
    if (Depth == 0 && Character == u')' && Index + 1 < Node.size() &&
        IsWordCharacter(Node[Index + 1])) {
      Apart += u'/';
      Word = Index + 1;
    }
  }
  // Equal sizes mean that no '/' was put in: there is one node, or nothing that could be split.
  if (Apart.size() == Node.size()) {
    return "";
  }
  return std::string(OtherCase ? "; it looks like efibootmgr's notation before 2014, its"
                               : "; its") +
         " nodes run together: write them apart, " + Shown(Apart, ShownFix) +
         (OtherCase ? ", with the keywords " + Keywords : "");
}

// The hint for a file name that came with a pasted line: a line of
// efibootmgr's or boot-entries' listing, or blanks around the path.
std::string PastedHint(std::u16string_view Text) {
  // The first tab is taken as the border between an entry's description and its path.
  std::size_t Tab = Text.find(u'\t');
  bool Listing = false;
  for (std::u16string_view Head : {u"Boot", u"Driver", u"SysPrep"}) {
    std::size_t Digits = Head.size();
    // The name must be followed by four hexadecimal digits and at least one more character, as in
    // "Boot0001* name"; the size test also keeps the digit loop inside the text.
    bool Numbered = Text.substr(0, Digits) == Head && Text.size() > Digits + 4;
    for (std::size_t Index = Digits; Numbered && Index < Digits + 4; Index++) {
      Numbered = IsHexDigit(Text[Index]);
    }
    // Without a tab there is no telling where the path begins, so such a line is not treated as a
    // listing.
    Listing = Listing || (Numbered && Tab != std::u16string_view::npos);
  }
  if (Listing) {
    return "; it is a line of a boot entry listing: paste the path alone, " +
           Shown(Text.substr(Tab + 1), ShownFix);
  }
  // front and back are undefined on an empty text, so that is ruled out first.
  if (!Text.empty() && (Text.front() == u' ' || Text.front() == u'\t' || Text.back() == u' ' ||
                        Text.back() == u'\t')) {
    return "; leave out the blanks around the path";
  }
  return "";
}

// Picks the hint by the kind of problem; one without a hint gives "". Error.Offset must lie within
// Text or at its end, or substr throws.
std::string ProblemHint(std::u16string_view Text, const PathFromTextError &Error) {
  std::u16string_view Node = Text.substr(Error.Offset, Error.Length);
  if (Error.Problem == PathTextNameHoldsNode || Error.Problem == PathTextKeywordAsFile) {
    return RunTogetherHint(Node);
  }
  if (Error.Problem == PathTextNameBlanks) {
    return PastedHint(Text);
  }
  if (Error.Problem == PathTextUnknownKeyword) {
    std::u16string_view Written = Node.substr(0, Node.find(u'('));
    const CHAR16 *Keyword = KeywordInOtherCase(Written);
    // The word is a known keyword exactly as written and was still refused, so the case is not the
    // cause: the notation asked for excludes it.
    if (Keyword != nullptr && Written == Keyword) {
      return "; it is efivar's spelling, which --notation uefi does not read";
    }
    return Keyword == nullptr ? "" : "; did you mean " + tools::Utf8OfUcs2(Keyword) + "?";
  }
  // A file path written with '/', as in /EFI/BOOT/BOOTX64.EFI: the empty
  // node before its first '/', and only names after it.
  if (Error.Problem == PathTextEmptyNode && Error.Offset < Text.size() &&
      Text[Error.Offset] == u'/') {
    std::u16string_view Rest = Text.substr(Error.Offset + 1);
    // Parentheses, commas or backslashes show that more than plain names follow, as in
    // /Pci(0x1,0x0), and turning the slashes round would spoil it.
    if (Rest.empty() || Rest.find_first_of(u"()\\,") != std::u16string_view::npos) {
      return "";
    }
    // The first backslash replaces the '/' that Rest leaves out: /EFI/BOOT/BOOTX64.EFI becomes
    // \EFI\BOOT\BOOTX64.EFI.
    std::u16string Path = u"\\";
    for (char16_t Character : Rest) {
      Path += Character == u'/' ? u'\\' : Character;
    }
    return "; a file path is written with '\\': write " + Shown(Path, ShownFix);
  }
  return "";
}

}  // namespace devpath_tool
