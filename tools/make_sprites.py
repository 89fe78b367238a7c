#!/usr/bin/env python3
"""Paints the UI sprites Assets/sprites/star.png and heart.png (hand.png is drawn by
hand and not touched). Run it after changing a painting here; --check compares."""
import math, struct, zlib

from generated import Output

OUT = None


# A few UI pictures painted here (antialiased by supersampling) and written as PNG.


def write_png(rel, w, h, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xffffffff)
    OUT.add(rel, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def paint(size, fn, ss=3):
    """fn(x, y) -> (r, g, b, a) in 0..1 for x, y in -1..1 (y up); averaged over ss*ss samples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = ((px + (sx + 0.5) / ss) / size) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / ss) / size) * 2
                    r, g, b, a = fn(x, y)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            n = ss * ss
            a = acc[3] / n
            row += [int(255 * min(1, acc[k] / acc[3])) if acc[3] > 0 else 0 for k in range(3)] + [int(255 * a)]
        rows.append(row)
    return rows

def inside(poly, x, y):
    c = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c

def edge_distance(poly, x, y):
    best = 9.0
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        dx, dy = x2 - x1, y2 - y1
        t = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
    return best

def star_sprite(x, y):
    poly = [(0.95 * (1 if k % 2 == 0 else 0.46) * math.sin(math.pi * k / 5), 0.95 * (1 if k % 2 == 0 else 0.46) * math.cos(math.pi * k / 5) - 0.05)
            for k in range(10)]
    if not inside(poly, x, y):
        return (0, 0, 0, 0)
    d = edge_distance(poly, x, y)
    if d < 0.09:
        return (0.8, 0.42, 0.05, 1)                      # outline
    shine = 0.25 if (x + 0.1) ** 2 + (y - 0.25) ** 2 < 0.05 else 0
    return (1, 0.82 + shine * 0.6, 0.2 + shine * 2.5, 1)

def heart_sprite(x, y):
    # (x^2 + y^2 - 1)^3 - x^2 y^3 < 0, stretched into the square
    X, Y = x * 1.25, y * 1.3 + 0.15
    v = (X * X + Y * Y - 1) ** 3 - X * X * Y ** 3
    if v > 0:
        return (0, 0, 0, 0)
    crack = [(0.02, 1.0), (-0.12, 0.45), (0.1, 0.1), (-0.08, -0.3), (0.04, -0.9)]
    for (x1, y1), (x2, y2) in zip(crack, crack[1:]):
        if min(y1, y2) <= y <= max(y1, y2):
            cx = x1 + (x2 - x1) * (y - y1) / (y2 - y1)
            if abs(x - cx) < 0.06:
                return (0, 0, 0, 0)
    if v > -0.04:
        return (0.55, 0.05, 0.2, 1)
    shine = (x + 0.35) ** 2 + (y - 0.35) ** 2 < 0.03
    return (1, 0.75, 0.8, 1) if shine else (1, 0.3, 0.45, 1)

def build_sprites():
    write_png("sprites/star.png", 96, 96, paint(96, star_sprite))
    write_png("sprites/heart.png", 96, 96, paint(96, heart_sprite))

def main():
    global OUT
    OUT = Output(__doc__)
    build_sprites()
    OUT.finish()


if __name__ == "__main__":
    main()
