"""The formula library (補助 > 計算式...): a formula added, edited, imported from a file and
deleted with real input; the store written on 閉じる and read back by a second start."""
import os
import time

import access
import screen
from journey import MAIN
from screen import StepFailed, poll

LIBRARY = "計算式"
DETAIL = "計算式の詳細"
CAL_NAME = "matsudo.cal"
CAL_TEXT = "matsudo2\r\n松戸市 上水道 隔月\r\n1500\r\n1620\r\n1740\r\n"


def store_bytes(run):
    path = os.path.join(run.home, "CALC.DAT")
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def grid(win):
    """The formula list: the largest control of the library's window."""
    best = None
    for n in win.walk():
        if n is win or not n.showing or n.role in ("push button", "label", "frame", "dialog",
                                                   "filler", "scroll bar"):
            continue
        if n.ext[2] > 200 and n.ext[3] > 200 and (best is None or n.ext[2] * n.ext[3] < best.ext[2] * best.ext[3]):
            best = n
    if best is None:
        raise StepFailed("the formula list is not on the screen:\n" + "\n".join(access.dump(win)))
    return best


def rows(run):
    """The formula rows (top, bottom) the list draws: below the header, each a band of one
    ground (white, quick-table pink, or the highlight of the row clicked) between the grid's
    lines, down to the list's grey background. The pixels are read near the right end of the
    name column, where short names leave the cell's ground."""
    x, y, w, h = grid(access.window(LIBRARY)).ext
    col = screen.pixel_column(x + 66, y, h)
    bands, k = [], 0
    while k < len(col):
        j = k
        while j < len(col) and col[j] == col[k]:
            j += 1
        bands.append((col[k], k, j - 1))
        k = j
    found, below_header = [], False
    for c, top, bottom in bands:
        if bottom - top < 4:
            continue
        if c == (240, 240, 240):
            below_header = True
        elif c == (128, 128, 128):
            break
        elif below_header:
            found.append((y + top, y + bottom))
    return found


def wait_rows(run, count, what):
    return poll(f"{count} rows in the formula list ({what})", lambda: len(rows(run)) == count and rows(run),
                timeout=15)


def button(title, label):
    screen.click_center(access.control(access.window(title), "push button", label).ext)


def source_field(win):
    """The formula's text: the tallest edit of the editor."""
    edits = [n for n in win.find_all("text") if n.ext[3] > 100]
    if not edits:
        raise StepFailed("no formula text in the editor:\n" + "\n".join(access.dump(win)))
    return edits[0]


def open_library(run):
    run.menu("補助", "計算式...")
    return access.window(LIBRARY)


def journey(run):
    run.make_fixture(1, 2)
    # A formula file in the settings folder, as the maker hands one out (CP932, CR LF).
    os.makedirs(run.home, exist_ok=True)
    with open(os.path.join(run.home, CAL_NAME), "wb") as f:
        f.write(CAL_TEXT.encode("cp932"))
    run.start()

    run.do("open the formula library through 補助 > 計算式...")
    win = open_library(run)
    # ダウンロード has its own journey (journey_download.py).
    run.shot()
    if rows(run):
        raise StepFailed(f"a new folder shows formulas: {rows(run)}")

    run.do("add a formula through 追加...")
    button(LIBRARY, "追加...")
    detail = access.window(DETAIL)
    run.fill(detail, "関数名：", "water1")
    run.fill(detail, "説明：", "松戸市 上水道 毎月", paste=True)
    screen.click_center(source_field(detail).ext)
    screen.type_ascii("int water1(int u, int d)")
    screen.key("Return")
    screen.type_ascii("{ return u * 100 + d; }")
    run.shot("detail-filled")
    button(DETAIL, "OK")
    access.gone(DETAIL)
    wait_rows(run, 1, "the formula added")
    if store_bytes(run):
        raise StepFailed("the store was written before 閉じる")

    run.do("import a formula file through ファイル指定")
    button(LIBRARY, "ファイル指定")
    from journey import choose_path
    choose_path(run, os.path.join(run.home, CAL_NAME), skip=(LIBRARY,))
    wait_rows(run, 2, "the file imported")
    run.shot("imported")
    data = poll("the store written by the import", lambda: store_bytes(run), timeout=10)
    for want in ("water1", "matsudo2", "松戸市 上水道 隔月"):
        if want.encode("cp932") not in data:
            raise StepFailed(f'the store written by the import lacks "{want}"')
    if not os.path.exists(os.path.join(run.home, CAL_NAME)):
        raise StepFailed("the imported file was removed")

    run.do("edit the first formula: a double click on its row")
    top, bottom = rows(run)[0]
    g = grid(access.window(LIBRARY))
    screen.click(g.ext[0] + 30, (top + bottom) // 2, double=True)
    detail = access.window(DETAIL)
    name = access.field_after(detail, "関数名：").text()
    if name != "water1":
        raise StepFailed(f'the editor opened on "{name}", not on water1')
    run.fill(detail, "説明：", "松戸市 上水道 毎月 改定", paste=True)
    run.shot("detail-edited")
    button(DETAIL, "OK")
    access.gone(DETAIL)

    run.do("edit the quick table through 修正...")
    top, bottom = rows(run)[1]
    screen.click(g.ext[0] + 30, (top + bottom) // 2)
    button(LIBRARY, "修正...")
    table = access.window("計算式（早見表形式）")
    run.shot("quick-table")
    name = access.field_after(table, "関数名：").text()
    if name != "matsudo2":
        raise StepFailed(f'the table editor opened on "{name}", not on matsudo2')
    button("計算式（早見表形式）", "閉じる")
    access.gone("計算式（早見表形式）")

    run.do("add a third formula and delete it through 削除...")
    button(LIBRARY, "追加...")
    detail = access.window(DETAIL)
    run.fill(detail, "関数名：", "spare")
    button(DETAIL, "OK")
    access.gone(DETAIL)
    wait_rows(run, 3, "the spare formula added")
    top, bottom = rows(run)[2]
    screen.click(g.ext[0] + 30, (top + bottom) // 2)
    button(LIBRARY, "削除...")
    box = run.box("spareを削除しても宜しいですか？")
    run.shot("delete-question")
    run.answer(box, "はい(Y)")
    wait_rows(run, 2, "the spare formula deleted")

    run.do("close the library with 閉じる: the store is written")
    button(LIBRARY, "閉じる")
    access.gone(LIBRARY)
    data = store_bytes(run)
    if "松戸市 上水道 毎月 改定".encode("cp932") not in data:
        raise StepFailed("閉じる did not write the edited description")
    run.end()

    run.start()
    run.do("a second start shows the formulas as they were left")
    open_library(run)
    wait_rows(run, 2, "read back by the second start")
    top, bottom = rows(run)[0]
    g = grid(access.window(LIBRARY))
    screen.click(g.ext[0] + 30, (top + bottom) // 2, double=True)
    detail = access.window(DETAIL)
    text = access.field_after(detail, "説明：").text()
    run.shot("second-start")
    if text != "松戸市 上水道 毎月 改定":
        raise StepFailed(f'the second start shows "{text}" as the description')
    button(DETAIL, "キャンセル")
    access.gone(DETAIL)
    button(LIBRARY, "閉じる")
    access.gone(LIBRARY)
    time.sleep(0.5)
    run.end()
