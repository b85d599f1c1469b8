"""The bulk-processing window on 20 buildings: opened from the tool bar (一括処理) on the desktop
less its margins, its tabs switched, sized smaller, one room's bill opened from its row with a reading typed and kept, a forced receipt
by Ctrl+double click with a mistyped date refused first, the row menu's bill states, the jump,
and the window closed."""
import time

import access
import screen
from screen import StepFailed, poll

# Day 10: the tab shows July; August, next month, is the month without a bill.
NOW = "2025-07-10 10:00"
BULK = "一括処理"
DETAIL = "請求の明細*"
RECEIPT = "強制入金の状態"

BUILDING_ROW = (64, 255, 192)
ROOM_COLOURS = {(255, 102, 102), (255, 255, 153), (128, 128, 128), (255, 204, 204),
                (153, 255, 255), (255, 0, 255)}
BILLED = ROOM_COLOURS - {(128, 128, 128)}


def bulk_window():
    return access.window(BULK)


def grid_ext(win):
    """The program-drawn grid: the largest panel of the window without labels."""
    grids = [g for g in win.find_all("panel") if g.ext[2] > 300 and g.ext[3] > 200 and not g.find("label")]
    if not grids:
        raise StepFailed(f'no grid in the window "{win.name}"')
    return max(grids, key=lambda g: g.ext[2] * g.ext[3]).ext


def grid_rows(ext):
    """(top, bottom, colour) of the rows the grid paints, from a column of its pixels."""
    x, y, w, h = ext
    # Inside the column 家賃等, empty on building rows and on rooms with a bill: the last
    # two columns keep their widths as the window grows.
    col = screen.pixel_column(x + w - 190, y, h)
    rows, top, colour = [], None, None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if top is not None and c == colour:
            continue
        if top is not None and i - top >= 8:
            rows.append((y + top, y + i - 1, colour))
        top, colour = (i, c) if (c in ROOM_COLOURS or c == BUILDING_ROW) else (None, None)
    return rows


def row_centre(ext, row):
    return ext[0] + 60, (row[0] + row[1]) // 2


def billed_rows(run):
    ext = grid_ext(bulk_window())
    rows = [r for r in grid_rows(ext) if r[2] in BILLED]
    if not rows:
        raise StepFailed("the billing tab shows no billed room")
    return ext, rows


def dismiss_boxes(run, seconds=3):
    """Answers the message boxes a step may raise (what the ledger tells), with OK, until none
    has come for `seconds`."""
    end = time.time() + seconds
    while time.time() < end:
        box, text = run.any_box()
        if box is None:
            time.sleep(0.3)
            continue
        run.shot("told")
        print(f"   told: {text}", flush=True)
        run.answer(box, "OK")
        end = time.time() + seconds


def changed_tenancies(run, before):
    """The tenancy files written since `before` (what run.files(".TVL") gave then)."""
    after = run.files(".TVL")
    return [n for n in after if before.get(n) != after[n]]


def wait_written(run, before, count, what, timeout=60):
    """The tenancies a print run wrote, once there are `count` of them; the run's word is
    answered meanwhile. Each tenancy is written after the pause that follows its printout (the
    options' wait, 5 s by default), so the last ones come a while after their PDF files."""
    def written():
        dismiss_boxes(run, 1)
        changed = changed_tenancies(run, before)
        return changed if len(changed) >= count else None
    # The limit runs out only when no tenancy was written for that long.
    return poll(what, written, timeout=timeout,
                progress=lambda: f"{len(changed_tenancies(run, before))} of {count} written")


def popup(run, ext, row, item):
    screen.click(*row_centre(ext, row))
    screen.click(*row_centre(ext, row), button=3)
    entry = poll(f'"{item}" in the row menu', lambda: run.shown_item("menu item", item), timeout=10)
    run.shot(f"menu-{item}")
    screen.click_center(entry.ext)
    dismiss_boxes(run)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(20, 100)
    run.start()

    run.do("open 一括処理 from the tool bar")
    # The start-up refresh of the 100 tenancies keeps the commands disabled until it ends.
    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button, timeout=180).ext)
    win = bulk_window()
    poll("the rows of the billing tab", lambda: len(grid_rows(grid_ext(bulk_window()))) > 10, timeout=30)
    run.shot("391-392")

    def first_size():
        # The desktop less 16 pixels at the sides and top and 48 at the bottom (the title bar
        # and frame are the desktop's, a few pixels either way).
        x, y, w, h = bulk_window().ext
        sw, sh = run.desktop.width, run.desktop.height
        want = (16, 16, sw - 32, sh - 64)
        if any(abs(a - b) > 12 for a, b in zip((x, y, w, h), want)):
            raise StepFailed(f"the window opens at {x},{y} {w}x{h}, not at {want[0]},{want[1]} {want[2]}x{want[3]}")
        return True
    run.do("the window's first size is the desktop less its margins")
    poll("the window's first size", first_size, timeout=10)
    ext = grid_ext(win)
    rows = grid_rows(ext)
    if rows[0][2] != BUILDING_ROW:
        raise StepFailed(f"the first row is not a building row: {rows[0]}")

    run.do("switch to the tab 差引費用および送金処理 and back")
    screen.click_center(access.control(bulk_window(), "page tab", "差引費用および送金処理").ext)
    poll("the remittance tab's buttons", lambda: bulk_window().find("push button", "最新状態"), timeout=10)
    run.shot("tab-2")
    screen.click_center(access.control(bulk_window(), "page tab", "請求および入金処理").ext)
    poll("the billing grid back", lambda: len(grid_rows(grid_ext(bulk_window()))) > 10, timeout=30)

    run.do("size the window smaller: the billing grid follows its size")
    large = grid_ext(bulk_window())
    wid = poll("the window of 一括処理", lambda: next((w[0] for w in screen.top_windows() if w[1] == BULK), None))
    screen.xdo("windowsize", wid, "1300", "800")
    poll("the grid shrunk with the window", lambda: grid_ext(bulk_window())[2] < large[2] - 150 and
         grid_ext(bulk_window())[3] < large[3] - 100, timeout=15)
    run.shot("391-smaller")

    run.do("open a billed room's bill with a double click and type a water reading for August")
    before = run.files(".TVL")
    ext, rows = billed_rows(run)
    # The row is chosen first, as a user points at it, then opened.
    screen.click(*row_centre(ext, rows[0]))
    screen.click(*row_centre(ext, rows[0]), double=True)
    detail = access.window(DETAIL)
    run.shot("505-411")
    combo = access.field_after(detail, "請求：", "combo box")
    screen.click_center(combo.ext)
    item = poll('"8月" in the month list', lambda: run.shown_item("menu item", lambda n: "8月" in (n or "")),
                timeout=10)
    screen.click_center(item.ext)
    poll('August chosen', lambda: "8月" in (access.field_after(access.window(DETAIL), "請求：", "combo box").name or ""),
         timeout=10)
    detail = access.window(DETAIL)
    if access.field_after(detail, "今回メータ値：").enabled:
        run.fill(detail, "今回メータ値：", "321.5")
        screen.key("Tab")
    run.shot("reading-typed")
    run.do("Esc leaves the bill window open; 閉じる stores only the charges, so nothing is written")
    screen.key("Escape")
    time.sleep(0.5)
    access.window(DETAIL, timeout=5)
    screen.click_center(access.control(access.window(DETAIL), "push button", "閉じる").ext)
    access.gone(DETAIL)
    dismiss_boxes(run, 2)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if changed:
        raise StepFailed(f"a bill window closed without a stored change wrote {changed}")

    run.do("open the room again, type the August water charge and close: its file is written")
    ext, rows = billed_rows(run)
    screen.click(*row_centre(ext, rows[0]))
    screen.click(*row_centre(ext, rows[0]), double=True)
    detail = access.window(DETAIL)
    combo = access.field_after(detail, "請求：", "combo box")
    screen.click_center(combo.ext)
    item = poll('"8月" in the month list', lambda: run.shown_item("menu item", lambda n: "8月" in (n or "")),
                timeout=10)
    screen.click_center(item.ext)
    poll('August chosen', lambda: "8月" in (access.field_after(access.window(DETAIL), "請求：", "combo box").name or ""),
         timeout=10)
    if access.field_after(access.window(DETAIL), "上水道料金：").enabled:
        run.fill(access.window(DETAIL), "上水道料金：", "2500")
        screen.key("Tab")
        typed = True
    else:
        typed = False
    run.shot("charge-typed")
    screen.click_center(access.control(access.window(DETAIL), "push button", "閉じる").ext)
    access.gone(DETAIL)
    dismiss_boxes(run, 2)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if typed and len(changed) != 1:
        raise StepFailed(f"the typed charge should write one tenancy file; written: {changed}")
    run.shot("detail-closed")

    run.do("a forced receipt by Ctrl+double click on a room, a mistyped date refused first")
    ext, rows = billed_rows(run)
    row = rows[-1]
    x, y = row_centre(ext, row)
    before = run.files(".TVL")
    screen.click(x, y)
    screen.xdo("keydown", "ctrl")
    try:
        screen.click(x, y, double=True)
    finally:
        screen.xdo("keyup", "ctrl")
    dlg = access.window(RECEIPT)
    run.shot("506")
    run.fill(dlg, "入金日：", "2025/13/40")
    screen.click_center(access.control(dlg, "push button", "OK").ext)
    run.answer(run.box("入金日が読み取れません"), "OK")
    dlg = access.window(RECEIPT)
    run.fill(dlg, "入金日：", "2025/7/10")
    screen.click_center(access.control(dlg, "radio button", "窓口支払（持参）").ext)
    screen.click_center(access.control(dlg, "push button", "OK").ext)
    access.gone(RECEIPT)
    # The ledger may keep the money as a deposit until the month is settled, and says so.
    dismiss_boxes(run)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if len(changed) != 1:
        raise StepFailed(f"the forced receipt should write one tenancy file; written: {changed}")
    run.shot("received")

    run.do("the row menu: 請求書を発行済にする, 引落ﾃﾞｰﾀを未作成にする, 請求書を未発行にする, 入金済みにする")
    ext, rows = billed_rows(run)
    popup(run, ext, rows[0], "請求書を発行済にする")
    ext, rows = billed_rows(run)
    popup(run, ext, rows[0], "引落ﾃﾞｰﾀを未作成にする")
    ext, rows = billed_rows(run)
    popup(run, ext, rows[0], "請求書を未発行にする")
    ext, rows = billed_rows(run)
    popup(run, ext, rows[0], "入金済みにする")
    # The second receipt of the tab takes the date and method of the first without asking.
    if any(t == RECEIPT for t in access.titles()):
        raise StepFailed("the second forced receipt asked for its date again")
    run.shot("menu-done")

    run.do("jump to building 0005 (ジャンプ)")
    screen.click_center(access.control(bulk_window(), "push button", "ジャンプ").ext)
    jump = access.window("ジャンプ")
    run.shot("517")
    field = [n for n in jump.find_all("text")][0]
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    screen.type_ascii("0005")
    screen.click_center(access.control(jump, "push button", "検索開始").ext)
    access.gone("ジャンプ")
    dismiss_boxes(run, 2)
    run.shot("jumped")

    run.do("close the window with 閉じる")
    screen.click_center(access.control(bulk_window(), "push button", "閉じる").ext)
    access.gone(BULK)
    run.end()
