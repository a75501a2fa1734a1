/* A C program on the installed library: it lends the library a pool from
   malloc through gBootServices, as firmware lends its own, converts a path
   text to binary and back, and prints the bytes and the text. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "devpath/Memory.h"
#include "path/PathFromText.h"
#include "path/PathToText.h"

static EFI_STATUS EFIAPI Allocate(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  (void)Type;
  *Buffer = malloc(Size == 0 ? 1 : Size);
  return *Buffer == NULL ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

static EFI_STATUS EFIAPI Release(VOID *Buffer) {
  free(Buffer);
  return EFI_SUCCESS;
}

int main(void) {
  static EFI_BOOT_SERVICES Services;
  Services.AllocatePool = Allocate;
  Services.FreePool = Release;
  gBootServices = &Services;

  static const CHAR16 Text[] = u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)";
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError FromError;
  if (EFI_ERROR(PathFromText(Text, &Path, &Size, &FromError))) {
    fprintf(stderr, "consumer: %s\n", PathTextProblemText(FromError.Problem));
    return 1;
  }
  for (UINTN Index = 0; Index < Size; Index++) {
    printf("%02X", ((const UINT8 *)Path)[Index]);
  }
  printf("\n");

  CHAR16 *Back;
  PathToTextError ToError;
  if (EFI_ERROR(PathToText(Path, Size, FALSE, FALSE, PathTextStandard, &Back, &ToError, NULL))) {
    fprintf(stderr, "consumer: the path's text could not be made\n");
    return 1;
  }
  for (const CHAR16 *Unit = Back; *Unit != 0; Unit++) {
    putchar(*Unit < 0x80 ? (char)*Unit : '?');
  }
  printf("\n");
  PoolFree(Back);
  PoolFree(Path);
  return 0;
}
