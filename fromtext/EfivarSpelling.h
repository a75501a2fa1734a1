/* efivar's spellings (the text efibootmgr -v prints) that a path text is read
   with as ours, in both modes: keywords, a word, and bytes joined by ':'.
   PathFromTextError.EfivarSpellings has the bit 1 << EfivarSpellingIndex of
   each one read. */
#ifndef FROMTEXT_EFIVARSPELLING_H
#define FROMTEXT_EFIVARSPELLING_H

typedef enum {
  EfivarFile,            /* File(PATH): the file path node of PATH */
  EfivarFvVol,           /* FvVol: Fv */
  EfivarScsi,            /* SCSI: Scsi */
  EfivarRamdisk,         /* Ramdisk: RamDisk */
  EfivarUartFlowControl, /* UartFlowControl: UartFlowCtrl */
  EfivarCrc32,           /* CRC32, an iSCSI digest: CRC32C */
  EfivarColonBytes,      /* a Bluetooth address as 01:23:45:67:89:ab */
  EFIVAR_SPELLING_COUNT
} EfivarSpellingIndex;

#endif
