"""The starter documents of a new agency: the first start writes the set into the TEMPLATE folder
and leaves the agency's own file of the same name as it was; then, with real input, 入居申込書 from
the tenant page, 入居時計算書 from the move-in page, 家賃請求書 from 請求書作成 of next month's bill, 入金領収書 from a payment with
領収書を作成する ticked and an agency's own 督促状 from the dispute page are made, each read back by
LibreOffice (the record's values in it, no placeholder left) and its first page looked at. Every
document is read back by LibreOffice as a clerk would send it: no unit written twice, no word
outside its paper, and the totals of 入居時計算書 agree with each other. The documents of a
tenancy's end and of the owner's month are journey_closingdocs.py (one journey would near CTest's
limit on a slow machine)."""
import re
import os
import subprocess
import time

import access
import screen
from journey import first_room_of_0001, office_convert, room_window
from journey_documents import (install_opener, move_in_page, opened, rows_of, selection, template,
                               tenant_page)
from journey_rent import NOW, choose_month, field_text, rent_page
from screen import StepFailed, poll

# The agency's own cover page, there before the first start.
OWN_FILE = "契約書表紙.rtf"
OWN_BYTES = b"{\\rtf1\\ansi agency's own cover\\par}"
# First words of the vocabulary: a phrase starting with one of them and "の" is a name the
# generator should have filled.
PDF_LABELS = {"入居申込書": "application", "入居時計算書": "move-in-statement", "家賃請求書": "bill", "入金領収書": "receipt",
              "敷金清算書": "deposit-settlement", "物件管理報告書": "management-report",
              "支払明細書B4": "owner-statement", "督促状": "dispute-reminder"}
# Captions the value code draws wider than their cell (the lead has them).
CLIPPED = ("－－－－－－－－－＞",)
NAME_STARTS = ("利用者の", "賃借人の", "家主の", "連帯保証人の", "退去者の", "請求の", "物件の")


def outside_paper(pdf):
    """The words of a PDF standing outside their page, as pdftotext places them."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, timeout=60,
                          encoding="utf-8").stdout
    out = []
    width = height = 0.0
    for m in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)"|'
                         r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" '
                         r'yMax="([\d.-]+)">([^<]*)</word>', html):
        if m[1]:
            width, height = float(m[1]), float(m[2])
        elif float(m[3]) < -0.5 or float(m[4]) < -0.5 or float(m[5]) > width + 0.5 or \
                float(m[6]) > height + 0.5:
            out.append(m[7])
    return out


def figure(text, caption):
    """The first figure after a caption (LibreOffice writes each table cell on a line)."""
    i = text.find(caption)
    if i < 0:
        raise StepFailed(f"{caption!r} is not in the document: {text!r}")
    m = re.search(r"(-?\d[\d,]*)", text[i + len(caption):])
    if m is None:
        raise StepFailed(f"no figure after {caption!r}: {text[i:i + 200]!r}")
    return int(m[1].replace(",", ""))


def figures(text, start, end):
    """The figures between two captions."""
    i = text.find(start)
    j = text.find(end, i + len(start))
    if i < 0 or j < 0:
        raise StepFailed(f"{start!r} … {end!r} is not in the document: {text!r}")
    return [int(n.replace(",", "")) for n in re.findall(r"-?\d[\d,]*", text[i + len(start):j])]


def not_printed(text, pdf):
    """The words of LibreOffice's text that its print lacks: pdftotext leaves out what stands
    off the page. Symbols drawn from a fallback font are not read back, so they do not count."""
    printed = subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                             timeout=60, encoding="utf-8").stdout
    printed = re.sub(r"[\s　]", "", printed)
    return [w for w in re.split(r"[\s　]+", text)
            if re.sub("[○№]", "", w) and re.sub("[○№]", "", w) not in printed and w not in CLIPPED]


def pdf_page(run, path, label, text):
    """The document's first page as LibreOffice prints it, kept beside the screenshots; every
    word of every page inside the paper."""
    pdf = office_convert(run, path, "pdf", "doc")
    outside = outside_paper(pdf) + not_printed(text, pdf)
    if outside:
        raise StepFailed(f"{path} runs off its paper: {outside[:10]}")
    target = os.path.join(run.shots.folder, f"{run.name}-pdf-{label}")
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, target],
                   capture_output=True, timeout=60)


def read_text(run, path):
    with open(office_convert(run, path, "txt:Text (encoded):UTF8"), encoding="utf-8-sig") as f:
        return f.read()


def made(run, log, before, base, must):
    """The one document written and opened since `before`: it is base.rtf of the DOC folder, holds
    every text of `must` and no placeholder; its first page is kept."""
    poll(f"{base} opened", lambda: len(opened(log)) > before, timeout=60)
    path = opened(log)[before]
    if os.path.basename(path) != base + ".rtf":
        raise StepFailed(f"{path} is not the document {base}.rtf")
    text = read_text(run, path)
    for part in must:
        if part not in text:
            raise StepFailed(f"{part!r} is not in {base}: {text!r}")
    for start in NAME_STARTS:
        i = text.find(start)
        if i >= 0:
            raise StepFailed(f"{base} still says {text[i:i + 16]!r}")
    for twice in ("円円", "まで前まで"):
        if twice in text:
            raise StepFailed(f"{base} writes {twice!r}: {text!r}")
    pdf_page(run, path, PDF_LABELS.get(base, "doc"), text)
    return text


def choose_and_make(run, name):
    win = selection()
    row = next((n for n in rows_of(win) if n.name == name), None)
    if row is None:
        raise StepFailed(f'"{name}" is not listed: {[n.name for n in rows_of(win)]}')
    screen.click_center(row.ext)
    time.sleep(0.3)
    run.shot(f"{name}-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")


def setup(run):
    """The fixture, the agency's own files in TEMPLATE, the opener noting each document, the
    program started; the opener's log."""
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    templates = os.path.join(run.home, "TEMPLATE")
    os.makedirs(templates, exist_ok=True)
    with open(os.path.join(templates, OWN_FILE), "wb") as f:
        f.write(OWN_BYTES)
    # An agency's own dispute document: a reminder of the rent owed.
    with open(os.path.join(templates, "督促状.TXT"), "wb") as f:
        f.write("賃料滞納,督促状,督促状.rtf,１回目の督促,0,0\r\n".encode("cp932"))
    with open(os.path.join(templates, "督促状.rtf"), "wb") as f:
        f.write(template(["【督促状】", "賃借人の氏名　様", "滞納額：賃借人の滞納額"]))
    log = install_opener(run)
    run.start()
    return log


def open_first_tenant(run):
    """The first room of building 0001 on its tenant page; the tenant's name."""
    row = first_room_of_0001(run)
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = tenant_page(run)
    tenant = access.field_after(win, "氏名：").text() or ""
    if not tenant:
        raise StepFailed("the tenant page shows no name")
    return tenant


def close_room_keeping_nothing(run):
    """The room window closed with 閉じる, a question about unsaved input answered いいえ."""
    screen.click_center(access.control(room_window(run), "push button", "閉じる").ext)
    deadline = time.time() + 20
    while time.time() < deadline and any(t.startswith("処理メニュー") for t in access.titles()):
        try:
            asked = run.box("", timeout=2)
        except StepFailed:
            continue
        run.shot("closing-asked")
        labels = [b.name for b in asked.find_all("push button")]
        run.answer(asked, next((l for l in labels if l.startswith("いいえ")), labels[0]))
    if any(t.startswith("処理メニュー") for t in access.titles()):
        raise StepFailed("the room window did not close")


def journey(run):
    log = setup(run)
    templates = os.path.join(run.home, "TEMPLATE")

    run.do("the first start wrote the starter set and kept the agency's own file")
    for name in ("入居申込書.TXT", "入居申込書.rtf", "家賃請求書.TXT", "敷金清算書.rtf",
                 "物件管理報告書.TXT", "振込データ一覧.txt"):
        if not os.path.exists(os.path.join(templates, name)):
            raise StepFailed(f"{name} is not in the TEMPLATE folder: {sorted(os.listdir(templates))}")
    with open(os.path.join(templates, OWN_FILE), "rb") as f:
        if f.read() != OWN_BYTES:
            raise StepFailed(f"the agency's own {OWN_FILE} was overwritten")

    run.do("open the first room of building 0001: 入居申込書 from the tenant page")
    tenant = open_first_tenant(run)
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    choose_and_make(run, "入居申込書")
    made(run, log, before, "入居申込書", [tenant, "入居申込書"])
    run.shot("application-made")

    run.do("入居時計算書 from the move-in page: one total, and the balance is the total less the earnest")
    move_in_page(run)
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    choose_and_make(run, "入居時計算書")
    text = made(run, log, before, "入居時計算書", [tenant, "入居時計算書"])
    total = figure(text, "合　計（Ａ＋Ｂ＋Ｃ）")
    if figure(text, "残　金") != total - figure(text, "手付金・申込金"):
        raise StepFailed(f"入居時計算書's balance is not its total less the earnest: {text!r}")
    for other in ("入居時費用の合計", "お支払総額"):
        if other in text:
            raise StepFailed(f"入居時計算書 has a second total {other!r}: {text!r}")
    run.shot("move-in-statement-made")

    run.do("督促状 from the dispute page: its kind, the document, 書類作成")
    screen.click_center(access.control(room_window(run), "toggle button", "紛争処理").ext)
    kind = poll('the kind "賃料滞納" listed',
                lambda: next((n for n in rows_of(room_window(run)) if n.name == "賃料滞納"), None),
                timeout=15)
    screen.click_center(kind.ext)
    doc = poll('the document "督促状" listed',
               lambda: next((n for n in rows_of(room_window(run)) if n.name == "督促状"), None),
               timeout=15)
    screen.click_center(doc.ext)
    make = poll("書類作成 enabled", lambda: (lambda b: b if b.enabled else None)(
        access.control(room_window(run), "push button", "書類作成")), timeout=10)
    run.shot("dispute-page")
    before = len(opened(log))
    screen.click_center(make.ext)
    made(run, log, before, "督促状", ["【督促状】", tenant])
    run.shot("dispute-made")

    run.do("家賃請求書 from 請求書作成 of next month's bill")
    rent_page(run)
    choose_month(run, "8月")
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "請求書作成").ext)
    choose_and_make(run, "家賃請求書")
    number = poll("the new bill's number", lambda: field_text(run, "伝票番号："), timeout=10)
    made(run, log, before, "家賃請求書", [tenant, "家賃請求書"])
    run.shot("bill-made")

    run.do("入金領収書 from a payment with 領収書を作成する ticked")
    screen.click_center(access.control(room_window(run), "push button", "入金").ext)
    pay = access.window("入金")
    amount = access.field_after(pay, "金額：").text()
    screen.click_center(access.control(pay, "radio button", "振込").ext)
    box = access.control(pay, "check box", "領収書を作成する")
    if not box.checked:
        screen.click_center(box.ext)
        poll("領収書を作成する ticked", lambda: access.control(access.window("入金"), "check box",
                                                              "領収書を作成する").checked, timeout=5)
    run.shot("payment")
    before = len(opened(log))
    screen.click_center(access.control(pay, "push button", "OK").ext)
    access.gone("入金")
    deadline = time.time() + 30
    while time.time() < deadline and len(opened(log)) == before:
        if any(t == "書類の選択" for t in access.titles()):
            choose_and_make(run, "入金領収書")
            break
        try:
            told = run.box("", timeout=1)
        except StepFailed:
            continue
        run.shot("payment-told")
        run.answer(told, "OK")
    made(run, log, before, "入金領収書", [tenant, "領"])
    run.shot("receipt-made")
    del number, amount

    run.do("close the room window")
    close_room_keeping_nothing(run)
    run.end()
