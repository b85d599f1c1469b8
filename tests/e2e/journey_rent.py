"""The rent account of a fixture room: category 家賃管理 of the room window, next month chosen,
water readings typed and calculated (the fixture names a formula the store lacks: the page
says so), charges typed, the bill issued, its lines opened (請求書明細, 請求明細), a payment
entered through 入金, the window closed and reopened with the figures kept."""
import os
import time

import access
import screen
from journey import close_room, first_room_of_0001, room_window
from screen import StepFailed, poll

# Next month is then August, a month of the fixture's water billing (even months).
NOW = "2025-07-10 10:00"


def rent_page(run):
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "家賃管理").ext)
    return poll("the current-bill page", lambda: (lambda w: w if w.find("label", "支払期限：") else None)(room_window(run)))


def leftmost(win, role, name):
    nodes = list(win.find_all(role, name))
    if not nodes:
        raise StepFailed(f'no {role} "{name}" in the window "{win.name}"')
    return min(nodes, key=lambda n: n.ext[0])


def field_text(run, label):
    return access.field_after(room_window(run), label).text() or ""


def choose_month(run, part):
    win = room_window(run)
    combo = access.field_after(win, "請求：", "combo box")
    screen.click_center(combo.ext)
    item = poll(f'the month "{part}" in the month list',
                lambda: run.shown_item("menu item", lambda n: part in (n or "")), timeout=10)
    screen.click_center(item.ext)
    poll(f'the month "{part}" chosen', lambda: part in (access.field_after(room_window(run), "請求：", "combo box").name or ""),
         timeout=10)


def grid_of(win, below):
    """The program-drawn grid of a window: the smallest panel without labels below the label `below` (or
    anywhere when None); its rows are not exposed, so their places come from its pixels."""
    top = access.control(win, "label", below).ext[1] if below else -1
    grids = [g for g in win.find_all("panel") if g.ext[1] > top and g.ext[2] > 300
             and 60 < g.ext[3] < 500 and not g.find("label")]
    if not grids:
        raise StepFailed(f'no line grid in the window "{win.name}"')
    return min(grids, key=lambda g: g.ext[2] * g.ext[3]).ext


ROW_COLOURS = {(255, 192, 192), (192, 192, 255), (255, 240, 240)}


def grid_rows(ext):
    """The data rows (top, bottom) of a program-drawn grid: the runs of a row colour (unpaid,
    paid, preview) in an empty stretch of its last column, below the header."""
    x, y, w, h = ext
    # The columns may end before the grid does: the first stretch that shows rows counts.
    for dx in (w - 20, 400, 300):
        col = screen.pixel_column(x + min(dx, w - 2), y, h)
        rows, top = [], None
        for i, c in enumerate(col + [(0, 0, 0)]):
            if c in ROW_COLOURS:
                top = i if top is None else top
                continue
            if top is not None and i - top >= 8:
                rows.append((y + top, y + i - 1))
            top = None
        if rows:
            return rows
    return []


def last_row_centre(ext, what):
    rows = grid_rows(ext)
    if not rows:
        raise StepFailed(f"{what} shows no lines")
    return ext[0] + 120, (rows[-1][0] + rows[-1][1]) // 2


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    run.start()

    run.do("open the first room of building 0001 with a double click")
    row = first_room_of_0001(run)
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    room_window(run)
    run.do("choose the category 家賃管理: the current-bill page")
    win = rent_page(run)
    run.shot("410-411")
    if os.environ.get("TAVELIN_E2E_DUMP"):
        print("\n".join(access.dump(win)), flush=True)

    run.do("choose next month, which has no bill: its water readings can be typed")
    choose_month(run, "8月")
    win = room_window(run)
    now_field = access.field_after(win, "今回メータ値：")
    poll("the water reading field enabled", lambda: access.field_after(room_window(run), "今回メータ値：").enabled,
         timeout=10)
    run.fill(win, "前回メータ値：", "120")
    run.fill(win, "今回メータ値：", "145.5")
    run.fill(win, "検針日：", "2025/7/31")
    run.shot("readings-typed")

    run.do("calculate the water charge: the room names no formula, the picker is cancelled and the page says so")
    screen.click_center(leftmost(room_window(run), "push button", "計算").ext)
    # The library is empty in the fixture: the picker offers nothing, and キャンセル leaves the
    # charge to be typed by hand.
    picker = access.window("計算式の選択", timeout=15)
    run.shot("formula-picker")
    screen.click_center(access.control(picker, "push button", "キャンセル").ext)
    run.answer(run.box("水道料金の計算式が選ばれていないため"), "OK")
    poll("the usage 25.5 shown", lambda: field_text(run, "使用量：") == "25.5", timeout=10)

    run.do("type the water and sewer charges by hand")
    win = room_window(run)
    run.fill(win, "上水道料金：", "2,500")
    run.fill(win, "下水道料金：", "1800")
    screen.key("Tab")
    run.shot("charges-typed")

    run.do("issue the bill (請求書作成)")
    screen.click_center(access.control(room_window(run), "push button", "請求書作成").ext)
    # The bill is issued, then the invoice documents are offered: none is made here.
    choice = access.window("書類の選択")
    run.shot("invoice-documents")
    screen.click_center(access.control(choice, "push button", "キャンセル").ext)
    access.gone("書類の選択")
    number = poll("the new bill's number", lambda: field_text(run, "伝票番号："), timeout=10)
    poll("the reading fields disabled once the month has a bill",
         lambda: not access.field_after(room_window(run), "今回メータ値：").enabled, timeout=10)
    run.shot("bill-issued")
    del now_field

    run.do("open the bill's lines with a double click on its last line, the office fee (請求書明細)")
    screen.click(*last_row_centre(grid_of(room_window(run), "請求明細"), "the issued bill"), double=True)
    lines = access.window("請求書明細")
    run.shot("416")

    run.do("open the office fee in 請求明細, change it to 1,500 and confirm")
    screen.click(*last_row_centre(grid_of(lines, None), "請求書明細"), double=True)
    detail = access.window("請求明細")
    run.shot("362")
    run.fill(detail, "金額：", "1,500")
    screen.click_center(access.control(detail, "push button", "OK").ext)
    access.gone("請求明細")
    screen.click_center(access.control(access.window("請求書明細"), "push button", "閉じる").ext)
    access.gone("請求書明細")
    run.shot("line-edited")

    run.do("enter a payment through 入金 (振込)")
    screen.click_center(access.control(room_window(run), "push button", "入金").ext)
    pay = access.window("入金")
    amount = access.field_after(pay, "金額：").text()
    if not amount:
        raise StepFailed("the payment dialog opened without the bill's amount")
    screen.click_center(access.control(pay, "radio button", "振込").ext)
    run.shot("412")
    screen.click_center(access.control(pay, "push button", "OK").ext)
    access.gone("入金")
    # The ledger may tell how it keeps the money (held until the month is settled).
    try:
        box = run.box("", timeout=3)
    except StepFailed:
        box = None
    if box is not None:
        run.shot("payment-told")
        run.answer(box, "OK")
    time.sleep(1)
    run.shot("paid")

    run.do("close the room window: the tenancy is saved")
    close_room(run)

    run.do("reopen the room: the readings and the bill are kept")
    row = first_room_of_0001(run) if len(run.rows()) <= 5 else run.rows()[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    room_window(run)
    rent_page(run)
    choose_month(run, "8月")
    poll("the water readings kept", lambda: field_text(run, "今回メータ値：") == "145.5", timeout=10)
    if field_text(run, "伝票番号：") != number:
        raise StepFailed(f"the bill number {number!r} is not shown again: {field_text(run, '伝票番号：')!r}")
    run.shot("reopened")
    close_room(run)
    run.end()
