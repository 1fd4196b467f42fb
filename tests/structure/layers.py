#!/usr/bin/env python3
"""Checks the rooms of src/: every file belongs to one room (a library of
src/CMakeLists.txt, as the build writes them into rooms.txt), and includes
only headers of its own room and of the rooms it links, directly or through
them.  So no room includes one above it, and the layers the build links are
the layers the code uses.

usage: layers.py ROOMS_TXT SRC_DIR
"""

import os
import re
import sys


def main():
    rooms_txt, src = sys.argv[1], sys.argv[2]
    folders, links = {}, {}
    for line in open(rooms_txt):
        name, room_folders, room_links = line.rstrip("\n").split("|")
        folders[name] = room_folders.split()
        links[name] = room_links.split()
    room_of = {}
    for name, fs in folders.items():
        for f in fs:
            room_of[os.path.normpath(f)] = name

    def below(name, seen=None):
        seen = set() if seen is None else seen
        for other in links[name]:
            if other not in seen:
                seen.add(other)
                below(other, seen)
        return seen

    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    problems = []
    for folder, _, files in os.walk(src):
        for file in sorted(files):
            if not file.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, file)
            rel_folder = os.path.normpath(os.path.relpath(folder, src))
            room = room_of.get(rel_folder)
            shown = os.path.relpath(path, src)
            if room is None:
                problems.append(f"{shown}: its folder is in no room of src/CMakeLists.txt")
                continue
            allowed = below(room) | {room}
            for number, text in enumerate(open(path, encoding="utf-8"), 1):
                m = include.match(text)
                if not m:
                    continue
                target = os.path.normpath(os.path.dirname(m.group(1)) or ".")
                if not os.path.exists(os.path.join(src, m.group(1))):
                    continue  # a header beside the file, or of a system library
                owner = room_of.get(target)
                if owner is None:
                    problems.append(f"{shown}:{number}: includes {m.group(1)}, of no room")
                elif owner not in allowed:
                    problems.append(
                        f"{shown}:{number}: {room} includes {m.group(1)} of {owner}, "
                        f"which {room} does not link")
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print(f"{len(folders)} rooms, every include within its room's links")


if __name__ == "__main__":
    main()
