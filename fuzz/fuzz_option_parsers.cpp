// The command lines of devpath and bootsim on any words (the input split at
// NUL bytes; the first byte picks the tool). A parse never crashes, and
// gives the same every time; "--name=value" and "--name value" mean the same, so a
// command line that parses, with every "--name=value" split in two, parses
// to the same options; an option that is not repeatable, given once more
// with another value, is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/bootsim/Options.h"
#include "tools/devpath/Options.h"

namespace {

void Check(bool Holds) {
  if (!Holds) {
    std::abort();
  }
}

// Everything a parse gives, as one text to compare.
std::string Described(const devpath_tool::Options &O) {
  std::string Out = std::to_string(static_cast<int>(O.Name)) + "|" + O.Output + "|" + O.Input +
                    "|" + O.Efivars + "|" + O.Description.value_or("<none>") + "|" +
                    O.Category.value_or("<none>") + "|";
  for (bool Flag : {O.Lax, O.DisplayOnly, O.Shortcuts, O.Lossless, O.Quiet, O.Efivarfs, O.Plain,
                    O.Json, O.All, O.Inactive, O.Hidden, O.ForceReconnect, O.Help, O.Version}) {
    Out += Flag ? '1' : '0';
  }
  for (const std::string &Word : O.Operands) {
    Out += "|operand " + Word;
  }
  for (const std::string &Word : O.PathTexts) {
    Out += "|path " + Word;
  }
  for (const devpath_tool::DataOption &Data : O.Data) {
    Out += "|data " + std::to_string(static_cast<int>(Data.Source)) + " " + Data.Value;
  }
  return Out;
}

std::string Described(const bootsim::Options &O) {
  std::string Out = O.Output + "|" + std::to_string(O.Selector) + "|" + std::to_string(O.Config7B) +
                    "|" + std::to_string(O.Config80) + "|" + std::to_string(O.QueryValue) + "|" +
                    std::to_string(O.Signals) + "|";
  for (bool Flag : {O.Pcd92, O.PcdProtocol, O.PlatformProtocol, O.Trace, O.Help, O.Version}) {
    Out += Flag ? '1' : '0';
  }
  for (const std::string &File : O.SsdtFiles) {
    Out += "|ssdt " + File;
  }
  return Out;
}

struct Parsed {
  std::string Error;
  std::string Options;
};

template <typename OptionsType>
Parsed Parse(const std::vector<std::string> &Words) {
  std::vector<char *> Argv;
  std::vector<std::string> Copies = Words;
  for (std::string &Word : Copies) {
    Argv.push_back(Word.data());
  }
  Argv.push_back(nullptr);
  OptionsType Options;
  std::string Error;
  if constexpr (std::is_same_v<OptionsType, bootsim::Options>) {
    Error = bootsim::ParseOptions(static_cast<int>(Words.size()), Argv.data(), Options);
  } else {
    Error = devpath_tool::ParseOptions(static_cast<int>(Words.size()), Argv.data(), Options);
  }
  return {Error, Error.empty() ? Described(Options) : ""};
}

// The words with each "--name=value" (before a "--") split in two.
std::vector<std::string> Split(const std::vector<std::string> &Words, std::size_t First) {
  std::vector<std::string> Out(Words.begin(), Words.begin() + static_cast<long>(First));
  bool OperandsOnly = false;
  for (std::size_t Index = First; Index < Words.size(); Index++) {
    const std::string &Word = Words[Index];
    std::size_t Equals = Word.find('=');
    OperandsOnly = OperandsOnly || Word == "--";
    if (!OperandsOnly && Word.compare(0, 2, "--") == 0 && Equals != std::string::npos) {
      Out.push_back(Word.substr(0, Equals));
      Out.push_back(Word.substr(Equals + 1));
    } else {
      Out.push_back(Word);
    }
  }
  return Out;
}

template <typename OptionsType>
void CheckTool(std::vector<std::string> Words, std::size_t First) {
  Parsed Whole = Parse<OptionsType>(Words);
  Parsed Twice = Parse<OptionsType>(Words);
  Check(Twice.Error == Whole.Error && Twice.Options == Whole.Options);
  if (!Whole.Error.empty()) {
    return;
  }
  std::vector<std::string> Apart = Split(Words, First);
  if (Apart != Words) {
    Parsed Again = Parse<OptionsType>(Apart);
    // A value that itself starts with "--" and holds '=' is split too; only
    // a line whose words were all options or plain values must agree.
    bool Plain = true;
    for (std::size_t Index = First; Index < Words.size(); Index++) {
      Plain = Plain && !(Words[Index].compare(0, 2, "--") == 0 && Index > First &&
                         Words[Index - 1].compare(0, 1, "-") == 0 &&
                         Words[Index - 1].find('=') == std::string::npos);
    }
    if (Plain) {
      Check(Again.Error.empty() && Again.Options == Whole.Options);
    }
  }
}

// Given once more with another value, these undo nothing: refused.
void CheckRepeat(bool Devpath) {
  static const std::vector<std::vector<std::string>> Devpath_Lines = {
      {"devpath", "show", "-i", "a", "-i", "b"},
      {"devpath", "boot-entries", "--efivars", "a", "--efivars=b"},
      {"devpath", "make-option", "--path", "x", "--description", "a", "--description", "b"},
      {"devpath", "make-option", "--path", "x", "--description", "a", "--category", "boot",
       "--category", "app"},
      {"devpath", "to-text", "--lossless", "--lossless", "00"}};
  static const std::vector<std::vector<std::string>> Bootsim_Lines = {
      {"bootsim", "--selector", "1", "--selector", "2"},
      {"bootsim", "-o", "a", "-o", "b"},
      {"bootsim", "--pcd92", "true", "--pcd92=false"},
      {"bootsim", "--signals", "0", "--signals", "3"}};
  for (const std::vector<std::string> &Line : Devpath ? Devpath_Lines : Bootsim_Lines) {
    Parsed Result = Devpath ? Parse<devpath_tool::Options>(Line) : Parse<bootsim::Options>(Line);
    Check(!Result.Error.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) {
    return 0;
  }
  bool Devpath = (Data[0] & 1) != 0;
  std::vector<std::string> Words{Devpath ? "devpath" : "bootsim"};
  std::string Word;
  for (std::size_t At = 1; At < Size; At++) {
    if (Data[At] == 0) {
      Words.push_back(Word);
      Word.clear();
    } else {
      Word += static_cast<char>(Data[At]);
    }
  }
  if (Size > 1) {
    Words.push_back(Word);
  }
  if (Devpath) {
    CheckTool<devpath_tool::Options>(Words, 2);
  } else {
    CheckTool<bootsim::Options>(Words, 1);
  }
  CheckRepeat(Devpath);
  return 0;
}
