#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs: a few tiny, well-formed files of each format."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, "seeds", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def code(ch):
    b = ch.encode("gbk")
    return b[0] * 256 + b[1]


def pinyin(readings):
    pool = b""
    recs = b""
    for ch, r in readings:
        recs += struct.pack("<HIB", code(ch), len(pool), len(r))
        pool += r.encode("gbk")
    return struct.pack("<H", len(readings)) + recs + struct.pack("<I", len(pool)) + pool


write("pinyin", "three", pinyin([("阿", "ā"), ("行", "xíng"), ("行", "háng"), ("中", "zhōng")]))
write("pinyin", "empty", pinyin([]))


def wordchain(records, user):
    idx = struct.pack("<h", len(records))
    text = b""
    for ch, words in records:
        idx += struct.pack("<HBBi", code(ch), len(words), 0, len(text))
        text += b"".join(w.encode("gbk") + b"\n" for w in words)
    return struct.pack("<HH", len(idx), len(user)) + idx + user + text


def selfdef(words, count=None):
    n = len(words) if count is None else count
    return struct.pack("<H", n) + b"".join(w.encode("gbk") + b"\n" for w in words)


write("wordchain", "system_and_user",
      wordchain([("人", ["民", "们"]), ("中", ["国", "心", "央"]), ("齄", ["鼻"])],
                selfdef(["中华", "人", "好人"])))
write("wordchain", "system_only", wordchain([("中", ["国"])], b""))
write("selfdef", "two", selfdef(["中国", "人民"]))
write("selfdef", "count40000", selfdef(["中国", "a"], 40000))
write("selfdef", "no_final_lf", selfdef(["中国"], 2) + "人".encode("gbk"))


def assoc_base(following, preceding):
    recs = b""
    entries = []
    for table in (following, preceding):
        for ch, partners in table:
            recs += struct.pack("<HHI", code(ch), len(partners), len(entries))
            entries += [code(p) for p in partners]
    payload = recs + b"".join(struct.pack("<H", c) for c in entries)
    header = b"SCVASSOC" + struct.pack("<IIIIII", 1, len(payload), zlib.crc32(payload),
                                       len(following), len(preceding), 0)
    return header + payload


def assoc_learned(pairs, version=2):
    recs = b""
    for a, b, n, s in sorted(pairs, key=lambda p: (code(p[0]), code(p[1]))):
        rec = struct.pack("<HHII", code(a), code(b), n, s)
        recs += rec + (struct.pack("<I", zlib.crc32(rec)) if version >= 2 else b"")
    return b"SCVLEARN" + struct.pack("<IIII", version, len(pairs), zlib.crc32(recs), 0) + recs


write("assocdict", "base", b"\x00" + assoc_base([("中", "国心"), ("人", "民")], [("国", "中全")]))
write("assocdict", "learned", b"\x01" + assoc_learned([("中", "文", 2, 5), ("人", "们", 1, 6)]))
write("assocdict", "learned_v1",
      b"\x01" + assoc_learned([("中", "文", 2, 5), ("人", "们", 1, 6)], version=1))
