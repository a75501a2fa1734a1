// devpath-protocols.efi: a boot-service driver that gives the firmware the
// device-path protocols it lacks. At entry it reads its load options ("--all"
// installs all three even where the firmware has its own) and installs the
// protocols on a new handle; it stays resident while they are installed.
#include "protocols/DevicePathProtocols.h"
#include "uefi/ImageProtocols.h"

extern "C" EFI_STATUS EFIAPI ProtocolsEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  gBootServices = SystemTable->BootServices;
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  EFI_STATUS Status =
      gBootServices->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid, (VOID **)&Image);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  DevicePathProtocolsOptions Options;
  Status = ReadDevicePathProtocolsOptions(Image->LoadOptions, Image->LoadOptionsSize, &Options);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  EFI_HANDLE Handle;
  return InstallDevicePathProtocols(&Options, &Handle);
}
