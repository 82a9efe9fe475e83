#!/usr/bin/env python3
"""A GTK program that copies an image, as GTK applications do (gtk_clipboard_set_image).

    gtk_image_owner.py FILE

Prints "owned" once it owns CLIPBOARD and serves requests until it is killed. GTK offers
the image under every format its pixbuf savers know and encodes each one when asked.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GdkPixbuf, Gtk  # noqa: E402


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pixbuf = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    clipboard.set_image(pixbuf)
    print("owned", flush=True)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
