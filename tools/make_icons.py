#!/usr/bin/env python3
"""Draws the speaker button's two icons (sound on, sound off) into Assets/sprites/.

Standard library only; the same bytes on every run.
    python3 tools/make_icons.py [--out DIR]
"""
import argparse
import math
import os
import struct
import zlib

SIZE = 128
SS = 4  # samples per pixel side, for smooth edges


def inside_speaker(x, y):
    # A box and a cone opening to the right, centred a little left.
    if 18 <= x <= 44 and 46 <= y <= 82:
        return True
    if 44 <= x <= 70:
        half = 18 + (x - 44) * (44 - 18) / 26.0
        return abs(y - 64) <= half
    return False


def on_ring(x, y, radius, width=7):
    dx, dy = x - 66, y - 64
    r = math.hypot(dx, dy)
    return abs(r - radius) <= width / 2 and dx > 0 and abs(math.atan2(dy, dx)) < 0.85


def on_cross(x, y):
    cx, cy, arm, width = 96, 64, 17, 8
    if abs(x - cx) > arm or abs(y - cy) > arm:
        return False
    return abs((x - cx) - (y - cy)) <= width / math.sqrt(2) or abs((x - cx) + (y - cy)) <= width / math.sqrt(2)


def coverage(shape, x, y):
    hits = 0
    for sy in range(SS):
        for sx in range(SS):
            if shape(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                hits += 1
    return hits / (SS * SS)


def draw(sound_on):
    def shape(x, y):
        if inside_speaker(x, y):
            return True
        if sound_on:
            return on_ring(x, y, 22) or on_ring(x, y, 38)
        return on_cross(x, y)

    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # filter: none
        for x in range(SIZE):
            a = coverage(shape, x, y)
            row += bytes([255, 255, 255, int(round(a * 255))])
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(here, "..", "Assets", "sprites"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for name, state in (("speaker_on", True), ("speaker_off", False)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(draw(state)))


if __name__ == "__main__":
    main()
