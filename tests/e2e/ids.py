"""The program's numbers as its own headers define them (scrivlet/res/resource.h and the shared
headers in include/), so that a scenario never writes one out again: `ids.ID_EXIT`,
`ids.UM_NOTIFY`, `ids.UMN_TRAY`. A `#define NAME value` and an `enum` member `NAME = value` are
read, where the value is a number or a sum of numbers and names already read."""

import os
import re

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
_HEADERS = ("scrivlet/res/resource.h", "include/scrivlet_shared.h", "include/extrakit32_res.h",
            "include/wordchain32.h")
_DEFINE = re.compile(r"^\s*#define\s+([A-Z][A-Z0-9_]*)\s+(.+?)\s*(?://.*)?$")
_ENUM_MEMBER = re.compile(r"\b([A-Z][A-Z0-9_]*)\s*=\s*([^,}]+)")
_TERM = re.compile(r"^\(?\s*(0[xX][0-9A-Fa-f]+|\d+|[A-Z][A-Z0-9_]*)\s*\)?[uUlL]*$")


def _value(text, known):
    total = 0
    for term in text.split("+"):
        m = _TERM.match(term.strip())
        if not m:
            return None
        t = m.group(1)
        if t[0].isdigit():
            total += int(t, 0)
        elif t in known:
            total += known[t]
        else:
            return None
    return total


def _read():
    known = {}
    for rel in _HEADERS:
        with open(os.path.join(_ROOT, rel), encoding="utf-8") as f:
            text = f.read()
        for line in text.splitlines():
            m = _DEFINE.match(line)
            if m and (v := _value(m.group(2), known)) is not None:
                known[m.group(1)] = v
        for body in re.findall(r"\benum\b[^{;]*\{([^}]*)\}", text):
            body = re.sub(r"//[^\n]*", "", body)
            for name, expr in _ENUM_MEMBER.findall(body):
                if (v := _value(expr, known)) is not None:
                    known[name] = v
    return known


globals().update(_read())
