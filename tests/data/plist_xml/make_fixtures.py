#!/usr/bin/env python3
"""Writes the binary property lists of this folder: ordinary lists of every value type a
writer produces, for the inspector's XML rendering. Each NAME.xml beside NAME.plist is the
rendering the inspector showed for that file before it had its own XML writer (it went
through libplist 2.2 then), kept so the rendering of ordinary lists stays exactly as it
was. Run from anywhere; it writes beside itself."""
import datetime
import os
import plistlib
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, value):
    with open(os.path.join(HERE, name + ".plist"), "wb") as stream:
        plistlib.dump(value, stream, fmt=plistlib.FMT_BINARY, sort_keys=False)


def write_objects(name, objects):
    """A list from encoded objects, the first one the top object, references one byte."""
    out = bytearray(b"bplist00")
    offsets = []
    for encoded in objects:
        offsets.append(len(out))
        out += encoded
    table = len(out)
    for offset in offsets:
        out += bytes([offset])
    out += bytes(6) + bytes([1, 1]) + struct.pack(">QQQ", len(objects), 0, table)
    with open(os.path.join(HERE, name + ".plist"), "wb") as stream:
        stream.write(out)


# Scalars of every kind, in file order.
write("scalars", [
    True, False, 0, 1, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**63 - 1, -1, -255,
    -(2**63), 2**64 - 1,
    0.0, -0.0, 0.5, -2.5, 1.0, 3.0, 1 / 3, 3.141592653589793, 1e16, 1e300, 1e-7,
    123456789.125, 6.02214076e23, float("nan"), float("inf"), float("-inf"),
    datetime.datetime(2001, 1, 1), datetime.datetime(2024, 5, 6, 7, 8, 9),
    datetime.datetime(2024, 5, 6, 7, 8, 9, 500000), datetime.datetime(1990, 1, 1),
    datetime.datetime(1970, 1, 1), datetime.datetime(2100, 12, 31, 23, 59, 59),
    "", "plain", "Stashwell & <co> \"quoted\" 'single' ]]>", "tab\tnewline\nreturn\r",
    "caf\u00e9 \u20ac \u4e2d\u6587 \U0001F600", "x" * 40,
])

# Dictionaries and arrays inside each other, empty ones, keys that need escaping.
write("nested", {
    "name": "Stashwell", "empty array": [], "empty dict": {},
    "a<b>&c": {"inner": [1, [2, [3, {"deep": "value"}]], {}]},
    "list": [{"k": 1}, {"k": 2}, [[]]],
    "unicode key \u00e9": "v",
})

# Data at every depth from the top to past the eighth level: the base64 lines narrow
# with the indentation down to the eighth level.
payload = b"\x00\x01\x02binary payload \xff\xfe" * 5
node = payload
for _ in range(11):
    node = [payload, node]
write("data_by_depth", node)
write("data_root", bytes(range(256)))
write("data_short", {"empty": b"", "three": b"abc", "four": b"abcd", "five": b"abcde"})

# A keyed archive: identifiers (UIDs) and objects referenced more than once.
shared = {"$class": plistlib.UID(3), "NS.string": "shared text"}
write("keyed_archive", {
    "$version": 100000, "$archiver": "NSKeyedArchiver",
    "$top": {"root": plistlib.UID(1)},
    "$objects": [
        "$null",
        {"NS.objects": [plistlib.UID(2), plistlib.UID(2), plistlib.UID(300)],
         "$class": plistlib.UID(4)},
        shared, shared,
        {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]},
    ],
})

write("root_string", "just one string")

# 16-byte integers, 4-byte reals and a date before 2001, which plistlib does not write.
write_objects("wide_values", [
    bytes([0xa5, 1, 2, 3, 4, 5]),
    bytes([0x14]) + (2**64 - 1).to_bytes(16, "big"),
    bytes([0x14]) + (7).to_bytes(16, "big"),
    b"\x22" + struct.pack(">f", 0.1),
    b"\x22" + struct.pack(">f", -1.5),
    b"\x33" + struct.pack(">d", -1.0),
])
