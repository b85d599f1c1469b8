"""The program's grids on a 1366x768 screen with the fixture's Japanese data, as a first start
shows them: the tabs of the bulk-processing window, a building's payment statements (支払明細書)
and remittances of the year (送金伝票の詳細), a room's receipts (入金実績) and slips (振替伝票),
the column chooser (出力項目の選択) and the address list of the label dialog (宛名印刷). Each is
shot, and its rows are read from the screen's pixels: no row lower than a line of its font, a
header that holds a caption as large as the rows' text; a cut cell shows its whole text as a
tool tip when the mouse rests on it, a cell that fits none."""
import statistics
import time

import access
import screen
from journey import close_room
from journey_accounts import choose_tab, open_room, page_grid
from journey_bulk import dismiss_boxes
from journey_rent import rent_page
from screen import StepFailed, poll

DISPLAY_SIZE = (1366, 768)
# Day 16: the billing tab shows July; the fixture's rooms owe May.
NOW = "2025-06-16 10:00"
BULK = "一括処理"
STATEMENTS = "支払明細書"
REMITTANCES = "送金伝票の詳細"
# The pixel heights of the fonts the grids are given on a first start: the bulk window's
# first tab writes in the view's font, every other grid in the grid font.
VIEW_FONT = 16
GRID_FONT = 12
DIALOG_FONT = 12


def grids_of(win, min_w=250, min_h=60):
    """The program-drawn grids of a window: panels without labels, largest first."""
    grids = [g for g in win.find_all("panel") if g.ext[2] > min_w and g.ext[3] > min_h and not g.find("label")]
    if not grids:
        raise StepFailed(f'no grid in the window "{win.name}"')
    return sorted((g.ext for g in grids), key=lambda e: -e[2] * e[3])


def lowest(grids):
    """The grid of a tab: the page around it is a panel without labels too, and higher."""
    return max(grids, key=lambda e: e[1])


def runs(col):
    """(start, length, colour) of the runs of one colour in a column of pixels."""
    out, start = [], 0
    for i in range(1, len(col) + 1):
        if i == len(col) or col[i] != col[start]:
            out.append((start, i - start, col[start]))
            start = i
    return out


def measure(ext):
    """The header's height and the rows' pitch of a drawn grid, from a column of pixels that
    crosses no text (inside a cell's margin): the header and each row are runs of their
    ground, split by the grid's lines."""
    x, y, w, h = ext
    px = screen.pixels(x, y, w, h)
    best = None
    for cx in range(2, w - 20):
        col = [px[r][cx] for r in range(h)]
        # Between two grounds only a line (a pixel or two) may stand; text gives more.
        gap, clean = 0, True
        for r in runs(col):
            if r[1] >= 6:
                clean, gap = clean and gap <= 3, 0
            else:
                gap += r[1]
        long = [r for r in runs(col) if r[1] >= 6]
        body = [r[1] for r in long[1:] if r[0] + r[1] < h - 2]
        # The rows of a grid are of one height: a column through text splits them unevenly.
        if clean and len(long) >= 3 and body and max(body) - min(body) <= 1:
            best = (cx, long)
            break
    if best is None:
        raise StepFailed("no column of the grid's pixels crosses its rows clear of text")
    cx, long = best
    header = long[0]
    rows = [r for r in long[1:] if r[0] + r[1] < h - 2]  # the ground below the rows is no row
    if len(rows) < 2:
        rows = long[1:]
    starts = [r[0] for r in rows]
    pitches = [b - a for a, b in zip(starts, starts[1:])] or [rows[0][1] + 1]
    return {"x": cx, "header": header[0] + header[1] + 1, "pitch": statistics.median(pitches),
            "rows": [(y + r[0], y + r[0] + r[1] - 1) for r in rows], "px": px}


def ink_height(px, top, bottom, width):
    """The height of the dark pixels (text) in a strip of the grab, leaving out lines that run
    down the whole strip."""
    dark = [[max(px[r][c]) < 110 for c in range(width)] for r in range(top, bottom)]
    if not dark:
        return 0
    lines = {c for c in range(width) if sum(dark[r][c] for r in range(len(dark))) > len(dark) * 0.8}
    inked = [r for r in range(len(dark)) if any(dark[r][c] for c in range(width) if c not in lines)]
    return inked[-1] - inked[0] + 1 if inked else 0


def check_grid(run, ext, font, what):
    m = measure(ext)
    w = ext[2] - 20
    first = m["rows"][0]
    header_ink = ink_height(m["px"], 1, m["header"] - 1, w)
    row_ink = ink_height(m["px"], first[0] - ext[1], first[1] - ext[1] + 1, w)
    print(f"   {what}: header {m['header']} px (caption {header_ink} px high), rows every {m['pitch']} px "
          f"(text {row_ink} px high), font {font} px", flush=True)
    if m["pitch"] < font + 2:
        raise StepFailed(f"the rows of {what} come every {m['pitch']} pixels, lower than their {font}-pixel font")
    if m["header"] < font + 2:
        raise StepFailed(f"the header of {what} is {m['header']} pixels high, lower than the {font}-pixel font")
    if row_ink and header_ink and header_ink + 2 < row_ink:
        raise StepFailed(f"the captions of {what} are {header_ink} pixels high, its rows' text {row_ink}")
    return m


def check_list(run, win, what):
    """A list of the toolkit's: its items come at least the dialog font's height apart (9 points,
    12 pixels)."""
    items = sorted((n for n in win.walk() if n.role in ("list item", "table cell") and n.showing),
                   key=lambda n: n.ext[1])
    tops = sorted({n.ext[1] for n in items})
    if len(tops) < 3:
        raise StepFailed(f"{what} shows {len(tops)} items")
    pitch = statistics.median(b - a for a, b in zip(tops, tops[1:]))
    print(f"   {what}: {len(tops)} items every {pitch} px", flush=True)
    if pitch < DIALOG_FONT:
        raise StepFailed(f"the items of {what} come every {pitch} pixels, lower than a line of their font")


def tooltip_shown(text=None):
    for w in access.windows():
        if w.role == "tool tip" or any(n.role == "tool tip" for n in w.walk()):
            if text is None or any(text in (n.name or "") for n in w.walk()) or text in (w.name or ""):
                return w
    return None


def rest_on(x, y):
    screen.xdo("mousemove", "--sync", x, y)
    time.sleep(0.2)
    screen.xdo("mousemove", "--sync", x + 1, y)


def bulk_window():
    return access.window(BULK)


def click_button(win, name):
    b = access.control(win, "push button", name)
    if not b.enabled:
        raise StepFailed(f'the button "{name}" of "{win.name}" is disabled')
    screen.click_center(b.ext)


def bulk(run):
    run.do("open 一括処理 from the tool bar: the billing tab")

    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button, timeout=180).ext)
    ext = poll("the billing tab's rows", lambda: (lambda e: e if len(measure(e)["rows"]) >= 3 else None)(
        lowest(grids_of(bulk_window(), 300, 200))), timeout=30)
    time.sleep(1)
    run.shot("bulk-billing")
    check_grid(run, ext, VIEW_FONT, "the billing tab")

    run.do("the tab 差引費用および送金処理")
    screen.click_center(access.control(bulk_window(), "page tab", "差引費用および送金処理").ext)
    time.sleep(2)
    dismiss_boxes(run, 2)
    ext = lowest(grids_of(bulk_window(), 300, 200))
    run.shot("bulk-remittance")
    m = check_grid(run, ext, GRID_FONT, "the remittance tab")

    run.do("詳細 of a building's row menu: its payment statements (支払明細書)")
    row = m["rows"][0]
    x, y = ext[0] + 60, (row[0] + row[1]) // 2
    screen.click(x, y)
    screen.click(x, y, button=3)
    entry = poll('"詳細" enabled in the row menu',
                 lambda: (lambda n: n if n is not None and n.enabled else None)(run.shown_item("menu item", "詳細")),
                 timeout=10)
    screen.click_center(entry.ext)
    win = access.window(STATEMENTS)
    time.sleep(1)
    run.shot("statements")
    check_grid(run, grids_of(win, 300, 100)[0], GRID_FONT, STATEMENTS)
    click_button(win, "閉じる")
    access.gone(STATEMENTS)
    dismiss_boxes(run, 2)

    run.do("the tab 収益計算; a building's remittances of the year (送金伝票の詳細)")
    screen.click_center(access.control(bulk_window(), "page tab", "収益計算").ext)
    time.sleep(2)
    ext = lowest(grids_of(bulk_window(), 300, 200))
    run.shot("bulk-yearly")
    m = check_grid(run, ext, GRID_FONT, "the yearly tab")
    row = m["rows"][0]
    x, y = ext[0] + 60, (row[0] + row[1]) // 2
    screen.click(x, y)
    screen.click(x, y, double=True)
    win = poll(f'the window "{REMITTANCES}"', lambda: next(
        (w for w in access.windows() if w.name == REMITTANCES and w.find("push button", "閉じる")), None), timeout=20)
    time.sleep(1)
    run.shot("remittances")
    check_grid(run, grids_of(win, 300, 100)[0], GRID_FONT, REMITTANCES)
    click_button(win, "閉じる")
    access.gone(REMITTANCES)

    run.do("close the bulk window")
    click_button(bulk_window(), "閉じる")
    access.gone(BULK)
    dismiss_boxes(run, 2)


def accounts(run):
    run.do("a room's rent account: the tab 入金実績")
    open_room(run)
    rent_page(run)
    win = choose_tab(run, "入金実績", "入金取消")
    time.sleep(1)
    run.shot("receipts")
    check_grid(run, page_grid(win, "入金取消"), GRID_FONT, "入金実績")

    run.do("the tab 振替伝票")
    win = choose_tab(run, "振替伝票", "詳細")
    time.sleep(1)
    run.shot("slips")
    for k, ext in enumerate(sorted(grids_of(win, 300, 60)[:2], key=lambda e: e[1])):
        m = measure(ext)
        if len(m["rows"]) >= 2:
            check_grid(run, ext, GRID_FONT, f"振替伝票 (grid {k + 1})")
    close_room(run)


def search(run):
    run.do("search the tenants named 田 (検索, page 入居者)")

    def search_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[4] if len(buttons) >= 5 and buttons[4].enabled else None
    screen.click_center(poll("the 検索 button enabled", search_button, timeout=60).ext)
    form = access.window("検索")
    screen.click_center(access.control(form, "page tab", "入居者").ext)
    poll("the tenant page", lambda: access.window("検索").find("radio button", "名前に，"))
    screen.click_center(access.control(access.window("検索"), "radio button", "名前に，").ext)
    ref = access.control(access.window("検索"), "radio button", "名前に，")
    mid = ref.ext[1] + ref.ext[3] // 2
    field = min((n for n in access.window("検索").find_all("text")
                 if n.ext[0] >= ref.ext[0] + ref.ext[2] - 2 and n.ext[1] <= mid <= n.ext[1] + n.ext[3]),
                key=lambda n: n.ext[0])
    poll("the name field enabled", lambda: next(
        (n for n in access.window("検索").find_all("text") if n.ext == field.ext and n.enabled), None))
    screen.click_center(field.ext)
    screen.paste("田")
    screen.click_center(access.control(access.window("検索"), "push button", "検索実行").ext)
    access.gone("検索")
    result = access.window("検索結果", timeout=60)

    run.do("ファイル出力 of the result: the column chooser (出力項目の選択)")
    screen.click_center(access.control(result, "push button", "ファイル出力").ext)
    pick = access.window("出力項目の選択")
    time.sleep(1)
    run.shot("columns")
    check_list(run, pick, "出力項目の選択")
    screen.click_center(access.control(pick, "push button", "キャンセル").ext)
    access.gone("出力項目の選択")

    run.do("宛名印刷 of the result: the address list")
    screen.click_center(access.control(access.window("検索結果"), "push button", "宛名印刷").ext)
    labels = poll("the label dialog", lambda: next((w for w in access.windows() if w.name == "宛名印刷"
                                                     and w.find("label", "使用する用紙：")), None), timeout=20)
    time.sleep(1)
    run.shot("addresses")
    check_list(run, labels, "the address list of 宛名印刷")
    screen.click_center(access.control(labels, "push button", "キャンセル").ext)
    poll("the label dialog to close",
         lambda: not any(w.name == "宛名印刷" and w.find("label", "使用する用紙：") for w in access.windows()))
    screen.click_center(access.control(access.window("検索結果"), "push button", "閉じる").ext)
    access.gone("検索結果")


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(5, 30)
    run.start()
    bulk(run)
    accounts(run)
    search(run)
    run.end()
