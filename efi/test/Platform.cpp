// The test platform: a boot-service driver that plays the platform vendor's
// firmware for driver.efi in a real UEFI. From its load options (bootsim's
// option words) it reads SSDT files from its own device and installs the
// platform table protocol and the PCD protocol over them, with the simulator's
// behaviour (acpi/SsdtPatch). It wraps LocateProtocol and CreateEventEx in
// the boot services table, records every call into either protocol or those
// two services, and leaves the record in the configuration table for the
// check application. It stays resident.
#include "acpi/SsdtPatch.h"
#include "devpath/Memory.h"
#include "efi/test/CallLog.h"
#include "efi/test/FirmwareTest.h"
#include "efi/test/TestImage.h"
#include "uefi/Guids.h"

namespace {

constexpr UINTN ConfigSize = 0x100;
constexpr UINTN ConfigByte7B = 0x7B;
constexpr UINTN ConfigByte80 = 0x80;
constexpr UINTN M27aPcdToken = 92;
constexpr UINTN MaxTables = 64;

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
UINTN gTableCount;
PLATFORM_TABLE_PROTOCOL gPlatform;
PCD_PROTOCOL gPcd;
EFI_LOCATE_PROTOCOL gFirmwareLocateProtocol;
EFI_CREATE_EVENT_EX gFirmwareCreateEventEx;

// ---- settings from the load options

enum class Kind : UINT8 { Flag, File, Number, Bool };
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

BOOLEAN ReadSettings(const OptionWords &Words) {
  for (UINTN Index = 0; Index < Words.Count; Index++) {
    CHAR8 *Word = Words.Words[Index];
    const CHAR8 *Value = nullptr;
    const OptionRow *Row = FindOption(Word, &Value);
    if (Row == nullptr) {
      MarkedLine("platform-error", "unknown option \"%a\"", Word);
      return FALSE;
    }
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
        Good = Value == nullptr;
        break;
      case Kind::File:
        Good = *Value != 0 && gSettings.FileCount < MaxTables;
        break;
      case Kind::Bool:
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
  while (Buffer != nullptr) {
    if (Used == Capacity) {
      Buffer = (UINT8 *)PoolReallocate(Capacity, 2 * Capacity, Buffer);
      Capacity *= 2;
      continue;
    }
    UINTN Chunk = Capacity - Used;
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

BOOLEAN LoadTables(EFI_HANDLE ImageHandle) {
  if (gSettings.FileCount == 0) {
    MarkedLine("platform-error", "no --ssdt file given");
    return FALSE;
  }
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *Volume = nullptr;
  EFI_FILE_PROTOCOL *Root = nullptr;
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
               StatusName(Status).Text);
    return FALSE;
  }
  for (UINTN Index = 0; Index < gSettings.FileCount; Index++) {
    UINT8 *Bytes = nullptr;
    UINTN Size = 0;
    Status = ReadFile(Root, gSettings.Files[Index], &Bytes, &Size);
    if (EFI_ERROR(Status)) {
      MarkedLine("platform-error", "%a: cannot read: %a", gSettings.Files[Index],
                 StatusName(Status).Text);
      return FALSE;
    }
    if (CheckSsdt(Bytes, Size) != SsdtUsable) {
      MarkedLine("platform-error", "%a: not an SSDT", gSettings.Files[Index]);
      return FALSE;
    }
    gTables[gTableCount++] = {gPatchTableGuid, Bytes, Size};
    MarkedLine("platform-table", "%lu %a %lu", (UINT64)Index, gSettings.Files[Index], (UINT64)Size);
  }
  Root->Close(Root);
  return TRUE;
}

// ---- the protocols, each call recorded as the simulator words it

const CHAR8 *ThisText(const PLATFORM_TABLE_PROTOCOL *This) {
  return This == &gPlatform ? "This" : "foreign This";
}

EFI_STATUS EFIAPI ReportCode(UINTN Code) {
  LogCall("ReportCode(0x%02lX) -> EFI_SUCCESS", (UINT64)Code);
  return EFI_SUCCESS;
}

UINT8 EFIAPI GetSelector(PLATFORM_TABLE_PROTOCOL *This) {
  LogCall("GetSelector(%a) -> 0x%02X", ThisText(This), gSettings.Selector);
  return gSettings.Selector;
}

UINT32 EFIAPI QueryValue(PLATFORM_TABLE_PROTOCOL *This, UINT8 Group, UINT8 Item) {
  LogCall("QueryValue(%a, %u, %u) -> 0x%08X", ThisText(This), Group, Item, gSettings.QueryValue);
  return gSettings.QueryValue;
}

struct NameWatch {
  UINTN Line;
};

VOID BeforeName(VOID *State, const UINT8 *Copy, UINTN Offset) {
  const UINT8 *Name = Copy + Offset;
  ((NameWatch *)State)->Line = LogCall("PatchAmlName(0x%04lX \"%c%c%c%c\")", (UINT64)Offset,
                                       Name[0], Name[1], Name[2], Name[3]);
}

VOID AfterName(VOID *State, const UINT8 *Copy, UINTN Offset, const UINT8 Before[AML_NAME_SPAN],
               BOOLEAN Stop) {
  UINTN Line = ((NameWatch *)State)->Line;
  const UINT8 *After = Copy + Offset;
  CompleteCall(Line, " -> %a", Stop ? "TRUE" : "FALSE");
  BOOLEAN ValueChanged = FALSE;
  for (UINTN Index = 0; Index < 4; Index++) {
    ValueChanged |= Before[Index] != After[Index];
  }
  if (ValueChanged) {
    CompleteCall(Line, ", value %02X %02X %02X %02X -> %02X %02X %02X %02X", Before[0], Before[1],
                 Before[2], Before[3], After[0], After[1], After[2], After[3]);
  }
  if (Before[4] != After[4]) {
    CompleteCall(Line, ", byte after %02X -> %02X", Before[4], After[4]);
  }
}

// The OEM Table ID as the simulator prints it: non-printing bytes, '\' and
// '"' as \xNN.
struct IdText {
  CHAR8 Text[ACPI_OEM_TABLE_ID_LENGTH * 4 + 1];
};
IdText PrintableId(const UINT8 *Id) {
  IdText Out;
  CHAR8 *To = Out.Text;
  for (UINTN Index = 0; Index < ACPI_OEM_TABLE_ID_LENGTH; Index++) {
    UINT8 Byte = Id[Index];
    if (Byte >= 0x20 && Byte < 0x7F && Byte != '\\' && Byte != '"') {
      *To++ = (CHAR8)Byte;
    } else {
      static const CHAR8 Digits[] = "0123456789ABCDEF";
      *To++ = '\\';
      *To++ = 'x';
      *To++ = Digits[Byte >> 4];
      *To++ = Digits[Byte & 0xF];
    }
  }
  *To = 0;
  return Out;
}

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
  UINTN Line = LogCall("PatchAcpiTable(%a, %a, %a%a%a, %a, %a)", ThisText(This),
                       TableGuid ? GuidLabel(TableGuid).Text : "null", TableId ? "\"" : "",
                       TableId ? PrintableId(TableId).Text : "null", TableId ? "\"" : "",
                       Callback ? "callback" : "null", Context ? "context" : "null");
  EFI_STATUS Status = EFI_INVALID_PARAMETER;
  if (This == &gPlatform && TableGuid != nullptr && TableId != nullptr && Callback != nullptr) {
    Status = Patch(TableGuid, TableId, Callback, Context);
  }
  CompleteCall(Line, " -> %a", StatusName(Status).Text);
  return Status;
}

BOOLEAN EFIAPI GetBool(UINTN Token) {
  BOOLEAN Known = Token == M27aPcdToken;
  BOOLEAN Value = Known && gSettings.Pcd92;
  LogCall("GetBool(%lu) -> %a%a", (UINT64)Token, Value ? "TRUE" : "FALSE",
          Known ? "" : " (token absent)");
  return Value;
}

// ---- the two boot services the driver calls, recorded around the firmware's

EFI_STATUS EFIAPI RecordedLocateProtocol(const EFI_GUID *Guid, VOID *Registration,
                                         VOID **Interface) {
  EFI_STATUS Status = gFirmwareLocateProtocol(Guid, Registration, Interface);
  if (gRecord.Recording) {
    LogCall("LocateProtocol(%a%a) -> %a", Guid ? GuidLabel(Guid).Text : "null",
            Registration ? ", registration" : "", StatusName(Status).Text);
  }
  return Status;
}

EFI_STATUS EFIAPI RecordedCreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                        const VOID *Context, const EFI_GUID *Group,
                                        EFI_EVENT *Event) {
  EFI_STATUS Status = gFirmwareCreateEventEx(Type, Tpl, Notify, Context, Group, Event);
  if (gRecord.Recording) {
    LogCall("CreateEventEx(type=0x%X, tpl=%lu, notify=%a, context=%a, group=%a) -> %a", Type,
            (UINT64)Tpl, Notify ? "set" : "null", Context ? "set" : "null",
            Group ? GuidLabel(Group).Text : "null", StatusName(Status).Text);
  }
  return Status;
}

VOID WrapBootServices() {
  gFirmwareLocateProtocol = gBootServices->LocateProtocol;
  gFirmwareCreateEventEx = gBootServices->CreateEventEx;
  gBootServices->LocateProtocol = RecordedLocateProtocol;
  gBootServices->CreateEventEx = RecordedCreateEventEx;
  gBootServices->Hdr.CRC32 = 0;
  gBootServices->CalculateCrc32(gBootServices, gBootServices->Hdr.HeaderSize,
                                &gBootServices->Hdr.CRC32);
}

EFI_STATUS InstallOn(EFI_HANDLE *Handle, const EFI_GUID *Guid, VOID *Interface, const CHAR8 *What) {
  EFI_STATUS Status =
      gBootServices->InstallProtocolInterface(Handle, Guid, EFI_NATIVE_INTERFACE, Interface);
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "installing the %a failed: %a", What, StatusName(Status).Text);
  }
  return Status;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI PlatformEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  OptionWords Words;
  EFI_STATUS Status = ReadOptionWords(ImageHandle, &Words);
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "no load options: %a", StatusName(Status).Text);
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
  gPlatform.PlatformConfig = Config;
  gPlatform.ReportCode = ReportCode;
  gPlatform.GetSelector = GetSelector;
  gPlatform.QueryValue = QueryValue;
  gPlatform.PatchAcpiTable = PatchAcpiTable;
  gPcd.GetBool = GetBool;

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
  Status = gBootServices->InstallConfigurationTable(&gFirmwareTestRecordGuid, &gRecord);
  if (EFI_ERROR(Status)) {
    MarkedLine("platform-error", "installing the record failed: %a", StatusName(Status).Text);
    return Status;
  }
  WrapBootServices();
  MarkedLine("platform-ready", "%lu table(s)", (UINT64)gTableCount);
  return EFI_SUCCESS;
}
