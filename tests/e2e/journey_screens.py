"""Windows of a first start on a 1366x768 screen with the fixture's Japanese data, each read
through its text and shot: the company sheet (会社情報), whose 〒 on a program without a postal
dictionary says how to build one and keeps the typed address, and whose account editor
(口座情報) names both consignor codes; a room added to a building with an owner, which shows the
owner and takes a charge item without a word about a missing owner; the company account choice
(口座の選択) of 引落データ作成, cancelled; and a bank result file whose trailer disagrees with its
records, read through 入金消し込み: the message lays out the stated and the real counts, and
nothing is posted."""
import os
import time

import access
import screen
from journey import add_room, choose_path, room_window
from journey_bulk import BULK, changed_tenancies, dismiss_boxes
from journey_debit import open_bulk
from journey_windows import fixture_tool
from screen import StepFailed, poll

DISPLAY_SIZE = (1366, 768)
NOW = "2025-07-10 10:00"
SHEET = "会社情報"
ACCOUNT = "口座情報"
SELECT = "口座の選択"
DETAIL = "口座振替情報"
RECONCILE = "入金消し込み"
ITEM_KIND = "追加する請求科目の種類の選択"
ITEM = "科目の詳細"
ADDRESS = "東京都港区青葉台1-2-3"
NO_DICTIONARY = "郵便番号辞書（PostCode.IDX）がないため、郵便番号を調べられません。"
NO_OWNER = "[家主]が設定されていません"


def inside_screen(run, win):
    """A window wholly on the screen: nothing of it is cut at an edge."""
    x, y, w, h = win.ext
    sw, sh = run.desktop.width, run.desktop.height
    if x < 0 or y < 0 or x + w > sw or y + h > sh:
        raise StepFailed(f'"{win.name}" at {x},{y} {w}x{h} reaches past the {sw}x{sh} screen')


def box_inside(run, box):
    inside_screen(run, box)
    for lab in box.find_all("label"):
        bx, by, bw, bh = box.ext
        x, y, w, h = lab.ext
        if x < bx or y < by or x + w > bx + bw or y + h > by + bh:
            raise StepFailed(f'the line "{lab.name}" at {x},{y} {w}x{h} leaves its box at {box.ext}')


def postcode_without_dictionary(run):
    run.do("〒 of the company sheet without a postal dictionary: how to build one, the address kept")
    for folder in (run.home, run.data):
        there = [n for n in os.listdir(folder) if n.lower().startswith("postcode.")]
        if there:
            raise StepFailed(f"the journey's folder {folder} holds a postal dictionary: {there}")
    run.menu("補助", "会社情報...")
    sheet = access.window(SHEET)
    inside_screen(run, sheet)
    run.fill(sheet, "住所：", ADDRESS, paste=True)
    poll("the address in its field", lambda: access.field_after(access.window(SHEET), "住所：").text() == ADDRESS,
         timeout=5)
    screen.click_center(access.control(access.window(SHEET), "push button", "〒").ext)
    box = run.box(NO_DICTIONARY)
    time.sleep(0.5)
    run.shot("postcode-no-dictionary")
    box_inside(run, box)
    _, text = run.any_box()
    # The command names the program's own folder, where the program looks for the dictionary.
    # The box wraps its long line where it must (here between the script and the folder).
    flat = "".join(text.split())
    for part in ("辞書は次のコマンドで作れます", f"tools/postcode/build-from-npm.sh {run.home} tavelin_postcode"):
        if "".join(part.split()) not in flat:
            raise StepFailed(f'the message lacks "{part}": {text}')
    run.answer(box, "OK")
    kept = access.field_after(access.window(SHEET), "住所：").text()
    if kept != ADDRESS:
        raise StepFailed(f"after the message the address reads {kept!r}, not {ADDRESS!r}")


def consignor_captions(run):
    run.do("口座情報 of the company sheet: 追加 shows both consignor codes")
    screen.click_center(access.control(access.window(SHEET), "page tab", ACCOUNT).ext)
    poll('the button "追加"', lambda: access.window(SHEET).find("push button", "追加"), timeout=10)
    screen.click_center(access.control(access.window(SHEET), "push button", "追加").ext)
    dlg = poll("the account editor", lambda: next((w for w in access.windows() if w.name == ACCOUNT), None),
               timeout=15)
    time.sleep(0.5)
    run.shot("company-account")
    inside_screen(run, dlg)
    for caption in ("委託者コード（引落用）：", "委託者コード（振込用）："):
        lab = access.control(dlg, "label", caption)
        if lab.ext[2] <= 0 or lab.ext[0] < dlg.ext[0] or lab.ext[0] + lab.ext[2] > dlg.ext[0] + dlg.ext[2]:
            raise StepFailed(f'the caption "{caption}" at {lab.ext} is not inside the editor at {dlg.ext}')
    screen.click_center(access.control(dlg, "push button", "キャンセル").ext)
    poll("the account editor to close", lambda: not any(t == ACCOUNT for t in access.titles()), timeout=10)

    run.do("the company sheet closed with OK: the typed address is stored")
    screen.click_center(access.control(access.window(SHEET), "push button", "OK").ext)
    access.gone(SHEET)

    def stored():
        with open(os.path.join(run.home, "user.env"), "rb") as f:
            return ADDRESS.encode("cp932") in f.read()
    poll("user.env holding the typed address", stored, timeout=10)


def owner_of_new_room(run):
    run.do("a room added to building 0005, which has an owner")
    rows = run.rows()
    add_room(run, rows[4])
    run.expand(rows[4])
    rows = poll("building 0005's rooms", lambda: len(run.rows()) > 6 and run.rows())
    added = rows[5]  # a room without a number sorts first in its building
    screen.click(run.view(run.main()).ext[0] + 300, (added[0] + added[1]) // 2, double=True)
    win = room_window(run)
    inside_screen(run, win)
    screen.click_center(access.control(win, "toggle button", "物件情報").ext)
    owner = poll("the room's owner in the field オーナー：",
                 lambda: access.field_after(room_window(run), "オーナー：").text(), timeout=10)
    print(f"   the new room's owner: {owner}", flush=True)
    run.shot("new-room-owner")

    run.do("賃料・条件 of the new room: a charge item added, nothing said of a missing owner")
    screen.click_center(access.control(room_window(run), "page tab", "賃料・条件").ext)
    poll('the button "追加..."', lambda: room_window(run).find("push button", "追加..."), timeout=10)
    run.shot("new-room-items")
    screen.click_center(access.control(room_window(run), "push button", "追加...").ext)
    kind = access.window(ITEM_KIND)
    screen.click_center(access.control(kind, "push button", "OK").ext)
    access.gone(ITEM_KIND)
    item = access.window(ITEM)
    inside_screen(run, item)
    run.fill(item, "科目：", "鍵交換費", paste=True)
    run.fill(item, "か月", "15000")
    run.shot("new-room-item")
    screen.click_center(access.control(access.window(ITEM), "push button", "OK").ext)
    access.gone(ITEM)
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        box, text = run.any_box()
        if box is not None:
            run.shot("new-room-told")
            raise StepFailed(f"the charge item of a room with an owner told: {text}")
        time.sleep(0.2)
    run.shot("new-room-item-added")

    run.do("close the new room; a question about keeping the change is answered はい")
    screen.click_center(access.control(room_window(run), "push button", "閉じる").ext)
    deadline = time.monotonic() + 4
    while any(t.startswith("処理メニュー") for t in access.titles()):
        box, text = run.any_box()
        if box is not None:
            if NO_OWNER in text:
                raise StepFailed(f"closing the room told: {text}")
            labels = [b.name for b in box.find_all("push button")]
            run.answer(box, "はい(Y)" if "はい(Y)" in labels else labels[0])
        if time.monotonic() > deadline:
            raise StepFailed("the new room's window is still open")
        time.sleep(0.2)
    poll("the new room's tenancy file holding the charge item", lambda: run.file_holding(".TVL", "鍵交換費"),
         timeout=10)


def account_choice(run):
    run.do("引落データ作成 asks the company account (口座の選択); キャンセル makes nothing")
    open_bulk(run)
    screen.click_center(access.control(access.window(BULK), "push button", "引落データ作成").ext)
    sel = access.window(SELECT)
    lines = poll("the lines of the company accounts", lambda: [
        n.name for n in access.window(SELECT).walk() if n.name and "(" in n.name and n.ext[2] > 0], timeout=10)
    time.sleep(0.3)
    run.shot("account-choice")
    inside_screen(run, sel)
    if not any(line.startswith("三菱銀行 本店") for line in lines) or any("本店支店" in line for line in lines):
        raise StepFailed(f"the account lines read {lines}, not bank and branch as 三菱銀行 本店")
    screen.click_center(access.control(sel, "push button", "キャンセル").ext)
    access.gone(SELECT)
    time.sleep(1)
    if any(t == DETAIL for t in access.titles()) or run.any_box()[0] is not None:
        raise StepFailed("キャンセル of the account choice went on to the debit data")


def record(kind, *fields):
    """One 120-byte record of the bank's file: each field's CP932 text padded to its width."""
    out = kind.encode("ascii")
    for text, width, digits in fields:
        data = str(text).encode("cp932")
        data = data.rjust(width, b"0") if digits else data.ljust(width, b" ")
        if len(data) != width:
            raise ValueError(f"{text!r} does not fit {width} bytes")
        out += data
    return out.ljust(120, b" ")


# What the trailer states and what the records hold: every figure another, so each is read
# in its own cell.
STATED = (9, 5, 4)
REAL = (3, 2, 1)


def contradicting_result(path):
    """A result file of the bank: three debits (two made, one failed) under a trailer that states
    nine (five and four)."""
    head = record("1", ("91", 2, True), ("0", 1, False), ("1122334455", 10, True),
                  ("ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ", 40, False), ("0728", 4, True), ("0005", 4, True),
                  ("ﾐﾂﾋﾞｼ", 15, False), ("001", 3, True), ("ﾎﾝﾃﾝ", 15, False), ("1", 1, True),
                  ("7654321", 7, True))
    data = []
    for i, failed in enumerate((0, 0, 1)):
        data.append(record("2", ("0005", 4, True), ("ﾐﾂﾋﾞｼ", 15, False), ("001", 3, True),
                           ("ﾎﾝﾃﾝ", 15, False), ("", 4, False), ("1", 1, True),
                           (str(1234561 + i), 7, True), (f"ﾔﾏﾀﾞ ﾀﾛｳ{i + 1}", 30, False),
                           (str(50000 + i), 10, True), ("0", 1, False), (str(990001 + i), 10, True),
                           ("", 10, False), (str(failed), 1, True)))
    count, ok, ng = STATED
    trailer = record("8", (str(count), 6, True), (str(150003), 12, True), (str(ok), 6, True),
                     (str(100001), 12, True), (str(ng), 6, True), (str(50002), 12, True))
    end = record("9")
    with open(path, "wb") as f:
        f.write(b"".join(r + b"\r\n" for r in [head, *data, trailer, end]))


def contradiction(run):
    run.do("a result file whose trailer disagrees with its records, read through 入金消し込み")
    result = os.path.join(run.root, "home", "RESULT.TXT")
    os.makedirs(os.path.dirname(result), exist_ok=True)
    contradicting_result(result)
    with open(result, "rb") as f:
        written_bytes = f.read()
    before = run.files(".TVL")
    screen.click_center(access.control(access.window(BULK), "push button", RECONCILE).ext)
    access.window(RECONCILE)
    time.sleep(1)
    screen.click_center(access.control(access.window(RECONCILE), "push button", "ファイル読込").ext)
    choose_path(run, result, skip=(BULK, RECONCILE))
    box = run.box("振替結果のファイルに矛盾があります。")
    time.sleep(0.5)
    run.shot("result-contradiction")
    box_inside(run, box)

    # The table's cells are labels of their own: each figure in its column, under its heading.
    cells = {}
    for lab in box.find_all("label"):
        cells.setdefault(lab.name.strip(), []).append(lab.ext)
    for head in ("記載", "実際", "件数", "成功", "失敗"):
        if head not in cells:
            raise StepFailed(f'the message shows no cell "{head}": {sorted(cells)}')

    def right(ext):
        return ext[0] + ext[2]
    for head, figures in (("記載", STATED), ("実際", REAL)):
        for n in figures:
            at = cells.get(str(n))
            if not at:
                raise StepFailed(f'the {head} figure {n} is not on screen: {sorted(cells)}')
            if all(abs(right(e) - right(cells[head][0])) > 2 for e in at):
                raise StepFailed(f"the {head} figure {n} at {at} is not in the column of {head} at {cells[head][0]}")
    for row, stated, real in zip(("件数", "成功", "失敗"), STATED, REAL):
        y = cells[row][0][1]
        if not any(abs(e[1] - y) <= 3 for e in cells[str(stated)]) or \
                not any(abs(e[1] - y) <= 3 for e in cells[str(real)]):
            raise StepFailed(f"the figures {stated} and {real} are not on the line of {row}")
    run.answer(box, "OK")
    dismiss_boxes(run, 2)
    time.sleep(1)
    run.shot("result-loaded")
    changed = changed_tenancies(run, before)
    if changed:
        raise StepFailed(f"reading a result file posted to the tenancies {changed}")
    with open(result, "rb") as f:
        if f.read() != written_bytes:
            raise StepFailed("reading the result file marked its records as posted")

    screen.click_center(access.control(access.window(RECONCILE), "push button", "閉じる").ext)
    access.gone(RECONCILE)
    screen.click_center(access.control(access.window(BULK), "push button", "閉じる").ext)
    access.gone(BULK)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    # The company accounts for 口座の選択, and the debit accounts the bulk window lists.
    fixture_tool(run, "--debit", run.data, run.home, 3)
    run.start()
    postcode_without_dictionary(run)
    consignor_captions(run)
    owner_of_new_room(run)
    account_choice(run)
    contradiction(run)
    run.end()
