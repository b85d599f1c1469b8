"""A building's water readings for the month, from the billing tab of 一括処理: the building
rows of four buildings (monthly with a parent meter, one bill allocated, read every two
months, a fixed charge trued up every six months) each opened with a double click into its
own window; readings typed into the grid with Enter moving down to the next room's current
reading (both checked in the tenancy files), the parent meter's bill shared
out (調整金計算), the reading cycle shown, the allocated bill worked out (計算), and each
window closed. Every typed reading is written to its tenancy file at once. 書類作成 of the
monthly window offers the built-in 水道検針一覧表 in "書類の選択"; chosen with the mouse, it is
made from the agency's template and read back by LibreOffice with the readings typed. The
first building's rooms get paper invoices: 請求書印刷 of the monthly window takes the documents
"書類の選択" offers (家賃請求書), and each room's August invoice, printed into the profile's print folder,
is read back with pdftotext (its tenant, the month, an amount)."""
import os
import re
import subprocess
import time

import access
import screen
from journey_documents import choose, install_opener, opened, read_with_libreoffice, rows_of, \
    selection, template
from journey import office_limit
from journey_bulk import changed_tenancies, dismiss_boxes, wait_written
from screen import StepFailed, poll

# Day 10 of July: the readings typed are for August, an even month.
NOW = "2025-07-10 10:00"
BULK = "一括処理"
MONTHLY = "水道料金入力（一括）"
ALLOCATED = "水道料金入力（割当）"
BIMONTHLY = "水道料金入力（隔月検針毎月請求）"
PARENT = "親メーターの水道検針"
CYCLE = "検針月の設定"

BUILDING_ROW = (64, 255, 192)
WHITE = (255, 255, 255)


def bulk_window():
    return access.window(BULK)


def largest_panel(win):
    grids = [g for g in win.find_all("panel") if g.ext[2] > 300 and g.ext[3] > 60 and not g.find("label")]
    if not grids:
        raise StepFailed(f'no grid in the window "{win.name}":\n' + "\n".join(access.dump(win)))
    return max(grids, key=lambda g: g.ext[2] * g.ext[3]).ext


def bands(x, y, h, colours):
    """(top, bottom, colour) of the runs of the given colours down one pixel column."""
    col = screen.pixel_column(x, y, h)
    found, top, colour = [], None, None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if top is not None and c == colour:
            continue
        if top is not None and i - top >= 6:
            found.append((y + top, y + i - 1, colour))
        top, colour = (i, c) if c in colours else (None, None)
    return found


def building_rows():
    x, y, w, h = largest_panel(bulk_window())
    return bands(x + 60, y, h, {BUILDING_ROW})


# Where the building rows lie, taken before the first is chosen: a chosen row is drawn in the
# selection colour, and refilling the tab after a window keeps the rows where they were.
ROWS = []


def open_building(run, index, title):
    if not ROWS:
        ROWS.extend(poll("the building rows of the billing tab", lambda: len(building_rows()) == 4 and building_rows(),
                         timeout=30))
    rows = ROWS
    x = largest_panel(bulk_window())[0] + 60
    y = (rows[index][0] + rows[index][1]) // 2
    screen.click(x, y)
    screen.click(x, y, double=True)
    return access.window(title)


def reading_rows(title):
    """The x of the 今回指針 column and the rooms whose reading cells are white (read in the
    coming month)."""
    x, y, w, h = largest_panel(access.window(title))
    white = [(cx, bands(cx, y, h, {WHITE})) for cx in range(x + 10, x + w - 10, 6)]
    white = [(cx, b) for cx, b in white if b]
    if not white:
        return None, []
    groups = [[white[0]]]
    for cx, b in white[1:]:
        if cx - groups[-1][-1][0] > 12:
            groups.append([])
        groups[-1].append((cx, b))
    # 前回指針 and 今回指針 stand side by side: the right end of the white run is 今回指針.
    now = groups[-1]
    pick = max(0, len(now) - 4)
    return now[pick][0], now[pick][1]


def readings(run, building):
    """(number, room, previous, current) of every tenancy of a building, as stored."""
    r = subprocess.run([run.fixture_tool, "--readings", run.data, str(building)], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the readings could not be listed: {r.stderr}")
    return [tuple(line.split(" ")) for line in r.stdout.splitlines() if line]


def typed_readings(before, after, count):
    """The current readings that changed, in room order; no previous reading may change."""
    moved = [(b[1], b[2], a[2]) for b, a in zip(before, after) if b[2] != a[2]]
    if moved:
        raise StepFailed(f"previous readings were overwritten (room, before, after): {moved}")
    return [a[3] for b, a in zip(before, after) if b[3] != a[3]]


def type_readings(run, title, count):
    """Clicks the first white 今回指針, then types the readings as a clerk does: a reading,
    Enter, the next room's reading, Enter."""
    before = run.files(".TVL")
    now_x, rows = poll(f"white reading cells in {title}", lambda: (lambda r: r if r[1] else None)(reading_rows(title)),
                       timeout=15)
    screen.click(now_x, (rows[0][0] + rows[0][1]) // 2)
    time.sleep(0.8)
    run.shot(f"{title}-editor")
    for k in range(count):
        screen.type_ascii(str(950 + 7 * k))
        screen.key("Return")
        time.sleep(0.6)
        dismiss_boxes(run, 1)
    screen.key("Tab")
    time.sleep(0.5)
    dismiss_boxes(run, 1)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if len(changed) < count:
        raise StepFailed(f"{count} readings typed in {title} wrote {changed}")
    run.shot(f"{title}-typed")
    return changed


def button(title, label):
    screen.click_center(access.control(access.window(title), "push button", label).ext)


def close_window(run, title):
    button(title, "閉じる")
    access.gone(title)
    dismiss_boxes(run, 1)


WATER_LIST = "水道検針一覧表"


def write_water_list(run):
    """The agency's template of the built-in water list: the building's table and unit price."""
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, WATER_LIST + ".TXT"), "wb") as f:
        f.write(f"賃貸,{WATER_LIST},{WATER_LIST}.rtf,水道料金,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, WATER_LIST + ".rtf"), "wb") as f:
        f.write(template([f"【{WATER_LIST}】", "単価：明細表の水道単価円", "明細表の水道検針"]))


def make_water_list(run, log, typed):
    count = len(opened(log))
    if not access.control(access.window(MONTHLY), "push button", "書類作成").enabled:
        raise StepFailed("書類作成 of the water entry is disabled")
    button(MONTHLY, "書類作成")
    win = selection()
    time.sleep(0.5)
    listed = [n.name for n in rows_of(win)]
    if listed != [WATER_LIST]:
        raise StepFailed(f"the water entry offers {listed}")
    choose(run, [WATER_LIST])
    run.shot("water-list-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")
    poll("the water list opened", lambda: len(opened(log)) > count, timeout=60)
    path = opened(log)[count]
    if os.path.basename(path) != WATER_LIST + ".rtf":
        raise StepFailed(f"{path} is not the water list")
    text = read_with_libreoffice(run, path)
    print(f"   read back: {text[:600]!r}", flush=True)
    for want in [f"【{WATER_LIST}】", "コード", "ルーム№", "検針日", "＊　合計　＊"] + typed:
        if want not in text:
            raise StepFailed(f"{want!r} is not in the water list: {text!r}")
    for phrase in ("明細表の水道検針", "明細表の水道単価"):
        if phrase in text:
            raise StepFailed(f'"{phrase}" is left unfilled: {text!r}')


def print_folder(run):
    """The profile's print folder: what the program prints lands there as PDF files."""
    prints = os.path.join(run.root, "prints")
    os.makedirs(prints)
    profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "Tavelin.ini"), "a") as f:
        f.write("[Print]\nFolder=" + prints.replace("/", "\\") + "\n")
    return prints


def print_invoices(run, prints, tenants):
    """請求書印刷 with the invoice "書類の選択" offers: one invoice of August a tenant, each
    naming its tenant and an amount."""
    before = run.files(".TVL")
    button(MONTHLY, "請求書印刷")
    sel = selection(60)
    time.sleep(0.5)
    run.shot("invoice-choice")
    listed = [n.name for n in rows_of(sel)]
    if listed != ["家賃請求書"]:
        raise StepFailed(f"請求書印刷 offers {listed}")
    # The one invoice offered, chosen with the mouse as a clerk takes it.
    choose(run, ["家賃請求書"])
    run.shot("invoice-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択", timeout=60)
    printed = lambda: sorted(f for f in os.listdir(prints) if f.endswith(".pdf"))
    pdfs = poll(f"{len(tenants)} invoices printed into the print folder",
                lambda: (lambda f: f if len(f) >= len(tenants) else None)(printed()),
                timeout=office_limit(180), progress=lambda: f"{len(printed())} printed")
    # Let a late one show, and any word of the run.
    time.sleep(2)
    dismiss_boxes(run, 2)
    run.shot("invoices-printed")
    pdfs = sorted(f for f in os.listdir(prints) if f.endswith(".pdf"))
    if len(pdfs) != len(tenants):
        raise StepFailed(f"{len(tenants)} tenants with paper invoices printed {pdfs}")
    named = []
    for pdf in pdfs:
        text = subprocess.run(["pdftotext", "-layout", os.path.join(prints, pdf), "-"],
                              capture_output=True, text=True, timeout=60).stdout
        print(f"   read back {pdf}: {text[:300]!r}", flush=True)
        if not re.search(r"8\s*月分", text):
            raise StepFailed(f"the invoice {pdf} is not August's: {text!r}")
        if not re.search(r"[1-9][0-9]{0,2},[0-9]{3}", text):
            raise StepFailed(f"the invoice {pdf} shows no amount: {text!r}")
        for start in ("賃借人の", "請求の", "利用者の", "物件の"):
            if start in text:
                raise StepFailed(f'the invoice {pdf} still says "{start}...": {text!r}')
        named += [t for t in tenants if t in text]
    if sorted(named) != sorted(tenants):
        raise StepFailed(f"the invoices name {named}, the tenants are {tenants}")
    wait_written(run, before, len(tenants), f"the run wrote the {len(tenants)} invoiced tenancies", timeout=90)
    # Let a late write show, so that one tenancy too many is seen as well.
    time.sleep(2)
    changed = changed_tenancies(run, before)
    if len(changed) != len(tenants):
        raise StepFailed(f"{len(tenants)} invoices issued wrote the tenancies {changed}")


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(4, 12)
    r = subprocess.run([run.fixture_tool, "--water", run.data, run.home], capture_output=True, text=True,
                       timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the water fixture failed: {r.stderr}")
    r = subprocess.run([run.fixture_tool, "--invoices", run.data, "1"], capture_output=True, text=True,
                       timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the first building paper invoices: {r.stderr}")
    write_water_list(run)
    prints = print_folder(run)
    log = install_opener(run)
    run.start()

    run.do("open 一括処理 from the tool bar")
    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button, timeout=180).ext)
    poll("four building rows", lambda: len(building_rows()) == 4, timeout=30)
    run.shot("billing-tab")

    run.do("double-click the first building: the monthly entry with its parent meter")
    stored = readings(run, 0)
    win = open_building(run, 0, MONTHLY)
    run.shot("507")
    type_readings(run, MONTHLY, 2)
    run.do("the two readings typed are the two rooms' current readings")
    typed = typed_readings(stored, readings(run, 0), 2)
    if typed != ["950", "957"]:
        raise StepFailed(f"typing 950 Enter 957 Enter stored the current readings {typed}")

    run.do("親メーター（調整金計算）: the meter's bill shared out over the rooms read")
    before = run.files(".TVL")
    button(MONTHLY, "親メーター（調整金計算）")
    dlg = access.window(PARENT)
    run.shot("509")
    run.fill(dlg, "水道料金：", "30000")
    run.fill(dlg, "今回の検針値：", "2345")
    button(PARENT, "調整金計算")
    time.sleep(1)
    dismiss_boxes(run, 1)
    button(PARENT, "OK")
    access.gone(PARENT)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if not changed:
        raise StepFailed("調整金計算 wrote no tenancy")
    run.shot("adjusted")

    run.do("請求月変更: the reading cycle of the building")
    button(MONTHLY, "請求月変更")
    dlg = access.window(CYCLE)
    run.shot("510")
    combo = access.field_after(dlg, "検針方法：", "combo box")
    if "毎月検針" not in (combo.name or ""):
        raise StepFailed(f"the cycle shows {combo.name!r}, not 毎月検針")
    button(CYCLE, "OK")
    access.gone(CYCLE)

    run.do("書類作成: the built-in water list chosen, made and read back with the readings")
    # The readings typed, and the charges' total: the parent meter's bill shared out above.
    make_water_list(run, log, ["950", "957", "30,000"])
    run.shot("water-list-made")

    run.do("請求書印刷: the offered invoice chosen, each paper invoice printed and read back")
    tenants = [t[4] for t in readings(run, 0) if len(t) > 4 and t[4]]
    if not tenants:
        raise StepFailed("the first building has no tenant to invoice")
    print_invoices(run, prints, tenants)
    close_window(run, MONTHLY)

    run.do("opened again, a reading below the previous one is questioned; いいえ changes nothing")
    before = run.files(".TVL")
    open_building(run, 0, MONTHLY)
    now_x, rows = poll("white reading cells", lambda: (lambda r: r if r[1] else None)(reading_rows(MONTHLY)),
                       timeout=15)
    screen.click(now_x, (rows[0][0] + rows[0][1]) // 2)
    time.sleep(0.8)
    screen.key("ctrl+a")
    screen.type_ascii("5")
    screen.key("Return")
    box = run.box("より小さくなっています")
    run.shot("below-previous")
    run.answer(box, "いいえ(N)")
    time.sleep(0.5)
    close_window(run, MONTHLY)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if changed:
        raise StepFailed(f"a refused reading wrote {changed}")

    run.do("the second building: one bill allocated by usage (計算)")
    before = run.files(".TVL")
    open_building(run, 1, ALLOCATED)
    run.shot("511")
    button(ALLOCATED, "計算")
    time.sleep(1)
    dismiss_boxes(run, 1)
    after = run.files(".TVL")
    if not [n for n in after if before.get(n) != after[n]]:
        raise StepFailed("計算 charged no room")
    run.shot("allocated")
    close_window(run, ALLOCATED)

    run.do("the third building: a reading every two months, charged in two halves")
    open_building(run, 2, BIMONTHLY)
    run.shot("512")
    type_readings(run, BIMONTHLY, 1)
    close_window(run, BIMONTHLY)

    run.do("the fourth building: fixed charges trued up every six months")
    win = open_building(run, 3, MONTHLY)
    run.shot("513")
    # A true-up needs the day of the reading: the period is counted from it.
    run.fill(win, "検針日：", "2025/7/10")
    type_readings(run, MONTHLY, 1)
    close_window(run, MONTHLY)

    run.do("close 一括処理")
    screen.click_center(access.control(bulk_window(), "push button", "閉じる").ext)
    access.gone(BULK)
    run.end()
