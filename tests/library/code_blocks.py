"""Writes each fenced code block of the given languages in Markdown files
into a folder, so that the documents' examples are built and run as they
stand: DOCUMENT-N.EXT, N counting the document's blocks from 1, EXT the
block's language (c, cpp, python as py, js as mjs, or cjs when it requires).
Prints the names written.

    code_blocks.py OUT_DIR LANGUAGES DOCUMENT...   e.g. code_blocks.py out c,cpp docs/library.md"""

import os
import re
import sys

EXTENSIONS = {"c": "c", "cpp": "cpp", "python": "py", "js": "mjs"}
FENCE = re.compile(r"^```(\w*)\n(.*?)^```$", re.MULTILINE | re.DOTALL)


def main(out_dir, languages, documents):
    wanted = languages.split(",")
    for document in documents:
        stem = os.path.splitext(os.path.basename(document))[0]
        with open(document, encoding="utf-8") as markdown:
            blocks = FENCE.findall(markdown.read())
        for number, (language, code) in enumerate(blocks, 1):
            if language not in wanted:
                continue
            extension = EXTENSIONS[language]
            if language == "js" and "require(" in code:
                extension = "cjs"
            name = f"{stem}-{number}.{extension}"
            with open(os.path.join(out_dir, name), "w", encoding="utf-8") as out:
                out.write(code)
            print(name)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
