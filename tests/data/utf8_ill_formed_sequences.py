#!/usr/bin/env python3
"""Writes utf8_ill_formed_sequences.tsv: UTF-8 byte strings, well- and ill-formed, with
what Python's decoder makes of them. Python replaces each maximal ill-formed subpart with
one U+FFFD, which is the reference our lenient decoder is checked against.

Columns: case name, input bytes in hex, "valid" or "invalid" (strict decoding), the code
points of the lenient decoding in hex separated by spaces ("-" for none).
Run: python3 utf8_ill_formed_sequences.py > utf8_ill_formed_sequences.tsv
"""

CASES = [
    ("empty", ""),
    ("ascii", "48 65 6c 6c 6f"),
    ("nul is well-formed", "61 00 62"),
    ("byte-order mark kept", "ef bb bf 61"),
    ("two-byte", "c3 a9"),
    ("three-byte", "e2 82 ac"),
    ("four-byte", "f0 9f 98 80"),
    ("highest scalar", "f4 8f bf bf"),
    ("last before surrogates", "ed 9f bf"),
    ("first after surrogates", "ee 80 80"),
    ("lone continuation", "80"),
    ("continuations", "80 bf 80"),
    ("ff and fe", "ff fe 61"),
    ("overlong two-byte c0", "c0 af"),
    ("overlong two-byte c1", "c1 bf"),
    ("overlong three-byte", "e0 80 af"),
    ("overlong four-byte", "f0 80 80 af"),
    ("high surrogate", "ed a0 80"),
    ("low surrogate", "ed bf bf"),
    ("surrogate pair encoded", "ed a0 bd ed b8 80"),
    ("above 10ffff", "f4 90 80 80"),
    ("f5 lead", "f5 80 80 80"),
    ("old five-byte form", "f8 88 80 80 80"),
    ("old six-byte form", "fc 84 80 80 80 80"),
    ("truncated two-byte at end", "61 c3"),
    ("truncated three-byte at end", "61 e2 82"),
    ("truncated four-byte at end", "61 f0 9f 98"),
    ("truncated three-byte before ascii", "e2 82 61"),
    ("truncated four-byte before lead", "f0 9f c3 a9"),
    ("two truncated sequences", "e2 82 e2 82"),
    ("unicode standard table 3-8", "61 f1 80 80 e1 80 c2 62 80 63 80 bf 64"),
    ("e0 with low second byte", "e0 9f 80"),
    ("ed with high second byte", "ed a0 61"),
    ("f0 with low second byte", "f0 8f bf bf"),
    ("f4 with high second byte", "f4 90 61"),
    ("invalid inside long ascii run", "41 42 43 44 45 46 47 48 ff 49 4a 4b 4c 4d 4e 4f 50"),
    ("replacement character itself", "ef bf bd"),
]


def main():
    for name, hex_bytes in CASES:
        data = bytes.fromhex(hex_bytes)
        try:
            data.decode("utf-8", "strict")
            strict = "valid"
        except UnicodeDecodeError:
            strict = "invalid"
        lenient = data.decode("utf-8", "replace")
        points = " ".join(f"{ord(c):x}" for c in lenient) or "-"
        print(f"{name}\t{hex_bytes or '-'}\t{strict}\t{points}")


if __name__ == "__main__":
    main()
