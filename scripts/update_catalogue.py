#!/usr/bin/env python3
"""Brings the command line's English catalogue up to date with the texts in the sources.

Runs lupdate over the parts lumivex-cli is built from (Tr and QT_TRANSLATE_NOOP calls),
folds every context into "lumivex" (the one context Tr looks texts up in), keeps the
translations already made, drops texts no longer used and adds new ones as unfinished.
Translate the unfinished ones in the .ts file; the build compiles it with lrelease.

    python3 scripts/update_catalogue.py            # rewrite the catalogue
    python3 scripts/update_catalogue.py --check    # list untranslated texts, exit 1 if any
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "app", "cli", "lumivex_en.ts")
PARTS = ["core", "workflows", "qrtext", "batch", "cli"]  # the windows are never translated


def lupdate():
    for candidate in ("lupdate", "/usr/lib/qt6/bin/lupdate", "/usr/lib/qt6/libexec/lupdate"):
        path = shutil.which(candidate) or (candidate if os.access(candidate, os.X_OK) else None)
        if path:
            return path
    sys.exit("lupdate not found (Debian: qt6-l10n-tools)")


def text_of(element):
    """An element's text, with lupdate's <byte value="xd"/> for characters XML cannot hold."""
    if element is None:
        return ""
    parts = [element.text or ""]
    for child in element:
        if child.tag == "byte":
            value = child.get("value")
            parts.append(chr(int(value[1:], 16) if value.startswith("x") else int(value)))
        parts.append(child.tail or "")
    return "".join(parts)


def read(path):
    """Source text -> translation ('' when unfinished), in file order."""
    texts = {}
    if not os.path.exists(path):
        return texts
    for message in ET.parse(path).getroot().iter("message"):
        source = text_of(message.find("source"))
        translation = message.find("translation")
        done = translation is not None and translation.get("type") not in ("unfinished", "obsolete", "vanished")
        texts[source] = text_of(translation) if done else texts.get(source, "")
    return texts


def quote(text):
    return escape(text).replace("\r", '<byte value="xd"/>')


def main():
    check = "--check" in sys.argv[1:]
    with tempfile.TemporaryDirectory() as scratch:
        found = os.path.join(scratch, "found.ts")
        dirs = [os.path.join(ROOT, "app", p) for p in PARTS if os.path.isdir(os.path.join(ROOT, "app", p))]
        subprocess.run([lupdate(), "-silent", "-locations", "none", "-no-obsolete", "-extensions", "cpp,h",
                        "-tr-function-alias", "tr+=Tr", *dirs, "-ts", found],
                       check=True, stderr=subprocess.DEVNULL)
        sources = [s for s in read(found) if s]  # Tr(variable) gives an empty source
    known = read(CATALOGUE)
    missing = [s for s in sources if not known.get(s)]
    # A translation keeps every %1..%9 of its source, or a path or a figure goes missing.
    mismatched = [s for s in sources if known.get(s) and
                  sorted(set(re.findall(r"%[1-9]", s))) != sorted(set(re.findall(r"%[1-9]", known[s])))]
    if check:
        for s in missing:
            print("untranslated:", s)
        for s in mismatched:
            print("placeholders differ:", s)
        return 1 if missing or mismatched else 0
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="en" sourcelanguage="zh_CN">', "<context>", "    <name>lumivex</name>"]
    for s in sorted(sources):
        t = known.get(s, "")
        lines += ["    <message>", "        <source>%s</source>" % quote(s),
                  "        <translation>%s</translation>" % quote(t) if t else
                  '        <translation type="unfinished"></translation>', "    </message>"]
    lines += ["</context>", "</TS>", ""]
    with open(CATALOGUE, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    print("%d texts, %d untranslated" % (len(sources), len(missing)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
