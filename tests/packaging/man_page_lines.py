#!/usr/bin/env python3
"""The manual pages, English and Japanese, read well at every terminal width from 60 to 120
columns: rendered by groff as man renders them, no line of running text is
left as a lone fragment.

A fragment is either
  - a line that ends early inside a paragraph: shorter than 60 % of the
    columns its paragraph may use, while the paragraph goes on below it (a
    word too long for the rest of the line pushed down, leaving a stub such
    as 「BOM 付きの」 on its own), or
  - a paragraph's last line of one character, its punctuation apart, that
    does not end a sentence (「で」 alone, cut off from its word).
Examples (.EX) and the synopsis lines broken by hand (.br) are laid out by
hand and are not running text: they are left out before rendering.

  man_page_lines.py PAGE.in...    (the pages' sources, @PROJECT_VERSION@ and all)
"""
import re
import subprocess
import sys
import unicodedata

WIDTHS = range(60, 121)
SHORT_INSIDE = 0.6
SHORT_LAST = 1
PUNCTUATION = "、。，．）」』"


def columns(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def running_text(source):
    """The page without its hand-made layout: examples, and lines ended by .br."""
    kept, in_example = [], False
    for line in source.splitlines():
        if line.startswith(".EX"):
            in_example = True
        elif line.startswith(".EE"):
            in_example = False
        elif not in_example and not line.startswith(".br"):
            kept.append(line)
    return "\n".join(kept) + "\n"


def render(source, width):
    return subprocess.run(
        ["groff", "-Kutf8", "-Tutf8", "-man", f"-rLL={width}n", "-P-cbou"],
        input=source, capture_output=True, text=True, check=True, timeout=60,
    ).stdout.splitlines()


def fragments(lines, width):
    """(line number, text, why) of every fragment in one rendered page."""
    body = lines[1:-1]  # the running head and foot
    found = []
    for i, line in enumerate(body):
        text = line.strip()
        if not text or not line.startswith(" ") or line.startswith("        " * 4):
            continue
        indent = len(line) - len(line.lstrip(" "))
        following = body[i + 1] if i + 1 < len(body) else ""
        goes_on = following.strip() and len(following) - len(following.lstrip(" ")) == indent
        room = width - indent
        if goes_on and columns(text) < SHORT_INSIDE * room:
            found.append((i + 2, text, "ends early inside its paragraph"))
        elif not goes_on and len(text.strip(PUNCTUATION)) <= SHORT_LAST and not text.endswith("。"):
            found.append((i + 2, text, "a paragraph's last line of one character"))
    return found


def main(pages):
    faults = 0
    for page in pages:
        with open(page, encoding="utf-8") as f:
            source = running_text(f.read().replace("@PROJECT_VERSION@", "0"))
        for width in WIDTHS:
            for number, text, why in fragments(render(source, width), width):
                print(f"{page}: width {width}, line {number}: 「{text}」 {why}")
                faults += 1
    if faults:
        sys.exit(1)
    print(f"{len(pages)} pages, widths {WIDTHS.start}-{WIDTHS.stop - 1}: no fragments")


main(sys.argv[1:])
