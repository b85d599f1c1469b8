"""The formula download (補助 > 計算式... > ダウンロード) against a fake of the maker's server:
the notice "インターネットに接続中..." stopped with 中止 while the server keeps the list back,
then the list "ダウンロード可能な数式" filtered by prefecture, 選択されていません for an
install without a row, and a formula installed, reported to the server and written."""
import os
import subprocess
import time

import access
import screen
from screen import StepFailed, poll

LIBRARY = "計算式"
NOTICE = "インターネットに接続中..."
OFFERS = "ダウンロード可能な数式"
CALC_CSV = ("7,東京都,0,tk1,東京都 上水道 毎月,1,0,tk1.cal,,\r\n"
            "8,東京都,0,tk2,東京都 上水道 隔月,1,2500,tk2.cal,,\r\n"
            "9,大阪府,0,os1,大阪府 上水道,1,0,os1.cal,,\r\n")
TK1 = "tk1\r\n東京都 上水道 毎月\r\n1500\r\n1620\r\n"


def server_script():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(os.path.dirname(here), "water", "calc_server.py")


def requests(site):
    path = os.path.join(site, "requests.log")
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def grid_rows(title):
    """The rows (top, bottom) of the largest drawn list of a window: bands of one ground below
    the header, down to the list's grey background."""
    win = access.window(title)
    best = None
    for n in win.walk():
        if n is win or not n.showing or n.role in ("push button", "label", "frame", "dialog",
                                                   "filler", "scroll bar", "combo box", "menu item"):
            continue
        if n.ext[2] > 200 and n.ext[3] > 150 and (best is None or n.ext[2] * n.ext[3] < best.ext[2] * best.ext[3]):
            best = n
    if best is None:
        raise StepFailed(f'no list in "{title}":\n' + "\n".join(access.dump(win)))
    x, y, w, h = best.ext
    col = screen.pixel_column(x + 45, y, h)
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
    return best, found


def wait_grid_rows(title, count, what):
    return poll(f'{count} rows in "{title}" ({what})',
                lambda: len(grid_rows(title)[1]) == count and grid_rows(title), timeout=15)


def button(title, label):
    screen.click_center(access.control(access.window(title), "push button", label).ext)


def no_box(run, what):
    time.sleep(1.0)
    box, text = run.any_box()
    if box is not None:
        run.shot("unexpected-box")
        raise StepFailed(f'{what}: a message box says "{text}"')


def journey(run):
    site = os.path.join(run.root, "site")
    os.makedirs(site)
    with open(os.path.join(site, "calc.csv"), "wb") as f:
        f.write(CALC_CSV.encode("cp932"))
    with open(os.path.join(site, "tk1.cal"), "wb") as f:
        f.write(TK1.encode("cp932"))
    open(os.path.join(site, "stall"), "w").close()
    server = subprocess.Popen(["/usr/bin/python3", server_script(), site], stdout=subprocess.PIPE)
    try:
        port = int(server.stdout.readline())
        run.env["TAVELIN_WEB_SERVER"] = f"http://127.0.0.1:{port}"
        run.env["NO_PROXY"] = run.env["no_proxy"] = "127.0.0.1,localhost"
        profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "Tavelin.ini"), "w") as f:
            f.write("[Server]\nAllowLocalHttp=1\n")
        run.make_fixture(1, 2)
        run.start()
        drive(run, site)
        run.end()
    finally:
        server.terminate()
        server.wait(10)


def drive(run, site):
    run.do("open the formula library through 補助 > 計算式...")
    run.menu("補助", "計算式...")
    win = access.window(LIBRARY)
    if not access.control(win, "push button", "ダウンロード").enabled:
        raise StepFailed("ダウンロード is disabled")

    run.do("ダウンロード while the server keeps the list back: the notice shows; 中止 stops it")
    button(LIBRARY, "ダウンロード")
    # While the program waits on the server it may answer the accessibility bus late or not
    # at all: the notice is found among the screen's windows, and 中止 clicked where the
    # notice's layout puts it.
    def notice_on_screen():
        found = [w for w in screen.top_windows() if w[1] == NOTICE and w[4] > 50 and w[5] > 30]
        return found[0] if found else None
    notice = poll(f'the window "{NOTICE}"', notice_on_screen, timeout=20)
    poll("the list asked for", lambda: "calc.php?A=" in requests(site), timeout=10)
    run.shot("notice")
    _, _, x, y, w, h = notice
    screen.click(x + w * 208 // 240, y + h - max(12, h * 14 // 62))
    poll(f'the window "{NOTICE}" to close', lambda: notice_on_screen() is None, timeout=10)
    no_box(run, "中止")
    if access.window(LIBRARY) is None:
        raise StepFailed("the library closed with 中止")
    run.shot("stopped")

    run.do("ダウンロード again: the list of formulas offered")
    os.remove(os.path.join(site, "stall"))
    button(LIBRARY, "ダウンロード")
    offers = access.window(OFFERS)
    run.shot("offers-opened")

    run.do("choose 東京都 in 都道府県：")
    combo = access.field_after(offers, "都道府県：", "combo box")
    screen.click_center(combo.ext)
    item = poll('"東京都" in the prefecture list',
                lambda: run.shown_item("menu item", "東京都"), timeout=10)
    screen.click_center(item.ext)
    grid, rows = wait_grid_rows(OFFERS, 2, "the formulas of 東京都")
    run.shot("offers-tokyo")

    run.do("インストール with no row chosen")
    button(OFFERS, "インストール")
    box = run.box("選択されていません")
    run.shot("none-chosen")
    run.answer(box, "OK")

    run.do("choose the first formula and install it")
    top, bottom = rows[0]
    screen.click(grid.ext[0] + 30, (top + bottom) // 2)
    time.sleep(0.3)
    run.shot("offer-chosen")
    button(OFFERS, "インストール")
    access.gone(OFFERS)
    poll("the installation reported", lambda: "DocID=7" in requests(site), timeout=15)
    no_box(run, "the installation")
    from journey_formulas import wait_rows as wait_library_rows
    wait_library_rows(run, 1, "the formula installed")
    path = os.path.join(run.home, "CALC.DAT")
    data = poll("the store written", lambda: os.path.exists(path) and b"tk1" in open(path, "rb").read(),
                timeout=10)
    if os.path.exists(os.path.join(run.home, "tk1.cal")):
        raise StepFailed("the downloaded formula file was left in the settings folder")
    run.shot("installed")
    button(LIBRARY, "閉じる")
    access.gone(LIBRARY)
    time.sleep(0.5)
