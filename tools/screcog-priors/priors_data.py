#!/usr/bin/env python3
"""Builds screcog.priors, what the recognition kernel knows of running text, from jieba's word
list with counts (Debian python3-jieba):

  priors_data.py JIEBA_DICT OUT

- how often each character is written: the counts of the words it occurs in, summed, as
  -ln(P(c) / P(commonest)) in sixteenths of a nat (a byte);
- how often it follows another: for each pair of characters next to each other in a word (the
  pairs the association words come from, each counted with its word's count + 1), how much more
  often the second follows the first than it comes at all, ln(P(b | a) / P(b)) in sixteenths of a
  nat, kept where it is above 0.

Layout (little-endian): "SCVPRIOR", version, payload size, CRC-32 of the payload, character
count, first-character count, pair count (u32 each); then the payload: each character's code
(lead byte * 256 + trail byte, u16) and rarity (u8), by code; each first character's code (u16),
index of its first pair (u32) and pair count (u16), by code; each pair's second code (u16) and
lift (u8), by first code, then second code. The file is written to a temporary name and renamed.
"""
import collections
import math
import os
import struct
import sys
import zlib

MAGIC = b"SCVPRIOR"
VERSION = 1
UNIT = 16  # steps a nat


def gbk_code(ch):
    try:
        b = ch.encode("gbk")
    except UnicodeEncodeError:
        return None
    if len(b) != 2 or b[0] < 0x81:
        return None
    return b[0] * 256 + b[1]


def read_words(path):
    """(codes of the characters, count) of every word made only of GBK double-byte characters,
    each word once with its highest count."""
    best = {}
    with open(path, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            try:
                count = int(parts[1])
            except ValueError:
                continue
            codes = tuple(gbk_code(ch) for ch in parts[0])
            if not codes or count < 0 or any(c is None for c in codes):
                continue
            best[codes] = max(best.get(codes, -1), count)
    return best


def quantise(nats):
    return max(0, min(255, int(round(nats * UNIT))))


def build(jieba, out_path):
    words = read_words(jieba)
    chars = collections.Counter()
    pairs = collections.Counter()
    for codes, count in words.items():
        for c in codes:
            chars[c] += count
        for a, b in zip(codes, codes[1:]):
            pairs[(a, b)] += count + 1
    total = sum(chars.values())
    most = max(chars.values())
    rarity = {c: quantise(math.log((most + 1) / (n + 1))) for c, n in chars.items()}
    following = collections.Counter()
    for (a, _), n in pairs.items():
        following[a] += n
    lifted = collections.defaultdict(list)
    for (a, b), n in pairs.items():
        lift = math.log(n / following[a]) - math.log((chars[b] + 1) / total)
        q = quantise(lift)
        if q > 0:
            lifted[a].append((b, q))
    char_recs = b"".join(struct.pack("<HB", c, rarity[c]) for c in sorted(rarity))
    first_recs = bytearray()
    pair_recs = bytearray()
    n_pairs = 0
    for a in sorted(lifted):
        seconds = sorted(lifted[a])
        if len(seconds) > 0xFFFF:
            seconds = sorted(sorted(seconds, key=lambda e: -e[1])[:0xFFFF])
        first_recs += struct.pack("<HIH", a, n_pairs, len(seconds))
        for b, q in seconds:
            pair_recs += struct.pack("<HB", b, q)
        n_pairs += len(seconds)
    payload = char_recs + bytes(first_recs) + bytes(pair_recs)
    header = MAGIC + struct.pack("<IIIIII", VERSION, len(payload), zlib.crc32(payload),
                                 len(rarity), len(lifted), n_pairs)
    tmp = out_path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + payload)
    os.replace(tmp, out_path)
    return len(rarity), len(lifted), n_pairs


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    c, f, p = build(argv[1], argv[2])
    print(f"screcog.priors: {c} characters, {f} first characters, {p} pairs")


if __name__ == "__main__":
    main(sys.argv)
