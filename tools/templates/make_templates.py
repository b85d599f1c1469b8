#!/usr/bin/python3
"""Writes the starter documents of resources/templates from their sources.

Each source (resources/templates/source/*.tpl, UTF-8) gives a document's definition file and
its RTF template in a few plain lines; this script writes both beside the sources' folder,
the definition in CP932 with CR LF line ends as the program reads it. Run it after editing a
source and commit what it writes:  tools/templates/make_templates.py

Source format:
    file: 入居申込書.TXT                  the definition's file name (the template is <base>.rtf)
    define: 賃貸,入居申込書,入居申込書.rtf,入居申込書,0,0   the definition's first line
    #TERM "先月","今月"                    any line starting with "#" is a directive line
                                           (arguments are expressions: quote texts)
    paper: A4                              A4 | A4横 | B4 | B4横 | B5 | B5横
    margin: 10                             optional: the margins in mm (20 unless given); a
                                           list whose tables the program draws wider than
                                           the paper's text width gets narrower margins
    ----                                   the body starts after this line
Body lines:
    = text        title: centred, bold, large
    == text       heading: bold
    >> text       right-aligned
    ^^ text       centred
    text          a plain paragraph; an empty line or "." is an empty paragraph
    [cols 30 70]  column widths in per cent for the table rows that follow
    | a | b |     a table row with ruled cells ("||" inside a row is an empty cell); a cell
                  starting with ">" is right-aligned, with "^" centred
    ~~~           page break
    ; text        a comment, not written
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "resources", "templates", "source")
OUTPUT = os.path.join(ROOT, "resources", "templates")

PAPERS = {  # width, height in twips, landscape
    "A4": (11906, 16838, False),
    "A4横": (16838, 11906, True),
    "B4": (14570, 20636, False),
    "B4横": (20636, 14570, True),
    "B5": (10318, 14570, False),
    "B5横": (14570, 10318, True),
}
MARGIN = 1134


def vocabulary():
    """The placeholder names (every phrase the program fills) and their first words."""
    names, stack = set(), []
    path = os.path.join(ROOT, "documents", "PlaceholderWords.inc")
    for line in open(path, encoding="utf-8"):
        m = re.match(r'\s*\{(\d+), "([^"]*)", (\d)\}', line)
        if not m:
            continue
        level, word, is_name = int(m[1]), m[2], int(m[3])
        stack = stack[:level] + [word]
        if is_name:
            names.add("の".join(stack))
    return names, {n.split("の")[0] for n in names}


NAMES, FIRST_WORDS = vocabulary()


def check_names(path, text):
    """A phrase that starts like a placeholder but is none is a typo the program would print."""
    i = 0
    while i < len(text):
        found = [n for n in NAMES if text.startswith(n, i)]
        if found:
            i += max(len(n) for n in found)
        elif any(text.startswith(w + "の", i) for w in FIRST_WORDS):
            sys.exit(f"{path}: not a placeholder: {text[i:i + 20]}")
        else:
            i += 1


def rtf_text(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
            continue
        try:
            raw = ch.encode("cp932")
        except UnicodeEncodeError:
            sys.exit(f"{CURRENT}: {ch!r} has no CP932 code: the program cannot print it")
        if len(raw) > 1 or raw[0] > 0x7F:
            out.append("".join(f"\\'{b:02x}" for b in raw))
        else:
            out.append(ch)
    return "".join(out)


def paragraph(text, align="ql", bold=False, size=None):
    fmt = "\\pard\\" + align
    if size:
        fmt += f"\\fs{size}"
    fmt += "\\b " if bold else " "
    end = "\\b0" if bold else ""
    if size:
        end += "\\fs21"
    return fmt + rtf_text(text) + end + "\\par\r\n"


def table_row(cells, widths, text_width):
    if not widths or len(widths) != len(cells):
        widths = [100 / len(cells)] * len(cells)
    out = "\\trowd\\trgaph57\\trleft0"
    edge = 0
    for w in widths:
        edge += text_width * w / 100
        out += ("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
                f"\\cellx{int(round(edge))}")
    out += "\r\n\\pard\\intbl "
    for cell in cells:
        cell = cell.strip()
        align = {">": "\\qr ", "^": "\\qc "}.get(cell[:1], "")
        if align:
            cell = cell[1:].strip()
        out += align + rtf_text(cell) + ("\\cell\\ql " if align else "\\cell ")
    return out + "\\row\r\n"


CURRENT = ""


def build(path):
    global CURRENT
    CURRENT = path
    header, body, in_body = {}, [], False
    directives = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if in_body:
                body.append(line)
            elif line.strip() == "----":
                in_body = True
            elif line.startswith("#"):
                directives.append(line)
            elif ":" in line:
                key, value = line.split(":", 1)
                header[key.strip()] = value.strip()
    for key in ("file", "define", "paper"):
        if key not in header:
            sys.exit(f"{path}: no '{key}:' line")
    for line in body:
        if not line.startswith(";"):
            check_names(path, line)
    width, height, landscape = PAPERS[header["paper"]]
    margin = round(float(header["margin"]) * 1440 / 25.4) if "margin" in header else MARGIN
    text_width = width - 2 * margin
    rtf = ("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
           + rtf_text("ＭＳ 明朝") + ";}{\\f1\\fnil\\fcharset128 " + rtf_text("ＭＳ ゴシック")
           + ";}}\r\n")
    rtf += f"\\paperw{width}\\paperh{height}\\margl{margin}\\margr{margin}"
    rtf += f"\\margt{margin}\\margb{margin}" + ("\\landscape" if landscape else "") + "\r\n"
    rtf += "\\f0\\fs21\r\n"
    widths = None
    for line in body:
        if line.startswith(";"):
            continue
        if line.startswith("[cols"):
            widths = [float(x) for x in line[5:].strip(" ]").split()]
        elif line.startswith("|"):
            cells = line.strip()[1:-1].split("|")
            rtf += table_row(cells, widths, text_width)
        elif line.startswith("=="):
            rtf += paragraph(line[2:].strip(), bold=True, size=24)
        elif line.startswith("="):
            rtf += paragraph(line[1:].strip(), "qc", True, 32)
        elif line.startswith(">>"):
            rtf += paragraph(line[2:].strip(), "qr")
        elif line.startswith("^^"):
            rtf += paragraph(line[2:].strip(), "qc")
        elif line.strip() == ".":
            rtf += "\\pard\\ql\\par\r\n"
        elif line.strip() == "~~~":
            rtf += "\\page\r\n"
        else:
            rtf += paragraph(line)
    rtf += "}\r\n"
    name = header["file"]
    base = os.path.splitext(name)[0]
    define = header["define"]
    if define.split(",")[2] != base + ".rtf":
        sys.exit(f"{path}: the first line must name {base}.rtf")
    with open(os.path.join(OUTPUT, base + ".rtf"), "wb") as f:
        f.write(rtf.encode("ascii"))
    with open(os.path.join(OUTPUT, name), "wb") as f:
        f.write(("\r\n".join([define] + directives) + "\r\n").encode("cp932"))


def main():
    sources = sorted(n for n in os.listdir(SOURCE) if n.endswith(".tpl"))
    for name in sources:
        build(os.path.join(SOURCE, name))
    print(f"{len(sources)} documents written to {OUTPUT}")


if __name__ == "__main__":
    main()
