// The text readers against the C library's on the same texts: IP addresses
// against inet_pton, GUIDs against uuid_parse, numbers against strtoull.
#include <arpa/inet.h>

#include <cstdlib>
#include <memory>

#include "Registry.h"
#include "devpath/TextScan.h"

#if PEERS_HAVE_UUID
#include <uuid/uuid.h>
#endif

namespace peers {

namespace {

// One text in both spellings: UCS-2 for ours, bytes for the peer.
struct SameText {
  // Declared before Wide because members are initialised in declaration order and Wide is built
  // from Narrow's characters. Each byte widens to one code unit, which is right for the ASCII
  // texts used here.
  std::string Narrow;
  std::u16string Wide;
  explicit SameText(const char *Text) : Narrow(Text), Wide(Narrow.begin(), Narrow.end()) {}
};

// A refused text becomes a word instead of bytes, so two readers that both refuse compare equal,
// while a refusal on one side differs from an address of 4 or 16 bytes on the other.
std::string Bytes(const UINT8 *Data, std::size_t Count, bool Read) {
  return Read ? std::string(reinterpret_cast<const char *>(Data), Count) : "refused";
}

// The state is shared by pointer because the benchmarks and checks keep their closures after this
// function returns. Label and Text together form the benchmark name by which the row finds its
// times, so each pair should be used once.
void AddAddress(const char *Label, int Family, const char *Text) {
  struct State {
    SameText Input;
    // Sixteen bytes fit either family; for IPv4 only the first four are written and compared, as
    // Size says.
    UINT8 Ours[16], Peer[16];
    bool OursRead, PeerRead;
    explicit State(const char *Text) : Input(Text) {}
  };
  auto S = std::make_shared<State>(Text);
  std::size_t Size = Family == AF_INET ? 4 : 16;
  std::string Ours = std::string(Label) + " " + Text;
  auto OursRun = [S, Family] {
    EFI_STATUS Status = Family == AF_INET ? TextToIpv4(S->Input.Wide.c_str(), S->Ours)
                                          : TextToIpv6(S->Input.Wide.c_str(), S->Ours);
    S->OursRead = Status == EFI_SUCCESS;
    return Status;
  };
  auto PeerRun = [S, Family] {
    int Read = inet_pton(Family, S->Input.Narrow.c_str(), S->Peer);
    // inet_pton returns 1 for success, 0 for a malformed text and -1 for an unknown family, so a
    // plain test for non-zero would count -1 as read.
    S->PeerRead = Read == 1;
    return Read;
  };
  AddBenchmark(Ours, OursRun);
  AddBenchmark(Ours + " / inet_pton", PeerRun);
  // AfterRun copies the run closure, but the copies hold the same S, so the text is taken from the
  // result that this run has just stored.
  AddCheck(Ours + " vs inet_pton",
           AfterRun(OursRun, [S, Size] { return Bytes(S->Ours, Size, S->OursRead); }),
           AfterRun(PeerRun, [S, Size] { return Bytes(S->Peer, Size, S->PeerRead); }));
  AddRow({Ours, Ours, Ours + " / inet_pton", "inet_pton", GoalKind::Ratio, 1.0});
}

// TextToUintn picks its base from an x prefix; strtoull is told the base the
// text has. HexTextToUint64 reads hex alone, as strtoull(..., 16) does.
void AddNumber(const char *Label, const char *Text, int Base, double Goal = 1.0) {
  struct State {
    SameText Input;
    UINT64 Ours, Peer;
    explicit State(const char *Text) : Input(Text) {}
  };
  auto S = std::make_shared<State>(Text);
  std::string Ours = std::string(Label) + " " + Text;
  // The label selects the reader as well as naming the row: exactly this spelling takes
  // HexTextToUint64, and other labels go to TextToUintn.
  bool Hex = std::string(Label) == "HexTextToUint64";
  auto OursRun = [S, Hex] {
    if (Hex) {
      HexTextToUint64(S->Input.Wide.c_str(), nullptr, &S->Ours);
      return S->Ours;
    }
    return S->Ours = TextToUintn(S->Input.Wide.c_str());
  };
  auto PeerRun = [S, Base] {
    return S->Peer = std::strtoull(S->Input.Narrow.c_str(), nullptr, Base);
  };
  AddBenchmark(Ours, OursRun);
  AddBenchmark(Ours + " / strtoull", PeerRun);
  // Values are compared as decimal text, so 0x1F must give "31" from both readers.
  AddCheck(Ours + " vs strtoull", AfterRun(OursRun, [S] { return std::to_string(S->Ours); }),
           AfterRun(PeerRun, [S] { return std::to_string(S->Peer); }));
  AddRow({Ours, Ours, Ours + " / strtoull", "strtoull", GoalKind::Ratio, Goal});
}

void AddGuid(const char *Text) {
  struct State {
    SameText Input;
    EFI_GUID Ours;
    unsigned char Peer[16];
    explicit State(const char *Text) : Input(Text) {}
  };
  auto S = std::make_shared<State>(Text);
  const std::string Ours = "TextToGuid";
  auto OursRun = [S] { return TextToGuid(S->Input.Wide.c_str(), &S->Ours); };
  AddBenchmark(Ours, OursRun);
#if PEERS_HAVE_UUID
  auto PeerRun = [S] { return uuid_parse(S->Input.Narrow.c_str(), S->Peer); };
  AddBenchmark(Ours + " / uuid_parse", PeerRun);
  // uuid_parse keeps text order; an EFI_GUID stores its first three fields little-endian.
  AddCheck(Ours + " vs uuid_parse",
           AfterRun(OursRun,
                    [S] {
                      const auto *B = reinterpret_cast<const UINT8 *>(&S->Ours);
                      // For the text 7CE88FB3-4BD7-..., memory starts B3 8F E8 7C D7 4B; taking
                      // offsets 3, 2, 1, 0, 5, 4 restores 7C E8 8F B3 4B D7. The last eight bytes
                      // already stand in text order.
                      const UINT8 TextOrder[16] = {B[3],  B[2],  B[1],  B[0], B[5],  B[4],
                                                   B[7],  B[6],  B[8],  B[9], B[10], B[11],
                                                   B[12], B[13], B[14], B[15]};
                      return Bytes(TextOrder, 16, true);
                    }),
           AfterRun(PeerRun, [S] { return Bytes(S->Peer, 16, true); }));
  // No goal is given, so Kind stays None and the row only pairs the two times.
  AddRow({Ours, Ours, Ours + " / uuid_parse", "uuid_parse"});
#else
  AddRow({Ours, Ours, "", "uuid_parse: skipped, uuid-dev not found at build time"});
#endif
}

}  // namespace

// The IPv6 texts cover a leading ::, a :: in the middle and all eight groups written out. Among
// the numbers, 18446744073709551615 is 2^64 - 1, the largest value a UINT64 holds.
void AddScanRows() {
  AddAddress("TextToIpv4", AF_INET, "192.168.100.254");
  AddAddress("TextToIpv6", AF_INET6, "::1");
  AddAddress("TextToIpv6", AF_INET6, "fe80::1:2:3:4");
  AddAddress("TextToIpv6", AF_INET6, "2001:db8:85a3:0:0:8a2e:370:7334");
  AddGuid("7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B");
  AddNumber("TextToUintn", "0x1F", 16);
  AddNumber("TextToUintn", "0x1234ABCD5678EF90", 16);
  AddNumber("TextToUintn", "42", 10);
  AddNumber("TextToUintn", "18446744073709551615", 10);
  AddNumber("HexTextToUint64", "1234ABCD5678EF90", 16, 0.5);
  AddNumber("HexTextToUint64", "1F", 16, 0.5);
}

}  // namespace peers
