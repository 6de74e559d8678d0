# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a Debian copyright file with python-debian's parser (strict: a paragraph lacking a
field it must have fails) and checks it is in the machine-readable format 1.0, that the
package's files are under GPL-3.0+ with a holder, and that the licence is spelled out once.
   check_copyright.py COPYRIGHT_FILE"""
import sys

from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
problems = []
# The parser only warns about a Format it does not know.
if copyright.header.format != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
    problems.append(f"Format is {copyright.header.format!r}, not machine-readable format 1.0")
for path in ("usr/bin/velmora", "usr/bin/velmora-page", "usr/share/man/man1/velmora.1.gz"):
    files = copyright.find_files_paragraph(path)
    if files is None or files.license.synopsis != "GPL-3.0+" or not files.copyright:
        problems.append(f"{path}: no copyright holder under GPL-3.0+")
texts = [p.license.text for p in copyright.all_license_paragraphs() if p.license.synopsis == "GPL-3.0+"]
if len(texts) != 1 or "version 3" not in texts[0]:
    problems.append("no single License: GPL-3.0+ paragraph naming version 3")
for problem in problems:
    print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
