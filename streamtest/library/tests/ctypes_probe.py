"""The C API from Python's ctypes: tests the bytes of a file as 32-bit words,
every length to the file's size, and prints the library's JSON object.

Usage: ctypes_probe.py LIBRARY FILE
"""
import ctypes
import os
import sys

library = ctypes.CDLL(sys.argv[1])
FILL = ctypes.CFUNCTYPE(ctypes.c_size_t, ctypes.c_void_p, ctypes.POINTER(ctypes.c_ubyte), ctypes.c_size_t)
library.streamtest_new.restype = ctypes.c_void_p
library.streamtest_free.argtypes = [ctypes.c_void_p]
library.streamtest_set_word.argtypes = [ctypes.c_void_p, ctypes.c_int]
library.streamtest_set_lengths.argtypes = [ctypes.c_void_p, ctypes.c_uint64, ctypes.c_uint64]
library.streamtest_set_keep_going.argtypes = [ctypes.c_void_p, ctypes.c_int]
library.streamtest_set_name.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
library.streamtest_test.argtypes = [ctypes.c_void_p, FILL, ctypes.c_void_p]
for name in ("streamtest_error", "streamtest_json", "streamtest_verdict"):
    getattr(library, name).argtypes = [ctypes.c_void_p]
    getattr(library, name).restype = ctypes.c_char_p

stream = open(sys.argv[2], "rb")


def fill(context, buffer, count):
    data = stream.read(count)
    ctypes.memmove(buffer, data, len(data))
    return len(data)


run = library.streamtest_new()
size = os.path.getsize(sys.argv[2])
for status in (library.streamtest_set_word(run, 32), library.streamtest_set_lengths(run, 1 << 20, size),
               library.streamtest_set_keep_going(run, 1), library.streamtest_set_name(run, b"standard input"),
               library.streamtest_test(run, FILL(fill), None)):
    if status != 0:
        sys.exit("ctypes_probe: " + library.streamtest_error(run).decode())
sys.stdout.write(library.streamtest_json(run).decode())
library.streamtest_free(run)
