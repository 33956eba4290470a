#!/usr/bin/env python3
"""Makes the workstation's default event sounds in Sounds/: short tones of our
own, written as WAV and, for the events whose default names an MP3 file,
encoded with lame (Debian package lame).  Run from the project folder; the
files it made are kept in the repository."""
import math
import os
import struct
import subprocess
import wave

RATE = 22050

# name: (notes in Hz, seconds per note); each note fades in and out.
SOUNDS = {
    "buy.mp3": ([660, 880], 0.12),
    "sell.mp3": ([880, 660], 0.12),
    "frankfurt_start.mp3": ([523, 659, 784], 0.15),
    "reject.mp3": ([300, 220], 0.15),
    "message.mp3": ([988], 0.15),
    "tamasha.wav": ([784, 988, 784], 0.08),
    "train.wav": ([440, 554, 440, 554], 0.1),
    "mm.wav": ([392, 523], 0.1),
}


def write_wav(path, notes, seconds):
    frames = bytearray()
    length = int(RATE * seconds)
    for freq in notes:
        for i in range(length):
            fade = min(1.0, i / 200, (length - i) / 400)
            frames += struct.pack("<h", int(12000 * fade * math.sin(2 * math.pi * freq * i / RATE)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def main():
    os.makedirs("Sounds", exist_ok=True)
    for name, (notes, seconds) in SOUNDS.items():
        path = os.path.join("Sounds", name)
        if name.endswith(".wav"):
            write_wav(path, notes, seconds)
            continue
        tmp = path + ".tmp.wav"
        write_wav(tmp, notes, seconds)
        subprocess.run(["lame", "--quiet", "-b", "32", tmp, path], check=True)
        os.remove(tmp)


if __name__ == "__main__":
    main()
