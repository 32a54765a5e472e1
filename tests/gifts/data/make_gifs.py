#!/usr/bin/env python3
"""Draws the gift and prop icons of the pane tests as 48 x 48 GIFs (our own simple drawings).

Run from this folder; writes *.gif next to it. Pixels are sampled 3 x 3 for soft edges.
"""
import math
import struct

W = H = 48
PALETTE = [
    (255, 255, 255), (230, 40, 70), (250, 120, 150), (40, 150, 70), (255, 200, 40),
    (240, 150, 30), (120, 80, 200), (60, 140, 230), (160, 210, 250), (140, 80, 40),
    (250, 230, 200), (90, 90, 90), (255, 245, 160), (200, 20, 40), (120, 200, 120), (0, 0, 0),
]
TRANSPARENT = 0


def heart(x, y, cx=24, cy=25, s=15):
    u, v = (x - cx) / s, -(y - cy) / s
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def star(x, y, cx=24, cy=25, r1=20, r2=8.5):
    a = math.atan2(y - cy, x - cx) + math.pi / 2
    d = math.hypot(x - cx, y - cy)
    k = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)
    rr = r1 + (r2 - r1) * (1 - abs(2 * k - 1))
    return d <= rr


def rose(x, y):
    if circle(x, y, 24, 17, 12):
        ring = math.hypot(x - 24, y - 17)
        return 13 if int(ring) % 5 == 0 else 1
    if abs(x - 24) <= 1.5 and 28 <= y <= 46:
        return 3
    if circle(x, y, 17, 36, 5) or circle(x, y, 31, 33, 5):
        return 14
    return None


def heart_icon(x, y):
    if heart(x, y):
        return 12 if circle(x, y, 17, 19, 4) else 1
    return None


def star_icon(x, y):
    if star(x, y):
        return 12 if star(x, y, r1=10, r2=4.2) else 4
    return None


def cake(x, y):
    if 10 <= x <= 38 and 26 <= y <= 42:
        return 2 if 31 <= y <= 34 else 10
    if 14 <= x <= 34 and 16 <= y < 26:
        return 2 if 16 <= y <= 18 else 10
    if abs(x - 24) <= 1.2 and 8 <= y < 16:
        return 7
    if circle(x, y, 24, 6, 2.5):
        return 5
    if 6 <= x <= 42 and 42 < y <= 45:
        return 11
    return None


def balloon(x, y):
    if ((x - 24) / 13) ** 2 + ((y - 19) / 16) ** 2 <= 1:
        return 8 if circle(x, y, 19, 13, 3.5) else 7
    if 35 <= y <= 46 and abs(x - 24 - 2 * math.sin(y / 2.5)) <= 0.8:
        return 11
    if abs(x - 24) <= 2.5 and 34 <= y <= 37:
        return 7
    return None


def crown(x, y):
    if 8 <= x <= 40 and 30 <= y <= 40:
        return 13 if circle(x, y, 24, 35, 2.5) else 4
    if 8 <= x <= 40 and 12 <= y < 30:
        for px in (8, 24, 40):
            if abs(x - px) <= (y - 12) * 0.55:
                return 4
    for px in (8, 24, 40):
        if circle(x, y, px, 10, 3):
            return 5
    return None


def hammer(x, y):
    if 12 <= x <= 36 and 8 <= y <= 20:
        return 11 if x >= 33 or x <= 15 else 7
    if abs(x - 24) <= 3 and 20 < y <= 44:
        return 9
    return None


def flower(x, y):
    for k in range(5):
        a = k * 2 * math.pi / 5
        if circle(x, y, 24 + 10 * math.cos(a), 22 + 10 * math.sin(a), 7):
            return 6 if not circle(x, y, 24, 22, 5) else 4
    if circle(x, y, 24, 22, 5):
        return 4
    if abs(x - 24) <= 1.3 and 30 <= y <= 46:
        return 3
    return None


def render(fn):
    px = []
    for j in range(H):
        for i in range(W):
            votes = {}
            for dy in (-0.33, 0, 0.33):
                for dx in (-0.33, 0, 0.33):
                    c = fn(i + 0.5 + dx, j + 0.5 + dy)
                    votes[c] = votes.get(c, 0) + 1
            best = max(votes, key=votes.get)
            px.append(TRANSPARENT if best is None else best)
    return px


def lzw(pixels, min_size=4):
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    width = min_size + 1
    bits, nbits, out = 0, 0, bytearray()

    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    # Literal codes only, with a clear code before the table would widen the codes.
    for k, p in enumerate(pixels):
        if k % 12 == 0:
            put(clear)
        put(p)
    put(eoi)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(pixels):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", W, H, 0xF3, 0, 0)
    for r, g, b in PALETTE:
        data += bytes((r, g, b))
    data += b"\x21\xF9\x04\x01\x00\x00" + bytes((TRANSPARENT,)) + b"\x00"
    data += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
    data.append(4)
    body = lzw(pixels)
    for k in range(0, len(body), 255):
        chunk = body[k:k + 255]
        data.append(len(chunk))
        data += chunk
    data += b"\x00\x3B"
    return bytes(data)


for name, fn in [("rose", rose), ("heart", heart_icon), ("star", star_icon), ("cake", cake),
                 ("balloon", balloon), ("crown", crown), ("hammer", hammer),
                 ("flower", flower)]:
    with open(name + ".gif", "wb") as f:
        f.write(gif(render(fn)))
