# A 32-bit congruential generator modulo 2^32 (Numerical Recipes' constants),
# its whole state written as 32-bit words, least significant byte first:
# its lowest bit alternates, the next has period 4, and so on.
import sys, array
x = 1
out = sys.stdout.buffer
while True:
    words = array.array('I', bytes(4 * 65536))
    for i in range(65536):
        x = (x * 1664525 + 1013904223) & 0xffffffff
        words[i] = x
    out.write(words.tobytes())
