#!/usr/bin/env python3
"""Builds the dictionary data files from public Debian data packages.

  dictdata.py pinyin UNIHAN_READINGS OUT                 -> pinyin.dat (ToneSpell32)
  dictdata.py wordchain JIEBA_DICT OUT_DAT OUT_IDX       -> wordchain.dat / wordchain.idx (WordChain32)
  dictdata.py assoc JIEBA_DICT OUT                       -> assocdict.dat (AssocDict32 base data)

Every text is written in GBK; a character code is lead byte * 256 + trail byte, stored
little-endian and sorted as an unsigned number. Files are written to a temporary name and then
renamed, so an interrupted build never leaves a half-written data file behind.
"""
import bz2
import collections
import os
import struct
import sys
import unicodedata
import zlib

# Word-chain limits: the reader's result area holds 2,047 bytes and 255 words, each word at most
# 127 bytes; user words share that area, so the system text of one character stays well below it.
WORDCHAIN_MAX_WORDS = 64
WORDCHAIN_MAX_TEXT = 1200
WORDCHAIN_MAX_WORD = 127
# Association lists: the caller's buffer holds 500 bytes (249 characters); the board shows 11.
ASSOC_MAX_PER_CHAR = 60
ASSOC_MAGIC = b"SCVASSOC"
ASSOC_VERSION = 1


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def gbk_code(ch):
    """The code of one GBK double-byte character, or None."""
    try:
        b = ch.encode("gbk")
    except UnicodeEncodeError:
        return None
    if len(b) != 2:
        return None
    return b[0] * 256 + b[1]


def gbk_hanzi():
    """Every double-byte GBK character (code, unicode char) in code order."""
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                ch = bytes((lead, trail)).decode("gbk")
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                yield lead * 256 + trail, ch


# ---------------------------------------------------------------------------------------- pinyin
def open_text(path):
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, "rt", encoding="utf-8")


def unihan_readings(path):
    """code point -> ordered list of readings, most common first."""
    fields = collections.defaultdict(dict)
    with open_text(path) as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, key, value = line.rstrip("\n").split("\t", 2)
            if key in ("kMandarin", "kHanyuPinlu", "kXHC1983", "kHanyuPinyin"):
                fields[int(cp[2:], 16)][key] = value
    result = {}
    for cp, f in fields.items():
        ordered = []
        # kMandarin: the customary reading (mainland first when two are given).
        ordered += f.get("kMandarin", "").split()
        # kHanyuPinlu: readings with their frequency in a corpus, most frequent first.
        pinlu = []
        for item in f.get("kHanyuPinlu", "").split():
            reading, _, count = item.partition("(")
            pinlu.append((-int(count.rstrip(")") or 0), len(pinlu), reading))
        ordered += [r for _, _, r in sorted(pinlu)]
        # kXHC1983 and kHanyuPinyin: further dictionary readings, as "location:reading,reading".
        for key in ("kXHC1983", "kHanyuPinyin"):
            for item in f.get(key, "").split():
                ordered += item.split(":", 1)[-1].split(",")
        seen = []
        for r in ordered:
            r = unicodedata.normalize("NFC", r)
            if r and r not in seen:
                seen.append(r)
        if seen:
            result[cp] = seen
    return result


def pinyin_to_gbk(readings):
    """GBK bytes of each reading; readings with a letter GBK lacks (such as the tone-marked m or
    n with grave) are left out, and if nothing is left the toneless spelling stands in."""
    out = []
    for r in readings:
        try:
            out.append(r.encode("gbk"))
        except UnicodeEncodeError:
            pass
    if not out:
        plain = "".join(c for c in unicodedata.normalize("NFD", readings[0])
                        if not unicodedata.combining(c))
        out.append(plain.encode("gbk", errors="ignore"))
    return [b[:255] for b in out if b]


def build_pinyin(unihan, out_path):
    readings = unihan_readings(unihan)
    records = []
    pool = bytearray()
    for code, ch in gbk_hanzi():
        # Compatibility ideographs (such as U+F92C) read as the unified character they stand for.
        rs = readings.get(ord(ch)) or readings.get(ord(unicodedata.normalize("NFC", ch)[0]))
        if not rs:
            continue
        for text in pinyin_to_gbk(rs):
            records.append(struct.pack("<HIB", code, len(pool), len(text)))
            pool += text
    if len(records) > 0xFFFF:
        sys.exit("pinyin: too many records")
    data = struct.pack("<H", len(records)) + b"".join(records) + struct.pack("<I", len(pool)) + pool
    write_atomically(out_path, data)
    return len(records)


# ------------------------------------------------------------------------------------- word list
def jieba_words(path):
    """(gbk bytes, frequency) of every word made only of GBK double-byte characters, at least two
    characters long, each word once with its highest frequency."""
    best = {}
    with open(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            word, freq = parts[0], int(parts[1])
            if len(word) < 2:
                continue
            try:
                b = word.encode("gbk")
            except UnicodeEncodeError:
                continue
            if len(b) != 2 * len(word) or any(c < 0x81 for c in b[::2]):
                continue
            if freq > best.get(b, -1):
                best[b] = freq
    return best


def build_wordchain(jieba, out_dat, out_idx):
    words = jieba_words(jieba)
    by_first = collections.defaultdict(list)
    for b, freq in words.items():
        by_first[b[0] * 256 + b[1]].append((-freq, b[2:]))
    codes = sorted(by_first)
    if len(codes) > 0x7FFF:
        sys.exit("wordchain: too many characters")
    text = bytearray()
    index = []
    for i, code in enumerate(codes):
        chosen = []
        size = 0
        for _, rest in sorted(by_first[code]):
            if len(rest) > WORDCHAIN_MAX_WORD:
                continue
            if len(chosen) == WORDCHAIN_MAX_WORDS or size + len(rest) + 1 > WORDCHAIN_MAX_TEXT:
                break
            chosen.append(rest)
            size += len(rest) + 1
        # The reader takes only the first word of the last record's text.
        if i == len(codes) - 1:
            chosen = chosen[:1]
        index.append(struct.pack("<HBBi", code, len(chosen), 0, len(text)))
        text += b"".join(w + b"\n" for w in chosen)
    write_atomically(out_dat, bytes(text))
    write_atomically(out_idx, struct.pack("<h", len(index)) + b"".join(index))
    return len(index)


def build_assoc(jieba, out_path):
    words = jieba_words(jieba)
    follow = collections.defaultdict(collections.Counter)
    precede = collections.defaultdict(collections.Counter)
    for b, freq in words.items():
        codes = [b[i] * 256 + b[i + 1] for i in range(0, len(b), 2)]
        for a, c in zip(codes, codes[1:]):
            follow[a][c] += freq + 1
            precede[c][a] += freq + 1

    def ranked(stats):
        """(code, best partners first) for every character with statistics."""
        for code in sorted(stats):
            best = sorted(stats[code].items(), key=lambda kv: (-kv[1], kv[0]))
            yield code, [c for c, _ in best[:ASSOC_MAX_PER_CHAR]]

    # Entry positions run over both tables: the following table first, then the preceding one.
    flat = []
    recs = []
    counts = []
    for stats in (follow, precede):
        n = 0
        for code, best in ranked(stats):
            recs.append(struct.pack("<HHI", code, len(best), len(flat)))
            flat += best
            n += 1
        counts.append(n)
    payload = b"".join(recs) + b"".join(struct.pack("<H", c) for c in flat)
    header = ASSOC_MAGIC + struct.pack("<IIIIII", ASSOC_VERSION, len(payload),
                                       zlib.crc32(payload), counts[0], counts[1], 0)
    write_atomically(out_path, header + payload)
    return counts[0], counts[1], len(flat)


def main(argv):
    if len(argv) == 4 and argv[1] == "pinyin":
        n = build_pinyin(argv[2], argv[3])
        print(f"pinyin.dat: {n} readings")
    elif len(argv) == 5 and argv[1] == "wordchain":
        n = build_wordchain(argv[2], argv[3], argv[4])
        print(f"wordchain: {n} characters")
    elif len(argv) == 4 and argv[1] == "assoc":
        f, p, e = build_assoc(argv[2], argv[3])
        print(f"assocdict.dat: {f} followed, {p} preceded characters, {e} entries")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
