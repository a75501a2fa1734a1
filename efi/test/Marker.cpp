// A boot option's stand-in for an operating-system loader: it says which
// file it was started from and with what load options, so that a boot
// manager's choice can be seen on the console:
//   @@booted \EFI\A\boot.efi
//   @@options WORDS...
// The same image is copied to several files; its file path tells them apart.
#include "devpath/DevicePath.h"
#include "devpath/Memory.h"
#include "efi/test/TestImage.h"

namespace {

constexpr UINT8 FilePathSubtype = 0x04;
constexpr UINTN PathCapacity = 256;

// The file path nodes of Path joined, in ASCII ('?' for the rest).
VOID FileNameOf(const UINT8 *Path, CHAR8 *Name) {
  UINTN Length = 0;
  for (;;) {
    UINT16 NodeLength = ReadUnaligned16(Path + 2);
    if (Path[0] == END_DEVICE_PATH_TYPE || NodeLength < 4) {
      break;
    }
    if (Path[0] == MEDIA_DEVICE_PATH && Path[1] == FilePathSubtype) {
      for (UINTN At = 4; At + 1 < NodeLength && Length + 1 < PathCapacity; At += 2) {
        UINT16 Character = ReadUnaligned16(Path + At);
        if (Character == 0) {
          break;
        }
        Name[Length++] = Character < 0x80 ? (CHAR8)Character : '?';
      }
    }
    Path += NodeLength;
  }
  Name[Length] = 0;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI MarkerEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  if (EFI_ERROR(gBootServices->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid,
                                              (VOID **)&Image)) ||
      Image->FilePath == nullptr) {
    MarkedLine("marker-error", "no loaded image protocol or no file path");
    return EFI_SUCCESS;
  }
  CHAR8 Name[PathCapacity];
  FileNameOf((const UINT8 *)Image->FilePath, Name);
  MarkedLine("booted", "%a", Name);
  OptionWords Words;
  if (!EFI_ERROR(ReadOptionWords(ImageHandle, &Words))) {
    for (UINTN Index = 0; Index < Words.Count; Index++) {
      MarkedLine("option", "%a", Words.Words[Index]);
    }
  }
  return EFI_SUCCESS;
}
