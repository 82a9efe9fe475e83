#!/usr/bin/env python3
"""Writes the store-file fixtures of this folder with Python's plistlib (and, for the
damaged ones, by editing plistlib's output). Run from anywhere; it writes beside itself."""
import datetime
import os
import plistlib
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EPOCH = datetime.datetime(2001, 1, 1)


def clip(number, **overrides):
    record = {
        "id": "6F1C2A3B-0000-4000-8000-%012X" % number,
        "copiedAt": EPOCH + datetime.timedelta(seconds=790000000.5 + number),
        "sourceAppName": "Text Editor",
        "sourceBundleID": "org.example.editor.desktop",
        "reps": [{"itemIndex": 0, "type": "public.utf8-plain-text",
                  "data": ("clip %d" % number).encode()}],
        "isPinned": number == 2,
        "contentHash": "%064x" % number,
    }
    if number == 2:
        record["customName"] = "Second"
    record.update(overrides)
    return {key: value for key, value in record.items() if value is not None}


def write(name, value):
    with open(os.path.join(HERE, name), "wb") as stream:
        plistlib.dump(value, stream, fmt=plistlib.FMT_BINARY, sort_keys=False)


def write_bytes(name, data):
    with open(os.path.join(HERE, name), "wb") as stream:
        stream.write(data)


def with_trailer(data, object_count=None, top=None, table=None):
    offset_size, ref_size, count, top_object, table_offset = struct.unpack(">6xBBQQQ", data[-32:])
    trailer = struct.pack(">6xBBQQQ", offset_size, ref_size,
                          count if object_count is None else object_count,
                          top_object if top is None else top,
                          table_offset if table is None else table)
    return data[:-32] + trailer


good = [clip(1), clip(2), clip(3)]
write("history-three-clips.plist", good)
write("history-optional-keys-absent.plist",
      [clip(1, sourceAppName=None, sourceBundleID=None)])
write("history-unknown-keys.plist", [clip(1, futureField={"nested": [1.5, True]})])
write("history-one-clip-without-isPinned.plist", [clip(1), clip(2, isPinned=None)])
write("history-wrong-value-type.plist", [clip(1, isPinned="yes")])
write("history-copiedAt-as-number.plist", [clip(1, copiedAt=790000000.5)])
write("history-invalid-uuid.plist", [clip(1, id="not-a-uuid")])
write("history-uuid-in-braces.plist", [clip(1, id="{6F1C2A3B-0000-4000-8000-000000000001}")])
write("history-root-dictionary.plist", {"items": good})
write("history-rep-without-data.plist",
      [clip(1, reps=[{"itemIndex": 0, "type": "public.utf8-plain-text"}])])
write_bytes("history-not-a-plist.plist", b"These are not the bytes of a property list.\n")
write_bytes("history-empty-file.plist", b"")

binary = plistlib.dumps(good, fmt=plistlib.FMT_BINARY)
write_bytes("history-truncated.plist", binary[: len(binary) // 2])
write_bytes("history-huge-object-count.plist", with_trailer(binary, object_count=2**62))
write_bytes("history-table-offset-outside.plist", with_trailer(binary, table=2**40))
write_bytes("history-top-object-outside.plist", with_trailer(binary, top=2**40))
# The root array claims 2^62 elements (length integer 0x13 + 8 bytes).
root = plistlib.dumps([], fmt=plistlib.FMT_BINARY)
write_bytes("history-huge-array-length.plist",
            b"bplist00" + b"\xaf\x13" + struct.pack(">Q", 2**62) + struct.pack(">B", 8)
            + struct.pack(">6xBBQQQ", 1, 1, 1, 0, 18))


def assemble(objects, top=0):
    """A binary property list of ready-made objects, with 4-byte references and offsets."""
    body = b"bplist00"
    offsets = []
    for data in objects:
        offsets.append(len(body))
        body += data
    table = len(body)
    body += b"".join(struct.pack(">I", offset) for offset in offsets)
    return body + struct.pack(">6xBBQQQ", 4, 4, len(objects), top, table)


def ascii_string(text):
    return bytes([0x50 | len(text)]) + text.encode() if len(text) < 15 else \
        b"\x5f\x10" + bytes([len(text)]) + text.encode()


def refs(*indexes):
    return b"".join(struct.pack(">I", index) for index in indexes)


# One clip record referenced 20000 times: a reader that expands shared objects builds
# 20000 clips, each decoded anew, from a file of 80 kB.
repeats = 20000
write_bytes("history-one-clip-referenced-20000-times.plist", assemble([
    b"\xaf\x12" + struct.pack(">I", repeats) + refs(*([1] * repeats)),
    b"\xd5" + refs(2, 3, 4, 5, 6) + refs(7, 8, 9, 10, 11),
    ascii_string("id"), ascii_string("copiedAt"), ascii_string("reps"),
    ascii_string("isPinned"), ascii_string("contentHash"),
    ascii_string("6F1C2A3B-0000-4000-8000-000000000001"),
    b"\x33" + struct.pack(">d", 790000000.5),
    b"\xa1" + refs(12),
    b"\x08",
    ascii_string("%064x" % 1),
    b"\xd3" + refs(13, 14, 15) + refs(16, 17, 18),
    ascii_string("itemIndex"), ascii_string("type"), ascii_string("data"),
    b"\x10\x00", ascii_string("public.utf8-plain-text"), b"\x46clip 1",
]))

write("slots-indexes-1-1-7.plist", [
    {"index": 1, "item": clip(1)},
    {"index": 1, "item": clip(2)},
    {"index": 7, "item": clip(3)},
])
write("slotsets-two-sets.plist", [
    {"id": "0A0B0C0D-1111-4222-8333-444455556666", "name": "Morning",
     "savedAt": EPOCH + datetime.timedelta(seconds=790000100.25),
     "entries": [{"index": 0, "item": clip(1)}, {"index": 3, "item": clip(3)}]},
    {"id": "0A0B0C0D-1111-4222-8333-444455557777", "name": "Empty",
     "savedAt": EPOCH + datetime.timedelta(seconds=790000000),
     "entries": []},
])
