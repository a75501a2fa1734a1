// devpath: UEFI device paths between text and binary, on the command line.
// The library does the conversions; the C heap lends it pool memory.
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/Files.h"
#include "tools/common/HostPool.h"
#include "tools/common/Streams.h"
#include "tools/devpath/Commands.h"
#include "tools/devpath/Convert.h"
#include "tools/devpath/Hex.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/OptionFile.h"
#include "tools/devpath/Options.h"
#include "tools/devpath/Show.h"
#include "tools/devpath/Utf.h"

namespace {

using devpath_tool::Command;
using devpath_tool::ExitBadInput;
using devpath_tool::ExitDone;
using devpath_tool::ExitUsage;

// One input converted and its output printed, the last line ended; or false
// with the reason. Only show may have printed rows before it fails. Note, when
// set, is printed on stderr either way.
using Conversion =
    std::function<bool(std::string_view Input, std::string &Error, std::string &Note)>;

// The text and its line end in one write. Texts are made with room for the
// '\n' where they can be (AppendHexText, TextOfPath), so adding it seldom copies.
void PrintLine(std::string &Text) {
  Text += '\n';
  tools::PrintOut(Text);
}

void Complain(const std::string &Message) {
  tools::Complain("devpath", Message);
}

// Each line of Notes, after Head.
void ComplainNotes(const std::string &Head, const std::string &Notes) {
  for (std::size_t Line = 0; Line < Notes.size();) {
    std::size_t End = Notes.find('\n', Line);
    End = End == std::string::npos ? Notes.size() : End;
    Complain(Head + Notes.substr(Line, End - Line));
    Line = End + 1;
  }
}

// A file's bytes (stdin's for "-"), of which there must be some.
bool ReadFile(const std::string &Path, std::vector<std::uint8_t> &Bytes, std::string &Error) {
  Error = tools::ReadWholeFile(Path, devpath_tool::FileCap, Bytes);
  if (Error.empty() && Bytes.empty()) {
    Error = tools::InputName(Path) + ": no bytes";
  }
  return Error.empty();
}

bool WriteFile(const std::string &Path, const std::vector<std::uint8_t> &Bytes,
               std::string &Error) {
  Error = tools::WriteWholeFile(Path, Bytes);
  return Error.empty();
}

// One input per stdin line, one output line each: a failed input gives an
// empty line (or Failed), so output lines stay beside their input lines. A
// line past Cap or a failed read ends the run.
int EachLine(const Conversion &Convert, std::size_t Cap, const char *Failed = "") {
  int Status = ExitDone;
  tools::LineReader Reader(Cap);
  std::string_view Line;
  for (unsigned long Number = 1; !tools::StdoutFailed(); Number++) {
    tools::LineReader::Result Result = Reader.Next(Line);
    if (Result == tools::LineReader::Result::End) {
      break;
    }
    if (Result == tools::LineReader::Result::Failed) {
      Complain(Reader.Error());
      return ExitBadInput;
    }
    if (Result == tools::LineReader::Result::TooLong) {
      Complain("stdin: line " + std::to_string(Number) + ": " + Reader.Error() +
               "; no line after it was read");
      return ExitBadInput;
    }
    if (!Line.empty() && Line.back() == '\r') {
      Line.remove_suffix(1);
    }
    std::string Error;
    std::string Note;
    bool Converted = Convert(Line, Error, Note);
    if (!Note.empty()) {
      ComplainNotes("line " + std::to_string(Number) + ": note: ", Note);
    }
    if (!Converted) {
      Complain("line " + std::to_string(Number) + ": " + Error);
      tools::PrintOut(Failed);
      tools::PrintOut("\n");
      Status = ExitBadInput;
    }
  }
  return Status;
}

int Once(const Conversion &Convert, std::string_view Input) {
  std::string Error;
  std::string Note;
  bool Converted = Convert(Input, Error, Note);
  ComplainNotes("note: ", Note);
  if (!Converted) {
    Complain(Error);
    return ExitBadInput;
  }
  return ExitDone;
}

int FromText(const devpath_tool::Options &Options) {
  const std::string &Text = Options.Operands[0];
  devpath_tool::TextReading Reading{!Options.Lax, !Options.Quiet,
                                    devpath_tool::NotationNamed(Options.Notation)};
  if (!Options.Output.empty()) {
    Conversion Write = [&Options, Reading](std::string_view Input, std::string &Error,
                                           std::string &Note) {
      std::vector<std::uint8_t> Path;
      return devpath_tool::PathOfText(Input, Reading, Path, Error, Note) &&
             WriteFile(Options.Output, Path, Error);
    };
    return Once(Write, Text);
  }
  // A run of lines reuses the room of the last line's texts and path.
  std::u16string Wide;
  std::vector<std::uint8_t> Path;
  std::string Hex;
  Conversion Convert = [Reading, &Wide, &Path, &Hex](std::string_view Input, std::string &Error,
                                                     std::string &Note) {
    if (!devpath_tool::Utf8ToUcs2(Input, Wide, Error) ||
        !devpath_tool::PathOfUcs2(Wide, Reading, Path, Error, Note)) {
      return false;
    }
    Hex.clear();
    devpath_tool::AppendHexText(Hex, Path.data(), Path.size());
    PrintLine(Hex);
    return true;
  };
  return Text == "-" ? EachLine(Convert, devpath_tool::TextLineCap) : Once(Convert, Text);
}

// to-text and show: a path from hexadecimal operands, stdin lines or -i FILE.
int FromBinary(const devpath_tool::Options &Options) {
  devpath_tool::TextFlags Flags{Options.DisplayOnly, Options.Shortcuts, Options.Lossless};
  bool Table = Options.Name == Command::Show;
  bool Json = Table && Options.Json;
  bool Lines = Options.Input.empty() && Options.Operands.size() == 1 && Options.Operands[0] == "-";
  bool Notes = !Options.Quiet;
  // A run of lines reuses the room of the last line's path and text.
  std::vector<std::uint8_t> LineBytes;
  std::string Text;
  auto OfBytes = [Flags, Table, Json, Lines, Notes, &Text](const std::vector<std::uint8_t> &Path,
                                                           std::string &Error, std::string &Note) {
    if (Json || Table) {
      bool Shown =
          Json ? devpath_tool::ShowJson(Path.data(), Path.size(), Flags, !Lines, tools::PrintOut,
                                        Error)
               : devpath_tool::ShowPath(Path.data(), Path.size(), Flags, tools::PrintOut, Error);
      if (Shown && Notes) {
        Note = devpath_tool::ReadBackNote(Path.data(), Path.size(), Flags);
      }
      return Shown;
    }
    if (!devpath_tool::TextOfPath(Path.data(), Path.size(), Flags, Text, Error,
                                  Notes ? &Note : nullptr)) {
      return false;
    }
    PrintLine(Text);
    return true;
  };
  Conversion Convert = [&OfBytes, &LineBytes](std::string_view Hex, std::string &Error,
                                              std::string &Note) {
    std::vector<std::uint8_t> &Path = LineBytes;
    if (!devpath_tool::ParseHex(Hex, Path, Error)) {
      return false;
    }
    if (Path.empty()) {
      Error = "no bytes";
      return false;
    }
    return OfBytes(Path, Error, Note);
  };
  if (!Options.Input.empty()) {
    Conversion FromFile = [&OfBytes](std::string_view File, std::string &Error, std::string &Note) {
      std::vector<std::uint8_t> Path;
      return ReadFile(std::string(File), Path, Error) && OfBytes(Path, Error, Note);
    };
    return Once(FromFile, Options.Input);
  }
  if (Lines) {
    return EachLine(Convert, devpath_tool::HexLineCap, Json ? "null" : "");
  }
  std::string Hex;
  for (const std::string &Operand : Options.Operands) {
    Hex += (Hex.empty() ? "" : " ") + Operand;
  }
  return Once(Convert, Hex);
}

int LoadOption(const devpath_tool::Options &Options) {
  const std::string &Path = Options.Operands[0];
  std::vector<std::uint8_t> File;
  std::string Error;
  if (!ReadFile(Path, File, Error)) {
    Complain(Error);
    return ExitBadInput;
  }
  devpath_tool::OptionForm Form = Options.Efivarfs ? devpath_tool::OptionForm::Efivarfs
                                  : Options.Plain  ? devpath_tool::OptionForm::Plain
                                                   : devpath_tool::OptionForm::Unknown;
  devpath_tool::TextFlags Flags{Options.DisplayOnly, Options.Shortcuts, Options.Lossless};
  devpath_tool::DecodedOption Option;
  std::string FormNote;
  if (!devpath_tool::DecodeOptionFile(Path, File, Form, Flags, Option, FormNote, Error)) {
    Complain(Error);
    return ExitBadInput;
  }
  if (!FormNote.empty()) {
    Complain("note: " + FormNote);
  }
  if (Options.Json) {
    devpath_tool::LoadOptionJson(Option, tools::PrintOut);
  } else {
    tools::PrintOut(devpath_tool::LoadOptionText(Option));
  }
  if (!Options.Quiet && !Option.Note.empty()) {
    Complain("note: " + tools::InputName(Path) + ": " + Option.Note);
  }
  return ExitDone;
}

int Run(int Argc, char **Argv) {
  devpath_tool::Options Options;
  std::string Error = devpath_tool::ParseOptions(Argc, Argv, Options);
  if (!Error.empty()) {
    const char *Name = devpath_tool::CommandName(Options.Name);
    Complain(Error + " (see devpath " + (*Name != 0 ? std::string(Name) + " " : "") + "--help)");
    return ExitUsage;
  }
  if (Options.Help) {
    tools::PrintOut(devpath_tool::HelpText(Options.Name));
    return ExitDone;
  }
  if (Options.Version) {
    tools::PrintOut(std::string("devpath ") + DEVPATH_VERSION + "\n");
    return ExitDone;
  }
  bool BinaryOut =
      (Options.Name == Command::FromText && Options.Output == "-") ||
      (Options.Name == Command::MakeOption && (Options.Output.empty() || Options.Output == "-"));
  if (BinaryOut && !tools::BinaryStdoutProblem().empty()) {
    Complain(tools::BinaryStdoutProblem() + " (see devpath " +
             devpath_tool::CommandName(Options.Name) + " --help)");
    return ExitUsage;
  }
  tools::UseHostPool();
  switch (Options.Name) {
    case Command::FromText:
      return FromText(Options);
    case Command::ToText:
    case Command::Show:
      return FromBinary(Options);
    case Command::LoadOption:
      return LoadOption(Options);
    case Command::BootEntries:
      return devpath_tool::BootEntriesCommand(Options);
    case Command::MakeOption:
      return devpath_tool::MakeOptionCommand(Options);
    case Command::Guids:
      return devpath_tool::GuidsCommand(Options);
    case Command::None:
      break;
  }
  return ExitUsage;
}

}  // namespace

int main(int Argc, char **Argv) {
  tools::PrepareStreams();
  int Status;
  try {
    Status = Run(Argc, Argv);
  } catch (const std::bad_alloc &) {
    Complain("out of memory");
    Status = ExitBadInput;
  } catch (const std::exception &Error) {
    // No exception may end the tool in terminate(), without a line and
    // with the stream's last bytes unflushed.
    Complain(std::string("internal error: ") + Error.what());
    Status = ExitBadInput;
  }
  return tools::FinishStreams("devpath", Status);
}
