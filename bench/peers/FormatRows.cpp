// The format engine's directives against snprintf, {fmt} and swprintf: the
// same values, and the same text expected of each, byte for byte.
#include <cstdio>
#include <cwchar>
#include <memory>

#include "Registry.h"
#include "print/FormatEngine.h"

#if PEERS_HAVE_FMT
#include <fmt/format.h>
#endif

namespace peers {

namespace {

constexpr std::size_t OutputChars = 128;

// One buffer per formatter, so a check can still read one side's text after the other side has
// run. The wide printf needs its own array because wchar_t and CHAR16 are distinct types.
struct Buffers {
  char Ours[OutputChars], Snprintf[OutputChars], Fmt[OutputChars];
  CHAR16 Ours16[OutputChars];
  wchar_t Wide[OutputChars];
};

const char *const FmtMissing = "{fmt}: skipped, libfmt-dev not found at build time";

GoalKind KindOf(double Goal) {
  // A goal of 0 means the row sets no target, as for the {fmt} side of the GUID row; a positive
  // goal is the highest ratio accepted.
  return Goal > 0 ? GoalKind::Ratio : GoalKind::None;
}

// Ours, its snprintf peer and its {fmt} peer, each a named benchmark whose
// text must equal ours. Printf and Fmt are run with the same values as ours.
template <typename OursBody, typename PrintfBody, typename FmtBody>
void AddFormatPeers(const std::string &Ours, const std::string &PrintfLabel, double PrintfGoal,
                    const std::string &FmtLabel, double FmtGoal,
                    const std::shared_ptr<Buffers> &Out, OursBody OursRun, PrintfBody PrintfRun,
                    FmtBody FmtRun) {
  AddBenchmark(Ours, OursRun);
  // Only the bare formatting body is registered for timing. Building a std::string from the buffer
  // belongs to the check, so it does not add to the measured time.
  Describe OursText = AfterRun(OursRun, [Out] { return std::string(Out->Ours); });

  AddBenchmark(Ours + " / snprintf", PrintfRun);
  AddCheck(Ours + " vs snprintf", OursText,
           AfterRun(PrintfRun, [Out] { return std::string(Out->Snprintf); }));
  // The first name is the label shown in the table, the next two are the benchmark names whose
  // samples are looked up there, so they must match the names registered above exactly.
  AddRow({Ours, Ours, Ours + " / snprintf", PrintfLabel, KindOf(PrintfGoal), PrintfGoal});
#if PEERS_HAVE_FMT
  AddBenchmark(Ours + " / fmt", FmtRun);
  AddCheck(Ours + " vs {fmt}", OursText, AfterRun(FmtRun, [Out] { return std::string(Out->Fmt); }));
  AddRow({Ours, Ours, Ours + " / fmt", FmtLabel, KindOf(FmtGoal), FmtGoal});
#else
  (void)FmtRun;
  (void)FmtGoal;
  // The empty peer name makes the table print this label with no peer time and no ratio, instead
  // of "not run".
  AddRow({Ours, Ours, "", FmtMissing});
#endif
}

// One directive in ASCII output; the three formats spell the same text.
template <typename... Values>
void AddAsciiFormat(const std::string &Label, double PrintfGoal, double FmtGoal, const char *Engine,
                    const char *Printf, const char *Fmt, Values... Arguments) {
  // The bodies are stored and run after this function has returned. Each lambda holds its own
  // shared_ptr copy, which keeps the buffers alive until then.
  auto Out = std::make_shared<Buffers>();
  AddFormatPeers(
      "engine " + Label + ", ASCII", "snprintf", PrintfGoal, "{fmt} format_to_n", FmtGoal, Out,
      [Out, Engine, Arguments...] {
        return PrintToBuffer(Out->Ours, OutputChars, 0, Engine, Arguments...);
      },
      [Out, Printf, Arguments...] {
        return std::snprintf(Out->Snprintf, OutputChars, Printf, Arguments...);
      },
      [Out, Fmt, Arguments...] {
#if PEERS_HAVE_FMT
        // format_to_n writes no terminator, so one character is held back for it, and .out points
        // just past the last character written. fmt::runtime is needed because the format string
        // is a parameter and not a compile-time constant.
        char *End =
            fmt::format_to_n(Out->Fmt, OutputChars - 1, fmt::runtime(Fmt), Arguments...).out;
        *End = 0;
        return End;
#else
        // Without the library this body still has to compile, but AddFormatPeers does not register
        // it.
        return Fmt;
#endif
      });
}

const EFI_GUID SampleGuid = {
    0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};

// Ours renders the GUID from the structure, the peers print its 11 fields.
void AddGuidFormat() {
  auto Out = std::make_shared<Buffers>();
  const EFI_GUID &G = SampleGuid;
  // D points into SampleGuid itself, which has static storage, so the captured pointer stays valid
  // after this function returns. G is captured by copy as a whole structure; a D taken from a
  // local copy would dangle.
  const UINT8 *D = G.Data4;
  AddFormatPeers(
      "engine %g, ASCII", "snprintf of 11 fields", 0.5, "{fmt} of 11 fields", 0, Out,
      [Out] { return PrintToBuffer(Out->Ours, OutputChars, 0, "%g", &SampleGuid); },
      [Out, G, D] {
        // The eight bytes of Data4 print in memory order, two before the last dash and six after
        // it, giving 7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B.
        return std::snprintf(Out->Snprintf, OutputChars,
                             "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", G.Data1, G.Data2,
                             G.Data3, D[0], D[1], D[2], D[3], D[4], D[5], D[6], D[7]);
      },
      [Out, G, D] {
#if PEERS_HAVE_FMT
        char *End = fmt::format_to_n(
                        Out->Fmt, OutputChars - 1,
                        "{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}",
                        G.Data1, G.Data2, G.Data3, D[0], D[1], D[2], D[3], D[4], D[5], D[6], D[7])
                        .out;
        *End = 0;
        return End;
#else
        return D;
#endif
      });
}

// UCS-2 output, as the node formatters write it, against the wide printf.
void AddUcs2Format() {
  auto Out = std::make_shared<Buffers>();
  const std::string Ours = "engine Pci(0x%x,0x%x), UCS-2";
  auto OursRun = [Out] {
    // PrintToText is given the buffer size in bytes, whereas swprintf below counts wide
    // characters.
    return PrintToText(Out->Ours16, sizeof Out->Ours16, u"Pci(0x%x,0x%x)", 0x1D, 0x0);
  };
  auto PeerRun = [Out] {
    return std::swprintf(Out->Wide, OutputChars, L"Pci(0x%X,0x%X)", 0x1D, 0x0);
  };
  AddBenchmark(Ours, OursRun);
  AddBenchmark(Ours + " / swprintf", PeerRun);
  AddCheck(Ours + " vs swprintf",
           AfterRun(OursRun,
                    [Out] {
                      std::u16string Text(Out->Ours16);
                      // Each character is narrowed to one byte on both sides, which loses nothing
                      // because the text is plain ASCII; it also gives the two character types one
                      // form to compare.
                      return std::string(Text.begin(), Text.end());
                    }),
           AfterRun(PeerRun, [Out] {
             std::wstring Text(Out->Wide);
             return std::string(Text.begin(), Text.end());
           }));
  // Kind and goal are left at the defaults of Row.
  AddRow({Ours, Ours, Ours + " / swprintf", "swprintf"});
}

}  // namespace

void AddFormatRows() {
  // The two numbers are the goals against snprintf and {fmt}: 0.6 asks for at most 60% of the
  // peer's time, 1.0 for no more than the same time. The engine's %x is paired with %X and {:X},
  // so 1D2E3F is expected in uppercase from all three.
  AddAsciiFormat("%x", 0.6, 1.0, "%x", "%X", "{:X}", UINT32{0x1D2E3F});
  AddAsciiFormat("%lx", 0.6, 1.0, "%lx", "%llX", "{:X}", UINT64{0xFFFFFFFF00001000});
  AddAsciiFormat("%08X", 0.6, 0.6, "%08X", "%08X", "{:08X}", UINT32{0x1F});
  AddAsciiFormat("%d", 0.6, 1.0, "%d", "%d", "{}", INT32{-123456});
  AddAsciiFormat("Pci(0x%x,0x%x)", 0.6, 1.0, "Pci(0x%x,0x%x)", "Pci(0x%X,0x%X)",
                 "Pci(0x{:X},0x{:X})", UINT32{0x1D}, UINT32{0x0});
  // Static because the bodies keep only a pointer to the name and run after this function is done.
  static const char FileName[] = "EFI\\BOOT\\BOOTIA32.EFI";
  static_assert(sizeof FileName - 1 == 21, "the length a file name row is known by");
  AddAsciiFormat("%a (21 chars)", 0.8, 0.6, "%a", "%s", "{}", static_cast<const char *>(FileName));
  AddGuidFormat();
  AddUcs2Format();
}

}  // namespace peers
