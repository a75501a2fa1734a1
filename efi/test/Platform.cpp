// The test platform: a boot-service driver that plays the platform vendor's
// firmware for driver.efi in a real UEFI. From its load options (bootsim's
// option words) it reads SSDT files from its own device and installs the
// platform table protocol and the PCD protocol over them, with the simulator's
// behaviour (acpi/SsdtPatch). It wraps LocateProtocol and CreateEventEx in
// the boot services table, records every call into either protocol or those
// two services, and leaves the record in the configuration table for the
// check application. It stays resident.
#include "devpath/Memory.h"
#include "efi/test/CallLog.h"
#include "efi/test/FirmwareTest.h"
#include "efi/test/TestImage.h"
#include "platform/CallText.h"
#include "platform/SsdtPatch.h"
#include "uefi/Guids.h"

namespace {

constexpr UINTN ConfigSize = 0x100;
constexpr UINTN ConfigByte7B = 0x7B;
constexpr UINTN ConfigByte80 = 0x80;
constexpr UINTN M27aPcdToken = 92;
// Bounds both Settings::Files and gTables. The check on --ssdt refuses a 65th file, and LoadTables
// adds at most one table per file, so neither array can overrun.
constexpr UINTN MaxTables = 64;

// The initializers are the values in force when an option is absent. Files holds pointers into the
// option words themselves, not copies, so those words must stay allocated as long as the settings
// are used.
struct Settings {
  const CHAR8 *Files[MaxTables] = {};
  UINTN FileCount = 0;
  UINT8 Selector = 0;
  UINT8 Config7B = 1;
  UINT8 Config80 = 0;
  BOOLEAN Pcd92 = FALSE;
  BOOLEAN PcdProtocol = TRUE;
  UINT32 QueryValue = 0x12345678;
  BOOLEAN PlatformProtocol = TRUE;
};

// No constructors run in an image: constinit keeps these static data.
constinit FIRMWARE_TEST_RECORD gRecord = {
    FIRMWARE_TEST_RECORD_SIGNATURE, TRUE, 0, nullptr, 0, nullptr, 0, 0, 0};
constinit Settings gSettings;
HELD_TABLE gTables[MaxTables];
// Grows only after CheckSsdt has accepted a file, so the entries below it are usable tables, in
// the order of the --ssdt options.
UINTN gTableCount;
PLATFORM_TABLE_PROTOCOL gPlatform;
PCD_PROTOCOL gPcd;
// The firmware's own services, saved by WrapBootServices. The recording wrappers call through
// these two pointers, so both must be set before the wrappers go into the boot services table.
EFI_LOCATE_PROTOCOL gFirmwareLocateProtocol;
EFI_CREATE_EVENT_EX gFirmwareCreateEventEx;

// ---- settings from the load options

enum class Kind : UINT8 { Flag, File, Number, Bool };
// One accepted option. Max is read for Number rows alone, and Store runs only after ReadSettings
// has checked the value, so the Store functions narrow or append without checks of their own.
struct OptionRow {
  const CHAR8 *Name;
  Kind Type;
  UINT64 Max;
  VOID (*Store)(const CHAR8 *Text, UINT64 Number);
};
const OptionRow OptionTable[] = {
    {"--ssdt", Kind::File, 0,
     [](const CHAR8 *T, UINT64) { gSettings.Files[gSettings.FileCount++] = T; }},
    {"--selector", Kind::Number, 0xFF,
     [](const CHAR8 *, UINT64 N) { gSettings.Selector = (UINT8)N; }},
    {"--config-7b", Kind::Number, 0xFF,
     [](const CHAR8 *, UINT64 N) { gSettings.Config7B = (UINT8)N; }},
    {"--config-80", Kind::Number, 0xFF,
     [](const CHAR8 *, UINT64 N) { gSettings.Config80 = (UINT8)N; }},
    {"--query-value", Kind::Number, 0xFFFFFFFF,
     [](const CHAR8 *, UINT64 N) { gSettings.QueryValue = (UINT32)N; }},
    {"--pcd92", Kind::Bool, 0, [](const CHAR8 *, UINT64 N) { gSettings.Pcd92 = N != 0; }},
    {"--no-pcd-protocol", Kind::Flag, 0,
     [](const CHAR8 *, UINT64) { gSettings.PcdProtocol = FALSE; }},
    {"--no-platform-protocol", Kind::Flag, 0,
     [](const CHAR8 *, UINT64) { gSettings.PlatformProtocol = FALSE; }},
};

// Splits "--name=value" in place; Value is null without '='.
const OptionRow *FindOption(CHAR8 *Word, const CHAR8 **Value) {
  *Value = nullptr;
  for (CHAR8 *Equals = Word; *Equals != 0; Equals++) {
    if (*Equals == '=') {
      *Equals = 0;
      *Value = Equals + 1;
      // Only the first '=' splits the word: "--ssdt=a=b.aml" gives the name "--ssdt" and the value
      // "a=b.aml".
      break;
    }
  }
  for (const OptionRow &Row : OptionTable) {
    if (SameText(Word, Row.Name)) {
      return &Row;
    }
  }
  return nullptr;
}

// Applies the words from left to right and stops at the first bad one. A repeated option
// overwrites its earlier value, except --ssdt, which adds another file.
BOOLEAN ReadSettings(const OptionWords &Words) {
  for (UINTN Index = 0; Index < Words.Count; Index++) {
    CHAR8 *Word = Words.Words[Index];
    const CHAR8 *Value = nullptr;
    const OptionRow *Row = FindOption(Word, &Value);
    if (Row == nullptr) {
      MarkedLine("platform-error", "unknown option \"%a\"", Word);
      return FALSE;
    }
    // An option that takes a value may have it after '=' or as the next word, so "--selector=3"
    // and "--selector 3" mean the same. The next word is taken whatever it looks like: in
    // "--selector --pcd92" the second word becomes the value and is then refused as a number.
    if (Row->Type != Kind::Flag && Value == nullptr) {
      if (Index + 1 == Words.Count) {
        MarkedLine("platform-error", "%a needs a value", Row->Name);
        return FALSE;
      }
      Value = Words.Words[++Index];
    }
    UINT64 Number = 0;
    BOOLEAN Good = TRUE;
    switch (Row->Type) {
      case Kind::Flag:
        // A flag refuses any '=', even "--no-pcd-protocol=", because Value then points at an empty
        // string and is not null.
        Good = Value == nullptr;
        break;
      case Kind::File:
        // The count is tested here because Store appends without looking: with 63 files held
        // another fits, with 64 it is refused.
        Good = *Value != 0 && gSettings.FileCount < MaxTables;
        break;
      case Kind::Bool:
        // The comparison is exact, so "TRUE" or "1" is a bad value. Number becomes 1 for "true"
        // and 0 for "false".
        Good = SameText(Value, "true") || SameText(Value, "false");
        Number = SameText(Value, "true");
        break;
      case Kind::Number:
        Good = ParseNumber(Value, Row->Max, &Number);
        break;
    }
    if (!Good) {
      MarkedLine("platform-error", "bad value for %a", Row->Name);
      return FALSE;
    }
    Row->Store(Value, Number);
  }
  return TRUE;
}

// ---- SSDT files from the image's own device

EFI_STATUS ReadFile(EFI_FILE_PROTOCOL *Root, const CHAR8 *Name, UINT8 **Bytes, UINTN *Size) {
  CHAR16 WideName[260];
  UINTN Length = 0;
  for (; Name[Length] != 0 && Length + 1 < sizeof WideName / sizeof *WideName; Length++) {
    // UEFI file paths separate directories with backslashes, so "tables/a.aml" is opened as
    // "tables\a.aml".
    WideName[Length] = Name[Length] == '/' ? u'\\' : (CHAR16)(UINT8)Name[Length];
  }
  WideName[Length] = 0;
  EFI_FILE_PROTOCOL *File = nullptr;
  EFI_STATUS Status = Root->Open(Root, &File, WideName, EFI_FILE_MODE_READ, 0);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  UINTN Capacity = 4096;
  UINTN Used = 0;
  UINT8 *Buffer = (UINT8 *)PoolAllocate(Capacity);
  // Reads until Read reports zero bytes, which marks the end of the file, so the size need not be
  // known beforehand. A full buffer is doubled before the next read: a 10000-byte file passes
  // through capacities of 4096, 8192 and 16384. A failed allocation leaves Buffer null and ends
  // the loop.
  while (Buffer != nullptr) {
    if (Used == Capacity) {
      Buffer = (UINT8 *)PoolReallocate(Capacity, 2 * Capacity, Buffer);
      Capacity *= 2;
      continue;
    }
    UINTN Chunk = Capacity - Used;
    // Chunk goes in as the free space and comes back as the number of bytes read, which may be
    // smaller.
    Status = File->Read(File, &Chunk, Buffer + Used);
    if (EFI_ERROR(Status) || Chunk == 0) {
      break;
    }
    Used += Chunk;
  }
  File->Close(File);
  if (Buffer == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  *Bytes = Buffer;
  *Size = Used;
  return Status;
}

// Goes from the image handle to the device it was loaded from, and from there to the root
// directory of that device's file system. One unreadable or unusable file fails the whole load, so
// on success an index in gTables is also the position of its --ssdt option.
BOOLEAN LoadTables(EFI_HANDLE ImageHandle) {
  if (gSettings.FileCount == 0) {
    MarkedLine("platform-error", "no --ssdt file given");
    return FALSE;
  }
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *Volume = nullptr;
  EFI_FILE_PROTOCOL *Root = nullptr;
  // Each step runs only if the one before succeeded, since it uses the pointer that step
  // delivered; one message below covers all three.
  EFI_STATUS Status =
      gBootServices->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid, (VOID **)&Image);
  if (!EFI_ERROR(Status)) {
    Status = gBootServices->HandleProtocol(Image->DeviceHandle, &gEfiSimpleFileSystemProtocolGuid,
                                           (VOID **)&Volume);
  }
  if (!EFI_ERROR(Status)) {
    Status = Volume->OpenVolume(Volume, &Root);
  }
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "no file system on the image's device: %a",
               StatusCallText(Status).Text);
    return FALSE;
  }
  for (UINTN Index = 0; Index < gSettings.FileCount; Index++) {
    UINT8 *Bytes = nullptr;
    UINTN Size = 0;
    Status = ReadFile(Root, gSettings.Files[Index], &Bytes, &Size);
    if (EFI_ERROR(Status)) {
      MarkedLine("platform-error", "%a: cannot read: %a", gSettings.Files[Index],
                 StatusCallText(Status).Text);
      return FALSE;
    }
    if (CheckSsdt(Bytes, Size) != SsdtUsable) {
      MarkedLine("platform-error", "%a: not an SSDT", gSettings.Files[Index]);
      return FALSE;
    }
    // All files are held under the same GUID. Bytes stays allocated because Patch copies from it
    // on each successful choice.
    gTables[gTableCount++] = {gPatchTableGuid, Bytes, Size};
    MarkedLine("platform-table", "%lu %a %lu", (UINT64)Index, gSettings.Files[Index], (UINT64)Size);
  }
  Root->Close(Root);
  return TRUE;
}

// ---- the protocols, each call recorded as the simulator words it

BOOLEAN OwnThis(const PLATFORM_TABLE_PROTOCOL *This) {
  return This == &gPlatform ? TRUE : FALSE;
}

EFI_STATUS EFIAPI ReportCode(UINTN Code) {
  LogCall(ReportCodeCallText(Code, EFI_SUCCESS));
  return EFI_SUCCESS;
}

UINT8 EFIAPI GetSelector(PLATFORM_TABLE_PROTOCOL *This) {
  LogCall(GetSelectorCallText(OwnThis(This), gSettings.Selector));
  return gSettings.Selector;
}

UINT32 EFIAPI QueryValue(PLATFORM_TABLE_PROTOCOL *This, UINT8 Group, UINT8 Item) {
  LogCall(QueryValueCallText(OwnThis(This), Group, Item, gSettings.QueryValue));
  return gSettings.QueryValue;
}

// Carries the log line from BeforeName to AfterName, so that a name's outcome completes the line
// that announced it.
struct NameWatch {
  UINTN Line;
};

VOID BeforeName(VOID *State, const UINT8 *Copy, UINTN Offset) {
  ((NameWatch *)State)->Line = LogCall(PatchAmlNameCallText(Offset, Copy + Offset));
}

VOID AfterName(VOID *State, const UINT8 *Copy, UINTN Offset, const UINT8 Before[AML_NAME_WINDOW],
               UINTN Span, BOOLEAN Stop) {
  CompleteCall(((NameWatch *)State)->Line, NameOutcomeText(Before, Copy + Offset, Span, Stop));
}

// Works on a fresh copy each time, so the held file bytes stay as they were read and a second call
// starts from the same input as the first.
EFI_STATUS Patch(const EFI_GUID *TableGuid, const UINT8 *TableId, AML_NAME_CALLBACK Callback,
                 VOID *Context) {
  UINTN Source = 0;
  EFI_STATUS Status = ChooseHeldTable(gTables, gTableCount, TableGuid, TableId, &Source);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  const HELD_TABLE &Held = gTables[Source];
  UINT8 *Copy = (UINT8 *)PoolAllocateCopy(Held.Size, Held.Bytes);
  if (Copy == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  NameWatch Watch = {0};
  const NAME_OBSERVER Observer = {BeforeName, AfterName, &Watch};
  UINT8 ChecksumBefore = PatchTableCopy(Copy, Held.Size, Callback, Context, &Observer);
  // The record keeps the first table patched. Later calls are patched and succeed too, but leave
  // these fields alone. The copy is not freed, because the record points at it.
  if (gRecord.Installed == nullptr) {
    gRecord.Installed = Copy;
    gRecord.InstalledSize = Held.Size;
    gRecord.InstalledSource = Source;
    gRecord.ChecksumBefore = ChecksumBefore;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI PatchAcpiTable(PLATFORM_TABLE_PROTOCOL *This, const EFI_GUID *TableGuid,
                                 const UINT8 *TableId, AML_NAME_CALLBACK Callback, VOID *Context) {
  // Logged before the patching and completed after it, so the lines for the names patched in
  // between follow the line of the call that caused them.
  UINTN Line = LogCall(PatchAcpiTableCallText(OwnThis(This), TableGuid, TableId,
                                              Callback != nullptr, Context != nullptr));
  EFI_STATUS Status = EFI_INVALID_PARAMETER;
  // Context may be null, as it is just handed on to the callback; a null in any other argument, or
  // a foreign This, leaves the status at EFI_INVALID_PARAMETER.
  if (This == &gPlatform && TableGuid != nullptr && TableId != nullptr && Callback != nullptr) {
    Status = Patch(TableGuid, TableId, Callback, Context);
  }
  CompleteCall(Line, StatusOutcomeText(Status));
  return Status;
}

// Just one token is known. Any other reads as FALSE and is logged as unknown, which tells it apart
// from the known token set to FALSE.
BOOLEAN EFIAPI GetBool(UINTN Token) {
  BOOLEAN Known = Token == M27aPcdToken;
  BOOLEAN Value = Known && gSettings.Pcd92;
  LogCall(GetBoolCallText(Token, Value, Known));
  return Value;
}

// ---- the two boot services the driver calls, recorded around the firmware's

EFI_STATUS EFIAPI RecordedLocateProtocol(const EFI_GUID *Guid, VOID *Registration,
                                         VOID **Interface) {
  // The firmware goes first because the logged text includes its status. Arguments and result pass
  // through unchanged whether or not the call is recorded.
  EFI_STATUS Status = gFirmwareLocateProtocol(Guid, Registration, Interface);
  if (gRecord.Recording) {
    LogCall(LocateProtocolCallText(Guid, Registration != nullptr, Status));
  }
  return Status;
}

EFI_STATUS EFIAPI RecordedCreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                        const VOID *Context, const EFI_GUID *Group,
                                        EFI_EVENT *Event) {
  EFI_STATUS Status = gFirmwareCreateEventEx(Type, Tpl, Notify, Context, Group, Event);
  if (gRecord.Recording) {
    LogCall(CreateEventExCallText(Type, Tpl, Notify != nullptr, Context != nullptr, Group, Status));
  }
  return Status;
}

// The firmware's pointers must be saved before they are replaced; in the other order the wrappers
// would call themselves without end.
VOID WrapBootServices() {
  gFirmwareLocateProtocol = gBootServices->LocateProtocol;
  gFirmwareCreateEventEx = gBootServices->CreateEventEx;
  gBootServices->LocateProtocol = RecordedLocateProtocol;
  gBootServices->CreateEventEx = RecordedCreateEventEx;
  // The header's checksum covers its own field, which counts as zero in the calculation. It has to
  // be recomputed because the two pointers above lie within the range it covers.
  gBootServices->Hdr.CRC32 = 0;
  gBootServices->CalculateCrc32(gBootServices, gBootServices->Hdr.HeaderSize,
                                &gBootServices->Hdr.CRC32);
}

EFI_STATUS InstallOn(EFI_HANDLE *Handle, const EFI_GUID *Guid, VOID *Interface, const CHAR8 *What) {
  EFI_STATUS Status =
      gBootServices->InstallProtocolInterface(Handle, Guid, EFI_NATIVE_INTERFACE, Interface);
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "installing the %a failed: %a", What, StatusCallText(Status).Text);
  }
  return Status;
}

}  // namespace

// StartTestImage comes first because console output and boot services depend on it.
// WrapBootServices comes after the last step that can fail: an image whose entry point returns an
// error is unloaded, and the boot services table would be left pointing into it.
extern "C" EFI_STATUS EFIAPI PlatformEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  OptionWords Words;
  EFI_STATUS Status = ReadOptionWords(ImageHandle, &Words);
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "no load options: %a", StatusCallText(Status).Text);
    return Status;
  }
  if (!ReadSettings(Words) || !LoadTables(ImageHandle)) {
    return EFI_INVALID_PARAMETER;
  }

  UINT8 *Config = (UINT8 *)PoolAllocate(ConfigSize);
  if (Config == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  ZeroBytes(Config, ConfigSize);
  Config[ConfigByte7B] = gSettings.Config7B;
  Config[ConfigByte80] = gSettings.Config80;
  // Both protocols are filled in before they are installed, since installing one may at once
  // notify a waiting driver that calls it.
  gPlatform.PlatformConfig = Config;
  gPlatform.ReportCode = ReportCode;
  gPlatform.GetSelector = GetSelector;
  gPlatform.QueryValue = QueryValue;
  gPlatform.PatchAcpiTable = PatchAcpiTable;
  gPcd.GetBool = GetBool;

  // A null handle makes the first installation create a new one, and the second then adds to it,
  // so both protocols share a handle. With --no-platform-protocol the PCD protocol creates it
  // instead.
  EFI_HANDLE Handle = nullptr;
  if (gSettings.PlatformProtocol &&
      EFI_ERROR(Status = InstallOn(&Handle, &gPlatformTableProtocolGuid, &gPlatform,
                                   "platform table protocol"))) {
    return Status;
  }
  if (gSettings.PcdProtocol &&
      EFI_ERROR(Status = InstallOn(&Handle, &gPcdProtocolGuid, &gPcd, "PCD protocol"))) {
    return Status;
  }
  StartCallLog(&gRecord);
  // The configuration table keeps the pointer, not a copy, so a reader sees calls recorded later;
  // gRecord must remain in memory.
  Status = gBootServices->InstallConfigurationTable(&gFirmwareTestRecordGuid, &gRecord);
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "installing the record failed: %a", StatusCallText(Status).Text);
    return Status;
  }
  WrapBootServices();
  MarkedLine("platform-ready", "%lu table(s)", (UINT64)gTableCount);
  return EFI_SUCCESS;
}
