#!/usr/bin/env python3
"""Writes png-6000x6000-too-large-to-decode-whole.png: 6000 x 6000 pixels of one grey, half
transparent. Decoded whole it takes 137 MiB (the decoder gives grey with alpha four bytes a
pixel), more than the program lets an image decode allocate; its file is 81 KB.
Run: python3 png_too_large_to_decode_whole.py
"""
import struct
import zlib

SIDE = 6000


def chunk(kind, data):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def main():
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 4, 0, 0, 0)  # 8-bit grey with alpha
    row = b"\x00" + bytes([0x80, 0x80]) * SIDE  # filter "none", then grey and alpha
    compressor = zlib.compressobj(9)
    pixels = b"".join(compressor.compress(row) for _ in range(SIDE)) + compressor.flush()
    with open("png-6000x6000-too-large-to-decode-whole.png", "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", pixels))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
