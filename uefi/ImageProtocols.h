/* The protocols an image uses to reach its own load options, the device it
   was loaded from, and the console: loaded image, simple file system, file,
   and simple text output. Layouts from the public UEFI tables; members an
   image here never calls are plain pointers that keep the offsets. */
#ifndef UEFI_IMAGEPROTOCOLS_H
#define UEFI_IMAGEPROTOCOLS_H

#include "uefi/Uefi.h"

/* Reaching a file takes a chain of calls through these types. HandleProtocol on the image's own
   handle gives this record, and HandleProtocol again on its DeviceHandle gives the simple file
   system. OpenVolume there returns the root directory as a file protocol, whose Open returns a
   further one to Read and Close. Console output starts instead at SystemTable, whose ConOut is a
   plain pointer to be cast to the text output type. */
typedef struct {
  UINT32 Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE *SystemTable;
  EFI_HANDLE DeviceHandle;
  VOID *FilePath;
  VOID *Reserved;
  UINT32 LoadOptionsSize; /* in bytes */
  /* Not sure to end in a zero character, so a reader must stop at LoadOptionsSize / 2 CHAR16
     units. */
  VOID *LoadOptions;
  VOID *ImageBase;
  /* On 32-bit, ImageBase ends at 0x24, and the alignment moves this member to 0x28; an i386 host
     would otherwise leave it at 0x24. */
  UINT64 ImageSize EFI_ALIGNED_64;
  EFI_MEMORY_TYPE ImageCodeType;
  EFI_MEMORY_TYPE ImageDataType;
  VOID *Unload;
} EFI_LOADED_IMAGE_PROTOCOL;

typedef struct EFI_FILE_PROTOCOL EFI_FILE_PROTOCOL;
#define EFI_FILE_MODE_READ 0x0000000000000001ULL
typedef EFI_STATUS(EFIAPI *EFI_FILE_OPEN)(EFI_FILE_PROTOCOL *This, EFI_FILE_PROTOCOL **NewHandle,
                                          const CHAR16 *FileName, UINT64 OpenMode,
                                          UINT64 Attributes);
typedef EFI_STATUS(EFIAPI *EFI_FILE_CLOSE)(EFI_FILE_PROTOCOL *This);
/* BufferSize goes in as the room in Buffer and comes back as the bytes read, so a loop must set it
   again before each call. The end of a file is success with 0 bytes. */
typedef EFI_STATUS(EFIAPI *EFI_FILE_READ)(EFI_FILE_PROTOCOL *This, UINTN *BufferSize, VOID *Buffer);
struct EFI_FILE_PROTOCOL {
  UINT64 Revision;
  EFI_FILE_OPEN Open;
  EFI_FILE_CLOSE Close;
  VOID *Delete;
  EFI_FILE_READ Read;
  VOID *Write;
  VOID *GetPosition;
  VOID *SetPosition;
  VOID *GetInfo;
  VOID *SetInfo;
  VOID *Flush;
};

typedef struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL EFI_SIMPLE_FILE_SYSTEM_PROTOCOL;
typedef EFI_STATUS(EFIAPI *EFI_OPEN_VOLUME)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *This,
                                            EFI_FILE_PROTOCOL **Root);
struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  UINT64 Revision;
  EFI_OPEN_VOLUME OpenVolume;
};

typedef struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;
typedef EFI_STATUS(EFIAPI *EFI_TEXT_STRING)(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *This,
                                            const CHAR16 *String);
/* Firmware's table goes on after OutputString, so use this type only through a pointer and never
   copy a table by its sizeof. */
struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  VOID *Reset;
  EFI_TEXT_STRING OutputString;
};

#ifdef __cplusplus
extern "C" {
#endif
extern const EFI_GUID gEfiLoadedImageProtocolGuid;
extern const EFI_GUID gEfiSimpleFileSystemProtocolGuid;
#ifdef __cplusplus
}

static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, DeviceHandle) == EFI_BY_WIDTH(0x18, 0x0C),
              "DeviceHandle");
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, LoadOptionsSize) == EFI_BY_WIDTH(0x30, 0x18),
              "LoadOptionsSize");
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, LoadOptions) == EFI_BY_WIDTH(0x38, 0x1C),
              "LoadOptions");
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, ImageSize) == EFI_BY_WIDTH(0x48, 0x28),
              "ImageSize");
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, Unload) == EFI_BY_WIDTH(0x58, 0x38), "Unload");
static_assert(offsetof(EFI_FILE_PROTOCOL, Read) == EFI_BY_WIDTH(0x20, 0x14),
              "Read is the fourth function");
/* The 8-byte Revision and ten pointers: 8 + 80 = 0x58, or 8 + 40 = 0x30. */
static_assert(sizeof(EFI_FILE_PROTOCOL) == EFI_BY_WIDTH(0x58, 0x30), "file protocol revision 1");
static_assert(offsetof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL, OpenVolume) == 0x08, "OpenVolume");
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, OutputString) == EFI_BY_WIDTH(0x08, 0x04),
              "OutputString");
#endif

#endif
