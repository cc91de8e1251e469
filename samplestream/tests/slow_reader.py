#!/usr/bin/env python3
# Runs a command with its standard output on a pipe whose writing end is
# non-blocking (as a reader that set O_NONBLOCK on a pipe it shares leaves
# it), waits until the pipe is full, so that the writer has met a full pipe,
# then reads a little at a time to the end. Writes what it read to OUT and
# ends with the command's exit code.
# --pipe-size N first sets the pipe's capacity (as a maker that enlarges
# its pipes does); --leave closes the pipe once it is full instead of
# reading it, and gives the command's exit code once it has ended; --take N
# reads only the first N bytes and then does the same.
#
#   slow_reader.py [--pipe-size N] [--leave | --take N] OUT COMMAND...
import fcntl
import os
import subprocess
import sys
import termios
import time

F_SETPIPE_SZ, F_GETPIPE_SZ = 1031, 1032
arguments = sys.argv[1:]
size, leave, take = None, False, 0
while arguments and arguments[0].startswith("--"):
    if arguments[0] == "--pipe-size":
        size, arguments = int(arguments[1]), arguments[2:]
    elif arguments[0] == "--leave":
        leave, arguments = True, arguments[1:]
    elif arguments[0] == "--take":
        leave, take, arguments = True, int(arguments[1]), arguments[2:]
out, command = arguments[0], arguments[1:]
reading, writing = os.pipe()
if size is not None:
    fcntl.fcntl(writing, F_SETPIPE_SZ, size)
fcntl.fcntl(writing, fcntl.F_SETFL, fcntl.fcntl(writing, fcntl.F_GETFL) | os.O_NONBLOCK)
child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=writing)
os.close(writing)

capacity = fcntl.fcntl(reading, F_GETPIPE_SZ)
deadline = time.monotonic() + 120
while child.poll() is None and time.monotonic() < deadline:
    queued = bytearray(4)
    fcntl.ioctl(reading, termios.FIONREAD, queued)
    if int.from_bytes(queued, sys.byteorder) >= capacity:
        break
    time.sleep(0.01)

if leave:
    with open(out, "wb") as kept:
        while take > 0:
            chunk = os.read(reading, min(take, 4096))
            if not chunk:
                break
            kept.write(chunk)
            take -= len(chunk)
    os.close(reading)
    try:
        sys.exit(child.wait(timeout=60))
    except subprocess.TimeoutExpired:
        child.kill()
        sys.exit("the command went on after its reader had gone")

with open(out, "wb") as kept:
    while True:
        chunk = os.read(reading, 4096)
        if not chunk:
            break
        kept.write(chunk)
        time.sleep(0.001)
sys.exit(child.wait())
