#!/usr/bin/python3
"""Spreadsheet packages for tests, checked by real readers.

    xlsx_harness.py pack DIR OUT.xlsx          zip a folder's files ([Content_Types].xml first)
    xlsx_harness.py unpack IN.xlsx DIR         the entries into DIR, their order in DIR/.entries
    xlsx_harness.py soffice FORMAT OUTDIR IN...  LibreOffice headless: xlsx, csv or pdf
    xlsx_harness.py read IN.xlsx [SHEET]       what openpyxl reads, one line per fact
    xlsx_harness.py check TOOL                 exit 0 when TOOL (openpyxl, soffice) is usable
    xlsx_harness.py subset OLD.xml NEW.xml [ATTR|<ELEMENT...]
                                               every element of OLD (path, attributes but the
                                               ATTRs named, text) is still in NEW, elements
                                               named "<name" left out; lists those that are not.
                                               --same-meaning: attributes that state a default
                                               ("false", "0", t="n") count as absent

Exit 77 with "SKIP: reason" on stdout when a tool is missing, so a test can say why it
skipped. Every LibreOffice run gets a user profile of its own and a time limit.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77
SOFFICE_SECONDS = 180


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def pack(folder, out):
    names = []
    for root, _, files in os.walk(folder):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/")
            if rel != ".entries":
                names.append(rel)
    names.sort(key=lambda n: (n != "[Content_Types].xml", n))
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for n in names:
            z.write(os.path.join(folder, n), n)


def unpack(path, folder):
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            print("BAD " + bad)
            sys.exit(1)
        names = z.namelist()
        for n in names:
            if n.endswith("/"):
                continue
            target = os.path.join(folder, n)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(z.read(n))
    with open(os.path.join(folder, ".entries"), "w", encoding="utf-8") as f:
        f.write("\n".join(n for n in names if not n.endswith("/")) + "\n")


def soffice(fmt, outdir, inputs):
    exe = shutil.which("soffice")
    if not exe:
        skip("LibreOffice (soffice) is not installed")
    filters = {"xlsx": 'xlsx:Calc MS Excel 2007 XML', "csv": "csv:Text - txt - csv (StarCalc):44,34,76",
               "pdf": "pdf:calc_pdf_Export"}
    profile = tempfile.mkdtemp(prefix="lo-profile-")
    try:
        cmd = [exe, "--headless", "--norestore", "--nolockcheck",
               "-env:UserInstallation=file://" + profile,
               "--convert-to", filters[fmt], "--outdir", outdir] + inputs
        env = dict(os.environ, HOME=profile)
        try:
            r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               timeout=SOFFICE_SECONDS, env=env)
        except subprocess.TimeoutExpired:
            print("LibreOffice took longer than %d s" % SOFFICE_SECONDS)
            sys.exit(1)
        out = r.stdout.decode("utf-8", "replace")
        print(out, end="")
        missing = [i for i in inputs
                   if not os.path.exists(os.path.join(
                       outdir, os.path.splitext(os.path.basename(i))[0] + "." + fmt))]
        if r.returncode != 0 or missing:
            print("LibreOffice failed (exit %d) for %s" % (r.returncode, ", ".join(missing)))
            sys.exit(1)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def side(s):
    return s.style or "-" if s is not None else "-"


def read(path, sheet=None):
    try:
        import openpyxl
    except ImportError:
        skip("python3-openpyxl is not installed")
    import warnings
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        wb = openpyxl.load_workbook(path)
    for w in caught:
        print("warning %s" % str(w.message).replace("\n", " "))
    ws = wb[sheet] if sheet else wb.worksheets[0]
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and c.style_id == 0:
                continue
            f = c.font
            b = c.border
            fill = c.fill
            fg = ""
            if fill is not None and fill.fill_type:
                col = fill.fgColor
                fg = "%s:%s:%s" % (fill.fill_type, col.type,
                                   col.theme if col.type == "theme" else col.value)
                if col.type == "theme":
                    fg += ":%g" % col.tint
            v = c.value
            if hasattr(v, "isoformat"):
                v = v.isoformat()
            print("cell %s type=%s value=%r fmt=%s font=%s/%g/b%d/i%d/u%d/s%d align=%s/%s "
                  "border=%s,%s,%s,%s fill=%s" % (
                      c.coordinate, c.data_type, v, c.number_format, f.name, f.sz or 0,
                      bool(f.b), bool(f.i), bool(f.u), bool(f.strike),
                      c.alignment.horizontal, c.alignment.vertical,
                      side(b.left), side(b.right), side(b.top), side(b.bottom), fg))
    for m in sorted(str(r) for r in ws.merged_cells.ranges):
        print("merge %s" % m)
    for key in sorted(ws.column_dimensions.keys()):
        d = ws.column_dimensions[key]
        if d.width or d.hidden:
            print("width %s-%s %g hidden=%d" % (
                openpyxl.utils.get_column_letter(d.min or 1),
                openpyxl.utils.get_column_letter(d.max or d.min or 1), d.width or 0,
                bool(d.hidden)))
    for key in sorted(ws.row_dimensions.keys()):
        d = ws.row_dimensions[key]
        if d.ht:
            print("height %d %g" % (key, d.ht))
    print("formulas %d" % sum(1 for row in ws.iter_rows() for c in row if c.data_type == "f"))
    print("validations %d" % len(ws.data_validations.dataValidation))
    print("conditional %d" % len(list(ws.conditional_formatting)))
    print("header %s" % ws.oddHeader.center.text)
    print("footer %s" % ws.oddFooter.center.text)


def signatures(path, ignored):
    import xml.etree.ElementTree as ET
    found = {}

    def walk(e, prefix):
        if "<" + e.tag.split("}")[-1] in ignored:
            return
        here = prefix + "/" + e.tag
        attrs = sorted((k, v) for k, v in e.attrib.items() if k.split("}")[-1] not in ignored)
        if "--same-meaning" in ignored:
            # Written out defaults mean what their absence means: hidden="false", s="0",
            # t="n"; "true" is "1".
            attrs = [(k, "1" if v == "true" else v) for k, v in attrs
                     if v not in ("false", "0") and not (k == "t" and v == "n")]
        sig = "%s %s %r" % (here, attrs, (e.text or "") if len(e) == 0 else "")
        found[sig] = found.get(sig, 0) + 1
        for c in e:
            walk(c, here)

    walk(ET.parse(path).getroot(), "")
    return found


def subset(old, new, ignored):
    a = signatures(old, set(ignored))
    b = signatures(new, set(ignored))
    lost = [s for s, n in a.items() if b.get(s, 0) < n]
    for s in lost:
        print("lost " + s)
    sys.exit(1 if lost else 0)


def check(tool):
    if tool == "openpyxl":
        try:
            import openpyxl  # noqa: F401
        except ImportError:
            skip("python3-openpyxl is not installed")
    elif tool == "soffice":
        if not shutil.which("soffice"):
            skip("LibreOffice (soffice) is not installed")
    elif not shutil.which(tool):
        skip(tool + " is not installed")


def main(argv):
    cmd = argv[1]
    if cmd == "pack":
        pack(argv[2], argv[3])
    elif cmd == "unpack":
        unpack(argv[2], argv[3])
    elif cmd == "soffice":
        soffice(argv[2], argv[3], argv[4:])
    elif cmd == "read":
        read(argv[2], argv[3] if len(argv) > 3 else None)
    elif cmd == "subset":
        subset(argv[2], argv[3], argv[4:])
    elif cmd == "check":
        check(argv[2])
    else:
        print("unknown command " + cmd)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
