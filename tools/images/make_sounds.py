#!/usr/bin/env python3
"""The program's sounds, made at build time beside the drawn images (build's images/ folder):

    make_sounds.py OUTPUT_FOLDER

chat_beep.wav: the other user's beep in the chat window, a short rising two-note chime
(mono, 16-bit PCM at 22,050 Hz, a quarter of a second), faded in and out so it does not click.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def chime(notes, seconds_each, volume=0.4):
    samples = []
    count = int(RATE * seconds_each)
    fade = int(RATE * 0.01)
    for frequency in notes:
        for i in range(count):
            envelope = min(1.0, i / fade, (count - 1 - i) / fade)
            value = volume * envelope * math.sin(2 * math.pi * frequency * i / RATE)
            samples.append(int(round(value * 32767)))
    return samples


def write_wave(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_wave(os.path.join(folder, "chat_beep.wav"), chime([880.0, 1318.5], 0.125))


if __name__ == "__main__":
    main()
