#!/usr/bin/python3
"""Reads a CP932 CSV file as others will: python's csv, or LibreOffice headless.

    read_csv.py python FILE           the rows python's csv reads
    read_csv.py soffice FILE OUTDIR   the rows LibreOffice reads (as Shift_JIS), written back
                                      as UTF-8 and read by python's csv

Each row is printed as "<field count>:" and its fields joined by "|", in CP932 so that the
test compares them with its own literals. Exit 77 with "SKIP: reason" when LibreOffice is
missing.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile


def show(rows):
    out = io.BytesIO()
    for row in rows:
        out.write(("%d:" % len(row) + "|".join(row) + "\n").encode("cp932"))
    sys.stdout.buffer.write(out.getvalue())


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "python":
        with open(path, "rb") as f:
            raw = f.read()
        show(csv.reader(io.StringIO(raw.decode("cp932"), newline="")))
        return 0
    if not shutil.which("soffice"):
        print("SKIP: LibreOffice is not installed")
        return 77
    out = sys.argv[3]
    with tempfile.TemporaryDirectory() as home:
        # Shift_JIS in (character set 64), UTF-8 out (76); a profile of its own per run.
        subprocess.run(["soffice", "-env:UserInstallation=file://" + home, "--headless",
                        "--infilter=CSV:44,34,64", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, path],
                       capture_output=True, timeout=180, env=dict(os.environ, HOME=home))
    converted = os.path.join(out, os.path.basename(path))
    if not os.path.exists(converted):
        print("LibreOffice wrote nothing")
        return 1
    with open(converted, encoding="utf-8", newline="") as f:
        show(csv.reader(f))
    return 0


sys.exit(main())
