#!/usr/bin/env python3
"""Writes the small zip packages the copy-identity tests read, beside this script.

Each stands for the document an office suite offers with every copy of the same cells:
the same entries, packed at another time, sometimes with other view settings. Run it again
after changing it; the files are checked in.
"""
import pathlib
import zipfile

HERE = pathlib.Path(__file__).resolve().parent

CONTENT = b'<office:document-content><table:table-cell office:value="6"/></office:document-content>'
OTHER_CONTENT = b'<office:document-content><table:table-cell office:value="7"/></office:document-content>'
SETTINGS = b'<office:settings><config:config-item config:name="Rsid">1043210</config:config-item></office:settings>'
OTHER_SETTINGS = b'<office:settings><config:config-item config:name="Rsid">2871403</config:config-item></office:settings>'


def package(name, when, content=CONTENT, settings=SETTINGS):
    entries = [
        ("mimetype", b"application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED),
        ("content.xml", content, zipfile.ZIP_DEFLATED),
        ("settings.xml", settings, zipfile.ZIP_DEFLATED),
        ("META-INF/manifest.xml", b"<manifest:manifest/>", zipfile.ZIP_DEFLATED),
    ]
    path = HERE / name
    with zipfile.ZipFile(path, "w") as archive:
        for entry, data, method in entries:
            info = zipfile.ZipInfo(entry, date_time=when)
            info.compress_type = method
            archive.writestr(info, data)
    return path.read_bytes()


first = package("copy_at_0900_00.zip", (2027, 1, 2, 9, 0, 0))
package("copy_at_0900_04.zip", (2027, 1, 2, 9, 0, 4))
package("copy_other_settings.zip", (2027, 1, 2, 9, 0, 6), settings=OTHER_SETTINGS)
package("copy_other_cell.zip", (2027, 1, 2, 9, 0, 8), content=OTHER_CONTENT)
# The central directory cut short: its last entry and the end record are missing.
end = first.rfind(b"PK\x05\x06")
last_entry = first.rfind(b"PK\x01\x02")
(HERE / "copy_cut_in_its_directory.zip").write_bytes(first[:last_entry + 20])
# The end record claims one entry more than the directory holds.
claims_more = bytearray(first)
count = int.from_bytes(claims_more[end + 10:end + 12], "little") + 1
claims_more[end + 8:end + 12] = count.to_bytes(2, "little") * 2
(HERE / "copy_claims_an_entry_more.zip").write_bytes(bytes(claims_more))
