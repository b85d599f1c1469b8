"""The water usage statistics and the Sorvik export on a fixture, each reached through its
menu with real input: 補助 > 全建物に対して > 水道料金の集計 shows its figures and coloured rows,
a header click re-sorts the list and a second reverses it, a row is chosen, 書類作成 is on;
ファイル > Sorvik用データ作成... refuses a password with a blank, then takes one, the save chooser names the file, and the file written is JSON with the buildings."""
import json
import os
import time

import access
import screen
from journey import StepFailed, poll, save_as
from journey_allbuildings import all_buildings

STATS = "水道料金の集計"
INPUT = "入力"
ALPHABET = "6nZQU9vKwAME2psa7ijykgeoVSPb8Od3huql4F0L5fBxIctRCJHXD1zNTmYGrW"
PLAIN = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"

# The row grounds: single and family, darker for rooms billed by their own reading.
ROWS = {(222, 222, 255), (255, 222, 222), (142, 142, 175), (175, 142, 142)}


def list_ext(win):
    panels = [p for p in win.find_all("panel") if p.ext[2] > 300 and p.ext[3] > 200 and not p.find("label")]
    if not panels:
        raise StepFailed(f'no list in the window "{win.name}"')
    return max(panels, key=lambda p: p.ext[2] * p.ext[3]).ext


def row_runs(ext):
    """(top, bottom) of the rows painted in a row ground, from a pixel column of the list."""
    x, y, w, h = ext
    col = screen.pixel_column(x + 40, y, h)
    rows, top = [], None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if c in ROWS:
            top = i if top is None else top
            continue
        if top is not None and i - top >= 6:
            rows.append((y + top, y + i - 1))
        top = None
    return rows


def label_after(win, caption):
    """The text of the static to the right of a caption on its row (the figure it names)."""
    lab = access.control(win, "label", caption)
    lx, ly, lw, lh = lab.ext
    right = [n for n in win.find_all("label")
             if n.ext[0] >= lx + lw - 2 and abs((n.ext[1] + n.ext[3] // 2) - (ly + lh // 2)) < 6]
    return min(right, key=lambda n: n.ext[0]).name if right else None


def statistics(run):
    run.do("補助 > 全建物に対して > 水道料金の集計")
    # The start-up refresh of the tenancies keeps the commands disabled until it ends.
    deadline = time.monotonic() + 180
    while True:
        try:
            all_buildings(run, STATS)
            break
        except StepFailed:
            if time.monotonic() > deadline:
                raise
            screen.key("Escape")
            screen.key("Escape")
            time.sleep(2)
    win = access.window(STATS)
    ext = list_ext(win)
    rows = poll("the tenants' rows", lambda: row_runs(list_ext(access.window(STATS))), timeout=15)
    run.shot("521")
    count = label_after(win, "件数：")
    print(f"   single count: {count}", flush=True)
    if not count or not count.isdigit() or int(count) == 0:
        raise StepFailed(f"the single count shows {count!r}")
    doc = access.control(win, "push button", "書類作成")
    if not doc.enabled:
        raise StepFailed("書類作成 is disabled, though the water values of its documents are built")

    run.do("click the header 使用量, then again: the rows are re-sorted")
    x, y, w, h = ext
    first = rows[0][0]
    # The columns end where the row grounds do; 使用量 is the third of 2100, 2100, 1000, 1000
    # and 1000 twips.
    line = [screen.pixel_column(x + dx, first + 2, 1)[0] for dx in range(0, w, 4)]
    painted = max(i for i, c in enumerate(line) if c in ROWS) * 4
    usage_x = x + painted * 4700 // 7200
    header_y = (y + first) // 2
    before = screen.region(x, first, w, h - (first - y))
    screen.click(usage_x, header_y)
    time.sleep(1)
    after_up = screen.region(x, first, w, h - (first - y))
    run.shot("sorted-by-usage")
    screen.click(usage_x, header_y)
    time.sleep(1)
    after_down = screen.region(x, first, w, h - (first - y))
    run.shot("sorted-by-usage-down")
    if after_up == before and after_down == before:
        raise StepFailed("the list looks the same after clicks on its header")
    if after_up == after_down:
        raise StepFailed("a second click on the header does not reverse the order")

    run.do("choose a row with a click")
    y1 = first + 4
    screen.click(x + 60, y1)
    time.sleep(0.5)
    chosen = screen.pixel_column(x + 3, y1, 1)[0]
    if chosen in ROWS:
        raise StepFailed("a clicked row is not drawn chosen")
    run.shot("row-chosen")
    col = screen.pixel_column(x + 3, first, h - (first - y))
    runs = sum(1 for i, c in enumerate(col) if c == chosen and (i == 0 or col[i - 1] != chosen))
    if runs != 1:
        raise StepFailed(f"{runs} rows are drawn chosen after one click")

    run.do("Ctrl+click a second row: both are chosen")
    others = [r for r in row_runs((x, first, w, h - (first - y))) if r[0] > y1 + 10]
    if not others:
        raise StepFailed("no second row to choose")
    y2 = (others[1] if len(others) > 1 else others[0])[0] + 4
    screen.xdo("keydown", "ctrl")
    try:
        screen.click(x + 60, y2)
    finally:
        screen.xdo("keyup", "ctrl")
    time.sleep(0.5)
    # The chosen rows' ground may differ in the last bit of a channel from row to row.
    def near(c):
        return all(abs(a - b) <= 8 for a, b in zip(c, chosen))
    col = screen.pixel_column(x + 3, first, h - (first - y))
    runs, length = 0, 0
    for c in col + [(255, 255, 255)]:
        if near(c):
            length += 1
            continue
        runs += length >= 6
        length = 0
    run.shot("two-rows-chosen")
    if runs != 2:
        raise StepFailed(f"{runs} rows are drawn chosen after a Ctrl+click on a second row")

    run.do("close the statistics with OK")
    screen.click_center(access.control(access.window(STATS), "push button", "OK").ext)
    access.gone(STATS)


def ask_password(run, password):
    run.menu("ファイル(F)", "Sorvik用データ作成...")
    win = access.window(INPUT)
    access.control(win, "label", "パスワード(数字とアルファベットのみ）")
    run.fill(win, "値：", password)
    run.shot(f"password-{password.replace(' ', '_')}")
    screen.click_center(access.control(access.window(INPUT), "push button", "OK").ext)
    access.gone(INPUT)


def export(run):
    run.do("ファイル > Sorvik用データ作成... with a blank in the password: refused")
    ask_password(run, "pass word")
    box = run.box("使用できる文字は半角の数字とアルファベットのみです")
    run.shot("password-refused")
    run.answer(box, "OK")

    run.do("ファイル > Sorvik用データ作成... with a good password, saved through the chooser")
    folder = os.path.join(run.root, "export")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "agency.tjx")
    ask_password(run, "Secret9")
    save_as(run, path, offered="sorvik.tjx")
    poll("the export file", lambda: os.path.exists(path), timeout=30)
    box, text = run.any_box()
    if box is not None:
        run.shot("export-told")
        raise StepFailed(f"the export said: {text}")
    with open(path, "rb") as f:
        raw = f.read()
    data = json.loads(raw.decode("cp932"))
    want = "".join(ALPHABET[PLAIN.index(c)] for c in "Secret9")
    if data["manage"]["password"] != want:
        raise StepFailed(f'the password is written as {data["manage"]["password"]!r}, not {want!r}')
    buildings = data["buildings"]
    rooms = sum(len(b["room"]) for b in buildings)
    print(f"   {len(raw)} bytes, {len(buildings)} buildings, {rooms} rooms, limit {data['manage']['limit']}",
          flush=True)
    if not buildings or not rooms:
        raise StepFailed("the export holds no building or no room")
    if list(buildings[0]) != ["name", "number", "address", "longitude", "latitude", "owner", "room", "claim"]:
        raise StepFailed(f"the keys of a building are {list(buildings[0])}")
    leftovers = [n for n in os.listdir(folder) if n != "agency.tjx"]
    if leftovers:
        raise StepFailed(f"the export left {leftovers} beside the file")


def journey(run):
    run.env["TAVELIN_NOW"] = "2025-07-10 10:00"
    run.make_fixture(5, 30)
    run.start()
    statistics(run)
    export(run)
    run.end()
