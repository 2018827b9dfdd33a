#!/usr/bin/env python3
# Draws the quick-dial panel's icon (four coloured keys on a light tile) as fun-icon.png; run by hand when it changes.
import os
import struct
import zlib

W = H = 32
KEYS = [(220, 60, 60), (60, 160, 80), (60, 110, 210), (230, 180, 40)]


def pixel(x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return (0, 0, 0, 0)
    if x in (1, W - 2) or y in (1, H - 2):
        return (90, 100, 115, 255)
    for i, colour in enumerate(KEYS):
        kx, ky = 5 + (i % 2) * 12, 5 + (i // 2) * 12
        if kx <= x < kx + 10 and ky <= y < ky + 10:
            return colour + (255,)
    return (245, 247, 250, 255)


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fun-icon.png'), 'wb') as f:
    f.write(png)
