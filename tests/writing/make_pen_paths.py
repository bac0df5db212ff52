#!/usr/bin/env python3
"""Pen paths for the writing tests: the stroke medians of a few characters from hanzi-writer-data,
one GBK line per character: the character, then its strokes separated by ';', each stroke as
'x,y' points (the data's 1024-unit square, y up).

    make_pen_paths.py HANZI_WRITER_DATA_DIR OUT CHAR...
"""
import json
import os
import sys


def main():
    data_dir, out = sys.argv[1], sys.argv[2]
    lines = []
    for ch in sys.argv[3:]:
        with open(os.path.join(data_dir, ch + ".json"), encoding="utf-8") as f:
            medians = json.load(f)["medians"]
        strokes = [" ".join("%d,%d" % (x, y) for x, y in stroke) for stroke in medians]
        lines.append(ch + " " + ";".join(strokes))
    with open(out, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("gbk"))


if __name__ == "__main__":
    main()
