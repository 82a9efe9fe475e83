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


# Found by fuzz_payloaddecoder: the 3x2 PNG seed with a text chunk after the image data
# whose length claims far more than the file holds; the PNG library reserved it.
PNG_CHUNK_AFTER_IMAGE_DATA = bytes.fromhex(
    "0189504e470d0a1a0a0000000d4948445200000003000000020103000000a7baf4590000000467414d410000"
    "b18f0bfc6105000000206348524d00007a26000080840000fa00000080e8000075300000ea6000003a980000"
    "17709cba513c00000006504c5445ff0000ffffff411d341100000001624b474401ff022dde0000000774494d"
    "4507ea0c0f051a193415ffe30000000c4944415408d7636060600000000400012734270a0000002574455874"
    "646174653a63726561746500323032362d31322d31355430353a32363a32352b30303a30cadf010000304500"
    "2574455874646174653a6d6f6469667900323032362d31322d31355430353a32363a32352b30303a3030bb5c"
    "fd630000000049454e44ae426082"
)

# Found by fuzz_storefile: a history whose one clip was copied at a NaN time.
HISTORY_COPIED_AT_NAN = bytes.fromhex(
    "62706c6973743030a101d50203040506070809111252696458636f706965644174547265707358697350696e"
    "6e65645b636f6e74656e74486173685f102436463143324133422d303030302d343030302d383030302d3030"
    "3030303030303030303133ffffffffffffff6ba10ad30b0c0d0e0f10596974656d496e646578547479706554"
    "6461746110005f10167075626c69632e757466382d706c61696e2d7465787446636c69702031085e10403030"
    "3030303030303030303030303030303030303030303030303030303030303030303030303030303030303030"
    "303030303030303030303030303030303031080a151821262f3b626b6d747e83882fa3aaab00000000000001"
    "010000000000000013000000000000000000000000000000ee"
)

for depth in (100000, 20000):
    data = nested_arrays(depth)
    write("fuzz_payloaddecoder", "plist-nested-%d.bin" % depth, PLIST_TYPE + data)
    write("fuzz_storefile", "nested-%d.plist" % depth, data)
shared = shared_references(1000, 3)
write("fuzz_payloaddecoder", "plist-shared-references-1000x3.bin", PLIST_TYPE + shared)
write("fuzz_storefile", "shared-references-1000x3.plist", shared)
write("fuzz_storefile", "history-copied-at-nan.plist", HISTORY_COPIED_AT_NAN)
png = png_declaring_huge_text()
assert len(png) == 277
write("fuzz_payloaddecoder", "png-text-chunk-declares-1GiB.bin", PNG_TYPE + png)
write("fuzz_payloaddecoder", "png-chunk-after-image-data-claims-too-much.bin",
      PNG_CHUNK_AFTER_IMAGE_DATA)
# fuzz_clippreview reads its choices from the end: one representation (count byte 0),
# item 0, type 4 (public.png); the rest is the payload.
write("fuzz_clippreview", "png-text-chunk-declares-1GiB.bin", png + b"\x04\x00\x00")
