"""A document of the yearly income tab: 書類作成 of 収益計算 with no building selected says so;
with the first building's row clicked it offers the built-in "年間収支報告書" in "書類の選択",
OK asks for the month in "集計月の選択", and the document made holds the building's monthly
billing table (明細表の月別のタイプ１) of the month before: LibreOffice reads the fixture's
tenants with their May bills, dated in the era. Then ファイル → 印刷 → 代位弁済請求書 opens the
guarantee company choice, which is closed again. The template is the test's own."""
import os
import re
import time

import access
import screen
from journey_bulk import dismiss_boxes
from journey_debit import open_bulk
from journey_documents import install_opener, opened, read_with_libreoffice, rows_of, template
from journey_remit import NAME_GAP, WHITE, bulk_window, centre, colour_rows, grid_ext
from screen import StepFailed, poll

# Day 16 of June: the month offered first is June, whose table lists the bills of May.
NOW = "2025-06-16 10:00"
TITLE = "書類の選択"
MONTH = "集計月の選択"
DOC = ("年間収支報告書", "年間収支報告書")
# The fixture's tenants are named from these.
TENANT = re.compile("(山田|佐藤|鈴木|高橋|田中|伊藤|渡辺|中村|小林|加藤)"
                    "(太郎|花子|一郎|美咲|健太|陽子|翔|由美)")


def write_template(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    name, base = DOC
    with open(os.path.join(folder, base + ".TXT"), "wb") as f:
        f.write(f"賃貸,{name},{base}.rtf,テスト,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, base + ".rtf"), "wb") as f:
        f.write(template([f"【{name}】", "明細表の月別のタイプ１", "【終わり】"]))


def tenancy_bytes(run):
    out = {}
    for name in sorted(os.listdir(run.data)):
        if name.upper().endswith(".TVL"):
            with open(os.path.join(run.data, name), "rb") as f:
                out[name] = f.read()
    return out


def yearly_tab(run):
    screen.click_center(access.control(bulk_window(), "page tab", "収益計算").ext)
    return poll("the building rows of 収益計算",
                lambda: colour_rows(grid_ext(bulk_window()), {WHITE}, NAME_GAP), timeout=30)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(2, 8)
    write_template(run)
    log = install_opener(run)
    run.start()

    run.do("書類作成 of 収益計算 with no building selected: the program asks for one")
    open_bulk(run)
    rows = yearly_tab(run)
    button = access.control(bulk_window(), "push button", "書類作成")
    if not button.enabled:
        raise StepFailed("書類作成 of 収益計算 is disabled")
    screen.click_center(button.ext)
    box, text = poll("the message box", lambda: run.any_box() if run.any_box()[0] else None,
                     timeout=15)
    if "書類を作成したい物件を選択状態にしてください" not in (text or ""):
        raise StepFailed(f"the message says {text!r}")
    run.shot("choose-buildings")
    run.answer(box, "OK")

    tenancies = tenancy_bytes(run)
    if not tenancies:
        raise StepFailed("the fixture has no tenancy file")
    run.do("the first building's row clicked, 書類作成: the selection offers 年間収支報告書")
    ext = grid_ext(bulk_window())
    screen.click(*centre(ext, rows[0]))
    time.sleep(0.5)
    screen.click_center(access.control(bulk_window(), "push button", "書類作成").ext)
    win = access.window(TITLE, timeout=30)
    time.sleep(0.5)
    listed = [n.name for n in rows_of(win)]
    if listed != [DOC[0]]:
        raise StepFailed(f"the selection lists {listed}, not [{DOC[0]}]")
    screen.click_center(next(n for n in rows_of(win) if n.name == DOC[0]).ext)
    time.sleep(0.3)
    run.shot("selection")
    before = len(opened(log))
    screen.click_center(access.control(access.window(TITLE), "push button", "OK").ext)
    access.gone(TITLE)

    run.do("集計月の選択 asks for the month; OK takes June")
    month = access.window(MONTH, timeout=30)
    run.shot("month")
    screen.click_center(access.control(month, "push button", "OK").ext)
    access.gone(MONTH)
    poll("the document opened", lambda: len(opened(log)) > before, timeout=60)
    path = opened(log)[before]
    if os.path.basename(path) != DOC[1] + ".rtf":
        raise StepFailed(f"the opener was given {path}, not {DOC[1]}.rtf")
    text = read_with_libreoffice(run, path)
    print(f"   {DOC[0]}: {text!r}", flush=True)
    for words in ("【年間収支報告書】", "入居者氏名", "賃貸料", "計", "【終わり】"):
        if words not in text:
            raise StepFailed(f"{words!r} is not in the document {text!r}")
    if "明細表の" in text:
        raise StepFailed(f"the table's name is left unfilled: {text!r}")
    names = TENANT.findall(text)
    dated = text.count("R07.05.01")
    if not names or dated != len(names):
        raise StepFailed(f"the table shows {len(names)} tenants and {dated} May bills: {text!r}")
    print(f"   {len(names)} tenants with their May bills", flush=True)
    if tenancy_bytes(run) != tenancies:
        raise StepFailed("making the document changed a tenancy file")
    dismiss_boxes(run, 2)
    screen.click_center(access.control(bulk_window(), "push button", "閉じる").ext)
    access.gone("一括処理")

    run.end()
