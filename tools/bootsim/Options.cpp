/*
 * Turns the command line into an Options value and holds the help text that describes it. A table
 * gives each option its name, the kind of value it takes, its upper limit and a small function
 * that stores the result. ParseOptions walks the arguments, finds the table row for each and
 * obtains its value; Apply then checks that value by kind and calls the row's store function. The
 * first error ends the parse and is returned as text, with whatever earlier options stored still
 * in the caller's Options.
 */
#include "tools/bootsim/Options.h"

#include <cstdio>
#include <iterator>

#include "tools/bootsim/Report.h"

namespace bootsim {

// The extern declaration in Options.h gives this array external linkage; a const at namespace
// scope would otherwise be private to this file. The defaults quoted in the text repeat the member
// initialisers of Options, so the two have to be changed together.
const char HelpText[] =
    "usage: bootsim [options]\n"
    "\n"
    "Simulates one boot: builds a simulated firmware holding SSDTs, loads the\n"
    "driver (DriverEntry), signals the ready-to-boot event group and reports\n"
    "what the driver had patched.\n"
    "\n"
    "options (all optional; N is decimal or 0x-hexadecimal):\n"
    "  --ssdt FILE          an SSDT to hold (repeatable; at most 16 MiB; - is\n"
    "                       stdin); without it, the two embedded samples\n"
    "                       \"ZOQDUVPG\" and \"ZOQDUVRN\"\n"
    "  --selector N         the platform's selector byte, 0 to 255 (default 0;\n"
    "                       0x0F selects \"ZOQDUVRN\" and forces the patch)\n"
    "  --config-7b N        configuration byte 0x7B, 0 to 255 (default 1)\n"
    "  --config-80 N        configuration byte 0x80, 0 to 255 (default 0)\n"
    "  --pcd92 true|false   PCD token 92 (default false)\n"
    "  --no-pcd-protocol    leave the PCD protocol out\n"
    "  --query-value N      what QueryValue returns, 32 bits (default 0x12345678)\n"
    "  --no-platform-protocol\n"
    "                       leave the platform table protocol out\n"
    "  --signals N          how often to signal ready-to-boot, 0 to 1000 (default 1)\n"
    "  -o FILE              write the installed (patched) table to FILE, replacing\n"
    "                       it only once all is written; when no table was\n"
    "                       installed FILE is left as it was; - is stdout (not\n"
    "                       a terminal), and the report then goes to stderr\n"
    "  --trace              print every call the driver made, one per line, and\n"
    "                       a line \"-- ready-to-boot signal N of M\" where each\n"
    "                       signal starts; the first 10000 calls, then their count\n"
    "  -h, --help           print this help\n"
    "  -V, --version        print the version\n"
    "\n"
    "An option's value may also follow an '=' (--selector=0x0F).\n"
    "\n"
    "The driver may set the data of M27A, ACGE and APGE to 0, as the platform\n"
    "state decides, without breaking the AML: Zero, One or Ones after the name\n"
    "becomes Zero, and a Name() declaration's integer with a prefix (0x0A to\n"
    "0x0E) keeps its prefix and its length, its value bytes becoming 0. Any\n"
    "other data (a Buffer, a Package, a String, what follows a reference, an\n"
    "integer running past the table's end) is left as it is, and bootsim warns\n"
    "on stderr. Only the first M27A is taken, even when it is left alone. The\n"
    "driver replaces the placeholders AZAL, PBC_ and DUV_ with values that are\n"
    "not 0. A placeholder is a 32-bit value whose four bytes spell the name:\n"
    "Name (VALU, 0x5F434250) holds PBC_. Every occurrence of those bytes is\n"
    "replaced, a declared name's too, so a table should not declare a name of\n"
    "its own called AZAL, PBC_ or DUV_; bootsim warns on stderr when a replaced\n"
    "one is a declared name (NameOp 0x08 before it). PBC_ becomes QueryValue's\n"
    "value unless that is 0; AZAL and DUV_ keep their bytes, as the driver's\n"
    "values for them are 0. bootsim also warns when an --ssdt table's checksum\n"
    "is wrong; the installed copy's checksum is made right.\n"
    "\n"
    "exit status: 0 done (also when nothing was patched), 1 unreadable or\n"
    "invalid input or output not written (one line on stderr), 2 usage error\n";

// The help is one literal with its limits typed in, so these two checks stop the build when a
// constant changes and the text does not.
static_assert(SsdtCap == 16 * tools::MiB, "the help states the --ssdt cap");
static_assert(TraceCallLines == 10000, "the help states the calls --trace keeps");

namespace {

// Decimal or 0x-hexadecimal, digits only, at most Max.
bool ParseNumber(const std::string &Text, std::uint64_t Max, std::uint64_t &Value) {
  // The prefix counts only with something after it: a bare "0x" is read as decimal and fails at
  // the 'x'. A leading zero does not mean octal, so "010" is ten.
  std::size_t Start = 0;
  unsigned Base = 10;
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Start = 2;
    Base = 16;
  }
  // True just for empty text, as in "--selector=", because the hexadecimal branch requires a third
  // character.
  if (Start == Text.size()) {
    return false;
  }
  Value = 0;
  for (std::size_t Index = Start; Index < Text.size(); Index++) {
    char C = Text[Index];
    unsigned Digit;
    if (C >= '0' && C <= '9') {
      Digit = C - '0';
    } else if (Base == 16 && C >= 'a' && C <= 'f') {
      Digit = C - 'a' + 10;
    } else if (Base == 16 && C >= 'A' && C <= 'F') {
      Digit = C - 'A' + 10;
    } else {
      return false;
    }
    // Tests before multiplying, so Value can neither pass Max nor wrap. With Max 255, "256"
    // reaches Value 25 and Digit 6: (255 - 6) / 10 is 24, and 25 is refused; for "255" the bound
    // is 25 and passes. Max must be at least the largest digit, 15 in hexadecimal, or the
    // subtraction would wrap.
    if (Value > (Max - Digit) / Base) {
      return false;
    }
    Value = Value * Base + Digit;
  }
  return true;
}

// Texts is a Text that may be given again, each adding one more.
enum class Kind { Flag, Text, Texts, Number, Bool };

// One option as the parser sees it. Store receives both forms of the value and uses the one its
// kind fills; being a plain function pointer, it accepts only lambdas without captures.
struct OptionRow {
  const char *Name;
  Kind Type;
  std::uint64_t Max;  // for numbers
  void (*Store)(Options &Out, std::uint64_t Number, const std::string &Text);
};

// Each numeric Max has to fit the field its lambda casts to, since the cast would silently drop
// higher bits. A short and a long spelling are separate rows, so "-h --help" does not count as a
// repeat.
constexpr OptionRow OptionTable[] = {
    {"--ssdt", Kind::Texts, 0,
     [](Options &O, std::uint64_t, const std::string &T) { O.SsdtFiles.push_back(T); }},
    {"-o", Kind::Text, 0, [](Options &O, std::uint64_t, const std::string &T) { O.Output = T; }},
    {"--selector", Kind::Number, 0xFF,
     [](Options &O, std::uint64_t N, const std::string &) { O.Selector = std::uint8_t(N); }},
    {"--config-7b", Kind::Number, 0xFF,
     [](Options &O, std::uint64_t N, const std::string &) { O.Config7B = std::uint8_t(N); }},
    {"--config-80", Kind::Number, 0xFF,
     [](Options &O, std::uint64_t N, const std::string &) { O.Config80 = std::uint8_t(N); }},
    {"--query-value", Kind::Number, 0xFFFFFFFF,
     [](Options &O, std::uint64_t N, const std::string &) { O.QueryValue = std::uint32_t(N); }},
    {"--signals", Kind::Number, MaxSignals,
     [](Options &O, std::uint64_t N, const std::string &) { O.Signals = unsigned(N); }},
    {"--pcd92", Kind::Bool, 0,
     [](Options &O, std::uint64_t N, const std::string &) { O.Pcd92 = N != 0; }},
    {"--no-pcd-protocol", Kind::Flag, 0,
     [](Options &O, std::uint64_t, const std::string &) { O.PcdProtocol = false; }},
    {"--no-platform-protocol", Kind::Flag, 0,
     [](Options &O, std::uint64_t, const std::string &) { O.PlatformProtocol = false; }},
    {"--trace", Kind::Flag, 0,
     [](Options &O, std::uint64_t, const std::string &) { O.Trace = true; }},
    {"--help", Kind::Flag, 0,
     [](Options &O, std::uint64_t, const std::string &) { O.Help = true; }},
    {"-h", Kind::Flag, 0, [](Options &O, std::uint64_t, const std::string &) { O.Help = true; }},
    {"--version", Kind::Flag, 0,
     [](Options &O, std::uint64_t, const std::string &) { O.Version = true; }},
    {"-V", Kind::Flag, 0, [](Options &O, std::uint64_t, const std::string &) { O.Version = true; }},
};

// Limits up to MaxSignals are shown in decimal, larger ones in hexadecimal: 0xFF gives "0 to 255",
// 0xFFFFFFFF gives "0 to 0xFFFFFFFF".
std::string RangeText(std::uint64_t Max) {
  char Text[32];
  std::snprintf(Text, sizeof Text, Max <= MaxSignals ? "0 to %llu" : "0 to 0x%llX",
                static_cast<unsigned long long>(Max));
  return Text;
}

// Checks the value against the row's kind; returns "" or the error.
std::string Apply(const OptionRow &Row, const std::string &Value, Options &Out) {
  // Stays 0 for flags and file names, whose store functions ignore it.
  std::uint64_t Number = 0;
  switch (Row.Type) {
    case Kind::Flag:
      break;
    case Kind::Text:
    case Kind::Texts:
      if (Value.empty()) {
        return std::string(Row.Name) + " needs a file name";
      }
      break;
    case Kind::Bool:
      if (Value != "true" && Value != "false") {
        return std::string(Row.Name) + " takes true or false, not \"" + Value + "\"";
      }
      Number = Value == "true";
      break;
    case Kind::Number:
      if (!ParseNumber(Value, Row.Max, Number)) {
        return std::string(Row.Name) + " takes a number from " + RangeText(Row.Max) +
               " (decimal or 0x-hexadecimal), not \"" + Value + "\"";
      }
      break;
  }
  // Reached only once the value has passed its check, so a refused value leaves Out untouched.
  Row.Store(Out, Number, Value);
  return "";
}

}  // namespace

// Out should arrive with its defaults, as options not given are not written. Parsing goes on after
// --help or --version, so a bad argument later on still gives a usage error.
std::string ParseOptions(int Argc, char **Argv, Options &Out) {
  // An option given again would silently undo the first.
  bool Given[std::size(OptionTable)] = {};
  for (int Index = 1; Index < Argc; Index++) {
    std::string Argument = Argv[Index];
    std::string Value;
    // Tells "--ssdt=", an empty value, from "--ssdt" with its value in the next argument.
    bool Inline = false;
    std::size_t Equals = Argument.find('=');
    // Splits at the first '=', so "--ssdt=a=b" names the file "a=b". Single-dash options are not
    // split: "-o=x" is an unknown option.
    if (Argument.rfind("--", 0) == 0 && Equals != std::string::npos) {
      Value = Argument.substr(Equals + 1);
      Argument.resize(Equals);
      Inline = true;
    }
    const OptionRow *Row = nullptr;
    for (const OptionRow &Candidate : OptionTable) {
      if (Argument == Candidate.Name) {
        Row = &Candidate;
      }
    }
    if (Row == nullptr) {
      // Quotes the argument as typed, because Argument may have been cut at the '='.
      return "unknown option \"" + std::string(Argv[Index]) + "\"";
    }
    // The row's position in the table is also its index in Given.
    bool &Seen = Given[Row - OptionTable];
    if (Seen && Row->Type != Kind::Texts) {
      return Argument + " may be given only once";
    }
    Seen = true;
    if (Row->Type == Kind::Flag) {
      if (Inline) {
        return Argument + " takes no value";
      }
    } else if (!Inline) {
      if (Index + 1 == Argc) {
        return Argument + " needs a value";
      }
      // Stepping Index keeps the loop from reading the value as an option. It is taken whatever it
      // looks like, so "-o -" works, and "-o --trace" names a file "--trace".
      Value = Argv[++Index];
    }
    std::string Error = Apply(*Row, Value, Out);
    if (!Error.empty()) {
      return Error;
    }
  }
  return "";
}

}  // namespace bootsim
