"""The document assignment editors: 補助 > 書類の割当表... lists every property's documents;
a row added beside 入居申込書 takes the template its definition names (a DOCX) and lands in
ASSIGN.LST; 修正 opens "書類の指定" with the row's texts and its 定義ファイル... the definition
editor, whose OK writes the first line and keeps the directive lines; 特殊追加 warns first and opens its own dialog; a built-in document deleted is written
as a delete row. Then the その他 category of building 0001's menu window and of a room's
window: the page lists the catalogue, a row added through the right-click menu is written
with the building when its window closes, a row modified with 修正 with the tenancy."""
import os
import time

import access
import screen
from journey import BUILDING, ROOM, close_room, room_window
from screen import StepFailed, poll

TABLE = "書類の割当表"
DOC = "書類の指定"
SPECIAL = "書類の指定（特殊）"
DEFINITION = "定義ファイルの編集"


def write_definition(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "退去通知書.txt"), "wb") as f:
        f.write("賃貸,退去通知書,退去通知書.docx,退去の通知,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, "入居申込書.txt"), "wb") as f:
        f.write("賃貸,入居申込書,入居申込書.rtf,申込書,0,0\r\n#入居申込書の指示\r\n".encode("cp932"))


def assign_list(run):
    path = os.path.join(run.home, "ASSIGN.LST")
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def grid(win):
    """The program-drawn grid: the largest showing control that is no button or label."""
    best = None
    for n in win.walk():
        if n is win or not n.showing or n.role in ("push button", "label", "frame", "dialog",
                                                   "filler", "scroll bar", "page tab list",
                                                   "page tab", "toggle button", "check box"):
            continue
        if n.ext[2] > 300 and n.ext[3] > 150 and (best is None or n.ext[2] * n.ext[3] < best.ext[2] * best.ext[3]):
            best = n
    if best is None:
        raise StepFailed(f'no grid in "{win.name}":\n' + "\n".join(access.dump(win)))
    return best


_geometry = {}


def rows(win):
    """The rows (top, bottom) the grid draws below its heading. Rows are all of one height: the
    first and the pitch are read once per grid from the lines between rows of grey text, then
    kept (a selected or black row reads less cleanly)."""
    ext = grid(win).ext
    if ext not in _geometry and _geometry:
        # Dense text hides a page's lines: its rows are drawn as the table's are, the same
        # height below a heading of the same height.
        (x0, y0, w0, h0), (top0, pitch0) = next(iter(_geometry.items()))
        _geometry[ext] = (ext[1] + top0 - y0, pitch0)
    if ext not in _geometry:
        found = measured_rows(win)
        # Text hides some lines: the nearest two lines are one row apart.
        pitch = min(b - a for a, b in found) + 2
        _geometry[ext] = (found[0][0], pitch)
    top, pitch = _geometry[ext]
    count = (ext[1] + ext[3] - top) // pitch
    return [(top + i * pitch, top + (i + 1) * pitch - 2) for i in range(count)]


def measured_rows(win):
    x, y, w, h = grid(win).ext
    col = screen.pixel_column(x + 4, y, h)
    # A line runs across the row: the same grey at three places, where text rarely agrees.
    others = [screen.pixel_column(x + dx, y, h) for dx in (37, 93)]
    lines = [i for i, c in enumerate(col) if c[0] == c[1] == c[2] and 150 <= c[0] <= 215
             and all(o[i] == c for o in others)]
    found = []
    for a, b in zip(lines, lines[1:]):
        if b - a >= 8 and col[(a + b) // 2] != (128, 128, 128):
            found.append((y + a + 1, y + b - 1))
    # The first band is the heading row.
    found = found[1:]
    if not found:
        raise StepFailed(f'the grid of "{win.name}" shows no rows: {sorted(set(col))[:20]}')
    return found


def click_row(win, index, button=1, double=False):
    top, bottom = rows(win)[index]
    x = grid(win).ext[0] + 60
    screen.click(x, (top + bottom) // 2, button=button, double=double)
    time.sleep(0.4)


def fill(win, label, text):
    field = access.field_after(win, label)
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    screen.paste(text)
    time.sleep(0.2)
    poll(f'"{text}" in {label}', lambda: access.field_after(access.window(win.name), label).text() == text,
         timeout=5)


def press(title, label):
    screen.click_center(access.control(access.window(title), "push button", label).ext)


def table_steps(run):
    run.do("補助 > 書類の割当表... lists the built-in documents")
    run.menu("補助", "書類の割当表...")
    win = access.window(TABLE, timeout=30)
    time.sleep(1)
    run.shot("table")
    if len(rows(win)) < 10:
        raise StepFailed(f"the table shows {len(rows(win))} rows")

    run.do("追加 beside 入居申込書: the new row takes the template its definition names")
    click_row(win, 1)
    press(TABLE, "追加")
    dlg = access.window(DOC, timeout=15)
    fill(dlg, "書類の名称：", "退去通知書")
    fill(dlg, "ファイル名：", "退去通知書.txt")
    fill(dlg, "備考：", "退去の通知")
    run.shot("document-dialog-filled")
    press(DOC, "OK")
    access.gone(DOC)
    poll("ASSIGN.LST holding the new row and its DOCX template",
         lambda: "退去通知書.docx".encode("cp932") in assign_list(run), timeout=10)
    run.shot("table-after-add")

    run.do("修正 of 入居申込書 shows its texts; 定義ファイル... opens the definition editor")
    win = access.window(TABLE)
    click_row(win, 1)
    press(TABLE, "修正")
    dlg = access.window(DOC, timeout=15)
    name = access.field_after(dlg, "書類の名称：").text()
    if name != "入居申込書":
        raise StepFailed(f'"書類の指定" shows {name!r}, not 入居申込書')
    run.shot("document-dialog-modify")
    press(DOC, "定義ファイル...")
    ed = access.window(DEFINITION, timeout=15)
    title = access.field_after(ed, "書類名：").text()
    if title != "入居申込書":
        raise StepFailed(f'the definition editor shows the title {title!r}')
    fill(ed, "備考：", "申込書（改）")
    run.shot("definition-editor")
    press(DEFINITION, "OK")
    access.gone(DEFINITION)
    path = os.path.join(run.home, "TEMPLATE", "入居申込書.txt")
    want = "賃貸,入居申込書,入居申込書.rtf,申込書（改）,0,0\r\n#入居申込書の指示\r\n".encode("cp932")
    with open(path, "rb") as f:
        have = f.read()
    if have != want:
        raise StepFailed(f"the definition reads {have!r} after OK")
    press(DOC, "キャンセル")
    access.gone(DOC)

    run.do("特殊追加 warns, then opens its own dialog")
    before = assign_list(run)
    press(TABLE, "特殊追加")
    run.answer(run.box("仮想のボタン"), "OK")
    sp = access.window(SPECIAL, timeout=15)
    fill(sp, "画面の名称：", "特別/画面")
    fill(sp, "ボタンの名称：", "特別ボタン")
    run.shot("special-dialog")
    press(SPECIAL, "キャンセル")
    access.gone(SPECIAL)
    if assign_list(run) != before:
        raise StepFailed("a cancelled special add changed ASSIGN.LST")

    run.do("削除 of 保証人承諾書, answered はい: a delete row is written")
    win = access.window(TABLE)
    click_row(win, 2)
    press(TABLE, "削除")
    run.answer(run.box("保証人承諾書"), "はい(Y)")
    poll("ASSIGN.LST holding the delete row",
         lambda: assign_list(run).count("保証人承諾書".encode("cp932")) >= 1, timeout=10)
    run.shot("table-after-delete")
    press(TABLE, "閉じる")
    access.gone(TABLE)


def category(title, name):
    win = access.window(title)
    screen.click_center(access.control(win, "toggle button", name).ext)
    return poll("the document page", lambda: (lambda w: w if w.find("page tab", "書類作成") else None)(
        access.window(title)), timeout=15)


def building_steps(run):
    run.do("the その他 category of building 0001's menu: a row added through the right-click menu")
    row = run.rows()[0]
    run.row_menu((row[0] + row[1]) // 2, ["建物メニューを開く..."])
    win = category(BUILDING, "その他")
    time.sleep(1)
    run.shot("building-page")
    click_row(win, 1)
    click_row(win, 1, button=3)
    item = poll('"追加..." in the row menu', lambda: run.shown_item("menu item", "追加..."), timeout=10)
    run.shot("building-row-menu")
    screen.click_center(item.ext)
    dlg = access.window(DOC, timeout=15)
    fill(dlg, "書類の名称：", "建物だけの案内")
    fill(dlg, "ファイル名：", "退去通知書.txt")
    fill(dlg, "備考：", "建物用")
    press(DOC, "OK")
    access.gone(DOC)
    time.sleep(1)
    run.shot("building-page-after-add")
    before = run.files(".BLD")
    press(BUILDING, "閉じる")
    poll("the building window to close",
         lambda: not any(t.startswith("建物メニュー") for t in access.titles()), timeout=15)
    poll("the building file holding the added row", lambda: run.file_holding(".BLD", "建物だけの案内"),
         timeout=15)
    if run.files(".BLD") == before:
        raise StepFailed("no building file was written")


def room_steps(run):
    run.do("the その他 category of a room: 修正 of a row changes it for this room")
    rows_ = run.rows()
    run.expand(rows_[0])
    room = poll("building 0001's rooms", lambda: len(run.rows()) > len(rows_) and run.rows())[1]
    screen.click(run.view(run.main()).ext[0] + 300, (room[0] + room[1]) // 2, double=True)
    room_window(run)
    win = category(ROOM, "その他")
    time.sleep(1)
    run.shot("room-page")
    click_row(win, 1)
    press(ROOM, "修正")
    dlg = access.window(DOC, timeout=15)
    fill(dlg, "書類の名称：", "部屋の申込書")
    press(DOC, "OK")
    access.gone(DOC)
    time.sleep(1)
    run.shot("room-page-after-modify")
    close_room(run)
    poll("the tenancy file holding the room's row", lambda: run.file_holding(".TVL", "部屋の申込書"),
         timeout=15)


def journey(run):
    run.make_fixture(2, 4)
    write_definition(run)
    run.start()
    table_steps(run)
    building_steps(run)
    room_steps(run)
    run.end()
