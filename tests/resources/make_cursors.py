#!/usr/bin/env python3
"""Writes the small cursor files the tests load: two static cursors, an
animated cursor of two frames, and an animated cursor whose frame is not a
picture. Run from this folder."""
import struct


def cur_file(size, hotspot, rgb):
    """One 32-bit cursor image (BITMAPINFOHEADER, XOR pixels, AND mask)."""
    w = h = size
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in range(h):  # bottom-up
        for x in range(w):
            on = x == y or x == 0 or y == h - 1  # a diagonal and two edges
            pixels += bytes((rgb[2], rgb[1], rgb[0], 255 if on else 0))
    mask = bytes(((w + 31) // 32) * 4 * h)
    image = header + bytes(pixels) + mask
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    return directory + entry + image


def chunk(tag, body):
    pad = b'\0' if len(body) % 2 else b''
    return tag + struct.pack('<I', len(body)) + body + pad


def ani_file(frames):
    anih = struct.pack('<9I', 36, len(frames), len(frames), 0, 0, 0, 0, 10, 1)
    fram = b'fram' + b''.join(chunk(b'icon', f) for f in frames)
    body = b'ACON' + chunk(b'anih', anih) + chunk(b'LIST', fram)
    return b'RIFF' + struct.pack('<I', len(body)) + body


open('curObject.cur', 'wb').write(cur_file(32, (5, 7), (0, 0, 200)))
open('curConnector.cur', 'wb').write(cur_file(32, (16, 16), (200, 0, 0)))
open('curEdit.ani', 'wb').write(ani_file([cur_file(32, (3, 4), (0, 150, 0)),
                                          cur_file(32, (20, 21), (150, 0, 150))]))
open('curBrokenFrame.ani', 'wb').write(ani_file([b'not a picture at all']))
open('notACursor.cur', 'wb').write(b'plain text, not a cursor\n')
