#!/usr/bin/env python3
"""Runs a command with a terminal (a pseudo-terminal) as its stdout and prints
its exit status, the number of bytes it wrote there, and its stderr.

usage: on_terminal.py COMMAND [ARGUMENT...]"""
import os
import subprocess
import sys

master, slave = os.openpty()
done = subprocess.run(sys.argv[1:], stdout=slave, stderr=subprocess.PIPE,
                      stdin=subprocess.DEVNULL, timeout=60, check=False)
os.close(slave)
os.set_blocking(master, False)
try:
    written = len(os.read(master, 1 << 20))
except OSError:  # nothing was written
    written = 0
print(done.returncode, written, done.stderr.decode(errors="replace").strip())
