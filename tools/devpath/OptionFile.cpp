/*
 * Settles which of the two forms a load option file has and decodes it in that form.
 * DecodeOptionFile first refuses files named for other boot variables, then takes a form that is
 * given or that the file system implies. Failing both, it decodes the bytes both ways through
 * Decode and lets the outcome, then the name, choose. Reasons for a refusal go to Error and
 * remarks on a successful guess go to Note.
 */
#include "tools/devpath/OptionFile.h"

#include <sys/vfs.h>
#include <unistd.h>

#include "tools/common/Files.h"

namespace devpath_tool {
namespace {

// statfs's f_type of Linux efivarfs.
constexpr long EfivarfsMagic = 0xDE5E81E4;

// Every variable the boot manager reads has boot-service access.
constexpr std::uint32_t BootServiceAccess = 0x02;

// For "-" the file system of the open stdin is asked, so a redirected efivarfs file is recognised
// too. A failed call counts as no, which leaves the form to be found by trying.
bool InEfivarfs(const std::string &Path) {
  struct statfs System;
  int Status = Path == "-" ? fstatfs(STDIN_FILENO, &System) : statfs(Path.c_str(), &System);
  return Status == 0 && static_cast<long>(System.f_type) == EfivarfsMagic;
}

// The variable's name: NAME of NAME-GUID, else the file name up to its first '.'.
std::string VariableName(const std::string &Path) {
  // Without a '/' find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
  std::string Name = Path.substr(Path.find_last_of('/') + 1);
  if (IsEfivarfsName(Name)) {
    // 37 characters are the '-' and the 36 of a GUID's text.
    return Name.substr(0, Name.size() - 37);
  }
  return Name.substr(0, Name.find('.'));
}

struct OtherVariable {
  const char *Name;
  const char *What;
};

// Global variables beside the load options that are easily taken for one.
constexpr OtherVariable OtherVariables[] = {
    {"BootOrder", "the boot order, a list of Boot#### numbers"},
    {"BootCurrent", "the number of the Boot#### option that this boot started"},
    {"BootNext", "the number of the Boot#### option to start once at the next boot"},
    {"Timeout", "the seconds the boot manager waits before it starts the first option"},
    {"DriverOrder", "the load order of the Driver#### options, a list of their numbers"},
    {"SysPrepOrder", "the order of the SysPrep#### options, a list of their numbers"},
};

struct Attempt {
  bool Decoded;
  DecodedOption Option;
  std::string Error;
};

// The access check applies to the efivarfs form alone and helps tell the forms apart. A plain
// active option starts with attributes 1; read as variable attributes, 1 & 2 is 0, so that reading
// is refused.
Attempt Decode(const std::vector<std::uint8_t> &File, bool Efivarfs, TextFlags Flags) {
  Attempt Result;
  Result.Decoded =
      DecodeLoadOption(File.data(), File.size(), Efivarfs, Flags, Result.Option, Result.Error);
  if (Result.Decoded && Efivarfs && (Result.Option.VariableAttributes & BootServiceAccess) == 0) {
    Result.Decoded = false;
    Result.Error = "its variable attributes " +
                   VariableAttributesText(Result.Option.VariableAttributes) +
                   " lack boot-service access, which every boot variable has";
  }
  return Result;
}

const char *FormName(bool Efivarfs) {
  return Efivarfs ? "an efivarfs variable (4 attribute bytes, then the load option)"
                  : "a plain load option";
}

constexpr const char *WhichForm = "--efivarfs or --plain says which it is";

}  // namespace

bool DecodeOptionFile(const std::string &Path, const std::vector<std::uint8_t> &File,
                      OptionForm Form, TextFlags Flags, DecodedOption &Option, std::string &Note,
                      std::string &Error) {
  Note.clear();
  std::string Name = tools::InputName(Path);
  std::string Variable = VariableName(Path);
  for (const OtherVariable &Other : OtherVariables) {
    if (Variable == Other.Name) {
      Error = Name + ": " + Other.Name + " is " + Other.What +
              ", not a load option; devpath boot-entries shows it with the entries";
      return false;
    }
  }
  // A form the caller gave stands, wherever the file lies.
  if (Form == OptionForm::Unknown && InEfivarfs(Path)) {
    Form = OptionForm::Efivarfs;
  }
  if (Form != OptionForm::Unknown) {
    bool Efivarfs = Form == OptionForm::Efivarfs;
    if (!DecodeLoadOption(File.data(), File.size(), Efivarfs, Flags, Option, Error)) {
      Error = Name + ": " + Error;
      // The other form is tried only to add a hint to the message; the call fails either way.
      if (Decode(File, !Efivarfs, Flags).Decoded) {
        Error += std::string("; it decodes as ") + FormName(!Efivarfs) +
                 (Efivarfs ? " without --efivarfs" : " with --efivarfs");
      }
      return false;
    }
    return true;
  }
  bool Named = IsEfivarfsName(Path);
  Attempt Plain = Decode(File, false, Flags);
  Attempt Efivarfs = Decode(File, true, Flags);
  if (!Plain.Decoded && !Efivarfs.Decoded) {
    Error = Name + ": not a load option of either form: as " + FormName(false) + ", " +
            Plain.Error + "; as " + FormName(true) + ", " + Efivarfs.Error + "; " + WhichForm;
    return false;
  }
  // With one reading left, that one is taken whatever the name says; the name counts only when
  // both decode.
  bool TakeEfivarfs = Plain.Decoded && Efivarfs.Decoded ? Named : Efivarfs.Decoded;
  if (Plain.Decoded && Efivarfs.Decoded) {
    Note = Name + ": decodes both as " + FormName(false) + " and as " + FormName(true) +
           "; read as " + (Named ? "the latter, as its name suggests" : "the former") + "; " +
           WhichForm;
  } else if (TakeEfivarfs != Named) {
    // Exactly one reading decoded here, so the other one has the Error that the note quotes. When
    // the name agrees with the form taken, Note stays empty.
    const Attempt &Other = TakeEfivarfs ? Plain : Efivarfs;
    Note = Name + ": read as " + FormName(TakeEfivarfs) +
           (Named ? ", though named as efivarfs names variables" : "") + ": as " +
           FormName(!TakeEfivarfs) + ", " + Other.Error + "; " + WhichForm;
  }
  Option = std::move(TakeEfivarfs ? Efivarfs.Option : Plain.Option);
  return true;
}

}  // namespace devpath_tool
