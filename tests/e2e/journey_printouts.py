"""A building's printouts: the row menu's 建物メニューを開く... on building 0001, category 印刷物,
the tenant roster printed with three chosen columns into the print folder (read back with
pdftotext: the title, every room and the total), the same roster written as result.csv (read
with python's csv in CP932), and 書庫内伝票を元に戻す bringing back the slips that 不要伝票の整理 archived first."""
import csv
import io
import os
import shutil
import subprocess
import time

import access
import screen
from journey import BUILDING, save_as
from journey_allbuildings import all_buildings
from screen import StepFailed, poll

COLUMNS = ("室番号", "入居者", "賃料")


def building_window(run):
    return access.window(BUILDING)


def choose_columns(run):
    pick = access.window("出力項目の選択")
    for name in COLUMNS:
        cell = next((n for n in pick.walk() if n.role in ("table cell", "list item") and n.name == name
                     and n.showing), None)
        if cell is None:
            raise StepFailed(f'no item "{name}" in the column chooser')
        screen.click_center(cell.ext)
        time.sleep(0.2)
    run.shot("346")
    screen.click_center(access.control(pick, "push button", "OK").ext)
    access.gone("出力項目の選択")


def pdf_text(path):
    r = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed(f"pdftotext could not read {path}: {r.stderr}")
    return r.stdout


def journey(run):
    prints = os.path.join(run.root, "prints")
    os.makedirs(prints)
    profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "Tavelin.ini"), "w") as f:
        f.write("[Print]\nFolder=" + prints.replace("/", "\\") + "\n")
    run.make_fixture(1, 6)
    run.start()

    run.do("move the paid slips older than three months into the archive (不要伝票の整理)")
    all_buildings(run, "不要伝票の整理")
    diet = access.window("不要になった伝票データの整理")
    screen.click_center(access.control(diet, "push button", "OK").ext)
    run.answer(run.box("の伝票を書庫に移動しました", timeout=60), "OK")
    archive = os.path.join(run.data, "ARCHIVE.CUT")
    archived = os.path.getsize(archive) if os.path.exists(archive) else 0
    if archived < 100:
        raise StepFailed(f"the fixture's tenancies gave the archive {archived} bytes")
    # Record files are written in place without being shortened: their times tell the writes.
    tenancies = run.files(".TVL")

    run.do("open the building menu of building 0001 from its row menu")
    row = run.rows()[0]
    run.row_menu((row[0] + row[1]) // 2, ["建物メニューを開く..."])
    win = building_window(run)
    name = win.name[len("建物メニュー（"):-1]

    run.do("choose the category 印刷物: its one page with the three buttons")
    screen.click_center(access.control(win, "toggle button", "印刷物").ext)
    poll("the printouts page", lambda: building_window(run).find("push button", "入居者名簿印刷"))
    run.shot("344-345")

    run.do("print the roster: columns 室番号, 入居者 and 賃料, the printer of the page set-up dialog")
    screen.click_center(access.control(building_window(run), "push button", "入居者名簿印刷").ext)
    choose_columns(run)
    setup = access.window("ページ設定")
    run.shot("page-setup")
    screen.click_center(access.control(setup, "push button", "OK").ext)
    access.gone("ページ設定")
    pdf = poll("the roster's PDF in the print folder",
               lambda: next((os.path.join(prints, f) for f in os.listdir(prints) if f.endswith(".pdf")), None),
               timeout=30)
    time.sleep(1)
    text = pdf_text(pdf)
    for part in ("入居者名簿", "名称：", name, "室番号", "入居者", "賃料", "合", "計"):
        if part not in text:
            raise StepFailed(f'the printed roster lacks "{part}":\n{text}')
    rooms = [line for line in text.splitlines() if "円" in line and "計" not in line]
    if len(rooms) < 2:
        raise StepFailed(f"the printed roster shows {len(rooms)} rooms with rent:\n{text}")
    png = os.path.join(run.shots.folder, "printouts-roster-page")
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", pdf, png], timeout=60)
    print(f"-- printouts: roster page image {png}-1.png", flush=True)

    run.do("write the roster as result.csv through the save dialog")
    screen.click_center(access.control(building_window(run), "push button", "入居者名簿CSV").ext)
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
    if len(rows) < 3 or not all(len(r) == 3 for r in rows[1:]):
        raise StepFailed(f"the CSV rows are {rows}")
    if not raw.endswith(b"\r\n"):
        raise StepFailed("the CSV lines do not end with CR LF")
    print(f"-- printouts: result.csv {rows[:3]}", flush=True)
    if shutil.which("soffice"):
        # LibreOffice reads it as Shift_JIS (its character set 64) and writes it back as UTF-8.
        out = os.path.join(run.root, "lo")
        subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,64", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, target],
                       capture_output=True, timeout=180, env=dict(run.env, HOME=os.path.join(run.root, "home")))
        with open(os.path.join(out, "result.csv"), encoding="utf-8") as f:
            lo_rows = list(csv.reader(f))
        if lo_rows[0] != list(COLUMNS) or [r[1].strip() for r in lo_rows[1:]] != [r[1].strip() for r in rows[1:]]:
            raise StepFailed(f"LibreOffice reads result.csv as {lo_rows}")
        print(f"-- printouts: LibreOffice reads {len(lo_rows) - 1} rows, first {lo_rows[1]}", flush=True)

    run.do("return the archived slips (書庫内伝票を元に戻す)")
    screen.click_center(access.control(building_window(run), "push button", "書庫内伝票を元に戻す").ext)
    box = run.box("書庫から処理済みの伝票を元に戻しました")
    run.shot("slips-returned")
    run.answer(box, "OK")
    left = os.path.getsize(archive)
    written = [n for n, t in run.files(".TVL").items() if t != tenancies.get(n)]
    if left >= archived / 2 or not written:
        raise StepFailed(f"ARCHIVE.CUT went from {archived} to {left} bytes and no tenancy was written: "
                         "the slips did not come back")
    print(f"-- printouts: ARCHIVE.CUT {archived} -> {left} bytes, {len(written)} tenancies written", flush=True)

    run.do("close the building menu window")
    screen.click_center(access.control(building_window(run), "push button", "閉じる").ext)
    poll("the building window to close", lambda: not any(t.startswith("建物メニュー") for t in access.titles()))
    run.end()
