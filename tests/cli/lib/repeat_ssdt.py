#!/usr/bin/env python3
"""Writes an SSDT of the header of TABLE followed by COUNT copies of the AML
bytes HEX, with its length and checksum made right: a table of many
placeholders or names, to test what the tools bound.
usage: repeat_ssdt.py TABLE OUT HEX COUNT"""
import sys

source, out, unit, count = sys.argv[1:5]
table = bytearray(open(source, "rb").read()[:36]) + bytes.fromhex(unit) * int(count)
table[4:8] = len(table).to_bytes(4, "little")
table[9] = 0
table[9] = -sum(table) & 0xFF
open(out, "wb").write(table)
