"""One document run, one answer, one amount: on the fixture's buildings, 書類作成 of the bulk
window's 差引費用および送金処理 makes the starter 支払明細書 and 清算書 of the first building
together, asking nothing (the tab knows its month); both are printed to PDF and read back, and
both send the owner the one amount that 送金処理 of that building then remits (its message names
it). Then the tool bar's 管理報告書 makes its five starter reports in one run: the period
(期間の設定) is asked once for the five, and each report is printed to PDF and read back with no
placeholder left."""
import os
import re
import shutil
import subprocess
import tempfile
import time

import access
import screen
from journey_documents import install_opener, opened, rows_of, selection
from journey_remit import bulk_window, centre, dismiss_boxes, receive_a_room, remit_rows
from screen import StepFailed, poll

NOW = "2025-06-16 10:00"
TERM = "期間の設定"
QUESTIONS = (TERM, "集計月の選択", "入力（候補付）", "宅地建物取引主任者の選択", "口座の選択",
             "集計の日の指定", "選択")
STATEMENTS = {"支払明細書": "支払明細書B4", "清算書": "家賃支払清算書B5"}
REPORTS = {"月間管理報告書": ["月間管理報告書"], "家賃管理報告書": ["家賃管理報告書", "建物請求一覧表"],
           "入金一覧表": ["入金一覧表"], "家賃支払総括表": ["家賃支払総括表"]}
# Captions of the documents that begin as names do.
CAPTIONS = ("家主の直接受取額",)
NAME_STARTS = ("利用者の", "家主の", "集計の", "管理の", "明細表の", "収支の")


def pdf_text(run, path, label):
    """The document printed to PDF by LibreOffice, read back by pdftotext in reading order; its
    first page is kept beside the screenshots."""
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        raise StepFailed("LibreOffice (soffice) is not installed")
    out = tempfile.mkdtemp(dir=run.root)
    work = os.path.join(out, "doc" + os.path.splitext(path)[1])
    shutil.copy(path, work)
    subprocess.run([office, f"-env:UserInstallation=file://{out}/profile", "--headless",
                    "--convert-to", "pdf", "--outdir", out, work], capture_output=True, timeout=180)
    pdf = os.path.join(out, "doc.pdf")
    if not os.path.exists(pdf):
        raise StepFailed(f"LibreOffice made no PDF of {path}")
    target = os.path.join(run.shots.folder, f"{run.name}-pdf-{label}")
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, target],
                   capture_output=True, timeout=60)
    text = subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                          timeout=60, encoding="utf-8").stdout
    # A name of the vocabulary left as it stands is one the generator should have filled.
    for start in NAME_STARTS:
        m = re.search(re.escape(start) + r"[^\s\d（(]{2,12}", text)
        if m and m[0] not in CAPTIONS:
            raise StepFailed(f"{label} still says {m[0]!r}: {text[:600]!r}")
    return text


def nth_figure(text, caption, n):
    """The n-th figure (from 1) after a caption, with its sign."""
    i = text.find(caption)
    if i < 0:
        raise StepFailed(f"{caption!r} is not in the document: {text!r}")
    found = re.findall(r"([-▲]?)(\d[\d,]*)", text[i + len(caption):])
    if len(found) < n:
        raise StepFailed(f"fewer than {n} figures after {caption!r}: {text[i:i + 300]!r}")
    sign, digits = found[n - 1]
    return -int(digits.replace(",", "")) if sign else int(digits.replace(",", ""))


def answer_questions(run, log, before, count, timeout=150):
    """Until `count` documents are opened: every question answered with its proposal (OK) and
    every message box closed; the titles of the questions asked, in order."""
    asked = []
    deadline = time.time() + timeout
    while time.time() < deadline and len(opened(log)) < before + count:
        for title in QUESTIONS:
            if any(t == title for t in access.titles()):
                asked.append(title)
                run.shot(f"asked-{len(asked)}")
                screen.click_center(access.control(access.window(title), "push button", "OK").ext)
                access.gone(title)
        box, _ = run.any_box()
        if box is not None:
            run.shot("told")
            run.answer(box, "OK")
        time.sleep(0.3)
    if len(opened(log)) < before + count:
        raise StepFailed(f"{len(opened(log)) - before} of {count} documents made; asked {asked}")
    return asked


def choose(run, names):
    """Every row of the selection named in `names` (two documents may share a name) chosen, then
    OK."""
    listed = [n.name for n in rows_of(selection())]
    # Two documents of one name are listed with their definitions: "名前（定義.txt）".
    wanted = lambda row: row in names or row.split("（")[0] in names
    missing = [name for name in names if not any(wanted(row) and row.split("（")[0] == name
                                                  for row in listed)]
    if missing:
        raise StepFailed(f"{missing} are not listed: {listed}")
    # One click a row (a row may show its name in more than one cell).
    tops = sorted({n.ext[1] for n in rows_of(selection()) if wanted(n.name)})
    for top in tops:
        row = next(n for n in rows_of(selection()) if wanted(n.name) and n.ext[1] == top)
        screen.click_center(row.ext)
        time.sleep(0.3)
    run.shot("chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    log = install_opener(run)
    run.start()

    # A room's rent received, so that the owner has money to be sent.
    receive_a_room(run)
    run.do("支払明細書 and 清算書 of the first building from 書類作成 of 差引費用および送金処理")
    tab = poll("the remittance tab", lambda: bulk_window().find("page tab", "差引費用および送金処理"),
               timeout=30)
    screen.click_center(tab.ext)

    def building_rows():
        try:
            return remit_rows(run)
        except StepFailed:
            return None
    ext, rows = poll("the building rows", building_rows, timeout=30)
    # The received rent moved to the owner's slips.
    screen.click_center(access.control(bulk_window(), "push button", "最新状態").ext)
    time.sleep(2)
    dismiss_boxes(run, 2)
    ext, rows = poll("the building rows", building_rows, timeout=30)
    screen.click(*centre(ext, rows[0]))
    run.shot("remit-tab")
    before = len(opened(log))
    screen.click_center(access.control(bulk_window(), "push button", "書類作成").ext)
    choose(run, list(STATEMENTS))
    asked = answer_questions(run, log, before, 2)
    if asked:
        raise StepFailed(f"the tab's statements asked {asked}: the tab knows its month")
    texts = {}
    for k, path in enumerate(opened(log)[before:before + 2]):
        base = os.path.splitext(os.path.basename(path))[0]
        if base not in STATEMENTS.values():
            raise StepFailed(f"{path} is not one of {list(STATEMENTS.values())}")
        texts[base] = pdf_text(run, path, base)
        print(f"   {base}: {texts[base][:600]!r}", flush=True)
    payment = texts["支払明細書B4"]
    settlement = texts["家賃支払清算書B5"]
    sent = nth_figure(payment, "＊送金額合計＊", 1)
    # The settlement's line: 徴収額, 管理手数料, 家主徴収分, 役所請求水道料, その他合計, and what
    # the owner receives.
    line = [nth_figure(settlement, "家主の直接受取額", n) for n in range(1, 7)]
    print(f"   sent {sent}, settlement {line}", flush=True)
    if line[5] != sent or line[0] - sum(line[1:5]) != line[5]:
        raise StepFailed(f"支払明細書 sends {sent}, 清算書 {line}")
    if line[1] != nth_figure(payment, "\n管理手数料", 1):
        raise StepFailed(f"the fee differs: 清算書 {line[1]}, 支払明細書 {payment!r}")
    dismiss_boxes(run, 2)

    run.do("送金処理 of that building remits the amount both statements send")
    screen.click(*centre(ext, rows[0]))
    screen.click_center(access.control(bulk_window(), "push button", "送金処理").ext)
    send = access.window("家主への送金", timeout=20)
    run.shot("send-asked")
    screen.click_center(access.control(send, "push button", "OK").ext)
    access.gone("家主への送金")
    box = run.box("送金済みにしました", timeout=60)
    message = "".join(lab.name.replace("\n", "") for lab in box.find_all("label"))
    run.shot("remitted")
    run.answer(box, "OK")
    m = re.search(r"に(-?[\d,]+)円を送金済み", message)
    if m is None or int(m[1].replace(",", "")) != sent:
        raise StepFailed(f"送金処理 says {message!r}; the statements send {sent}")
    screen.key("Escape")
    dismiss_boxes(run, 2)

    run.do("the tool bar's 管理報告書: five starter reports in one run, the period asked once")
    bar = run.main().find("tool bar")
    button = poll("the 管理報告書 button enabled",
                  lambda: (lambda b: b[8] if len(b) >= 9 and b[8].enabled else None)(
                      list(bar.find_all("push button"))), timeout=60)
    before = len(opened(log))
    screen.click_center(button.ext)
    choose(run, list(REPORTS))
    bases = [b for names in REPORTS.values() for b in names]
    asked = answer_questions(run, log, before, len(bases), timeout=240)
    if asked.count(TERM) != 1:
        raise StepFailed(f"the reports asked {asked}: the period once for the run")
    made = [os.path.splitext(os.path.basename(p))[0] for p in opened(log)[before:]]
    if sorted(made) != sorted(bases):
        raise StepFailed(f"the reports made are {made}, not {bases}")
    for path in opened(log)[before:]:
        base = os.path.splitext(os.path.basename(path))[0]
        text = pdf_text(run, path, base)
        if not re.search(r"\d", text):
            raise StepFailed(f"{base} holds no figure: {text!r}")
    run.shot("reports-made")
    run.end()
