#!/usr/bin/env python3
"""Path texts as boot entries hold them, one a line: 5 or 6 nodes each (a
PCI route to a disk, a network card or an NVMe drive, then a partition and a
loader's file path, or an address), with values drawn from a seeded random
source, so that every run times the same lines.

Usage: bench/generate-lines.py COUNT [SEED]
"""
import random
import sys


def guid(rng):
    return "%08X-%04X-%04X-%04X-%012X" % (
        rng.getrandbits(32), rng.getrandbits(16), rng.getrandbits(16),
        rng.getrandbits(16), rng.getrandbits(48))


def pci(rng):
    return "Pci(0x%X,0x%X)" % (rng.randrange(0x20), rng.randrange(8))


def partition(rng):
    number = rng.randrange(1, 8)
    start = 0x800 * rng.randrange(1, 0x4000)
    size = 0x800 * rng.randrange(1, 0x80000)
    if rng.random() < 0.8:
        return "HD(%d,GPT,%s,0x%X,0x%X)" % (number, guid(rng), start, size)
    return "HD(%d,MBR,0x%08X,0x%X,0x%X)" % (number, rng.getrandbits(32), start, size)


LOADERS = [r"\EFI\BOOT\BOOTX64.EFI", r"\EFI\debian\shimx64.efi", r"\EFI\debian\grubx64.efi",
           r"\EFI\Microsoft\Boot\bootmgfw.efi", r"\EFI\fedora\shimx64.efi",
           r"\EFI\systemd\systemd-bootx64.efi", r"\EFI\ubuntu\shimx64.efi"]


def disk(rng):
    kind = rng.randrange(4)
    if kind == 0:
        bus = "Sata(0x%X,0xFFFF,0x0)" % rng.randrange(6)
    elif kind == 1:
        bus = "NVMe(0x1,%s)" % "-".join("%02X" % rng.getrandbits(8) for _ in range(8))
    elif kind == 2:
        bus = "USB(0x%X,0x0)" % rng.randrange(16)
    else:
        bus = "Scsi(0x%X,0x0)" % rng.randrange(8)
    return [pci(rng), bus, partition(rng), rng.choice(LOADERS)]


def network(rng):
    mac = "MAC(%012X,0x1)" % rng.getrandbits(48)
    if rng.random() < 0.5:
        address = "IPv4(0.0.0.0,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)"
    else:
        address = "IPv6(fe80::%x:%x,0x0,Static,fe80::1,0x40,::)" % (rng.getrandbits(16), rng.getrandbits(16))
    return [pci(rng), mac, address]


def line(rng):
    nodes = ["PciRoot(0x%X)" % rng.randrange(2)]
    nodes += disk(rng) if rng.random() < 0.75 else [pci(rng)] + network(rng)
    return "/".join(nodes)


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 28)
    out = sys.stdout
    for _ in range(count):
        out.write(line(rng) + "\n")


if __name__ == "__main__":
    main()
