"""The starter documents of a new agency: the first start writes the set into the TEMPLATE folder
and leaves the agency's own file of the same name as it was; then, with real input, 入居申込書 from
the tenant page, 入居時計算書 from the move-in page, 家賃請求書 from 請求書作成 of next month's bill, 入金領収書 from a payment with
領収書を作成する ticked, 敷金清算書 from the move-out page and an agency's own 督促状 from the
dispute page are made, each read back by
LibreOffice (the record's values in it, no placeholder left) and its first page looked at; last,
支払明細書 and 管理レポート together from 書類作成 of the bulk window's 差引費用および送金処理 for
the first building. Every document is read back by LibreOffice as a clerk would send it: no
unit written twice, no word outside its paper, and the totals of 入居時計算書, 敷金清算書,
支払明細書 and 物件管理報告書 agree with each other."""
import re
import os
import shutil
import subprocess
import tempfile
import time

import access
import screen
from journey import first_room_of_0001, room_window
from journey_documents import (install_opener, move_in_page, opened, rows_of, selection, template,
                               tenant_page)
from journey_moveout import moveout_page
from journey_remit import bulk_window, centre, dismiss_boxes, remit_rows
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
    office = shutil.which("soffice") or shutil.which("libreoffice")
    out = tempfile.mkdtemp(dir=run.root)
    work = os.path.join(out, "doc" + os.path.splitext(path)[1])
    shutil.copy(path, work)
    subprocess.run([office, f"-env:UserInstallation=file://{out}/profile", "--headless",
                    "--convert-to", "pdf", "--outdir", out, work], capture_output=True, timeout=180)
    pdf = os.path.join(out, "doc.pdf")
    if not os.path.exists(pdf):
        raise StepFailed(f"LibreOffice made no PDF of {path}")
    outside = outside_paper(pdf) + not_printed(text, pdf)
    if outside:
        raise StepFailed(f"{path} runs off its paper: {outside[:10]}")
    target = os.path.join(run.shots.folder, f"{run.name}-pdf-{label}")
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, target],
                   capture_output=True, timeout=60)


def read_text(run, path):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        raise StepFailed("LibreOffice (soffice) is not installed")
    out = tempfile.mkdtemp(dir=run.root)
    work = os.path.join(out, "in" + os.path.splitext(path)[1])
    shutil.copy(path, work)
    subprocess.run([office, f"-env:UserInstallation=file://{out}/profile", "--headless",
                    "--convert-to", "txt:Text (encoded):UTF8", "--outdir", out, work],
                   capture_output=True, timeout=180)
    with open(os.path.join(out, "in.txt"), encoding="utf-8-sig") as f:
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


def journey(run):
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

    run.do("the first start wrote the starter set and kept the agency's own file")
    for name in ("入居申込書.TXT", "入居申込書.rtf", "家賃請求書.TXT", "敷金清算書.rtf",
                 "物件管理報告書.TXT", "振込データ一覧.txt"):
        if not os.path.exists(os.path.join(templates, name)):
            raise StepFailed(f"{name} is not in the TEMPLATE folder: {sorted(os.listdir(templates))}")
    with open(os.path.join(templates, OWN_FILE), "rb") as f:
        if f.read() != OWN_BYTES:
            raise StepFailed(f"the agency's own {OWN_FILE} was overwritten")

    run.do("open the first room of building 0001: 入居申込書 from the tenant page")
    row = first_room_of_0001(run)
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = tenant_page(run)
    tenant = access.field_after(win, "氏名：").text() or ""
    if not tenant:
        raise StepFailed("the tenant page shows no name")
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

    run.do("敷金清算書 and 解約チェック表 from the move-out page, the forwarding contact typed and "
           "the cancellation confirmed")
    win = moveout_page(run)
    run.fill(win, "退去日：", "2025/7/20")
    screen.key("Tab")
    time.sleep(1)
    # A clerk types where the tenant goes before confirming: the confirmation keeps it and
    # still takes the tenancy's figures.
    run.fill(win, "名前：", tenant, paste=True)
    run.fill(win, "住所：", "大阪府大阪市北区梅田2-2-2", paste=True)
    screen.key("Tab")
    screen.click_center(access.control(room_window(run), "check box",
                                       "解約が確定した（清算伝票を作成する）").ext)
    poll("the cancellation confirmed", lambda: not access.field_after(
        room_window(run), "名前：").enabled, timeout=15)
    dismiss_boxes(run, 2)
    run.shot("move-out-confirmed")
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    choose_and_make(run, "敷金清算書")
    text = made(run, log, before, "敷金清算書", [tenant, "敷金", "大阪府大阪市北区梅田2-2-2"])
    if abs(figure(text, "合　　計")) != figure(text, "精算額"):
        raise StepFailed(f"敷金清算書's 精算額 is not its table's total: {text!r}")
    moved_in = re.search(r"ご入居日\s*\n\s*(令和[^\n]*|平成[^\n]*)", text)
    if moved_in is None:
        raise StepFailed(f"敷金清算書 prints no move-in date: {text!r}")
    deposit = figure(text, "\n敷金\n")
    run.shot("settlement-made")
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    choose_and_make(run, "解約チェック表")
    text = made(run, log, before, "解約チェック表", [tenant, moved_in[1].strip()])
    # The deposits held and the rent of the day of the confirmation: the statement's deposit
    # is part of what is held, and neither reads 0.
    held = figure(text, "預り金（敷金等）")
    if not (0 < deposit <= held) or figure(text, "\n家賃\n") <= 0:
        raise StepFailed(f"解約チェック表's figures disagree with the statement ({deposit}): {text!r}")
    run.shot("checklist-made")
    # The move-out typed only for the document is not kept.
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

    run.do("支払明細書 and 管理レポート from 書類作成 of 差引費用および送金処理, first building")
    bar = run.main().find("tool bar")
    batch = poll("the 一括処理 button of the tool bar enabled",
                 lambda: (lambda b: b[7] if len(b) >= 8 and b[7].enabled else None)(
                     list(bar.find_all("push button"))), timeout=180)
    screen.click_center(batch.ext)
    tab = poll("the remittance tab", lambda: bulk_window().find("page tab", "差引費用および送金処理"),
               timeout=30)
    screen.click_center(tab.ext)
    def building_rows():
        try:
            return remit_rows(run)
        except StepFailed:
            return None
    ext, rows = poll("the building rows", building_rows, timeout=30)
    screen.click(*centre(ext, rows[0]))
    before = len(opened(log))
    screen.click_center(access.control(bulk_window(), "push button", "書類作成").ext)
    # Both the owner's statement and the management report, made in list order.
    win = selection()
    for name in ("支払明細書", "管理レポート"):
        row = next((n for n in rows_of(win) if n.name == name), None)
        if row is None:
            raise StepFailed(f'"{name}" is not listed: {[n.name for n in rows_of(win)]}')
        screen.click_center(row.ext)
        time.sleep(0.3)
    run.shot("statement-and-report-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")
    # The tab knows its month: the statement asks nothing; the report asks its period once.
    deadline = time.time() + 120
    asked = []
    while time.time() < deadline and len(opened(log)) < before + 2:
        for title in ("期間の設定", "集計月の選択", "入力（候補付）"):
            if any(t == title for t in access.titles()):
                asked.append(title)
                run.shot(f"asked-{len(opened(log)) - before}")
                screen.click_center(access.control(access.window(title), "push button", "OK").ext)
                access.gone(title)
        box, _ = run.any_box()
        if box is not None:
            run.shot("told")
            run.answer(box, "OK")
        time.sleep(0.5)
    if asked != ["期間の設定"]:
        raise StepFailed(f"the statement and the report asked {asked}, not the report's period alone")
    text = made(run, log, before, "支払明細書B4", ["家賃送金明細書", "入居者別の入金状況"])
    # The money goes out after the statement is calculated, never before.
    calculated, sent = (re.search(label + r"\s*\n\s*(令和\d+年\d+月\d+日)", text)
                        for label in ("計算日", "送金日"))
    if calculated is None or sent is None:
        raise StepFailed(f"支払明細書 prints no 計算日 or 送金日: {text!r}")
    era = lambda m: tuple(int(n) for n in re.findall(r"\d+", m[1]))
    if era(sent) < era(calculated):
        raise StepFailed(f"支払明細書 sends on {sent[1]} before its calculation on {calculated[1]}")
    # One set of sums: the table's takings less its deductions (with their tax) and the
    # transfer fee are what is sent, and no stored total stands beside them.
    takings = figures(text, "＊＊ 小　計 ＊＊", "【控除額】")
    deducted = figures(text, "＊控除額合計＊", "振込手数料")
    fee = figures(text, "振込手数料", "＊送金額合計＊")
    sent = figures(text, "＊送金額合計＊", "ご送金先")
    if not takings or not sent or takings[-1] - sum(deducted) - sum(fee) != sent[0] or \
            "ご送金額" in text:
        raise StepFailed(f"支払明細書's sums do not agree: {takings} {deducted} {fee} {sent}")
    # The owner reads where the money goes: the owner's own account, not the agency's.
    if "ご送金先（オーナー様のご指定口座）" not in text or "送金元（当社の口座）" not in text:
        raise StepFailed(f"支払明細書 does not tell the owner's account from the agency's: {text!r}")
    text = made(run, log, before + 1, "物件管理報告書", ["物件管理報告書", "令和"])
    # The totals row: this month's bills less what was collected is what is still owed.
    totals = [int(n.replace(",", "")) for n in
              re.findall(r"-?[\d,]*\d", text[text.rfind("[合計]"):].split("２．")[0])]
    if len(totals) < 3 or totals[-3] - totals[-2] != totals[-1]:
        raise StepFailed(f"物件管理報告書's totals do not agree: {totals}")
    dismiss_boxes(run, 2)
    run.shot("report-made")
    screen.key("Escape")
    run.end()
