#!/usr/bin/env python3
"""Checks the layout that CONTRIBUTING.md gives against the rooms of the
build: every folder of a room (src/CMakeLists.txt, as the build writes them
into rooms.txt) is listed, and every folder listed is a room's.

The layout is the first code block after the heading "## Layout": a line
"src/NAME/  what it holds" for each folder, and "  SUB/  ..." under it for
its subfolders.

usage: layout.py ROOMS_TXT CONTRIBUTING_MD
"""

import re
import sys


def main():
    rooms_txt, document = sys.argv[1], sys.argv[2]
    folders = set()
    for line in open(rooms_txt):
        for folder in line.split("|")[1].split():
            if folder != ".":
                folders.add(folder)
    text = open(document, encoding="utf-8").read()
    section = re.search(r"^## Layout\n(.*?)^```\n(.*?)^```", text, re.S | re.M)
    if not section:
        sys.exit(f"{document}: no code block under '## Layout'")
    listed, parent = set(), None
    for line in section.group(2).splitlines():
        top = re.match(r"^src/([\w-]+)/", line)
        sub = re.match(r"^  ([\w-]+)/", line)
        if top:
            parent = top.group(1)
            listed.add(parent)
        elif sub and parent:
            listed.add(parent + "/" + sub.group(1))
        elif not line.startswith(" "):
            parent = None
    problems = [f"room folder src/{f}/ is missing from the layout" for f in sorted(folders - listed)]
    problems += [f"the layout lists src/{f}/, which is no room's folder"
                 for f in sorted(listed - folders)]
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print(f"the layout lists the {len(folders)} folders of the rooms")


if __name__ == "__main__":
    main()
