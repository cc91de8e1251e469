#!/usr/bin/env python3
# Runs a command with its standard output on a pipe whose writing end is
# non-blocking (as a reader that set O_NONBLOCK on a pipe it shares leaves
# it), waits until the pipe is full, so that the writer has met a full pipe,
# then reads a little at a time to the end. Writes what it read to OUT and
# ends with the command's exit code.
#
#   slow_reader.py OUT COMMAND...
import fcntl
import os
import subprocess
import sys
import termios
import time

out, command = sys.argv[1], sys.argv[2:]
reading, writing = os.pipe()
fcntl.fcntl(writing, fcntl.F_SETFL, fcntl.fcntl(writing, fcntl.F_GETFL) | os.O_NONBLOCK)
child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=writing)
os.close(writing)

F_GETPIPE_SZ = 1032
capacity = fcntl.fcntl(reading, F_GETPIPE_SZ)
deadline = time.monotonic() + 120
while child.poll() is None and time.monotonic() < deadline:
    queued = bytearray(4)
    fcntl.ioctl(reading, termios.FIONREAD, queued)
    if int.from_bytes(queued, sys.byteorder) >= capacity:
        break
    time.sleep(0.01)

with open(out, "wb") as kept:
    while True:
        chunk = os.read(reading, 4096)
        if not chunk:
            break
        kept.write(chunk)
        time.sleep(0.001)
sys.exit(child.wait())
