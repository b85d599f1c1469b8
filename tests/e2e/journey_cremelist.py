"""The complaint reception list and the dispute page on a fixture whose buildings hold jobs:
the tool bar's last button (クレーム管理) opens the list on the open jobs coloured by age,
処理済みのクレームも表示 adds the finished ones, a click on the header 受付日 sorts and a second
reverses, a complaint is added to a building picked by its number (物件の選択, 選択 and the
complaint editor) and edited through a double click on its row, a row is deleted after the question, CSV出力 asks the period (期間の設定) and the save
chooser, and the file is read back by python's csv in CP932 (and by LibreOffice). Then the room
window's 紛争処理 lists the template folder's definitions by kind, and the two texts typed on
the page are there again after the window was closed and reopened."""
import csv
import io
import os
import shutil
import subprocess
import time

import access
import screen
from journey import close_room, first_room_of_0001, room_window, save_as
from screen import StepFailed, poll

NOW = "2025-07-10 10:00"
LIST = "クレーム受付一覧"
CLEME = "クレームの詳細"
TERM = "期間の設定"
# Row grounds: taken in today, within five days, six to ten, older; finished.
OPEN_ROWS = {(248, 248, 248), (192, 255, 192), (255, 255, 192), (255, 192, 192)}
DONE_ROW = (192, 192, 192)
HEADER = ["送金日", "受付日", "状態", "アパート名", "地区コード", "管理番号", "部屋番号", "入居者名",
          "連絡先電話番号", "受付者", "クレーム内容", "クレーム補足", "現場状況", "処理状況", "外注先",
          "作業完了日", "請求書発行"]
DEFINITIONS = {
    "TOKUSOKU.TXT": "賃料滞納,督促状,TOKUSOKU.RTF,1回目の督促",
    "SAIKOKU.TXT": "賃料滞納,催告書,SAIKOKU.RTF,契約解除の予告",
    "CHUI.TXT": "近隣トラブル,注意書,CHUI.RTF,騒音などの注意",
}
ARREARS = "6月分から未納 7月1日電話"
OTHER = "夜間の騒音で苦情2件"


def type_into(win, label, text):
    """A field or combo right of its label, emptied and typed into (Japanese pasted)."""
    try:
        field = access.field_after(win, label)
    except StepFailed:
        field = access.field_after(win, label, "combo box")
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    screen.paste(text)
    time.sleep(0.3)


def list_window():
    return access.window(LIST)


def list_ext(win):
    panels = [p for p in win.find_all("panel") if p.ext[2] > 300 and p.ext[3] > 200 and not p.find("label")]
    if not panels:
        raise StepFailed(f'no list in the window "{win.name}"')
    return max(panels, key=lambda p: p.ext[2] * p.ext[3]).ext


# A pixel column in the status column, right of its short texts.
STATUS_X = (900 + 2000 + 2000 + 1800 + 3000) // 15 + 100


def row_runs(ext, grounds):
    """(top, bottom, colour) of the runs of rows painted alike in one of the grounds, from a
    pixel column; rows of one ground next to each other make one run."""
    x, y, w, h = ext
    col = screen.pixel_column(x + STATUS_X, y, h)
    rows, top = [], None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if top is not None and c == col[top]:
            continue
        if top is not None and i - top >= 6:
            rows.append((y + top, y + i - 1, col[top]))
        top = i if c in grounds else None
    return rows


def count_rows(runs):
    """The rows in the runs: every run is a whole number of rows of one height."""
    if not runs:
        return 0
    height = min(b - t + 1 for t, b, _ in runs)
    return sum(round((b - t + 1) / height) for t, b, _ in runs)


def rows_now(grounds=OPEN_ROWS):
    return row_runs(list_ext(list_window()), grounds)


def open_list(run):
    run.do("open クレーム管理, the last button of the tool bar")

    def button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[-1] if buttons and buttons[-1].enabled else None
    screen.click_center(poll("the クレーム管理 button of the tool bar enabled", button, timeout=180).ext)
    return list_window()


def check(win, name):
    screen.click_center(access.control(win, "check box", name).ext)


def the_list(run):
    win = open_list(run)
    rows = poll("the open jobs' rows", lambda: rows_now(), timeout=15)
    run.shot("467")
    if os.environ.get("TAVELIN_E2E_DUMP"):
        print("\n".join(access.dump(win)), flush=True)
    colours = {r[2] for r in rows}
    print(f"   {count_rows(rows)} open rows, grounds {sorted(colours)}", flush=True)
    if len(colours) < 3:
        raise StepFailed(f"the open jobs show only the grounds {colours}")
    if rows_now({DONE_ROW}):
        raise StepFailed("finished jobs are listed before 処理済みのクレームも表示 is ticked")

    run.do("tick 処理済みのクレームも表示: the finished jobs join in grey")
    check(win, "処理済みのクレームも表示")
    done = poll("grey rows", lambda: rows_now({DONE_ROW}), timeout=10)
    run.shot("with-finished")
    print(f"   {count_rows(done)} finished rows", flush=True)
    check(list_window(), "処理済みのクレームも表示")
    poll("the grey rows gone again", lambda: not rows_now({DONE_ROW}), timeout=10)

    run.do("click the header 受付日, then again: the rows are re-sorted")
    x, y, w, h = list_ext(list_window())
    first = rows_now()[0][0]
    # 受付日 is the fourth column: 900, 2000, 2000 and 1800 twips, 15 to the pixel.
    header = (x + (900 + 2000 + 2000 + 900) // 15, (y + first) // 2)
    before = screen.region(x, first, w, h - (first - y))
    screen.click(*header)
    time.sleep(1)
    up = screen.region(x, first, w, h - (first - y))
    run.shot("sorted-by-date")
    screen.click(*header)
    time.sleep(1)
    down = screen.region(x, first, w, h - (first - y))
    run.shot("sorted-by-date-down")
    if up == before and down == before:
        raise StepFailed("the list looks the same after clicks on its header")
    if up == down:
        raise StepFailed("a second click on the header does not reverse the order")

    run.do("新規登録: the building picked by its number in 物件の選択, クレーム in 選択, the editor filled")
    count = count_rows(rows_now())
    screen.click_center(access.control(list_window(), "push button", "新規登録").ext)
    pick = access.window("物件の選択")
    run.shot("468")
    fields = list(pick.find_all("text"))
    screen.click_center(fields[0].ext)
    screen.type_ascii("0003")
    screen.click_center(access.control(pick, "push button", "検索").ext)
    kind = access.window("選択", timeout=15)  # one building matched: taken at once
    run.shot("469")
    screen.click_center(access.control(kind, "push button", "OK").ext)
    editor = access.window(CLEME, timeout=15)
    type_into(editor, "クレーム内容：", "雨漏りの調査")
    run.shot("367-from-list")
    screen.click_center(access.control(access.window(CLEME), "push button", "OK").ext)
    access.gone(CLEME)
    poll(f"{count + 1} rows", lambda: count_rows(rows_now()) == count + 1, timeout=10)
    run.shot("added")
    if run.file_holding(".BLD", "雨漏りの調査") is None:
        raise StepFailed("no building file holds the new complaint")

    run.do("double click the new row (the last): its editor opens on it; 現場状況 typed")
    height = min(b - t + 1 for t, b, _ in rows_now())
    last = rows_now()[-1][1]
    screen.click(x + 60, last - height // 2, double=True)
    editor = access.window(CLEME, timeout=15)
    def shows(node, text):
        return text in (node.name or "") or (node.role == "text" and text in (node.text() or ""))
    if not any(shows(n, "雨漏りの調査") for n in editor.walk()):
        run.shot("wrong-job")
        raise StepFailed("the double click opened another job")
    type_into(editor, "現場状況：", "天井に染み")
    screen.click_center(access.control(access.window(CLEME), "push button", "OK").ext)
    access.gone(CLEME)
    poll("the site state in the building file", lambda: run.file_holding(".BLD", "天井に染み"), timeout=10)

    run.do("choose the first row and delete it after the question")
    count = count_rows(rows_now())
    height = min(b - t + 1 for t, b, _ in rows_now())
    top = rows_now()[0][0]
    screen.click(x + 60, top + height // 2)
    time.sleep(0.5)
    stamps = run.files(".BLD")
    screen.click_center(access.control(list_window(), "push button", "削除").ext)
    box = run.box("を削除しますか？")
    run.shot("delete-asked")
    run.answer(box, "はい(Y)")
    poll(f"{count - 1} rows left", lambda: count_rows(rows_now()) == count - 1, timeout=10)
    changed = [n for n, t in run.files(".BLD").items() if stamps.get(n) != t]
    if len(changed) != 1:
        raise StepFailed(f"deleting one job wrote the building files {changed}")
    run.shot("deleted")

    run.do("CSV出力: the period dialog, then the save chooser")
    screen.click_center(access.control(list_window(), "push button", "CSV出力").ext)
    term = access.window(TERM)
    period = poll("the period filled in",
                  lambda: [t for t in (n.text() for n in access.window(TERM).find_all("text")) if t], timeout=5)
    print(f"   period {period}", flush=True)
    if len(period) != 2:
        raise StepFailed(f"the period dialog shows {period}")
    run.shot("545")
    screen.click_center(access.control(term, "push button", "OK").ext)
    access.gone(TERM)
    target = os.path.join(run.root, "complaints.csv")
    save_as(run, target, offered="クレーム一覧.csv")
    poll("the CSV written", lambda: os.path.exists(target) and os.path.getsize(target) > 0, timeout=15)
    time.sleep(0.5)
    with open(target, "rb") as f:
        raw = f.read()
    rows = list(csv.reader(io.StringIO(raw.decode("cp932"), newline="")))
    if rows[0] != HEADER:
        raise StepFailed(f"the CSV header is {rows[0]}")
    if len(rows) < 2 or any(len(r) != len(HEADER) for r in rows):
        raise StepFailed(f"the CSV rows have {[len(r) for r in rows]} fields")
    print(f"   CSV: {len(rows) - 1} complaints, first {rows[1]}", flush=True)
    if shutil.which("soffice"):
        # LibreOffice reads it as Shift_JIS (its character set 64) and writes it back as UTF-8.
        out = os.path.join(run.root, "lo")
        subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,64", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, target],
                       capture_output=True, timeout=180, env=dict(run.env, HOME=os.path.join(run.root, "home")))
        with open(os.path.join(out, "complaints.csv"), encoding="utf-8") as f:
            lo_rows = list(csv.reader(f))
        if lo_rows[0][:len(HEADER)] != HEADER or len(lo_rows) != len(rows):
            raise StepFailed(f"LibreOffice reads the CSV as {lo_rows[:2]}")
        print(f"   LibreOffice reads {len(lo_rows) - 1} rows", flush=True)

    run.do("close the list with 閉じる")
    screen.click_center(access.control(list_window(), "push button", "閉じる").ext)
    access.gone(LIST)


def trouble_page(run):
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "紛争処理").ext)
    return poll("the dispute page", lambda: (lambda w: w if w.find("label", "トラブルの種類") else None)(room_window(run)))


def memo_under(win, caption):
    """The multi-line field under its caption (the page's two texts)."""
    lab = access.control(win, "label", caption)
    lx, ly, lw, lh = lab.ext
    below = [n for n in win.find_all("text") if abs(n.ext[0] - lx) < 12 and 0 <= n.ext[1] - (ly + lh) < 30]
    if not below:
        raise StepFailed(f'no field under "{caption}"')
    return min(below, key=lambda n: n.ext[1])


def open_room(run):
    rows = run.rows()
    row = first_room_of_0001(run) if len(rows) <= 5 else rows[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    room_window(run)


def dispute(run):
    run.do("open the first room of building 0001 and choose the category 紛争処理")
    open_room(run)
    win = trouble_page(run)
    run.shot("425-426")
    kinds = [n.name for n in win.walk() if n.role in ("list item", "table cell") and n.showing
             and n.name in ("賃料滞納", "近隣トラブル")]
    # The kinds in the order the folder lists their first files: CHUI.TXT, SAIKOKU.TXT ...
    if kinds != ["近隣トラブル", "賃料滞納"]:
        raise StepFailed(f"the kinds listed are {kinds}")

    run.do("choose the kind 賃料滞納 and the document 催告書: its remark shows")
    item = next(n for n in win.walk() if n.role in ("list item", "table cell") and n.name == "賃料滞納")
    screen.click_center(item.ext)
    doc = poll("the documents of the kind",
               lambda: next((n for n in room_window(run).walk() if n.role in ("list item", "table cell")
                             and n.name == "催告書" and n.showing), None), timeout=10)
    screen.click_center(doc.ext)
    poll("the remark shown", lambda: room_window(run).find("label", "契約解除の予告"), timeout=10)
    if not access.control(room_window(run), "push button", "書類作成").enabled:
        raise StepFailed("書類作成 is disabled, though a document is chosen")
    run.shot("document-chosen")

    run.do("type the two texts on the course of the dispute")
    screen.click_center(memo_under(room_window(run), "滞納").ext)
    screen.key("ctrl+a")
    screen.paste(ARREARS)
    screen.click_center(memo_under(room_window(run), "その他").ext)
    screen.key("ctrl+a")
    screen.paste(OTHER)
    time.sleep(0.5)
    run.shot("texts-typed")
    close_room(run)

    run.do("reopen the room: both texts are kept")
    open_room(run)
    win = trouble_page(run)
    got = (memo_under(win, "滞納").text(), memo_under(win, "その他").text())
    run.shot("reopened")
    if got != (ARREARS, OTHER):
        raise StepFailed(f"the texts came back as {got}")
    close_room(run)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(5, 30)
    r = subprocess.run([run.fixture_tool, "--jobs", run.data, "5", "24"], capture_output=True, text=True,
                       timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not add jobs: {r.stderr}")
    templates = os.path.join(run.home, "TEMPLATE")
    os.makedirs(templates, exist_ok=True)
    for name, line in DEFINITIONS.items():
        with open(os.path.join(templates, name), "wb") as f:
            f.write((line + "\r\n#本文\r\n").encode("cp932"))
    run.start()
    the_list(run)
    dispute(run)
    run.end()
