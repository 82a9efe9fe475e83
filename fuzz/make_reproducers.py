#!/usr/bin/env python3
"""Writes the reproducers: hostile payloads that once crashed, hung or ballooned the
program, one folder per fuzz target. scripts/fuzz writes them into build/fuzz and runs
each target over its own once before fuzzing starts. Generated rather than kept in the
tree, because the deep ones are a megabyte of nothing but nesting.

  make_reproducers.py OUTPUT_FOLDER"""
import os
import struct
import sys
import zlib

OUTPUT = sys.argv[1]

# The first byte of a fuzz_payloaddecoder input picks the type from its table.
PLIST_TYPE = b"\x07"
PNG_TYPE = b"\x01"


def write(target, name, data):
    folder = os.path.join(OUTPUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as stream:
        stream.write(data)


def size_for(value):
    return 1 if value < 1 << 8 else 2 if value < 1 << 16 else 4 if value < 1 << 32 else 8


def binary_plist(objects, top):
    """objects: (marker, [refs]) collections or encoded bytes, in object order."""
    ref_size = size_for(len(objects))
    body = bytearray(b"bplist00")
    offsets = []
    for item in objects:
        offsets.append(len(body))
        if isinstance(item, bytes):
            body += item
            continue
        marker, refs = item
        if len(refs) < 15:
            body.append(marker | len(refs))
        else:
            body.append(marker | 0x0F)
            body += b"\x11" + struct.pack(">H", len(refs))
        for ref in refs:
            body += ref.to_bytes(ref_size, "big")
    table = len(body)
    offset_size = size_for(table)
    for offset in offsets:
        body += offset.to_bytes(offset_size, "big")
    body += bytes(6) + bytes([offset_size, ref_size])
    body += struct.pack(">QQQ", len(objects), top, table)
    return bytes(body)


def nested_arrays(depth):
    """depth one-element arrays inside each other around a true."""
    objects = [b"\x09"] + [(0xA0, [i]) for i in range(depth)]
    return binary_plist(objects, depth)


def shared_references(width, levels):
    """Arrays of width references to the one array below: width**levels values."""
    objects = [b"\x09"] + [(0xA0, [i] * width) for i in range(levels)]
    return binary_plist(objects, levels)


def png_declaring_huge_text():
    """277 bytes: a 1x1 image whose tEXt chunk declares 1 GiB and ends with the file."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    head = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    text = struct.pack(">I", 1 << 30) + b"tEXt" + b"Comment\x00"
    return head + text + b"x" * (277 - len(head) - len(text))


for depth in (100000, 20000):
    data = nested_arrays(depth)
    write("fuzz_payloaddecoder", "plist-nested-%d.bin" % depth, PLIST_TYPE + data)
    write("fuzz_storefile", "nested-%d.plist" % depth, data)
shared = shared_references(1000, 3)
write("fuzz_payloaddecoder", "plist-shared-references-1000x3.bin", PLIST_TYPE + shared)
write("fuzz_storefile", "shared-references-1000x3.plist", shared)
png = png_declaring_huge_text()
assert len(png) == 277
write("fuzz_payloaddecoder", "png-text-chunk-declares-1GiB.bin", PNG_TYPE + png)
# fuzz_clippreview reads its choices from the end: one representation (count byte 0),
# item 0, type 4 (public.png); the rest is the payload.
write("fuzz_clippreview", "png-text-chunk-declares-1GiB.bin", png + b"\x04\x00\x00")
