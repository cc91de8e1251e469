# A stream of SHAKE-128 in counter mode, for the tests: the same bytes on
# every run, and good ones, fast. With an argument N: its first N bytes,
# then zeros, as a broken build of a generator might give.
import hashlib
import sys

good = int(sys.argv[1]) if len(sys.argv) > 1 else -1
out = sys.stdout.buffer
block = 0
written = 0
try:
    while True:
        chunk = hashlib.shake_128(b"%d" % block).digest(1 << 20)
        if good >= 0 and written + len(chunk) > good:
            chunk = chunk[:max(0, good - written)] + bytes(written + len(chunk) - max(good, written))
        out.write(chunk)
        written += len(chunk)
        block += 1
except BrokenPipeError:
    sys.stderr.close()
