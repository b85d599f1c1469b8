"""The search form on 5 buildings: opened from the tool bar (検索) and from 表示 >
条件を満たした入居者, each page shown; vacant rooms of every type found, tenants by a name
found, buildings by their owner, each count shown in the result dialog 検索結果 and only the
hits listed under their buildings, still listed and opening their tenants after 最新の状態;
Esc on the form changes nothing. From the result dialog of the tenant search: the hits
written as result.csv (a tenant named with a quote, a comma and a line break read back whole
by python's csv and by LibreOffice), printed as a ruled list into the print folder (read back
with pdftotext, its page made a picture), and handed to the label dialog 宛名印刷."""
import csv
import io
import os
import re
import shutil
import subprocess
import time

import access
import screen
from journey import save_as
from screen import StepFailed, poll

FORM = "検索"
RESULT = "検索結果"
COUNT = "件のデータがマッチしました"
# A tenant's name of the fixture is made this, byte for byte as long, in its tenancy file.
ODD_NAME = '山"田,\r\n'
COLUMNS = ("物件名", "入居者", "賃料")


def form():
    return access.window(FORM)


def search_button(run):
    """The 検索 button of the tool bar, once the start-up refresh lets it be used."""
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    return buttons[4] if len(buttons) >= 5 and buttons[4].enabled else None


def right_of(win, role, name, want="text"):
    """The control of role `want` on the row of the control (role, name), nearest to its right."""
    ref = access.control(win, role, name)
    rx, ry, rw, rh = ref.ext
    mid = ry + rh // 2
    found = [n for n in win.find_all(want)
             if n.ext[0] >= rx + rw - 2 and n.ext[1] <= mid <= n.ext[1] + n.ext[3]]
    if not found:
        raise StepFailed(f'no {want} right of the {role} "{name}" in the window "{win.name}"')
    return min(found, key=lambda n: n.ext[0])


def choose(run, combo, entry):
    screen.click_center(combo.ext)
    item = poll(f'"{entry}" in the list', lambda: run.shown_item("menu item", entry), timeout=10)
    screen.click_center(item.ext)


def run_search(run, what, outputs=None):
    """検索実行; the result dialog read, its outputs used when given, closed; the count it told."""
    screen.click_center(access.control(form(), "push button", "検索実行").ext)
    access.gone(FORM)
    win = access.window(RESULT, timeout=60)
    text = poll("the count in the result dialog",
                lambda: " ".join(lab.name for lab in access.window(RESULT).find_all("label") if COUNT in lab.name),
                timeout=10)
    run.shot(f"389-{what}")
    m = re.search(r"(\d+) " + COUNT, text)
    if not m:
        raise StepFailed(f'the result dialog says "{text}"')
    for name in ("ファイル出力", "印刷", "宛名印刷", "閉じる"):
        access.control(win, "push button", name)
    if outputs:
        outputs(run)
    screen.click_center(access.control(access.window(RESULT), "push button", "閉じる").ext)
    access.gone(RESULT)
    return int(m.group(1))


def give_odd_name(data):
    """The first tenancy file holding a tenant named 山田 with a two-character given name gets
    ODD_NAME in its place: same length, so the record stays whole."""
    want = "山田".encode("cp932")
    for name in sorted(os.listdir(data)):
        if not name.upper().endswith(".TVL"):
            continue
        path = os.path.join(data, name)
        with open(path, "rb") as f:
            raw = f.read()
        m = re.search(re.escape(b"\x08" + want) + b"(?:[\x88-\x9f\xe0-\xea][\x40-\xfc]){2}", raw)
        if m is None:
            continue
        odd = ODD_NAME.encode("cp932")
        with open(path, "r+b") as f:
            f.seek(m.start() + 1)
            f.write(odd)
        return name
    raise StepFailed("no tenancy of the fixture is named 山田 with a two-character given name")


def choose_columns(run):
    """The columns of COLUMNS clicked in the chooser, scrolling its list down to find them."""
    pick = access.window("出力項目の選択")
    listbox = max(pick.find_all("list"), key=lambda n: n.ext[2] * n.ext[3], default=None) \
        or max(pick.find_all("table"), key=lambda n: n.ext[2] * n.ext[3])
    for name in COLUMNS:
        for _ in range(20):
            cell = next((n for n in access.window("出力項目の選択").walk()
                         if n.role in ("table cell", "list item") and n.name == name and n.showing
                         and listbox.ext[1] <= n.ext[1] and n.ext[1] + n.ext[3] <= listbox.ext[1] + listbox.ext[3]),
                        None)
            if cell is not None:
                break
            screen.xdo("mousemove", "--sync", *[listbox.ext[0] + listbox.ext[2] // 2, listbox.ext[1] + listbox.ext[3] // 2])
            screen.xdo("click", "5")
            time.sleep(0.3)
        if cell is None:
            raise StepFailed(f'no item "{name}" in the column chooser')
        screen.click_center(cell.ext)
        time.sleep(0.2)
    run.shot("346")
    screen.click_center(access.control(access.window("出力項目の選択"), "push button", "OK").ext)
    access.gone("出力項目の選択")


def pdf_text(path):
    r = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed(f"pdftotext could not read {path}: {r.stderr}")
    return r.stdout


def outputs_of_tenants(run, prints):
    def result():
        return access.window(RESULT)

    run.do("ファイル出力: the chosen columns of the hits as result.csv")
    screen.click_center(access.control(result(), "push button", "ファイル出力").ext)
    choose_columns(run)
    target = os.path.join(run.root, "result.csv")
    save_as(run, target, offered="result.csv", shot="save-dialog")
    poll("result.csv written", lambda: os.path.exists(target) and os.path.getsize(target) > 0, timeout=15)
    time.sleep(0.5)
    with open(target, "rb") as f:
        raw = f.read()
    rows = list(csv.reader(io.StringIO(raw.decode("cp932"), newline="")))
    if rows[0] != list(COLUMNS):
        raise StepFailed(f"the CSV header is {rows[0]}")
    if not all(len(r) == len(COLUMNS) for r in rows[1:]):
        raise StepFailed(f"the CSV rows are {rows}")
    if rows[-1][0] != "合計" or not rows[-1][2].isdigit():
        raise StepFailed(f"the CSV ends with {rows[-1]}, not the totals")
    if [" " + ODD_NAME + " "] != [r[1] for r in rows if ODD_NAME in r[1]]:
        raise StepFailed(f"the tenant named {ODD_NAME!r} is not one whole field: {rows}")
    print(f"-- search: result.csv {len(rows) - 2} rows, {rows[:2]}, totals {rows[-1]}", flush=True)
    if shutil.which("soffice"):
        # LibreOffice reads it as Shift_JIS (its character set 64) and writes it back as UTF-8.
        out = os.path.join(run.root, "lo")
        subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,64", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, target],
                       capture_output=True, timeout=180, env=dict(run.env, HOME=os.path.join(run.root, "home")))
        with open(os.path.join(out, "result.csv"), encoding="utf-8", newline="") as f:
            lo_rows = list(csv.reader(f))
        odd = [r[1] for r in lo_rows if ODD_NAME.replace("\r", "") in r[1].replace("\r", "")]
        if lo_rows[0] != list(COLUMNS) or len(lo_rows) != len(rows) or len(odd) != 1:
            raise StepFailed(f"LibreOffice reads result.csv as {lo_rows}")
        print(f"-- search: LibreOffice reads {len(lo_rows) - 1} rows, the odd name as {odd[0]!r}", flush=True)

    run.do("印刷: the same columns as a ruled list on the printer of the page set-up dialog")
    screen.click_center(access.control(result(), "push button", "印刷").ext)
    choose_columns(run)
    setup = access.window("ページ設定")
    run.shot("page-setup")
    screen.click_center(access.control(setup, "push button", "OK").ext)
    access.gone("ページ設定")
    pdf = poll("the list's PDF in the print folder",
               lambda: next((os.path.join(prints, f) for f in os.listdir(prints) if f.endswith(".pdf")), None),
               timeout=60)
    time.sleep(1)
    text = pdf_text(pdf)
    for part in COLUMNS + ("合", "計", "円"):
        if part not in text:
            raise StepFailed(f'the printed list lacks "{part}":\n{text}')
    hits = [line for line in text.splitlines() if "円" in line and "計" not in line]
    if len(hits) != len(rows) - 2:
        raise StepFailed(f"the printed list shows {len(hits)} rows with rent, the file {len(rows) - 2}:\n{text}")
    shutil.copy(pdf, os.path.join(run.shots.folder, "search-list.pdf"))
    png = os.path.join(run.shots.folder, "search-list-page")
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", pdf, png], timeout=60)
    print(f"-- search: list page image {png}-1.png", flush=True)

    run.do("宛名印刷: the label dialog with one address row per hit")
    screen.click_center(access.control(result(), "push button", "宛名印刷").ext)
    labels = poll("the label dialog", lambda: next((w for w in access.windows() if w.name == "宛名印刷"
                                                     and w.find("label", "使用する用紙：")), None), timeout=20)
    run.shot("543")
    items = [n for n in labels.walk() if n.role in ("list item", "table cell")]
    if len(items) < len(rows) - 2:
        raise StepFailed(f"the label dialog lists {len(items)} rows for {len(rows) - 2} hits")

    run.do("用紙定義: the label paper dialog, with the route through a Word template chosen")
    screen.click_center(access.control(labels, "push button", "用紙定義").ext)
    define = access.window("ラベル用紙定義", timeout=20)
    route = next((n for n in define.walk() if n.role == "radio button" and n.name.startswith("ワード経由")),
                 None)
    if route is None or not route.enabled:
        raise StepFailed("the label paper dialog offers no route through a Word template")
    screen.click_center(route.ext)
    poll("the Word route chosen", lambda: next(
        (n for n in access.window("ラベル用紙定義").walk()
         if n.role == "radio button" and n.name.startswith("ワード経由") and n.checked), None), timeout=10)
    run.shot("544")
    screen.click_center(access.control(access.window("ラベル用紙定義"), "push button", "キャンセル").ext)
    access.gone("ラベル用紙定義")
    labels = access.window("宛名印刷")
    screen.click_center(access.control(labels, "push button", "キャンセル").ext)
    poll("the label dialog to close",
         lambda: not any(w.name == "宛名印刷" and w.find("label", "使用する用紙：") for w in access.windows()))


def open_a_hit(run, count):
    """The first room row of the result opened with a double click: the room window names a
    tenant the search found (the row read its tenancy again), and closing it leaves the rows.
    A building row met on the way opens with the double click and is closed again."""
    from journey import ROOM, close_room
    run.do("open the first room row of the result (double click): the room window of a hit")
    for i in range(1, count):
        row = run.rows()[i]
        screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
        try:
            win = poll("a room window", lambda: next(
                (w for w in access.windows() if w.name.startswith("処理メニュー")), None), timeout=8)
        except StepFailed:
            # A building: it opened with all its rooms; closed again, it shows its hits only.
            screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
            run.wait_rows(count, "the result rows again")
            continue
        run.shot("hit-opened")
        m = re.search(r"\((.*)\)$", win.name)
        if not m or "田" not in m.group(1):
            raise StepFailed(f'the room window of a hit row is "{win.name}"')
        close_room(run)
        run.wait_rows(count, "the result rows after the room window closed")
        return
    raise StepFailed("no room row in the result")


def journey(run):
    prints = os.path.join(run.root, "prints")
    os.makedirs(prints)
    profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "Tavelin.ini"), "w") as f:
        f.write("[Print]\nFolder=" + prints.replace("/", "\\") + "\n")
    run.make_fixture(5, 30)
    give_odd_name(run.data)
    run.start()

    run.do("open the search form from the tool bar (検索): page 空き物件")
    screen.click_center(poll("the 検索 button enabled", lambda: search_button(run), timeout=180).ext)
    win = form()
    run.shot("385-386")
    for label in ("入居予定日：", "希望エリア：", "対象物件：", "家賃の上限："):
        access.control(win, "label", label)
    for box in ("ペット可", "ｼｽﾃﾑｷｯﾁﾝ", "バリアフリー"):
        access.control(win, "check box", box)

    run.do("search the vacant rooms of every type")
    choose(run, access.field_after(win, "対象物件：", "combo box"), "全て")
    poll('"全て" chosen', lambda: "全て" in (access.field_after(form(), "対象物件：", "combo box").name or ""),
         timeout=10)
    vacant = run_search(run, "vacant")
    # Only the hits are listed, under their buildings, which stay open.
    run.wait_rows(5 + vacant, f"5 buildings and {vacant} vacant rooms")
    run.shot("vacant-listed")

    run.do("open the form from 表示 > 条件を満たした入居者: page 入居者, tenants named 田")
    run.menu("表示(V)", "条件を満たした入居者")
    win = form()
    screen.click_center(access.control(win, "page tab", "入居者").ext)
    poll("the tenant page", lambda: form().find("radio button", "半年払いで"))
    win = form()
    run.shot("387")
    name = right_of(win, "radio button", "名前に，")
    if not name.enabled:
        raise StepFailed("the name field is disabled while 名前に， is chosen")
    phone = right_of(win, "radio button", "電話番号に")
    if phone.enabled:
        raise StepFailed("the telephone field is enabled while 名前に， is chosen")
    screen.click_center(access.control(win, "radio button", "電話番号に").ext)
    poll("the telephone field enabled", lambda: right_of(form(), "radio button", "電話番号に").enabled)
    screen.click_center(access.control(form(), "radio button", "名前に，").ext)
    poll("the name field enabled", lambda: right_of(form(), "radio button", "名前に，").enabled)
    screen.click_center(right_of(form(), "radio button", "名前に，").ext)
    screen.paste("田")
    run.shot("387-typed")
    named = run_search(run, "tenants", lambda run: outputs_of_tenants(run, prints))
    run.wait_rows(5 + named, f"5 buildings and {named} tenants named 田")
    run.shot("tenants-listed")
    open_a_hit(run, 5 + named)

    run.do("表示 > 最新の状態 over the result: the same rows, and a hit row still opens its tenant")
    run.menu("表示(V)", "最新の状態...")
    access.gone("最新の状態", timeout=60)
    poll("the 検索 button enabled after the refresh", lambda: search_button(run), timeout=60)
    run.wait_rows(5 + named, "the result rows after 最新の状態")
    run.shot("tenants-refreshed")
    open_a_hit(run, 5 + named)

    run.do("page 建物: the buildings of the first owner of the list")
    run.menu("表示(V)", "条件を満たした入居者")
    screen.click_center(access.control(form(), "page tab", "建物").ext)
    # The fixture has no owner list yet: the page offers to build it from the buildings.
    run.answer(run.box("OOYA.LSTが存在しません"), "はい(Y)")
    poll("the building page", lambda: form().find("radio button", "オーナー名が，"))
    run.shot("388")
    screen.click_center(access.control(form(), "radio button", "オーナー名が，").ext)
    owners = poll("the owner list enabled", lambda: (lambda c: c if c.enabled else None)(
        right_of(form(), "radio button", "オーナー名が，", "combo box")))
    screen.click_center(owners.ext)
    first = poll("the owner list open", lambda: [n for w in access.windows() for n in w.find_all("menu item")
                                                 if n.ext[0] > -10000] or None, timeout=10)[0]
    screen.click_center(first.ext)
    poll("an owner chosen", lambda: right_of(form(), "radio button", "オーナー名が，", "combo box").name)
    run.shot("388-chosen")
    buildings = run_search(run, "buildings")
    if buildings < 1:
        raise StepFailed("the first owner of the list owns no building")
    # The rooms of the tenant search stay listed; the owner's buildings are selected.
    run.wait_rows(5 + named, "the same rows as before the building search")
    run.shot("buildings-selected")

    run.do("Esc closes the form and changes nothing")
    screen.click_center(poll("the 検索 button enabled", lambda: search_button(run), timeout=30).ext)
    form()
    screen.key("Escape")
    access.gone(FORM)
    if run.any_box()[0] is not None:
        raise StepFailed("a closed form still searched")
    run.wait_rows(5 + named, "the rows as they were")
    run.end()
