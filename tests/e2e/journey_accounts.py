"""The rent account's lists of a fixture room: a payment entered on 未処理請求, then the tab 入金実績
shows it and 入金取消 cancels it (the question answered with はい), its 書類作成 offers 入金履歴 and
the starter rent ledger (家賃台帳), which is made, the tab 発行済請求書 lists the
bills and opens one (請求書明細), the tab 振替伝票 shows where the slips stand; the window closed and
reopened shows the receipt still cancelled."""
import os
import time

import access
import screen
from journey import close_room, first_room_of_0001, room_window
from journey_documents import install_opener, opened, selection
from journey_documents import rows_of as listed
from journey_rent import NOW, rent_page
from screen import StepFailed, poll

RECEIPT_ROWS = {(128, 128, 255), (255, 255, 128), (255, 128, 128)}
BILL_ROWS = {(220, 220, 255), (255, 255, 220)}


def open_room(run):
    row = first_room_of_0001(run) if len(run.rows()) <= 5 else run.rows()[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    room_window(run)


def choose_tab(run, caption, shows):
    """The tab of the rent-account host clicked; done once the page shows `shows` (a push button)."""
    screen.click_center(access.control(room_window(run), "page tab", caption).ext)
    return poll(f'the page "{caption}"',
                lambda: (lambda w: w if w.find("push button", shows) else None)(room_window(run)), timeout=15)


def page_grid(win, button):
    """The program-drawn grid left of a page's button column: the largest panel without labels whose
    right edge lies left of the button."""
    bx = access.control(win, "push button", button).ext[0]
    grids = [g for g in win.find_all("panel") if g.ext[0] + g.ext[2] <= bx + 2 and g.ext[2] > 300
             and 60 < g.ext[3] < 600 and not g.find("label")]
    if not grids:
        raise StepFailed(f'no grid left of "{button}" in the window "{win.name}"')
    return max(grids, key=lambda g: g.ext[2] * g.ext[3]).ext


def rows_of(ext, colours):
    """The data rows (top, bottom) of a grid: runs of lines where some stretch of the grid, clear of
    text, shows a row colour."""
    x, y, w, h = ext
    cols = [screen.pixel_column(cx, y, h) for cx in range(x + 4, x + w - 24, 29)]
    rows, top = [], None
    for i in range(h + 1):
        if i < h and any(col[i] in colours for col in cols):
            top = i if top is None else top
            continue
        if top is not None and i - top >= 8:
            rows.append((y + top, y + i - 1))
        top = None
    return rows


def optional_box(run, label="OK"):
    try:
        box = run.box("", timeout=3)
    except StepFailed:
        return None
    run.shot("told")
    run.answer(box, label)
    return box


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    log = install_opener(run)
    run.start()

    run.do("open the first room of building 0001 and its rent account")
    open_room(run)
    rent_page(run)

    run.do("the tab 入金実績 lists the fixture's receipts")
    win = choose_tab(run, "入金実績", "入金取消")
    grid = page_grid(win, "入金取消")
    before = len(poll("the receipt rows", lambda: rows_of(grid, RECEIPT_ROWS), timeout=10))
    if not access.control(win, "push button", "書類作成").enabled:
        raise StepFailed("書類作成 of 入金実績 is disabled although its documents can be made")

    run.do("書類作成 of 入金実績 offers 入金履歴 and the rent ledger; the ledger is made")
    documents = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    offered = [n.name for n in listed(selection())]
    if "家賃台帳" not in offered or "入金履歴" not in offered:
        raise StepFailed(f"入金履歴 and 家賃台帳 are not both offered: {offered}")
    screen.click_center(next(n for n in listed(selection()) if n.name == "家賃台帳").ext)
    time.sleep(0.3)
    run.shot("ledger-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")
    poll("the rent ledger opened", lambda: len(opened(log)) > documents, timeout=60)
    if os.path.basename(opened(log)[documents]) != "家賃台帳.rtf":
        raise StepFailed(f"{opened(log)[documents]} is not the rent ledger")
    run.shot("ledger-made")

    run.do("back on 未処理請求, enter a payment of 30,000 through 入金")
    choose_tab(run, "未処理請求", "入金")
    screen.click_center(access.control(room_window(run), "push button", "入金").ext)
    pay = access.window("入金")
    run.fill(pay, "金額：", "30000")
    screen.click_center(access.control(pay, "radio button", "振込").ext)
    screen.click_center(access.control(pay, "push button", "OK").ext)
    access.gone("入金")
    optional_box(run)
    time.sleep(1)

    run.do("the tab 入金実績 lists the new receipt last")
    win = choose_tab(run, "入金実績", "入金取消")
    grid = page_grid(win, "入金取消")
    rows = poll("one more receipt row", lambda: (lambda r: r if len(r) == before + 1 else None)(
        rows_of(grid, RECEIPT_ROWS)), timeout=10)
    run.shot("413")

    run.do("choose the new receipt and cancel it with 入金取消, answering はい")
    screen.click(grid[0] + 60, (rows[-1][0] + rows[-1][1]) // 2)
    screen.click_center(access.control(room_window(run), "push button", "入金取消").ext)
    box = run.box("金額：30,000円")
    run.shot("413-question")
    run.answer(box, "はい(Y)")
    poll("the receipt gone from the list", lambda: len(rows_of(grid, RECEIPT_ROWS)) == before, timeout=10)
    run.shot("413-cancelled")

    run.do("the tab 発行済請求書 lists the bills; a double click opens one")
    win = choose_tab(run, "発行済請求書", "請求書取消")
    grid = page_grid(win, "請求書取消")
    rows = poll("a bill row", lambda: rows_of(grid, BILL_ROWS), timeout=10)
    run.shot("414")
    screen.click(grid[0] + 60, (rows[0][0] + rows[0][1]) // 2, double=True)
    lines = access.window("請求書明細")
    run.shot("414-416")
    screen.click_center(access.control(lines, "push button", "閉じる").ext)
    access.gone("請求書明細")

    run.do("the tab 振替伝票 shows where each bill's slips stand")
    win = choose_tab(run, "振替伝票", "詳細")
    if not win.find("label", "家主へ送金分") or not win.find("label", "管理手数料（売上）"):
        raise StepFailed("the transfer-slips page lacks its two grids' captions")
    run.shot("415")

    run.do("close the room window and reopen it: the receipt stays cancelled")
    close_room(run)
    open_room(run)
    rent_page(run)
    win = choose_tab(run, "入金実績", "入金取消")
    grid = page_grid(win, "入金取消")
    time.sleep(1)
    if len(rows_of(grid, RECEIPT_ROWS)) != before:
        raise StepFailed("the cancelled receipt is listed again after reopening")
    run.shot("413-reopened")
    close_room(run)
    run.end()
