/*
 * Turns a disk, a partition number and a file name into a binary path. The file's node is put
 * together byte by byte, while the partition is written as HD(...) text that PathOfText converts.
 * The loader name is checked before the disk is opened; then the table is found, the partition
 * looked up and its start and size rescaled. The list, table and partition belong to the probe, so
 * DiskBootPath holds it until it returns.
 */
#include "tools/devpath/Disk.h"

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "devpath/DevicePath.h"
#include "tools/devpath/Blkid.h"
#include "tools/devpath/Convert.h"
#include "tools/devpath/Utf.h"

namespace devpath_tool {
namespace {

constexpr std::uint8_t FilePathSubtype = 0x04;
// Type, subtype and a two-byte length. The end node is a bare header, so DiskBootPath steps back
// by this much to insert before it.
constexpr std::size_t NodeHeaderSize = 4;
constexpr std::size_t MaxNodeLength = 0xFFFF;  // a node's length field is 16 bits
// libblkid counts starts and sizes in 512-byte sectors; a partition node
// counts in the disk's own logical blocks.
constexpr unsigned BlkidSector = 512;
constexpr unsigned LargeSector = 4096;

// DiskBootPath's warning spells out this GUID and the MBR type again, so they change together.
constexpr const char EspGuid[] = "c12a7328-f81f-11d2-ba4b-00a0c93ec93b";
constexpr int EspMbrType = 0xEF;

// libblkid is reached through a table of function pointers, so the deleter carries the free call
// it is given. unique_ptr skips it for a null probe.
struct ProbeDeleter {
  decltype(&blkid_free_probe) Free;
  void operator()(blkid_struct_probe *Probe) const { Free(Probe); }
};
using Probe = std::unique_ptr<blkid_struct_probe, ProbeDeleter>;

std::string Upper(std::string Text) {
  for (char &C : Text) {
    if (C >= 'a' && C <= 'z') {
      C = static_cast<char>(C - 'a' + 'A');
    }
  }
  return Text;
}

// \EFI\X\boot.efi as a file path node.
bool FilePathNode(const std::string &Loader, std::vector<std::uint8_t> &Node, std::string &Error) {
  std::string Text = Loader;
  for (char &C : Text) {
    C = C == '/' ? '\\' : C;
  }
  // An empty name is refused here too, so Text[0] below exists.
  if (Text.find_first_not_of('\\') == std::string::npos) {
    Error = "--loader needs a file name, not '" + Loader + "'";
    return false;
  }
  if (Text[0] != '\\') {
    Text.insert(0, 1, '\\');
  }
  std::u16string Name;
  if (!Utf8ToUcs2(Text, Name, Error)) {
    Error = "--loader: " + Error;
    return false;
  }
  // Two bytes for each unit and for the closing null: \EFI\a.efi has 10 units, so 4 + 2 * 11 = 26
  // bytes. The limit is tested before the length is split into two bytes, which would drop its
  // higher bits.
  std::size_t Length = NodeHeaderSize + 2 * (Name.size() + 1);
  if (Length > MaxNodeLength) {
    Error = "--loader: the file name takes " + std::to_string(Length) +
            " bytes in its node, more than the 65535 a node can hold";
    return false;
  }
  // The length goes low byte first, 26 as 1A 00, and so does each unit of the name.
  Node = {MEDIA_DEVICE_PATH, FilePathSubtype, static_cast<std::uint8_t>(Length),
          static_cast<std::uint8_t>(Length >> 8)};
  for (char16_t Unit : Name) {
    Node.push_back(static_cast<std::uint8_t>(Unit));
    Node.push_back(static_cast<std::uint8_t>(Unit >> 8));
  }
  Node.insert(Node.end(), {0, 0});
  return true;
}

// The partition table as libblkid reads it in sectors of SectorSize bytes
// (0: the disk's own), or null.
blkid_partlist Partitions(const BlkidCalls &Calls, blkid_probe Reader, unsigned SectorSize) {
  if (SectorSize != 0) {
    Calls.probe_set_sectorsize(Reader, SectorSize);
  }
  // The settings come before probe_get_partitions, which does the reading. libblkid probes
  // superblocks by default, and the path needs nothing from them.
  Calls.probe_enable_superblocks(Reader, 0);
  Calls.probe_enable_partitions(Reader, 1);
  Calls.probe_set_partitions_flags(Reader, BLKID_PARTS_ENTRY_DETAILS);
  return Calls.probe_get_partitions(Reader);
}

// "gpt", "dos", ... or null when there is no table.
const char *TableKind(const BlkidCalls &Calls, blkid_partlist List) {
  blkid_parttable Table = List != nullptr ? Calls.partlist_get_table(List) : nullptr;
  return Table != nullptr ? Calls.parttable_get_type(Table) : nullptr;
}

// The partition numbers of the table, for a message: "1, 2 and 5".
std::string PartitionNumbers(const BlkidCalls &Calls, blkid_partlist List) {
  int Count = Calls.partlist_numof_partitions(List);
  std::string Out;
  for (int Index = 0; Index < Count; Index++) {
    blkid_partition Partition = Calls.partlist_get_partition(List, Index);
    if (Partition == nullptr) {
      continue;
    }
    // For 1, 2 and 5, Index 1 gets the comma and Index 2, the last, gets the word.
    const char *Separator = Out.empty() ? "" : Index + 1 == Count ? " and " : ", ";
    Out += Separator + std::to_string(Calls.partition_get_partno(Partition));
  }
  return Out;
}

}  // namespace

bool DiskBootPath(const std::string &Disk, std::uint32_t Part, const std::string &Loader,
                  std::vector<std::uint8_t> &Path, std::string &Error,
                  std::vector<std::string> &Notes) {
  std::vector<std::uint8_t> File;
  if (!FilePathNode(Loader, File, Error)) {
    return false;
  }
  struct stat Status {};
  // A failed stat is not reported here; opening the probe below is left to give the reason.
  if (stat(Disk.c_str(), &Status) == 0 && !S_ISREG(Status.st_mode) && !S_ISBLK(Status.st_mode)) {
    Error = Disk + ": not a disk: " +
            (S_ISDIR(Status.st_mode) ? "a folder" : "neither a block device nor a file");
    return false;
  }
  const BlkidCalls *Loaded = Blkid(Error);
  if (Loaded == nullptr) {
    Error = Disk + ": cannot read: " + Error;
    return false;
  }
  const BlkidCalls &Calls = *Loaded;
  // Cleared so that a value left by an earlier call is not shown as the reason.
  errno = 0;
  Probe Reader(Calls.new_probe_from_filename(Disk.c_str()), ProbeDeleter{Calls.free_probe});
  if (!Reader) {
    Error =
        Disk + ": cannot read: " + (errno != 0 ? std::strerror(errno) : "libblkid cannot probe it");
    return false;
  }
  blkid_partlist List = Partitions(Calls, Reader.get(), 0);
  // An image file does not say its sector size: a table not found in
  // 512-byte sectors is looked for in the 4096-byte ones of 4Kn disks.
  if (TableKind(Calls, List) == nullptr && S_ISREG(Status.st_mode)) {
    // A fresh probe, as the first has already run with another sector size. The old list goes with
    // the old probe, so List is replaced at once.
    Reader.reset(Calls.new_probe_from_filename(Disk.c_str()));
    List = Reader ? Partitions(Calls, Reader.get(), LargeSector) : nullptr;
  }
  const char *Kind = TableKind(Calls, List);
  if (Kind == nullptr) {
    Error = Disk + ": no partition table found";
    return false;
  }
  blkid_parttable Table = Calls.partlist_get_table(List);
  bool Gpt = std::strcmp(Kind, "gpt") == 0;
  if (!Gpt && std::strcmp(Kind, "dos") != 0) {
    Error = Disk + ": a " + Kind + " partition table, neither GPT nor MBR";
    return false;
  }
  // A number past the range of int would not survive the cast, so it counts as a partition that is
  // not there.
  blkid_partition Partition =
      Part <= 0x7FFFFFFF ? Calls.partlist_get_partition_by_partno(List, static_cast<int>(Part))
                         : nullptr;
  if (Partition == nullptr) {
    std::string Numbers = PartitionNumbers(Calls, List);
    Error = Disk + ": no partition " + std::to_string(Part) + " in its " + (Gpt ? "GPT" : "MBR") +
            " partition table (" + (Numbers.empty() ? "it has none" : "it has " + Numbers) + ")";
    return false;
  }
  unsigned SectorSize = Calls.probe_get_sectorsize(Reader.get());
  // Zero and sizes that are no multiple of 512 fall back to 512, so PerBlock is at least 1 and the
  // divisions below cannot be by zero.
  if (SectorSize < BlkidSector || SectorSize % BlkidSector != 0) {
    SectorSize = BlkidSector;
  }
  // With 4096-byte sectors PerBlock is 8, so a start of 2048 becomes block 256, written 0x100.
  unsigned PerBlock = SectorSize / BlkidSector;
  auto Start = static_cast<unsigned long long>(Calls.partition_get_start(Partition)) / PerBlock;
  auto Size = static_cast<unsigned long long>(Calls.partition_get_size(Partition)) / PerBlock;
  std::string Signature;
  bool Esp = false;
  if (Gpt) {
    const char *Guid = Calls.partition_get_uuid(Partition);
    const char *Type = Calls.partition_get_type_string(Partition);
    if (Guid == nullptr) {
      Error = Disk + ": partition " + std::to_string(Part) + " has no partition GUID";
      return false;
    }
    Signature = Upper(Guid);
    Esp = Type != nullptr && strcasecmp(Type, EspGuid) == 0;
  } else {
    const char *Id = Calls.parttable_get_id(Table);
    char *End = nullptr;
    unsigned long Value = Id != nullptr ? std::strtoul(Id, &End, 16) : 0;
    // End is set only when Id is not null, so the null test comes first. Trailing characters are
    // refused, and the upper bound matters where unsigned long has 64 bits.
    if (Id == nullptr || *Id == '\0' || *End != '\0' || Value > 0xFFFFFFFF) {
      Error = Disk + ": the MBR has no disk signature libblkid can read";
      return false;
    }
    char Text[16];
    // Padded to eight digits: an id of 1a2b becomes 0x00001A2B.
    std::snprintf(Text, sizeof Text, "0x%08lX", Value);
    Signature = Text;
    Esp = Calls.partition_get_type(Partition) == EspMbrType;
  }
  if (!Esp) {
    Notes.push_back("warning: " + Disk + ": partition " + std::to_string(Part) +
                    " is not an EFI system partition (its type is not " +
                    (Gpt ? "C12A7328-F81F-11D2-BA4B-00A0C93EC93B" : "0xEF") +
                    "); firmware may not read its files");
  }
  // A ten-digit number, a 36-character GUID and two full 64-bit values come to 93 characters.
  char Node[160];
  std::snprintf(Node, sizeof Node, "HD(%u,%s,%s,0x%llX,0x%llX)", Part, Gpt ? "GPT" : "MBR",
                Signature.c_str(), Start, Size);
  std::string Note;
  // The default reading is strict, so a value that does not fit its field is an error. The insert
  // below counts on Path ending with its end node.
  if (!PathOfText(Node, TextReading{}, Path, Error, Note)) {
    Error = Disk + ": partition " + std::to_string(Part) + ": " + Error;
    return false;
  }
  // The file's node goes before the end node.
  Path.insert(Path.end() - NodeHeaderSize, File.begin(), File.end());
  return true;
}

}  // namespace devpath_tool
