"""A building's upkeep log: the row menu's 建物メニューを開く... on building 0001, category 管理業務
with its three tabs. A cleaning job added through its editor with typed dates and a pasted
place, opened again by a double click on its row, its owner's charge voucher refused without a
vendor and then made through 業者支払伝票 (PAYMENT.LST written, the voucher's line in the job's
description, the button disabled), the editor cancelled and the voucher kept; a complaint for
the first room (its tenant filled in by the room list) and an exchange added, the exchange
deleted; the window closed and the building file holding the jobs."""
import os
import time

import access
import screen
from journey import BUILDING
from screen import StepFailed, poll

NOW = "2025-06-16 10:00"
CLEANING = "清掃の詳細"
CLEME = "クレームの詳細"
CHANGE = "交換品の詳細"
PAYMENT = "業者支払伝票"
CELL = (255, 255, 240)


def building_window():
    return access.window(BUILDING)


def grid_ext(win):
    """The page's program-drawn grid: the largest panel without labels."""
    grids = [g for g in win.find_all("panel") if g.ext[2] > 300 and g.ext[3] > 200 and not g.find("label")]
    if not grids:
        raise StepFailed(f'no grid in the window "{win.name}"')
    return min(grids, key=lambda g: g.ext[2] * g.ext[3]).ext


def is_row(c):
    # The cells' ivory ground, or the blue of the chosen row.
    return c == CELL or (c[2] > 150 and c[0] < 120)


def job_rows(ext):
    """(top, bottom) of the data rows: the runs of row colour in the date column."""
    x, y, w, h = ext
    col = screen.pixel_column(x + 6, y, h)
    rows, top = [], None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if is_row(c) and top is None:
            top = i
        elif not is_row(c) and top is not None:
            if i - top >= 6:
                rows.append((y + top, y + i - 1))
            top = None
    return rows


def wait_rows(count, what):
    found = poll(f"{count} rows on the page ({what})",
                 lambda: (lambda r: [r] if len(r) == count else None)(job_rows(grid_ext(building_window()))),
                 timeout=15)
    return found[0]


def click_button(win, name):
    screen.click_center(access.control(win, "push button", name).ext)


def type_into(win, label, text, role="text"):
    """A field right of its label, emptied and typed into (Japanese through the clipboard)."""
    try:
        field = access.field_after(win, label, role)
    except StepFailed:
        field = access.field_after(win, label, "combo box")
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    if text.isascii():
        screen.type_ascii(text)
    else:
        screen.paste(text)
    time.sleep(0.3)
    return field


def field_text(title, label):
    return access.field_after(access.window(title), label).text() or ""


def open_editor(title, action):
    action()
    return access.window(title, timeout=15)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(1, 6)
    run.start()

    run.do("open the building menu of building 0001 from its row menu")
    row = run.rows()[0]
    run.row_menu((row[0] + row[1]) // 2, ["建物メニューを開く..."])
    win = building_window()

    run.do("choose the category 管理業務: three tabs, the cleaning page first")
    screen.click_center(access.control(win, "toggle button", "管理業務").ext)
    poll("the cleaning page", lambda: building_window().find("push button", "追加..."))
    for tab in ("清掃", "クレーム", "設備・備品交換"):
        access.control(building_window(), "page tab", tab)
    run.shot("358-359")

    run.do("add a cleaning job: dates typed, the place pasted, the next date switched on")
    ed = open_editor(CLEANING, lambda: click_button(building_window(), "追加..."))
    if access.field_after(ed, "次回清掃予定日：").enabled:
        raise StepFailed("the next cleaning date is enabled before its box is checked")
    type_into(ed, "清掃日：", "2025/6/2")
    type_into(ed, "清掃箇所：", "共用廊下")
    type_into(ed, "説明：", "月例清掃")
    screen.click_center(access.control(ed, "check box", "次の清掃予定日を表示する。").ext)
    poll("the next date enabled by its box", lambda: access.field_after(access.window(CLEANING), "次回清掃予定日：").enabled,
         timeout=10)
    type_into(access.window(CLEANING), "次回清掃予定日：", "2025/7/2")
    run.shot("360")
    click_button(access.window(CLEANING), "OK")
    access.gone(CLEANING)
    rows = wait_rows(1, "the new cleaning job")
    run.shot("cleaning-added")

    run.do("open the job again with a double click on its row")
    ext = grid_ext(building_window())
    screen.click(ext[0] + 40, (rows[0][0] + rows[0][1]) // 2, double=True)
    ed = access.window(CLEANING, timeout=15)
    poll("the job's place in its editor", lambda: "共用廊下" in (field_text(CLEANING, "清掃箇所：")
                                                              if access.window(CLEANING).find("text") else ""),
         timeout=10)

    run.do("ask for the owner's voucher without a vendor: refused")
    click_button(ed, "オーナー請求伝票を作成する")
    run.answer(run.box("業者が選択されていません"), "OK")

    run.do("name the vendor and make the voucher: 業者支払伝票 opens on top")
    type_into(access.window(CLEANING), "清掃依頼業者：", "みどり清掃サービス")
    click_button(access.window(CLEANING), "オーナー請求伝票を作成する")
    pay = access.window(PAYMENT, timeout=15)
    if field_text(PAYMENT, "部屋番号・場所：") != "共用廊下":
        raise StepFailed(f'the payment slip names the place "{field_text(PAYMENT, "部屋番号・場所：")}"')
    type_into(pay, "内容：", "共用廊下清掃")
    type_into(pay, "家主請求額：", "12000")
    type_into(access.window(PAYMENT), "紹介手数料：", "2000")
    screen.key("Tab")
    run.shot("529")
    click_button(access.window(PAYMENT), "OK")
    access.gone(PAYMENT)
    poll("the voucher button disabled",
         lambda: not access.control(access.window(CLEANING), "push button", "オーナー請求伝票を作成する").enabled,
         timeout=10)
    poll("the voucher's line in the description",
         lambda: "12,000円を請求する伝票を作成しました" in field_text(CLEANING, "説明："), timeout=10)
    payments = os.path.join(run.home, "PAYMENT.LST")
    poll("PAYMENT.LST written", lambda: os.path.exists(payments) and os.path.getsize(payments) > 0, timeout=10)
    with open(payments, "rb") as f:
        if "共用廊下清掃".encode("cp932") not in f.read():
            raise StepFailed("PAYMENT.LST does not hold the voucher's content")
    run.shot("voucher-made")

    run.do("cancel the editor: the voucher stays on the job, whose description shows its line")
    click_button(access.window(CLEANING), "キャンセル")
    access.gone(CLEANING)
    rows = wait_rows(1, "the job after Cancel")
    screen.click(ext[0] + 40, (rows[0][0] + rows[0][1]) // 2, double=True)
    ed = access.window(CLEANING, timeout=15)
    if access.control(ed, "push button", "オーナー請求伝票を作成する").enabled:
        raise StepFailed("the billed job offers a second voucher after Cancel")
    run.shot("billed-job")
    click_button(ed, "キャンセル")
    access.gone(CLEANING)

    run.do("the complaint tab: a complaint for the first room, its tenant filled in by the room list")
    screen.click_center(access.control(building_window(), "page tab", "クレーム").ext)
    # The page in front is told by the editor its 追加... opens.
    time.sleep(1)
    ed = open_editor(CLEME, lambda: click_button(building_window(), "追加..."))
    room = access.field_after(ed, "部屋番号：", "combo box")
    x, y, w, h = room.ext
    screen.click(x + w - 8, y + h // 2)
    first = poll("the room list", lambda: next((n for w_ in access.windows() for n in w_.find_all("menu item")
                                                 if n.name and n.name != "家主" and n.ext[0] > -10000), None),
                 timeout=10)
    screen.click_center(first.ext)
    poll("the tenant's name from the room", lambda: field_text(CLEME, "氏名：") != "", timeout=10)
    type_into(access.window(CLEME), "クレーム内容：", "水漏れ")
    type_into(access.window(CLEME), "現場状況：", "台所の天井に染み")
    run.shot("367")
    click_button(access.window(CLEME), "OK")
    access.gone(CLEME)
    wait_rows(1, "the new complaint")
    run.shot("366")

    run.do("the exchange tab: add an exchange, then delete it")
    screen.click_center(access.control(building_window(), "page tab", "設備・備品交換").ext)
    time.sleep(1)
    ed = open_editor(CHANGE, lambda: click_button(building_window(), "追加..."))
    type_into(ed, "交換日：", "2025/6/10")
    type_into(access.window(CHANGE), "品名：", "給湯器")
    run.shot("369")
    click_button(access.window(CHANGE), "OK")
    access.gone(CHANGE)
    rows = wait_rows(1, "the new exchange")
    run.shot("368")
    ext = grid_ext(building_window())
    screen.click(ext[0] + 40, (rows[0][0] + rows[0][1]) // 2)
    click_button(building_window(), "削除")
    run.answer(run.box("給湯器を削除してもよろしいですか"), "はい(Y)")
    wait_rows(0, "the exchange deleted")

    run.do("close the building window: the building file holds the jobs")
    click_button(building_window(), "閉じる")
    access.gone(BUILDING)
    poll("the cleaning job and the complaint in the building file",
         lambda: run.file_holding(".BLD", "共用廊下清掃") and run.file_holding(".BLD", "水漏れ"), timeout=15)
    if run.file_holding(".BLD", "給湯器"):
        raise StepFailed("the deleted exchange is still in the building file")
    run.end()
