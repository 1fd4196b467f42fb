#!/usr/bin/python3
"""Reads an SVG picture of galilean back with Python's own XML parser and
prints what the tests check, as JSON:
  "east_west": the glyph outlines of the two outer words of the chart's line
               "East  Jupiter  West" (left word, right word), each as a hash of
               its glyphs' paths; null when the line is not found;
  "day_lines": the heights of the horizontal lines that cross the plot
               (a day's 0h), sorted.
A file that does not parse is status 1."""
import hashlib
import json
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}href"


def main(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 1
    if root.tag != SVG + "svg":
        print(f"{path}: not an SVG document", file=sys.stderr)
        return 1
    glyphs = {}
    for symbol in root.iter(SVG + "symbol"):
        glyphs[symbol.get("id")] = "".join(p.get("d", "") for p in symbol.iter(SVG + "path"))
    lines = {}
    for use in root.iter(SVG + "use"):
        ref = (use.get(XLINK) or "").lstrip("#")
        if ref in glyphs:
            lines.setdefault(round(float(use.get("y")), 2), []).append((float(use.get("x")), glyphs[ref]))
    east_west = None
    for y, uses in lines.items():
        uses.sort()
        words, last_x = [], None
        for x, outline in uses:
            if last_x is None or x - last_x > 30:
                words.append([])
            words[-1].append(outline)
            last_x = x
        if [len(w) for w in words] == [4, 7, 4]:
            east_west = [hashlib.sha1("|".join(w).encode()).hexdigest() for w in (words[0], words[2])]
    width = float(re.sub("[a-z]+$", "", root.get("width")))
    day_lines = set()
    symbols = {id(p) for s in root.iter(SVG + "symbol") for p in s.iter(SVG + "path")}
    for p in root.iter(SVG + "path"):
        if id(p) in symbols:
            continue
        numbers = re.findall(r"([ML]) (-?[0-9.]+) (-?[0-9.]+)", p.get("d", ""))
        for (c0, x0, y0), (c1, x1, y1) in zip(numbers, numbers[1:]):
            if c0 == "M" and c1 == "L" and y0 == y1 and float(x1) - float(x0) > 0.6 * width:
                day_lines.add(round(float(y0), 3))
    print(json.dumps({"east_west": east_west, "day_lines": sorted(day_lines)}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
