#!/usr/bin/env bash
# Writes the word-processor fixtures of this folder: four small documents (a link, a
# bulleted and a numbered list, Cyrillic and Japanese text, a table), each saved as RTF by
# LibreOffice Writer and by AbiWord, with that program's own plain-text export of the RTF
# as the expected text (*.txt beside each *.rtf).
#
# AbiWord's text export writes no list labels at all, so the expected text of its list
# document is LibreOffice's text export of AbiWord's RTF instead.
#
# Needs Debian's libreoffice-writer-nogui and abiword (not needed to build or test).
# Run from anywhere; it writes beside itself.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME" "$work/src" "$work/lo" "$work/abi" "$work/txt"

page() { printf '<html><head><meta charset="utf-8"><title>t</title></head><body>\n%s\n</body></html>\n' "$1"; }
page '<p>Read the <a href="https://example.org/guide">installation guide</a> before you start.</p>' >"$work/src/link.html"
page '<p>Shopping:</p><ul><li>Apples</li><li>Pears</li></ul>
<p>Steps:</p><ol><li>Wash</li><li>Cut</li><li>Serve</li></ol>' >"$work/src/lists.html"
page '<p>Привет, мир</p><p>こんにちは、世界</p>' >"$work/src/scripts.html"
page '<p>Prices:</p><table border="1"><tr><td>Tea</td><td>2.50</td></tr>
<tr><td>Coffee</td><td>3.10</td></tr></table><p>End.</p>' >"$work/src/table.html"

text_of() { # <rtf> <txt>: LibreOffice's UTF-8 text export, without its byte-order mark
  soffice --headless --convert-to 'txt:Text (encoded):UTF8' --outdir "$work/txt" "$1" >/dev/null 2>&1
  sed '1s/^\xEF\xBB\xBF//' "$work/txt/$(basename "${1%.rtf}").txt" >"$2"
}

soffice --headless --infilter="HTML (StarWriter)" --convert-to 'rtf:Rich Text Format' \
  --outdir "$work/lo" "$work"/src/*.html >/dev/null 2>&1
for name in link lists scripts table; do
  cp "$work/lo/$name.rtf" "$here/libreoffice-$name.rtf"
  text_of "$here/libreoffice-$name.rtf" "$here/libreoffice-$name.txt"

  abiword --to=rtf -o "$here/abiword-$name.rtf" "$work/src/$name.html" 2>/dev/null
  if [[ $name == lists ]]; then
    text_of "$here/abiword-$name.rtf" "$here/abiword-$name.txt"
  else
    abiword --to=txt -o "$here/abiword-$name.txt" "$here/abiword-$name.rtf" 2>/dev/null
  fi
done
