#!/usr/bin/env python3
"""Reference encoder for the LZW format, written from the format's rules alone (a plain
dictionary, no hashing), and the generator of the expected bytes the engine's format tests
compare with.

Rules: codes packed least significant bit first; 256 clear, 257 end of block, 258 upward
strings; the stream starts with 256 in 9 bits. After writing a string's code the encoder
enters the new string; when the next free code then exceeds the limit (512, 1024, ... 8192)
the width grows by one, or at 13 bits it writes 256 in 13 bits and starts again at 9 bits and
code 258. A block ends with the current string's code, then (when the next code has reached
the limit and the width is below 13) one more bit of width, then 257, then zero bits to the
byte boundary. In a continuous stream the next block goes on with the same dictionary, its
first byte the current string, and no clear code; an empty block is 257 alone.

    lzw_reference.py OUTPUT.h   writes the vectors as a C++ header
"""

import sys


class BitWriter:
    def __init__(self):
        self.value = 0
        self.count = 0
        self.out = bytearray()

    def put(self, code, width):
        self.value |= code << self.count
        self.count += width
        while self.count >= 8:
            self.out.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def pad(self):
        if self.count > 0:
            self.out.append(self.value & 0xFF)
        self.value = 0
        self.count = 0


def encode(blocks):
    """Encodes a continuous stream of the given blocks; returns (bytes, next code at the end)."""
    bits = BitWriter()
    bits.put(256, 9)
    width, limit, next_code = 9, 512, 258
    strings = {}
    for block in blocks:
        if not block:
            bits.put(257, width)
            bits.pad()
            continue
        current = block[0]
        for byte in block[1:]:
            if (current, byte) in strings:
                current = strings[(current, byte)]
                continue
            strings[(current, byte)] = next_code
            next_code += 1
            bits.put(current, width)
            current = byte
            if next_code > limit:
                if width < 13:
                    width += 1
                    limit *= 2
                else:
                    bits.put(256, 13)
                    width, limit, next_code = 9, 512, 258
                    strings = {}
        bits.put(current, width)
        if next_code >= limit and width < 13:
            width += 1
            limit *= 2
        bits.put(257, width)
        bits.pad()
    return bytes(bits.out), next_code


def generated(seed, alphabet, length):
    """Pseudo-random letters from a small alphabet (xorshift32); the tests make the same."""
    x = seed
    out = bytearray()
    for _ in range(length):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        out.append(ord('a') + (x >> 24) % alphabet)
    return bytes(out)


def length_ending_at(seed, alphabet, wanted_next):
    """The shortest generated block that ends with the next free code exactly wanted_next
    (one pass: the next code after each prefix is what a block ending there ends with)."""
    data = generated(seed, alphabet, 200000)
    next_code, limit, width = 258, 512, 9
    strings = {}
    current = data[0]
    for length in range(2, len(data) + 1):
        byte = data[length - 1]
        if (current, byte) in strings:
            current = strings[(current, byte)]
        else:
            strings[(current, byte)] = next_code
            next_code += 1
            current = byte
            if next_code > limit:
                if width < 13:
                    width += 1
                    limit *= 2
                else:
                    width, limit, next_code = 9, 512, 258
                    strings = {}
        if next_code == wanted_next:
            return length
    raise SystemExit('no block ends at %d' % wanted_next)


def cases():
    text = [
        ('a', [b'a']),
        ('ab', [b'ab']),
        ('aaaa', [b'aaaa']),
        ('abababab', [b'abababab']),
        ('tobeornot', [b'TOBEORNOTTOBEORTOBEORNOT']),
        ('two_blocks', [b'TOBEORNOT', b'TOBEORNOT']),
        ('empty_block', [b'']),
        ('block_after_empty_block', [b'', b'ab']),
    ]
    for name, blocks in text:
        yield name, [('text', b) for b in blocks], blocks
    # Blocks ending just before and exactly at a width change: at 512 the end code goes out
    # in 10 bits, and the next block of a continuous stream goes on at 10 bits.
    for wanted in (511, 512, 1024, 8192):
        length = length_ending_at(7, 3, wanted)
        block = generated(7, 3, length)
        yield 'ends_at_%d' % wanted, [('gen', (7, 3, length))], [block]
    length = length_ending_at(7, 3, 512)
    yield 'continues_after_512', [('gen', (7, 3, length)), ('gen', (11, 3, 300))], \
        [generated(7, 3, length), generated(11, 3, 300)]
    # Long enough for 13-bit codes and two clears.
    yield 'two_clears', [('gen', (3, 100, 30000))], [generated(3, 100, 30000)]


def c_bytes(data):
    items = ['0x%02X' % b for b in data]
    lines = [', '.join(items[i:i + 16]) for i in range(0, len(items), 16)]
    return '{\n    ' + ',\n    '.join(lines) + '}' if lines else '{}'


def main():
    out = ['// Written by lzw_reference.py at build time: do not edit.', '#pragma once', '',
           '#include <cstdint>', '#include <vector>', '', 'namespace lzw_reference {', '',
           '// A block: literal text, or generated(seed, alphabet, length) as in the script.',
           'struct Block {', '    const char* text;', '    uint32_t seed;', '    int alphabet;',
           '    int length;', '};', '',
           'struct Vector {', '    const char* name;', '    std::vector<Block> blocks;',
           '    std::vector<uint8_t> expected;', '};', '',
           'inline const std::vector<Vector>& Vectors() {',
           '    static const std::vector<Vector> vectors = {']
    for name, specs, blocks in cases():
        parts = []
        for kind, spec in specs:
            if kind == 'text':
                parts.append('{"%s", 0, 0, %d}' % (spec.decode('ascii'), len(spec)))
            else:
                parts.append('{nullptr, %du, %d, %d}' % spec)
        expected, _ = encode(blocks)
        out.append('        {"%s", {%s},\n         %s},' % (name, ', '.join(parts), c_bytes(expected)))
    out += ['    };', '    return vectors;', '}', '', '}  // namespace lzw_reference', '']
    with open(sys.argv[1], 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
