#!/usr/bin/env python3
"""Writes a disk image with a GPT of 4096-byte blocks, as a 4Kn disk holds
it (sfdisk lays out an image file in 512-byte sectors only): a protective
MBR, the header at block 1, the entries from block 2, and one EFI system
partition at block 256, 1024 blocks long, with partition GUID
0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.
usage: write_gpt.py IMAGE"""
import struct
import sys
import uuid
import zlib

BLOCK, BLOCKS = 4096, 4096
ESP = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B"


def guid(text):
    return uuid.UUID(text).bytes_le


entry = (guid(ESP) + guid("0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0")
         + struct.pack("<QQQ", 256, 256 + 1024 - 1, 0) + "ESP".encode("utf-16-le").ljust(72, b"\0"))
entries = entry.ljust(128 * 128, b"\0")
header = struct.pack("<8sIIIIQQQQ16sQIII", b"EFI PART", 0x10000, 92, 0, 0, 1, BLOCKS - 1, 6,
                     BLOCKS - 6, guid("01234567-89AB-CDEF-0123-456789ABCDEF"), 2, 128, 128,
                     zlib.crc32(entries))
header = header[:16] + struct.pack("<I", zlib.crc32(header)) + header[20:]
mbr = bytearray(512)
mbr[446:462] = struct.pack("<BBBBBBBBII", 0, 0, 2, 0, 0xEE, 0xFF, 0xFF, 0xFF, 1, BLOCKS - 1)
mbr[510:512] = b"\x55\xAA"
with open(sys.argv[1], "wb") as disk:
    disk.write(bytes(mbr).ljust(BLOCK, b"\0") + header.ljust(BLOCK, b"\0") + entries)
    disk.truncate(BLOCKS * BLOCK)
