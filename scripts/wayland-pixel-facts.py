#!/usr/bin/env python3
"""Pixel facts of the editor's text in screenshots of the window taken at
several output scales (scripts/wayland-screenshots.sh): for each, the image's
size, the lines of text found in the editor (ink height and width of each in
pixels, the pitch from line to line), the grey levels the text is drawn in,
and how much of the picture is blocky: the share of 2 x 2 blocks (at scale 2)
or 3 x 3 blocks (at 1.5, a 2 x 2 logical block) with more than one grey level
in them among the blocks with ink. A 1x bitmap enlarged to 2x has none; text
drawn at 2x has most.

    python3 scripts/wayland-pixel-facts.py SCALE=IMAGE.png ...

Needs ImageMagick's convert (to read the PNG as a grey PGM).
"""
import subprocess
import sys


def grey(path):
    data = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "pgm:-"],
                          check=True, capture_output=True).stdout
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    i += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = data[i:i + width * height]
    return width, height, [pixels[r * width:(r + 1) * width] for r in range(height)]


def facts(scale, path):
    width, height, rows = grey(path)
    # Inside the editor's frame: logical 8..280 across, 33..390 down.
    x0, x1 = int(8 * scale), int(280 * scale)
    y0, y1 = int(33 * scale), min(height, int(390 * scale))
    ink = 128
    inked = [y for y in range(y0, y1) if min(rows[y][x0:x1]) < ink]
    lines = []
    for y in inked:
        if lines and y == lines[-1][1] + 1:
            lines[-1][1] = y
        else:
            lines.append([y, y])
    described = []
    for top, bottom in lines:
        columns = [x for x in range(x0, x1) if any(rows[y][x] < ink for y in range(top, bottom + 1))]
        described.append((top, bottom - top + 1, columns[-1] - columns[0] + 1))
    levels = set()
    for y in range(y0, y1):
        levels.update(rows[y][x0:x1])
    block = 2 if scale == 2 else 3 if scale == 1.5 else 0
    mixed = inked_blocks = 0
    if block:
        for y in range(y0 - y0 % block, y1 - block, block):
            for x in range(x0 - x0 % block, x1 - block, block):
                values = {rows[y + dy][x + dx] for dy in range(block) for dx in range(block)}
                if min(values) < 250:
                    inked_blocks += 1
                    mixed += len(values) > 1
    print(f"scale {scale}: {path}: {width} x {height} pixels")
    for n, (top, h, w) in enumerate(described):
        pitch = f", pitch {top - described[n - 1][0]}" if n else ""
        print(f"  line {n + 1} at y {top}: ink {h} px high, {w} px wide{pitch}")
    print(f"  grey levels in the editor: {len(levels)}")
    if block:
        print(f"  {block}x{block} blocks with ink holding more than one grey level: "
              f"{mixed} of {inked_blocks} ({100 * mixed / max(inked_blocks, 1):.0f} %)")


for arg in sys.argv[1:]:
    scale, path = arg.split("=", 1)
    facts(float(scale) if "." in scale else int(scale), path)
