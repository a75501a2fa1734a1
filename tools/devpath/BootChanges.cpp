/*
 * Changes boot variables in two stages, a plan and then the writes. BootChangeCommand opens the
 * variable folder and MakePlan has Planner read what the action touches, recording each variable's
 * old and new contents as a Change; Apply then makes the changes in the order recorded. Planning
 * only reads, so a refusal there leaves the folder as it was. The old contents serve twice:
 * PutBack restores them when a step fails, and PrintChanges shows them beside the new ones. A dry
 * run stops after planning and prints the planned changes.
 */
#include "tools/devpath/BootChanges.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/common/Plural.h"
#include "tools/common/Streams.h"
#include "tools/devpath/Commands.h"
#include "tools/devpath/Hex.h"
#include "tools/devpath/Json.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/MakeOption.h"
#include "tools/devpath/Variables.h"

namespace devpath_tool {
namespace {

// The most a variable's value may hold: efivarfs and most firmware take no more.
constexpr std::size_t MaxVariableValue = 64 * 1024;

void Complain(const std::string &Message) {
  tools::Complain("devpath", Message);
}

// Four upper-case digits with leading zeros, so 0x1A gives "001A". The largest value, FFFF, still
// fits Text with its terminator.
std::string Number4(std::uint16_t Number) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "%04X", Number);
  return Text;
}

std::string BootName(std::uint16_t Number) {
  return "Boot" + Number4(Number);
}

// The byte form of BootOrder and BootNext, low byte first whatever the host: {0x0003, 0x0102}
// gives 03 00 02 01. The first cast drops the high byte, which the second push then adds.
std::vector<std::uint8_t> Le16(const std::vector<std::uint16_t> &Numbers) {
  std::vector<std::uint8_t> Bytes;
  for (std::uint16_t Number : Numbers) {
    Bytes.push_back(static_cast<std::uint8_t>(Number));
    Bytes.push_back(static_cast<std::uint8_t>(Number >> 8));
  }
  return Bytes;
}

// One variable's change: New absent removes it.
struct Change {
  std::string Name;
  // Absent when the variable did not exist before; putting it back then means removing it.
  std::optional<Variable> Old;
  std::optional<Variable> New;
};

// What a variable's value means, for showing it.
enum class ValueKind { Option, Order, Entry, Seconds };

// Any name but these three counts as an option, which is right for the BootXXXX names that
// BootName makes.
ValueKind KindOf(const std::string &Name) {
  return Name == "BootOrder"  ? ValueKind::Order
         : Name == "BootNext" ? ValueKind::Entry
         : Name == "Timeout"  ? ValueKind::Seconds
                              : ValueKind::Option;
}

// BootOrder's numbers; nothing when its size is odd.
std::optional<std::vector<std::uint16_t>> OrderOf(const Variable &Order) {
  // Zero bytes pass this test and give an empty list, so callers can tell an empty BootOrder from
  // one that cannot be split into numbers.
  if (Order.Value.size() % 2 != 0) {
    return std::nullopt;
  }
  std::vector<std::uint16_t> Numbers;
  for (std::size_t At = 0; At < Order.Value.size(); At += 2) {
    Numbers.push_back(ReadUnaligned16(Order.Value.data() + At));
  }
  return Numbers;
}

// "0003,0001" for an order, "0003" for BootNext, "5" for Timeout; the
// hexadecimal bytes for an option and for a value of the wrong size.
std::string ValueText(const std::string &Name, const Variable &Contents) {
  const std::vector<std::uint8_t> &Value = Contents.Value;
  std::string Hex = Value.empty() ? "(no bytes)" : HexText(Value.data(), Value.size());
  switch (KindOf(Name)) {
    case ValueKind::Order: {
      std::optional<std::vector<std::uint16_t>> Numbers = OrderOf(Contents);
      // Numbers is absent for an odd size, which falls back to the bytes, and present but empty
      // for a value of no bytes.
      if (!Numbers || Numbers->empty()) {
        return Numbers ? "(empty)" : Hex;
      }
      std::string Out;
      for (std::uint16_t Number : *Numbers) {
        Out += (Out.empty() ? "" : ",") + Number4(Number);
      }
      return Out;
    }
    case ValueKind::Entry:
      return Value.size() == 2 ? Number4(ReadUnaligned16(Value.data())) : Hex;
    case ValueKind::Seconds:
      return Value.size() == 2 ? std::to_string(ReadUnaligned16(Value.data())) : Hex;
    case ValueKind::Option:
      break;
  }
  return Hex;
}

// An absent variable is a plain null; a present one is an object with its raw bytes and, under
// "value", their meaning: an array for BootOrder, a number for BootNext and Timeout, null for an
// option or a value of the wrong size. The bytes are given in each case, so nothing is lost when
// the meaning is null.
void WriteValue(JsonWriter &Out, const std::string &Name, const std::optional<Variable> &Contents) {
  if (!Contents) {
    Out.Null();
    return;
  }
  const std::vector<std::uint8_t> &Value = Contents->Value;
  Out.BeginObject();
  Out.Key("attributes").Number(Contents->Attributes);
  Out.Key("bytes").String(HexText(Value.data(), Value.size()));
  Out.Key("value");
  std::optional<std::vector<std::uint16_t>> Numbers;
  switch (KindOf(Name)) {
    case ValueKind::Order:
      Numbers = OrderOf(*Contents);
      break;
    case ValueKind::Entry:
    case ValueKind::Seconds:
      // The object is closed here because the code after the switch writes an array or null as the
      // value, and a key takes just one.
      if (Value.size() == 2) {
        Out.Number(ReadUnaligned16(Value.data()));
        Out.End();
        return;
      }
      break;
    case ValueKind::Option:
      break;
  }
  if (Numbers) {
    Out.BeginArray();
    for (std::uint16_t Number : *Numbers) {
      Out.Number(Number);
    }
    Out.End();
  } else {
    Out.Null();
  }
  Out.End();
}

// "wrote BootOrder = 0003,0001 (was 0001)"
std::string ChangeLine(const Change &Step, bool DryRun) {
  // Without an old value the line ends in "(new)", as in "wrote Boot0002 = ... (new)". A deletion
  // is planned only for a variable that exists, so its line shows what was lost.
  std::string Was = Step.Old ? "(was " + ValueText(Step.Name, *Step.Old) + ")" : "(new)";
  if (!Step.New) {
    return std::string(DryRun ? "would delete " : "deleted ") + Step.Name + " " + Was + "\n";
  }
  return std::string(DryRun ? "would write " : "wrote ") + Step.Name + " = " +
         ValueText(Step.Name, *Step.New) + " " + Was + "\n";
}

// A planned action: its changes in the order they are made, or why there is
// nothing to change.
struct Plan {
  std::vector<Change> Changes;
  std::string Entry;      // add: the entry it writes
  // Set only when Changes is empty, so that a run with nothing to do can still say why.
  std::string Unchanged;  // "Boot0003 is already active"
};

// Plans an action from what the folder holds; false with the reason in
// Error when it is refused.
class Planner {
 public:
  // Both references are kept, so the folder and the error string must outlive the planner; each
  // refusal below leaves its reason in that string.
  Planner(VariableFolder &Folder, std::string &Error) : Folder_(Folder), Error_(Error) {}

  // An absent variable is a success with Out empty, which Entry and Order rely on. A failed read
  // refuses the action, since a change whose old contents are unknown could not be undone.
  bool Read(const std::string &Name, std::optional<Variable> &Out) {
    if (!Folder_.Read(Name, Out, Error_)) {
      Error_ = "cannot read " + Name + ", so it cannot be put back: " + Error_;
      return false;
    }
    return true;
  }

  bool Entry(std::uint16_t Number, std::optional<Variable> &Out) {
    if (!Read(BootName(Number), Out)) {
      return false;
    }
    if (!Out) {
      Error_ = "there is no " + BootName(Number) + " in " + Folder_.Folder();
      return false;
    }
    return true;
  }

  // BootOrder as numbers, for an action that edits it; empty when absent.
  bool Order(std::optional<Variable> &Old, std::vector<std::uint16_t> &Numbers) {
    if (!Read("BootOrder", Old)) {
      return false;
    }
    // Numbers is left untouched here, so the caller must pass it in empty.
    if (!Old) {
      return true;
    }
    std::optional<std::vector<std::uint16_t>> Listed = OrderOf(*Old);
    if (!Listed) {
      Error_ = "BootOrder holds " + tools::Plural(Old->Value.size(), "byte", "bytes") +
               ", not a whole number of entries; write it whole first with "
               "devpath boot-entries order";
      return false;
    }
    Numbers = *Listed;
    return true;
  }

  // Writes Name: over Old with its attributes, or new as a boot variable.
  void Set(Plan &Out, const std::string &Name, const std::optional<Variable> &Old,
           std::vector<std::uint8_t> Value) {
    Variable New{Old ? Old->Attributes : BootVariableAttributes, std::move(Value)};
    // Comparing the values is enough, as New takes its attributes from Old. Recording nothing for
    // an equal value is what lets SetOrder, SetNumber and SetActive find out from an empty Changes
    // that there was nothing to do.
    if (Old && Old->Value == New.Value) {
      return;
    }
    Out.Changes.push_back({Name, Old, std::move(New)});
  }

  void Delete(Plan &Out, const std::string &Name, const std::optional<Variable> &Old) {
    if (Old) {
      Out.Changes.push_back({Name, Old, std::nullopt});
    }
  }

  // Description must hold a value by now, as it is read without a test. The new entry is built and
  // measured before a number is chosen or BootOrder is read.
  bool Add(const Options &Options, Plan &Out) {
    if (Options.Description->empty()) {
      Error_ = "--description is empty; the boot menu would show nothing";
      return false;
    }
    std::vector<std::uint8_t> Value;
    std::vector<std::string> Notes;
    bool Built = BuildLoadOption(Options, Value, Error_, Notes);
    // Printed before Built is tested, so the notes appear even when the build fails.
    for (const std::string &Note : Notes) {
      Complain(Note);
    }
    if (!Built) {
      return false;
    }
    // Exactly 65536 bytes still pass. The message spells the limit out, so it has to change along
    // with MaxVariableValue.
    if (Value.size() > MaxVariableValue) {
      Error_ = "the load option takes " + std::to_string(Value.size()) +
               " bytes, more than the 65536 a variable may hold";
      return false;
    }
    std::uint16_t Number = 0;
    if (Options.Number) {
      Number = *Options.Number;
      if (Folder_.Has(BootName(Number))) {
        Error_ = BootName(Number) + " exists; delete it first or give another --number";
        return false;
      }
    } else {
      // The lowest gap is taken: with 0, 1 and 3 in use, the walk stops at index 2, which holds 3,
      // and the new entry is Boot0002. This needs the list in ascending order without repeats.
      std::vector<std::uint16_t> Taken = Folder_.Numbers("Boot");
      while (Number < Taken.size() && Taken[Number] == Number) {
        Number++;
      }
      if (Number == Taken.size() && Taken.size() == 0x10000) {
        Error_ = "every number from Boot0000 to BootFFFF is taken";
        return false;
      }
    }
    std::optional<Variable> OldOrder;
    std::vector<std::uint16_t> Numbers;
    if (!Order(OldOrder, Numbers)) {
      return false;
    }
    // A number no entry holds may still be named; it now names the new one.
    Numbers.erase(std::remove(Numbers.begin(), Numbers.end(), Number), Numbers.end());
    // The position is taken after the erase, which would have invalidated an earlier iterator.
    // Adding 2 to 0001,0002 gives 0001,0002 again, or 0002,0001 with First; in the former case Set
    // records no change to BootOrder.
    Numbers.insert(Options.First ? Numbers.begin() : Numbers.end(), Number);
    Out.Entry = BootName(Number);
    // The entry goes before the order that names it, so BootOrder never points to an entry still
    // to be written, even if the run is cut short between the two.
    Set(Out, Out.Entry, std::nullopt, std::move(Value));
    Set(Out, "BootOrder", OldOrder, Le16(Numbers));
    return true;
  }

  // References go first and the entry last, the reverse of Add, so a run cut short leaves at worst
  // an entry that BootOrder does not list.
  bool Delete(std::uint16_t Number, Plan &Out) {
    std::optional<Variable> OldEntry;
    std::optional<Variable> OldOrder;
    std::optional<Variable> OldNext;
    std::vector<std::uint16_t> Numbers;
    if (!Entry(Number, OldEntry) || !Order(OldOrder, Numbers) || !Read("BootNext", OldNext)) {
      return false;
    }
    Numbers.erase(std::remove(Numbers.begin(), Numbers.end(), Number), Numbers.end());
    // Without this test Set would create an empty BootOrder where there was none.
    if (OldOrder) {
      Set(Out, "BootOrder", OldOrder, Le16(Numbers));
    }
    // Bytes are compared, not numbers: deleting entry 3 clears a BootNext of 03 00, while one of
    // another size never matches and stays.
    if (OldNext && OldNext->Value == Le16({Number})) {
      Delete(Out, "BootNext", OldNext);
    }
    Delete(Out, BootName(Number), OldEntry);
    return true;
  }

  // Each number names an entry that is there, once.
  bool Present(const std::vector<std::uint16_t> &Numbers, const char *Variable) {
    for (std::size_t Index = 0; Index < Numbers.size(); Index++) {
      std::string Name = BootName(Numbers[Index]);
      // Only the part of the list before Index is searched, so the first mention passes and the
      // second is refused.
      if (std::find(Numbers.begin(), Numbers.begin() + static_cast<long>(Index), Numbers[Index]) !=
          Numbers.begin() + static_cast<long>(Index)) {
        Error_ = std::string(Variable) + " would name " + Name + " twice";
        return false;
      }
      if (!Folder_.Has(Name)) {
        Error_ =
            std::string(Variable) + " would name " + Name + ", which is not in " + Folder_.Folder();
        return false;
      }
    }
    return true;
  }

  // The old order is read but not split into numbers, unlike in Order, so a BootOrder of odd size
  // can be replaced here, as the message in Order advises.
  bool SetOrder(const std::vector<std::uint16_t> &Numbers, Plan &Out) {
    std::optional<Variable> Old;
    if (!Present(Numbers, "BootOrder") || !Read("BootOrder", Old)) {
      return false;
    }
    Set(Out, "BootOrder", Old, Le16(Numbers));
    // An empty Changes means Set found an equal old value, so Old is present and can be
    // dereferenced.
    if (Out.Changes.empty()) {
      Out.Unchanged = "BootOrder is already " + ValueText("BootOrder", *Old);
    }
    return true;
  }

  // BootNext or Timeout: a number, or none with Clear.
  bool SetNumber(const std::string &Name, std::optional<std::uint16_t> Number, Plan &Out) {
    std::optional<Variable> Old;
    if (!Read(Name, Old)) {
      return false;
    }
    if (Number) {
      Set(Out, Name, Old, Le16({*Number}));
    } else {
      Delete(Out, Name, Old);
    }
    if (Out.Changes.empty()) {
      // With Old present, the number asked for was already there, since clearing a present
      // variable records a deletion. With Old absent, the request was to clear what does not
      // exist.
      Out.Unchanged = Old ? Name + " is already " + ValueText(Name, *Old) : "there is no " + Name;
    }
    return true;
  }

  bool SetActive(std::uint16_t Number, bool Active, Plan &Out) {
    std::optional<Variable> Old;
    if (!Entry(Number, Old)) {
      return false;
    }
    DecodedOption Option;
    // The decoded option is not used; decoding only proves that the bytes are a load option, so
    // that the first byte is known to exist and to belong to its attributes.
    if (!DecodeLoadOption(Old->Value.data(), Old->Value.size(), false, TextFlags{}, Option,
                          Error_)) {
      Error_ = BootName(Number) +
               " is not a load option devpath can read, so it is left as it is: " + Error_;
      return false;
    }
    std::vector<std::uint8_t> Value = Old->Value;
    // The attributes start the option, low byte first, and the active flag lies in that first
    // byte. The other bits and the rest of the option are carried over as they are.
    Value[0] = static_cast<std::uint8_t>(Active ? Value[0] | LoadOptionActive
                                                : Value[0] & ~LoadOptionActive);
    Set(Out, BootName(Number), Old, std::move(Value));
    if (Out.Changes.empty()) {
      Out.Unchanged = BootName(Number) + " is already " + (Active ? "active" : "inactive");
    }
    return true;
  }

 private:
  VariableFolder &Folder_;
  std::string &Error_;
};

bool MakePlan(const Options &Options, VariableFolder &Folder, Plan &Out, std::string &Error) {
  Planner Planner(Folder, Error);
  switch (Options.Action) {
    case EntryAction::Add:
      return Planner.Add(Options, Out);
    case EntryAction::Delete:
      return Planner.Delete(Options.Entries[0], Out);
    case EntryAction::Order:
      return Planner.SetOrder(Options.Entries, Out);
    case EntryAction::Next:
      // BootNext is checked here because SetNumber also serves Timeout, whose number names no
      // entry. Clearing skips the check, as there is no entry to look up.
      if (!Options.Clear && !Planner.Present(Options.Entries, "BootNext")) {
        return false;
      }
      return Planner.SetNumber(
          "BootNext", Options.Clear ? std::nullopt : std::optional(Options.Entries[0]), Out);
    case EntryAction::Activate:
    case EntryAction::Deactivate:
      return Planner.SetActive(Options.Entries[0], Options.Action == EntryAction::Activate, Out);
    case EntryAction::Timeout:
      return Planner.SetNumber("Timeout", Options.Seconds, Out);
    case EntryAction::List:
      break;
  }
  return false;
}

// Puts the variable back as Step found it, unless it already is.
bool PutBack(VariableFolder &Folder, const Change &Step, std::string &Error) {
  std::optional<Variable> Now;
  // A step that failed before touching its variable needs no write. If the read itself fails, the
  // restoring write or removal is tried anyway, and its result decides.
  if (Folder.Read(Step.Name, Now, Error) && Now.has_value() == Step.Old.has_value() &&
      (!Now || Now->Value == Step.Old->Value)) {
    return true;
  }
  return Step.Old ? Folder.Write(Step.Name, *Step.Old, Error) : Folder.Remove(Step.Name, Error);
}

// Makes the changes in order. When one fails, it and those before it are put
// back, last first; Done is then how many stay made: none, unless putting
// one back failed too.
bool Apply(VariableFolder &Folder, const std::vector<Change> &Changes, std::size_t &Done,
           std::string &Error) {
  for (std::size_t Index = 0; Index < Changes.size(); Index++) {
    const Change &Step = Changes[Index];
    if (Step.New ? Folder.Write(Step.Name, *Step.New, Error) : Folder.Remove(Step.Name, Error)) {
      continue;
    }
    Done = 0;
    // Starts at the failed step itself, which may have changed its variable before failing. The
    // test comes before the decrement, so with Index 2 the body sees 2, 1 and 0 and the unsigned
    // counter still ends the loop.
    for (std::size_t Back = Index + 1; Back-- > 0;) {
      std::string Again;
      if (!PutBack(Folder, Changes[Back], Again)) {
        Error += "; putting " + Changes[Back].Name + " back failed too: " + Again;
        // Going further back is given up here. If the third change fails and the second cannot be
        // restored, Done is 2: the first two count as made and are printed.
        Done = Back + 1;
        break;
      }
    }
    Error += Done == 0 ? "; nothing was changed" : "; the changes printed stay made";
    return false;
  }
  Done = Changes.size();
  return true;
}

// Made counts from the front of the plan and must not exceed its length; later changes are left
// out of both forms of output.
void PrintChanges(const Options &Options, const VariableFolder &Folder, const Plan &Plan,
                  std::size_t Made) {
  if (Options.Json) {
    JsonWriter Out(true, tools::PrintOut);
    Out.BeginObject();
    Out.Key("efivars").String(Folder.Folder());
    Out.Key("efivarfs").Bool(Folder.Efivarfs());
    Out.Key("action").String(ActionName(Options.Action));
    Out.Key("dry_run").Bool(Options.DryRun);
    Out.Key("entry");
    if (Plan.Entry.empty()) {
      Out.Null();
    } else {
      Out.String(Plan.Entry);
    }
    Out.Key("changes").BeginArray();
    for (std::size_t Index = 0; Index < Made; Index++) {
      const Change &Step = Plan.Changes[Index];
      Out.BeginObject();
      Out.Key("variable").String(Step.Name);
      Out.Key("change").String(Step.New ? "write" : "delete");
      WriteValue(Out.Key("old"), Step.Name, Step.Old);
      WriteValue(Out.Key("new"), Step.Name, Step.New);
      Out.End();
    }
    Out.End();
    Out.Key("unchanged");
    if (Plan.Unchanged.empty()) {
      Out.Null();
    } else {
      Out.String(Plan.Unchanged);
    }
    Out.End();
    Out.Finish();
    return;
  }
  std::string Out;
  for (std::size_t Index = 0; Index < Made; Index++) {
    Out += ChangeLine(Plan.Changes[Index], Options.DryRun);
  }
  if (!Plan.Unchanged.empty()) {
    Out += "nothing to change: " + Plan.Unchanged + "\n";
  }
  tools::PrintOut(Out);
}

}  // namespace

int BootChangeCommand(const Options &Options) {
  VariableFolder Folder;
  std::string Error;
  if (!Folder.Open(Options.Efivars, !Options.DryRun, Error)) {
    Complain(EfivarsError(Options, Error) + "; nothing was changed");
    return ExitBadInput;
  }
  Plan Plan;
  // Nothing has been written up to this point, which makes the ending of the message true for
  // every refusal.
  if (!MakePlan(Options, Folder, Plan, Error)) {
    Complain(Error + "; nothing was changed");
    return ExitBadInput;
  }
  if (Options.DryRun) {
    PrintChanges(Options, Folder, Plan, Plan.Changes.size());
    return ExitDone;
  }
  std::size_t Made = 0;
  bool Applied = Apply(Folder, Plan.Changes, Made, Error);
  // A plan without changes is applied with Made 0 and still printed, for its "nothing to change"
  // line. After a failure, only changes that could not be undone are printed, and before the
  // complaint, whose text refers to them.
  if (Made != 0 || Applied) {
    PrintChanges(Options, Folder, Plan, Made);
  }
  if (!Applied) {
    Complain(Error);
    return ExitBadInput;
  }
  return ExitDone;
}

}  // namespace devpath_tool
