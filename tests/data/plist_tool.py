#!/usr/bin/env python3
"""Reads and writes property lists with Python's plistlib, to check the store's files
against an independent implementation.

  plist_tool.py read FILE          print FILE as JSON
  plist_tool.py write FILE [xml]   write the JSON on stdin to FILE (binary unless xml)

In the JSON a date is {"date": seconds since 2001-01-01 UTC} and a byte string is
{"data": base64}.
"""
import base64
import datetime
import json
import plistlib
import sys

EPOCH = datetime.datetime(2001, 1, 1)


def to_json(value):
    if isinstance(value, datetime.datetime):
        return {"date": (value - EPOCH).total_seconds()}
    if isinstance(value, bytes):
        return {"data": base64.b64encode(value).decode("ascii")}
    if isinstance(value, dict):
        return {key: to_json(item) for key, item in value.items()}
    if isinstance(value, list):
        return [to_json(item) for item in value]
    return value


def from_json(value):
    if isinstance(value, dict):
        if set(value) == {"date"}:
            return EPOCH + datetime.timedelta(seconds=value["date"])
        if set(value) == {"data"}:
            return base64.b64decode(value["data"])
        return {key: from_json(item) for key, item in value.items()}
    if isinstance(value, list):
        return [from_json(item) for item in value]
    return value


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "read":
        with open(path, "rb") as stream:
            json.dump(to_json(plistlib.load(stream)), sys.stdout)
    elif command == "write":
        fmt = plistlib.FMT_XML if sys.argv[3:] == ["xml"] else plistlib.FMT_BINARY
        with open(path, "wb") as stream:
            plistlib.dump(from_json(json.load(sys.stdin)), stream, fmt=fmt, sort_keys=False)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
