#!/usr/bin/env python3
"""Brings the application's English catalogue up to date with the texts in the sources.

Runs lupdate over every part of the application (Tr and QT_TRANSLATE_NOOP calls: the
command line's texts, the windows', the workflows' and the batch's), folds every context
into "lumivex" (the one context Tr looks texts up in), keeps the translations already made,
drops texts no longer used and adds new ones as unfinished. Translate the unfinished ones
in the .ts file; the build compiles it with lrelease and embeds it in every program.

    python3 scripts/update_catalogue.py            # rewrite the catalogue
    python3 scripts/update_catalogue.py --check    # list what is missing, exit 1 if anything
    python3 scripts/update_catalogue.py --scan DIR # --check's reading of the sources, over DIR

--check also reads the sources themselves: a Chinese literal that is not marked as a text
(written outside Tr and QT_TRANSLATE_NOOP, so the user would see it in Chinese whatever
the locale) is listed, as is a call of Qt's tr(), whose context Tr never looks in. A literal
that is no text for the user (an object's name, a font's name, the date a template writes)
carries the comment "untranslated: <why>" on its line; setObjectName's names, the forms'
control names (编辑框19) and the template variables (%次数% and the like, the same in
every language) need none.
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
CATALOGUE = os.path.join(ROOT, "app", "translations", "lumivex_en.ts")
PARTS = ["core", "workflows", "qrtext", "batch", "windows", "cli"]

# Characters that make a literal a Chinese text: CJK ideographs and full-width punctuation.
CHINESE = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
# What a text for the user stands right after: Tr's or QT_TRANSLATE_NOOP's opening.
MARKED = re.compile(r'(\bTr\(|\bQT_TRANSLATE_NOOP\(\s*"lumivex"\s*,)\s*$')
TEMPLATE_VARIABLE = re.compile(r"^%[^%\s]+%$")
# The name of a control of the forms the windows follow: words and its number (编辑框19).
CONTROL_NAME = re.compile("^[\u4e00-\u9fff]+[0-9]+$")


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
    """(source, disambiguation) -> translation ('' when unfinished), in file order."""
    texts = {}
    if not os.path.exists(path):
        return texts
    for message in ET.parse(path).getroot().iter("message"):
        key = (text_of(message.find("source")), text_of(message.find("comment")))
        translation = message.find("translation")
        done = translation is not None and translation.get("type") not in ("unfinished", "obsolete", "vanished")
        texts[key] = text_of(translation) if done else texts.get(key, "")
    return texts


def quote(text):
    return escape(text).replace("\r", '<byte value="xd"/>')


ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def literals(code):
    """The string literals of C++ code, adjacent ones joined as the compiler joins them:
    (text, first line, last line, code before the first: on its line, and just before it).
    Comments are skipped."""
    found = []
    i, line, n = 0, 1, len(code)
    pending = None  # the literal being joined: [text, first line, last line, prefix, before]
    line_start = 0
    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
            line_start = i + 1
            i += 1
        elif code.startswith("//", i):
            while i < n and code[i] != "\n":
                i += 1
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += code.count("\n", i, end)
            i = end
        elif c == "'" and not (i > 0 and (code[i - 1].isalnum() or code[i - 1] == "_")):
            # A character literal (not a digit separator such as 1'000).
            i += 1
            while i < n and code[i] != "'":
                i += 2 if code[i] == "\\" else 1
            i += 1
        elif c == '"' or (c == "R" and code.startswith('R"', i)):
            raw = c == "R"
            start = i
            prefix = code[line_start:i]
            first = line
            if raw:
                open_paren = code.index("(", i)
                delimiter = ")" + code[i + 2:open_paren] + '"'
                end = code.index(delimiter, open_paren)
                text = code[open_paren + 1:end]
                line += text.count("\n")
                i = end + len(delimiter)
            else:
                i += 1
                chars = []
                while i < n and code[i] != '"':
                    if code[i] == "\\" and i + 1 < n:
                        chars.append(ESCAPES.get(code[i + 1], code[i + 1]))
                        i += 2
                    else:
                        chars.append(code[i])
                        i += 1
                i += 1
                text = "".join(chars)
            # Only blanks and comments since the last literal: the same one, continued.
            if pending is not None:
                pending[0] += text
                pending[2] = line
            else:
                pending = [text, first, line, prefix, code[max(0, start - 80):start]]
            continue
        else:
            if pending is not None and not c.isspace():
                found.append(tuple(pending))
                pending = None
            i += 1
    if pending is not None:
        found.append(tuple(pending))
    return found


def untranslated(dirs):
    """Chinese literals of the sources not marked as texts (so never translated), and calls of tr()."""
    problems = []
    for folder in dirs:
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                code = f.read()
            lines = code.split("\n")
            where = os.path.relpath(path, ROOT)
            for text, first, last, prefix, before in literals(code):
                if (not CHINESE.search(text) or MARKED.search(before) or TEMPLATE_VARIABLE.match(text)
                        or CONTROL_NAME.match(text)):
                    continue
                if "setObjectName(" in prefix or any("untranslated:" in lines[k - 1] for k in range(first, last + 1)):
                    continue
                problems.append("not a text of the catalogue (Tr): %s:%d: %s" % (where, first, text.replace("\n", "\\n")))
            for number, text in enumerate(lines, 1):
                if re.search(r"(?<![\w:])tr\(|::tr\(", text.split("//")[0]):
                    problems.append("calls tr() (use Tr): %s:%d" % (where, number))
    return problems


def main():
    if sys.argv[1:2] == ["--scan"]:
        problems = untranslated(sys.argv[2:])
        print("\n".join(problems))
        return 1 if problems else 0
    check = "--check" in sys.argv[1:]
    dirs = [os.path.join(ROOT, "app", p) for p in PARTS if os.path.isdir(os.path.join(ROOT, "app", p))]
    with tempfile.TemporaryDirectory() as scratch:
        found = os.path.join(scratch, "found.ts")
        subprocess.run([lupdate(), "-silent", "-locations", "none", "-no-obsolete", "-extensions", "cpp,h",
                        "-tr-function-alias", "tr+=Tr", *dirs, "-ts", found],
                       check=True, stderr=subprocess.DEVNULL)
        keys = [k for k in read(found) if k[0]]  # Tr(variable) gives an empty source
    known = read(CATALOGUE)
    missing = [k for k in keys if not known.get(k)]
    # A translation keeps every %1..%9 of its source, or a path or a figure goes missing.
    mismatched = [k for k in keys if known.get(k) and
                  sorted(set(re.findall(r"%[1-9]", k[0]))) != sorted(set(re.findall(r"%[1-9]", known[k])))]
    if check:
        for source, disambiguation in missing:
            print("untranslated:", source, "(%s)" % disambiguation if disambiguation else "")
        for source, _ in mismatched:
            print("placeholders differ:", source)
        problems = untranslated(dirs)
        for problem in problems:
            print(problem)
        return 1 if missing or mismatched or problems else 0
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="en" sourcelanguage="zh_CN">', "<context>", "    <name>lumivex</name>"]
    for source, disambiguation in sorted(keys):
        t = known.get((source, disambiguation), "")
        lines += ["    <message>", "        <source>%s</source>" % quote(source)]
        if disambiguation:
            lines.append("        <comment>%s</comment>" % quote(disambiguation))
        lines += ["        <translation>%s</translation>" % quote(t) if t else
                  '        <translation type="unfinished"></translation>', "    </message>"]
    lines += ["</context>", "</TS>", ""]
    with open(CATALOGUE, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    print("%d texts, %d untranslated" % (len(keys), len(missing)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
