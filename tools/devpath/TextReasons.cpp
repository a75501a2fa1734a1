#include "tools/devpath/TextReasons.h"

#include <cstdio>

#include "fromtext/KeywordCheck.h"
#include "tools/common/Escape.h"

namespace devpath_tool {
namespace {

// Parameter texts in messages are cut here, as node texts are.
constexpr std::size_t ShownCharacters = 60;

std::string Shown(std::u16string_view Text) {
  if (Text.size() <= ShownCharacters) {
    return tools::Utf8OfUcs2(Text);
  }
  return tools::Utf8OfUcs2(Text.substr(0, ShownCharacters)) + "...";
}

std::string Plural(unsigned long long Count, const char *One, const char *Many) {
  return std::to_string(Count) + " " + (Count == 1 ? One : Many);
}

// Parameter Number (1-based) of the node's parameters, "" past the last.
std::u16string_view NthParameter(std::u16string_view Node, std::size_t Number) {
  std::size_t Open = Node.find(u'(');
  if (Open == std::u16string_view::npos || Node.size() < Open + 2) {
    return {};
  }
  std::u16string_view Parameters = Node.substr(Open + 1, Node.size() - Open - 2);
  for (std::size_t Seen = 1; Seen < Number; Seen++) {
    std::size_t Comma = Parameters.find(u',');
    if (Comma == std::u16string_view::npos) {
      return {};
    }
    Parameters.remove_prefix(Comma + 1);
  }
  return Parameters.substr(0, Parameters.find(u','));
}

std::string WordList(const WordChoice &Words) {
  std::string List;
  auto Add = [&List](std::u16string_view Word) {
    List += (List.empty() ? "" : ", ") + tools::Utf8OfUcs2(Word);
  };
  for (unsigned Index = 0; Index < Words.Count; Index++) {
    Add(Words.Words[Index]);
  }
  for (const CHAR16 *Letter = Words.Letters; Letter != nullptr && *Letter != 0; Letter++) {
    Add(std::u16string_view(Letter, 1));
  }
  return List + (Words.NumbersToo ? " or a number" : "");
}

// "does not fit in 8 bits" for a limit of all ones, "is more than 256" otherwise.
std::string Beyond(UINT64 Limit) {
  unsigned Bits = 0;
  while (Bits < 64 && (Limit >> Bits) != 0) {
    Bits++;
  }
  bool AllOnes = Bits == 64 ? Limit == ~UINT64{0} : Limit == (UINT64{1} << Bits) - 1;
  if (AllOnes && Bits != 0) {
    return "does not fit in " + Plural(Bits, "bit", "bits");
  }
  return "is more than " + std::to_string(Limit);
}

const char *FamilyName(UINT64 Version) {
  return Version == IpVersion6 ? "IPv6" : "IPv4";
}

}  // namespace

std::string ParameterReason(std::u16string_view Node, const ParameterCheck &Check) {
  bool Counted = Check.Problem == ParameterTooMany || Check.Problem == ParameterTooFew;
  const ParameterRule *Rule = CheckedRule(&Check);
  if (!Counted && Rule == nullptr) {
    return "parameter " + std::to_string(Check.Parameter);  // a check always names its rule
  }
  std::string Keyword = tools::Utf8OfUcs2(Node.substr(0, Node.find(u'(')));
  std::u16string_view Own =
      Node.substr(Check.Offset < Node.size() ? Check.Offset : Node.size(), Check.Length);
  std::string Text = Shown(Own);
  std::string Name = Rule != nullptr ? Rule->Name : "";
  std::string Head = Keyword + ": " + Name + " " + Text;
  std::string Reason;
  switch (Check.Problem) {
    case ParameterTooMany:
      if (Check.Wanted == 0) {
        return Keyword + " takes no parameters, " + std::to_string(Check.Given) + " given";
      }
      return Keyword + " takes " + Plural(Check.Wanted, "parameter", "parameters") + ", " +
             std::to_string(Check.Given) + " given";
    case ParameterTooFew:
      return Keyword + " takes at least " + Plural(Check.Wanted, "parameter", "parameters") + ", " +
             std::to_string(Check.Given) + " given";
    case ParameterNotNumber:
      Reason = Head + " is not a number";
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
      Reason = Keyword + ": " + Text + " is an " + FamilyName(Check.Given) + " address, not an " +
               FamilyName(Check.Given == IpVersion6 ? IpVersion4 : IpVersion6) + " one";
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
    case ParameterNotHexBytes:
      Reason = Head + " is not hexadecimal bytes";
      break;
    case ParameterOddDigits:
      Reason = Head + " has an odd number of hexadecimal digits";
      break;
    case ParameterByteCount:
      Reason = Keyword + ": " + Plural(Check.Given, "byte", "bytes") + " given, " +
               (Check.Wanted == 0
                    ? std::to_string(ShortMacAddressSize) + " or " + std::to_string(MacAddressSize)
                    : std::to_string(Check.Wanted)) +
               " wanted";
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
      const ParameterRule &Related = KeywordSyntaxTable[Check.Keyword].Rules[Rule->Related - 1];
      std::u16string_view RelatedText = NthParameter(Node, Rule->Related);
      Reason = Head + " is not read with " + Related.Name + " " +
               (RelatedText.empty() ? std::string("empty") : Shown(RelatedText)) +
               "; write 0 or nothing there";
      break;
    }
    case ParameterUnpaired: {
      const ParameterRule &Related = KeywordSyntaxTable[Check.Keyword].Rules[Rule->Related - 1];
      Reason = Keyword + ": " + Name + " is given without " + Related.Name +
               ", and the node holds both or neither";
      break;
    }
    case ParameterEmpty:
      Reason = Keyword + ": " + Name + " " + std::to_string(Check.Parameter) + " is empty";
      break;
    default:
      Reason = Keyword + ": parameter " + std::to_string(Check.Parameter) + " " + Text;
      break;
  }
  if (Check.LooksLikeEfivar) {
    Reason += "; it looks like efivar's text (efibootmgr -v), which is not read in that form";
  }
  return Reason;
}

std::string EfivarNote(UINT32 Spellings) {
  std::string Note;
  for (unsigned Index = 0; Index < EFIVAR_SPELLING_COUNT; Index++) {
    if ((Spellings & (1u << Index)) == 0) {
      continue;
    }
    const EfivarSpelling &Spelling = EfivarSpellings[Index];
    std::string Ours =
        Spelling.Ours == nullptr ? std::string("a file path") : tools::Utf8OfUcs2(Spelling.Ours);
    Note += (Note.empty() ? "read efivar's spellings " : ", ") +
            tools::Utf8OfUcs2(Spelling.Efivar) + " as " + Ours;
  }
  return Note;
}

}  // namespace devpath_tool
