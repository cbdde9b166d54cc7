"""Tones for the sound test, and what a recording of them shows.

  tones.py make FILE RATE BITS MS   writes a mono WAV: a 1 kHz sine at half scale
  tones.py check RAW MS...          reads a 48 kHz stereo s16le recording (the left channel,
                                    which a mono clip fills as it is) and checks that it
                                    holds one tone per MS, in order, each whole: as long as
                                    its clip, without a silent gap inside, and no sample
                                    louder than the tone (a click) anywhere
Prints one line per tone found ("tone N: recorded X ms of Y ms"); exits 1 on a fault.
"""
import math
import struct
import sys
import wave

FREQUENCY = 1000
AMPLITUDE = 0.5
RECORD_RATE = 48000
# One period of the tone at the recording's rate: the level over it is steady.
WINDOW = RECORD_RATE // FREQUENCY
# Quieter than this (of the tone's own level) is silence.
SILENT = 0.25
# Silence this long or longer separates two tones; shorter is a gap inside one.
BETWEEN_TONES_MS = 150
# How far a recorded tone's length may be from its clip's (the level's window, resampling).
LENGTH_SLACK_MS = 3


def make(path, rate, bits, ms):
    frames = rate * ms // 1000
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(bits // 8)
        out.setframerate(rate)
        data = bytearray()
        for i in range(frames):
            value = AMPLITUDE * math.sin(2 * math.pi * FREQUENCY * i / rate)
            if bits == 8:
                data.append(128 + round(value * 127))
            else:
                data += struct.pack("<h", round(value * 32767))
        out.writeframes(bytes(data))


def check(path, lengths_ms):
    with open(path, "rb") as f:
        raw = f.read()
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 4 * 4])[0::2]
    tone_rms = AMPLITUDE * 32767 / math.sqrt(2)
    loud = [
        math.sqrt(sum(s * s for s in samples[i : i + WINDOW]) / WINDOW) > SILENT * tone_rms
        for i in range(0, len(samples) - WINDOW + 1, WINDOW)
    ]
    faults = []
    peak = max((abs(s) for s in samples), default=0)
    if peak > 1.15 * AMPLITUDE * 32767:
        faults.append("a click: a sample at %d of full scale 32767, the tone peaks at %d"
                      % (peak, AMPLITUDE * 32767))
    # Runs of loud windows, in milliseconds: [start, end).
    runs = []
    for index, is_loud in enumerate(loud):
        if not is_loud:
            continue
        if runs and runs[-1][1] == index:
            runs[-1][1] = index + 1
        else:
            runs.append([index, index + 1])
    tones = []
    for start, end in runs:
        if tones and start - tones[-1][1] < BETWEEN_TONES_MS:
            faults.append("a silent gap of %d ms inside a tone, %d ms of it after the gap"
                          % (start - tones[-1][1], end - start))
            tones[-1][1] = end
        else:
            tones.append([start, end])
    for number, (start, end) in enumerate(tones, 1):
        expected = lengths_ms[number - 1] if number <= len(lengths_ms) else 0
        print("tone %d: recorded %d ms of %d ms" % (number, end - start, expected))
        if abs((end - start) - expected) > LENGTH_SLACK_MS:
            faults.append("tone %d is %d ms long, its clip %d ms" % (number, end - start, expected))
    if len(tones) != len(lengths_ms):
        faults.append("%d tones recorded, %d played" % (len(tones), len(lengths_ms)))
    for fault in faults:
        print("FAULT: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    else:
        sys.exit(check(sys.argv[2], [int(ms) for ms in sys.argv[3:]]))
