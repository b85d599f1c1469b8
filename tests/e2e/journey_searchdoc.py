"""書類の追加 from 新規登録... of the tenant page's "書類の選択": the TEMPLATE folder's definitions not
yet registered are offered; one chosen with the mouse joins the button's list. Then ダウンロード
against a fake of the maker's server over https (its own certificate authority): a row of the
server's list naming "../" is refused with a message, the offers shown in "ダウンロード可能な書類",
a package chosen and installed lands in the TEMPLATE folder and its document joins the list;
nothing is written outside the TEMPLATE and settings folders."""
import os
import subprocess
import time

import access
import screen
from journey_documents import (TITLE, press_documents, rows_of, selection, tenant_page,
                               write_templates)
from journey import choose_path, close_room
from screen import StepFailed, poll

SEARCH = "書類の追加"
OFFERS = "ダウンロード可能な書類"
SCREEN = "処理/入居者情報/基本情報"
# A definition of the agency's own, lying in the TEMPLATE folder but not yet registered.
NEW_DEF = "更新のお知らせ.txt"
NEW_TITLE = "賃貸借契約更新のお知らせ（令和７年度版・普通借家契約用）"
# The server's list: a good package, and a row whose file name climbs out of the folder.
SHORUI = (f"11,更新のご案内（定期借家）,0,,renew.UDC,{SCREEN},書類作成,,,2026/04/01,,,更新の前に送る\r\n"
          f"12,上の階の書類,0,,../escaped.rtf,{SCREEN},書類作成,,,2026/04/01,,,\r\n")
PACKAGE = ("NAME 更新案内.rtf,T\r\n"
           "{\\rtf1 renewal}\r\n"
           "\r\n"
           "NAME 更新案内.TXT\r\n"
           "使わない,欄\r\n"
           "賃貸,更新のご案内（定期借家）,更新案内.rtf,更新の前に送る,0,0\r\n")


def requests(site):
    path = os.path.join(site, "requests.log")
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def files_under(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root))
    return out


def offer_rows(title):
    """The grid of the offers and its rows (top, bottom), down to the list's silver ground."""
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
    # The rows lie between the header's grey and the list's silver ground; the one row of this
    # journey is that whole band (the text's strokes cross the pixel column).
    found, header_end = [], None
    for c, top, bottom in bands:
        if c == (240, 240, 240) and bottom - top >= 4 and header_end is None:
            header_end = bottom
        elif c == (192, 192, 192) and bottom - top >= 4:
            if header_end is not None and top - header_end > 8:
                found.append((y + header_end + 1, y + top - 1))
            break
    offer_rows.last = (best, bands)
    return best, found


def click_row(name):
    """The row of the search's list clicked, the list scrolled with the arrow key until it shows
    (the starter documents fill the folder, in the order the file system gives)."""
    first = rows_of(access.window(SEARCH))[0]
    screen.click_center(first.ext)
    for _ in range(200):
        time.sleep(0.1)
        win = access.window(SEARCH)
        box = next((n for n in win.walk() if n.role in ("list", "list box", "table", "tree table")),
                   win)
        row = next((n for n in rows_of(win) if n.name == name), None)
        if row is not None and box.ext[1] <= row.ext[1] and \
                row.ext[1] + row.ext[3] <= box.ext[1] + box.ext[3]:
            screen.click_center(row.ext)
            time.sleep(0.3)
            return
        screen.key("Down")
    raise StepFailed(f'"{name}" never showed in the list')


def search_rows():
    return [n.name for n in rows_of(access.window(SEARCH))]


def journey(run):
    site = os.path.join(run.root, "site")
    os.makedirs(os.path.join(site, "www", "tavelin_kv", "shorui"))
    with open(os.path.join(site, "tls-name"), "w") as f:
        f.write("127.0.0.1")
    with open(os.path.join(site, "www", "tavelin_kv", "shorui.php"), "wb") as f:
        f.write(SHORUI.encode("cp932"))
    with open(os.path.join(site, "www", "tavelin_kv", "shorui", "renew.UDC"), "wb") as f:
        f.write(PACKAGE.encode("cp932"))
    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(here), "net", "maker_server.py"),
                               site], stdout=subprocess.PIPE)
    try:
        port = int(server.stdout.readline())
        run.env["TAVELIN_WEB_SERVER"] = f"https://127.0.0.1:{port}"
        run.env["SSL_CERT_FILE"] = os.path.join(site, "cert.pem")
        run.env["NO_PROXY"] = run.env["no_proxy"] = "127.0.0.1,localhost"
        run.make_fixture(1, 2)
        write_templates(run)
        with open(os.path.join(run.home, "TEMPLATE", NEW_DEF), "wb") as f:
            f.write(f"賃貸,{NEW_TITLE},更新のお知らせ.rtf,更新の三か月前,0,0\r\n".encode("cp932"))
        with open(os.path.join(run.home, "TEMPLATE", "更新のお知らせ.rtf"), "wb") as f:
            f.write(b"{\\rtf1 notice}")
        with open(os.path.join(run.home, "TEMPLATE", "tokusoku.docx"), "wb") as f:
            f.write(b"PK")
        run.start()
        before = files_under(run.root)
        drive(run, site)
        after = files_under(run.root) - before
        allowed = (os.path.join("app", "TEMPLATE"), "app", "tmp", "cfg", "share", "run", "home", "x", "site")
        stray = sorted(p for p in after if not p.startswith(allowed))
        if stray:
            raise StepFailed(f"files written outside the program's folders: {stray}")
        if os.path.exists(os.path.join(run.home, "escaped.rtf")) or \
                os.path.exists(os.path.join(run.root, "escaped.rtf")):
            raise StepFailed("the row naming ../escaped.rtf wrote outside the TEMPLATE folder")
        run.end()
    finally:
        server.terminate()
        server.wait(10)


def open_search(run):
    press_documents(run)
    sel = selection()
    register = access.control(sel, "push button", "新規登録...")
    if not register.enabled:
        raise StepFailed('"新規登録..." is disabled')
    screen.click_center(register.ext)
    return access.window(SEARCH)


def drive(run, site):
    run.do("open the first room on its tenant page")
    run.expand(run.rows()[0])
    row = poll("the building's rooms", lambda: len(run.rows()) > 1 and run.rows())[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    tenant_page(run)

    run.do("書類作成 > 新規登録...: the folder's definitions not yet registered are offered")
    win = open_search(run)
    time.sleep(0.5)
    run.shot("search")
    listed = search_rows()
    wanted = f"{NEW_TITLE} ({NEW_DEF})"
    if wanted not in listed:
        raise StepFailed(f'"{wanted}" is not offered: {listed}')
    for registered in ("確認書.txt", "鍵預かり.txt"):
        if any(registered in n for n in listed):
            raise StepFailed(f"{registered} is registered already but offered: {listed}")
    for label in ("OK", "キャンセル", "ダウンロード", "直接指定..."):
        if not access.control(win, "push button", label).enabled:
            raise StepFailed(f'"{label}" is disabled')

    run.do("OK with no row chosen is refused")
    screen.click_center(access.control(win, "push button", "OK").ext)
    box = run.box("選択されていません。")
    run.shot("none-chosen")
    run.answer(box, "OK")

    run.do("the definition chosen with the mouse joins the button's list")
    click_row(wanted)
    run.shot("search-chosen")
    screen.click_center(access.control(access.window(SEARCH), "push button", "OK").ext)
    access.gone(SEARCH)
    poll(f'"{NEW_TITLE}" in the selection',
         lambda: NEW_TITLE in [n.name for n in rows_of(selection())], timeout=15)
    run.shot("registered")

    run.do("新規登録... > 直接指定...: a Word template of the folder gets its definition and joins the list")
    screen.click_center(access.control(selection(), "push button", "新規登録...").ext)
    win = access.window(SEARCH)
    screen.click_center(access.control(win, "push button", "直接指定...").ext)
    choose_path(run, os.path.join(run.home, "TEMPLATE", "tokusoku.docx"), skip=(TITLE, SEARCH))
    access.gone(SEARCH)
    poll('"tokusoku" in the selection', lambda: "tokusoku" in [n.name for n in rows_of(selection())],
         timeout=15)
    run.shot("specified")
    with open(os.path.join(run.home, "TEMPLATE", "tokusoku.txt"), "rb") as f:
        made = f.read()
    if made != "賃貸,tokusoku,tokusoku.docx,tokusoku,0,0\r\n".encode("cp932"):
        raise StepFailed(f"the definition made for tokusoku.docx holds {made!r}")

    run.do("新規登録... > ダウンロード: the list comes over https; the row naming ../ is refused")
    screen.click_center(access.control(selection(), "push button", "新規登録...").ext)
    win = access.window(SEARCH)
    screen.click_center(access.control(win, "push button", "ダウンロード").ext)
    box = run.box("../escaped.rtf", timeout=30)
    run.shot("refused-row")
    run.answer(box, "OK")
    if "GET /tavelin_kv/shorui.php?A=" not in requests(site):
        raise StepFailed(f"the list was not asked for: {requests(site)}")

    run.do("the offers of the tenant page's button; the package chosen and installed")
    access.window(OFFERS, timeout=20)
    try:
        grid, rows = poll(f'1 row in "{OFFERS}"',
                          lambda: (lambda g: len(g[1]) == 1 and g)(offer_rows(OFFERS)), timeout=15)
    except StepFailed as e:
        best, bands = offer_rows.last
        raise StepFailed(f"{e}: the list {best.role} at {best.ext} shows the bands {bands}")
    run.shot("offers")
    top, bottom = rows[0]
    screen.click(grid.ext[0] + 30, (top + bottom) // 2)
    time.sleep(0.3)
    run.shot("offer-chosen")
    screen.click_center(access.control(access.window(OFFERS), "push button", "インストール").ext)
    access.gone(OFFERS, timeout=30)
    access.gone(SEARCH, timeout=30)
    poll('"更新のご案内（定期借家）" in the selection',
         lambda: "更新のご案内（定期借家）" in [n.name for n in rows_of(selection())], timeout=20)
    run.shot("downloaded")
    box, text = run.any_box()
    if box is not None:
        raise StepFailed(f'a message box says "{text}"')
    log = requests(site)
    if "GET /tavelin_kv/shorui/renew.UDC" not in log or "escaped" in log:
        raise StepFailed(f"the server was asked: {log}")
    template = os.path.join(run.home, "TEMPLATE")
    for name in ("更新案内.rtf", "更新案内.TXT"):
        if not os.path.exists(os.path.join(template, name)):
            raise StepFailed(f"{name} is not in the TEMPLATE folder: {sorted(os.listdir(template))}")
    if os.path.exists(os.path.join(template, "renew.UDC")):
        raise StepFailed("the installed package was left in the TEMPLATE folder")

    screen.click_center(access.control(selection(), "push button", "キャンセル").ext)
    access.gone(TITLE)
    close_room(run)
