"""The payment statements (支払明細書) of a building print its statement documents: opened from
the remittance tab's row menu (詳細), 印刷 offers the screen's documents in "書類の選択"; 支払明細書 chosen with
the mouse, it is made into the DOC folder with the building's billing ledger (明細表の請求台帳) and
an owner-statement figure (集計の管理手数料), and LibreOffice reads both back. The ledger issues
the coming month's missing bills on the way: a second print writes no tenancy again."""
import os
import re
import time

import access
import screen
from journey_documents import (install_opener, opened, read_with_libreoffice, rows_of,
                               selection, template)
from journey_remit import (STATEMENTS, bulk_window, centre, click_button, dismiss_boxes,
                           grid_ext, remit_rows)
from screen import StepFailed, poll

# Day 16: the ledger bills July, which the fixture has not billed yet.
NOW = "2025-06-16 10:00"
TITLE = "書類の選択"


def write_template(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "支払明細書B4.TXT"), "wb") as f:
        f.write("賃貸,支払明細書,支払明細書.rtf,明細書,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, "支払明細書.rtf"), "wb") as f:
        f.write(template(["【支払明細書】", "手数料：集計の管理手数料", "明細表の請求台帳"]))


def open_statements(run):
    ext, rows = remit_rows(run)
    screen.click(*centre(ext, rows[0]))
    screen.click(*centre(ext, rows[0]), button=3)
    entry = poll('"詳細" enabled in the row menu',
                 lambda: (lambda n: n if n is not None and n.enabled else None)(
                     run.shown_item("menu item", "詳細")), timeout=10)
    screen.click_center(entry.ext)
    return access.window(STATEMENTS)


def print_statement(run, log):
    before = len(opened(log))
    win = open_statements(run)
    click_button(win, "印刷")
    sel = selection()
    time.sleep(0.5)
    listed = [n.name for n in rows_of(sel)]
    if "支払明細書" not in listed:
        raise StepFailed(f"印刷 offers {listed}")
    row = next(n for n in rows_of(sel) if n.name == "支払明細書")
    screen.click_center(row.ext)
    time.sleep(0.3)
    run.shot("chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone(TITLE, timeout=120)
    poll("the statement opened", lambda: len(opened(log)) > before, timeout=120)
    dismiss_boxes(run, 2)
    click_button(access.window(STATEMENTS), "閉じる")
    access.gone(STATEMENTS)
    dismiss_boxes(run, 2)
    return opened(log)[-1]


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(2, 12)
    write_template(run)
    log = install_opener(run)
    run.start()

    run.do("open 一括処理, the tab 差引費用および送金処理")
    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button,
                             timeout=180).ext)
    tab = poll("the remittance tab", lambda: bulk_window().find("page tab", "差引費用および送金処理"),
               timeout=30)
    screen.click_center(tab.ext)
    poll("the building rows", lambda: remit_rows(run), timeout=30)
    run.shot("444")

    run.do("詳細 of the first building, 印刷, 支払明細書 chosen with the mouse, OK")
    tenancies_before = run.files(".TVL")
    path = print_statement(run, log)
    run.shot("printed")
    if not path.endswith(".rtf") or os.path.basename(path) != "支払明細書.rtf":
        raise StepFailed(f"the opener was given {path}")
    text = read_with_libreoffice(run, path)
    print(f"   read back: {text[:600]!r}", flush=True)
    for phrase in ("明細表の請求台帳", "集計の管理手数料"):
        if phrase in text:
            raise StepFailed(f'"{phrase}" is left unfilled: {text!r}')
    for caption in ("【支払明細書】", "当月請求", "繰越額", "** 合計金額 **"):
        if caption not in text:
            raise StepFailed(f'"{caption}" is not in the statement: {text!r}')
    if not re.search(r"手数料：[0-9,]+", text):
        raise StepFailed(f"the management fee is not in the statement: {text!r}")
    rooms = sum(text.count(s) for s in ("入居中", "新規", "退去", "空室"))
    if rooms == 0:
        raise StepFailed(f"the ledger has no room row: {text!r}")
    if not re.search(r"[1-9][0-9]{0,2},[0-9]{3}", text):
        raise StepFailed(f"the ledger shows no amount: {text!r}")
    tenancies_after = run.files(".TVL")
    issued = [n for n in tenancies_after if tenancies_before.get(n) != tenancies_after[n]]
    print(f"   {rooms} rooms in the ledger; tenancies billed for July: {len(issued)}", flush=True)
    if not issued:
        raise StepFailed("the ledger issued no July bill, though the fixture has none")

    run.do("the statements opened and closed without printing: the tab settles what it owns")
    win = open_statements(run)
    click_button(win, "閉じる")
    access.gone(STATEMENTS)
    dismiss_boxes(run, 2)
    tenancies_after = run.files(".TVL")

    run.do("the statement printed again: the bills are issued already, no tenancy is written")
    path = print_statement(run, log)
    again = run.files(".TVL")
    if again != tenancies_after:
        raise StepFailed(f"the second ledger wrote tenancies: "
                         f"{[n for n in again if tenancies_after.get(n) != again[n]]}")
    text = read_with_libreoffice(run, path)
    if "** 合計金額 **" not in text:
        raise StepFailed(f"the second statement has no ledger: {text!r}")
    run.shot("printed-again")
