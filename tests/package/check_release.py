#!/usr/bin/env python3
"""The release folder holds exactly the allowed files, and the portable zip beside the
installer holds exactly the release folder (under Scrivlet/).

    check_release.py RELEASE ALLOW_LIST PORTABLE_ZIP INSTALLER"""

import os
import sys
import zipfile


def listing(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return out


def main():
    release, allow_file, zip_path, installer = sys.argv[1:5]
    with open(allow_file, encoding="utf-8") as f:
        allowed = {line.strip() for line in f if line.strip() and not line.startswith("#")}
    have = listing(release)
    problems = ["not allowed in the release folder: %s" % p for p in sorted(have - allowed)]
    problems += ["missing from the release folder: %s" % p for p in sorted(allowed - have)]
    with zipfile.ZipFile(zip_path) as z:
        names = {n for n in z.namelist() if not n.endswith("/")}
        zipped = {n[len("Scrivlet/"):] for n in names if n.startswith("Scrivlet/")}
        problems += ["outside Scrivlet/ in the zip: %s" % n
                     for n in sorted(names) if not n.startswith("Scrivlet/")]
        problems += ["the zip differs from the release folder: %s"
                     % sorted(zipped ^ have)] if zipped != have else []
        for n in sorted(zipped & have):
            if z.getinfo("Scrivlet/" + n).file_size != os.path.getsize(os.path.join(release, n)):
                problems.append("%s in the zip differs in size" % n)
    with open(installer, "rb") as f:
        if f.read(2) != b"MZ":
            problems.append("%s is not a Windows program" % installer)
    for p in problems:
        print(p)
    print("release folder: %d files, %s" % (len(have), "ok" if not problems else "FAILED"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
