"""The remittance tab of the bulk-processing window on 5 buildings: the transfer-data option
ticked in the settings, a room's rent received on the billing tab, the tab 差引費用および送金処理
with its rows, 最新状態, a building's deductions (差引費用) opened from its row with a line added,
the row menu, the jump, a building's payment statements (支払明細書, 詳細 of the row menu, its 印刷
on) with one slip's details and an unreadable month refused, and 送金処理 for every building, which opens the
owner transfer dialog (振込依頼): a request corrected in 振込データ with an amount of 0 refused,
ファイル出力 without a source account refused, and with the agency's account chosen its 書類作成
making the starter transfer list (振込データ一覧). Then the tab 収益計算 with this year's figures, a
building's remittances of the year (送金伝票の詳細) opened with a double click, one remittance and
its owner slip."""
import os
import subprocess
import time

import access
import screen
from journey_bulk import dismiss_boxes
from journey_documents import install_opener, opened, rows_of, selection
from screen import StepFailed, poll

# Day 16: the billing tab shows July; the fixture's rooms owe May.
NOW = "2025-06-16 10:00"
BULK = "一括処理"
RECEIPT = "強制入金の状態"
DEDUCTIONS = "差引費用"
SEND = "家主への送金"
# The agency's first account, as the transfer dialog lists it.
ACCOUNT = "三菱銀行 本店 7654321"
TRANSFER = "振込依頼"
REQUEST = "振込データ"
STATEMENTS = "支払明細書"
SLIP = "支払明細書の詳細"
REMITTANCES = "送金伝票の詳細"

BILLING_ROOMS = {(255, 102, 102), (255, 255, 153), (255, 204, 204), (153, 255, 255), (255, 0, 255)}
REMIT_ROWS = {(128, 255, 128), (255, 102, 102), (153, 255, 255), (255, 255, 153)}
WHITE = (255, 255, 255)
GREY_ROW = (192, 192, 192)
NO_SLIP_ROW = (255, 128, 128)
# Where the yearly tab's rows show their ground: past a building's name, inside its column.
NAME_GAP = 170


def bulk_window():
    return access.window(BULK)


def grid_ext(win, min_h=200, largest=False):
    """The program-drawn grid: the lowest large panel of the window without labels (the
    remittance tab's page area is one too, around it); the largest on the billing tab."""
    grids = [g for g in win.find_all("panel") if g.ext[2] > 300 and g.ext[3] > min_h and not g.find("label")]
    if not grids:
        raise StepFailed(f'no grid in the window "{win.name}"')
    if largest:
        return max(grids, key=lambda g: g.ext[2] * g.ext[3]).ext
    return max(grids, key=lambda g: g.ext[1]).ext


def colour_rows(ext, colours, dx=6):
    """(top, bottom, colour) of the rows painted in one of the colours, from a pixel column."""
    x, y, w, h = ext
    col = screen.pixel_column(x + min(dx, w - 10), y, h)
    rows, top, colour = [], None, None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if top is not None and c == colour:
            continue
        if top is not None and i - top >= 8:
            rows.append((y + top, y + i - 1, colour))
        top, colour = (i, c) if c in colours else (None, None)
    return rows


def centre(ext, row, dx=60):
    return ext[0] + dx, (row[0] + row[1]) // 2


def click_button(win, name):
    b = access.control(win, "push button", name)
    if not b.enabled:
        raise StepFailed(f'the button "{name}" of "{win.name}" is disabled')
    screen.click_center(b.ext)


def remit_rows(run):
    ext = grid_ext(bulk_window())
    rows = colour_rows(ext, REMIT_ROWS)
    if not rows:
        raise StepFailed("the remittance tab shows no building row")
    return ext, rows


def tick_transfer_option(run):
    run.do("tick 家主への送金でＦＢデータを作成する (補助 > オプション..., その他)")
    run.menu("補助", "オプション...")
    opts = access.window("各種設定")
    ox, oy, ow, oh = opts.ext
    trees = [n for n in opts.walk() if n.role in ("tree", "tree table", "panel", "scroll pane")
             and n.showing and n.ext[3] > 150 and 50 < n.ext[2] < ow // 2 and n.ext[0] < ox + 60]
    trees.sort(key=lambda n: -n.ext[2] * n.ext[3])
    if not trees:
        raise StepFailed("no page tree in the options")
    x, y, w, h = trees[0].ext
    # From フォルダ, the page shown first: 日割計算, 年号, その他.
    for k in ["Down"] * 3:
        screen.click(x + w // 2, y + h - 6)
        screen.key(k, delay=0.5)
    check = poll("the check box of the transfer data", lambda: access.window("各種設定").find(
        "check box", "家主への送金でＦＢデータを作成する"), timeout=10)
    if not check.checked:
        screen.click_center(check.ext)
    poll("the option ticked", lambda: access.window("各種設定").find(
        "check box", "家主への送金でＦＢデータを作成する").checked, timeout=5)
    run.shot("option-ticked")
    click_button(access.window("各種設定"), "OK")
    access.gone("各種設定")
    dismiss_boxes(run, 2)


def receive_a_room(run):
    run.do("open 一括処理 and receive a room's rent by Ctrl+double click on the billing tab")
    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button, timeout=180).ext)
    rows = poll("the rooms of the billing tab",
                lambda: colour_rows(grid_ext(bulk_window(), largest=True), BILLING_ROOMS, 740), timeout=30)
    ext = grid_ext(bulk_window(), largest=True)
    x, y = centre(ext, rows[0])
    screen.click(x, y)
    screen.xdo("keydown", "ctrl")
    try:
        screen.click(x, y, double=True)
    finally:
        screen.xdo("keyup", "ctrl")
    dlg = access.window(RECEIPT)
    run.fill(dlg, "入金日：", "2025/6/16")
    screen.click_center(access.control(dlg, "radio button", "窓口支払（持参）").ext)
    screen.click_center(access.control(dlg, "push button", "OK").ext)
    access.gone(RECEIPT)
    dismiss_boxes(run)
    run.shot("received")


def line_rows(ext, colours, dx):
    """The rows of a dialog's grid: a white ground below the last row is no row."""
    return [r for r in colour_rows(ext, colours, dx) if r[1] - r[0] < 40]


def remittance_window(with_slip_buttons):
    """548 and 549 share their caption: 549 is the one with the slip buttons."""
    def look():
        for w in access.windows():
            if w.name == REMITTANCES and (w.find("push button", "(売上伝票)") is not None) == with_slip_buttons:
                return w
        return None
    return poll(f'the window "{REMITTANCES}"' + (" of one remittance" if with_slip_buttons else ""),
                look, timeout=20)


def statements(run):
    run.do("詳細 of the row menu opens the building's payment statements (支払明細書)")
    ext, rows = remit_rows(run)
    screen.click(*centre(ext, rows[0]))
    screen.click(*centre(ext, rows[0]), button=3)
    entry = poll('"詳細" enabled in the row menu',
                 lambda: (lambda n: n if n is not None and n.enabled else None)(run.shown_item("menu item", "詳細")),
                 timeout=10)
    screen.click_center(entry.ext)
    win = access.window(STATEMENTS)
    if not access.control(win, "push button", "印刷").enabled:
        raise StepFailed("印刷 is disabled, though the statement values of its documents are built")
    gext = grid_ext(win, 100)
    rows = poll("the rooms of the statement", lambda: line_rows(gext, {WHITE, NO_SLIP_ROW}, 400), timeout=10)
    print(f"   statement rows: {[r[2] for r in rows]}", flush=True)
    run.shot("449")

    run.do("a row opened with a double click (支払明細書の詳細); an unreadable month is refused, Esc")
    slips = [r for r in rows if r[2] == WHITE] or rows
    screen.click(*centre(gext, slips[0], 20))
    screen.click(*centre(gext, slips[0], 20), double=True)
    slip = access.window(SLIP)
    run.shot("450")
    before = run.files(".BLD")
    run.fill(slip, "何年何月分：", "2025/13")
    click_button(slip, "閉じる")
    run.answer(run.box("日付の指定が不正です"), "OK")
    slip = access.window(SLIP)
    run.shot("450-refused")
    screen.click_center(access.field_after(slip, "名称：").ext)
    screen.key("Escape")
    access.gone(SLIP)
    click_button(access.window(STATEMENTS), "閉じる")
    access.gone(STATEMENTS)
    dismiss_boxes(run, 2)
    if run.files(".BLD") != before:
        raise StepFailed("a refused month and Esc wrote a building")


def yearly(run):
    run.do("the tab 収益計算: a row per building and the sums; this year chosen")
    screen.click_center(access.control(bulk_window(), "page tab", "収益計算").ext)
    poll("the building rows and the sums",
         lambda: len(colour_rows(grid_ext(bulk_window()), {WHITE}, NAME_GAP)) == 6, timeout=30)
    if not access.control(bulk_window(), "push button", "書類作成").enabled:
        raise StepFailed("書類作成 of the yearly income tab is disabled")
    run.shot("547-last-year")
    combo = access.field_after(bulk_window(), "集計する年：", "combo box")
    screen.click_center(combo.ext)
    item = poll('"今年" in the year list', lambda: run.shown_item("menu item", "今年"), timeout=10)
    screen.click_center(item.ext)
    poll("this year chosen", lambda: "今年" in (access.field_after(bulk_window(), "集計する年：", "combo box").name or ""),
         timeout=10)
    time.sleep(1)
    run.shot("547")

    run.do("a double click on a building opens its remittances of the year; the last (today's) "
           "opened, until one paid the owner a room's slip")
    ext = grid_ext(bulk_window())
    rows = colour_rows(ext, {WHITE}, NAME_GAP)[:5]
    for k, row in enumerate(rows):
        screen.click(*centre(ext, row))
        screen.click(*centre(ext, row), double=True)
        report = remittance_window(False)
        gext = grid_ext(report, 100)
        lines = poll("the remittances of the year", lambda: line_rows(gext, {WHITE}, 170), timeout=10)
        print(f"   building row {k + 1}: {len(lines)} remittances this year", flush=True)
        if k == 0:
            run.shot("548")
        screen.click(*centre(gext, lines[-1], 20))
        screen.click(*centre(gext, lines[-1], 20), double=True)
        one = remittance_window(True)
        owner = access.control(one, "push button", "(売上伝票)")
        if owner.enabled:
            break
        click_button(one, "OK")
        time.sleep(1)
        click_button(remittance_window(False), "閉じる")
        access.gone(REMITTANCES)
    else:
        raise StepFailed("no building's remittance of today paid an owner slip")
    run.shot("549")
    screen.click_center(owner.ext)
    slip = access.window(SLIP)
    run.shot("549-450")
    if access.control(slip, "push button", "追加").enabled:
        raise StepFailed("a remitted slip can be changed from the remittance")
    while any(t == SLIP for t in access.titles()):
        screen.key("Escape")
        time.sleep(1)
    click_button(remittance_window(True), "OK")
    time.sleep(1)
    click_button(remittance_window(False), "閉じる")
    access.gone(REMITTANCES)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(5, 30)
    # The agency's own accounts, which a transfer is sent from; no tenancy is changed.
    r = subprocess.run([run.fixture_tool, "--debit", run.data, run.home, "0"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool failed: {r.stderr}")
    log = install_opener(run)
    run.start()
    tick_transfer_option(run)
    receive_a_room(run)

    run.do("switch to the tab 差引費用および送金処理: one coloured row per building")
    screen.click_center(access.control(bulk_window(), "page tab", "差引費用および送金処理").ext)
    poll("the five building rows", lambda: len(colour_rows(grid_ext(bulk_window()), REMIT_ROWS)) == 5, timeout=30)
    run.shot("444")
    if not access.control(bulk_window(), "push button", "書類作成").enabled:
        raise StepFailed("書類作成 is disabled, though the statement values of its documents are built")

    run.do("最新状態 brings every building's settlement up to date")
    before = run.files(".BLD")
    click_button(bulk_window(), "最新状態")
    time.sleep(2)
    dismiss_boxes(run, 2)
    poll("the rows back", lambda: len(colour_rows(grid_ext(bulk_window()), REMIT_ROWS)) == 5, timeout=30)
    after = run.files(".BLD")
    changed = [n for n in after if before.get(n) != after[n]]
    print(f"   buildings written by 最新状態: {changed}", flush=True)
    if not changed:
        raise StepFailed("最新状態 wrote no building although a room's rent was received")
    run.shot("refreshed")

    run.do("a building's deductions from its row: a line added with 追加, then 閉じる")
    ext, rows = remit_rows(run)
    screen.click(*centre(ext, rows[0]))
    screen.click(*centre(ext, rows[0]), double=True)
    detail = access.window(DEDUCTIONS)
    run.shot("448")
    click_button(detail, "追加")
    line = access.window("請求明細")
    run.fill(line, "科目：", "草刈", paste=True)
    run.fill(line, "金額：", "3000")
    run.shot("line-typed")
    click_button(line, "OK")
    access.gone("請求明細")
    run.shot("448-added")
    click_button(access.window(DEDUCTIONS), "閉じる")
    access.gone(DEDUCTIONS)
    dismiss_boxes(run, 2)

    run.do("the row menu holds the settlement commands; 今月分は未送金にする chosen")
    ext, rows = remit_rows(run)
    screen.click(*centre(ext, rows[1]))
    screen.click(*centre(ext, rows[1]), button=3)
    entry = poll('"今月分は未送金にする" in the row menu',
                 lambda: run.shown_item("menu item", "今月分は未送金にする"), timeout=10)
    for name in ("先月分以前は送金済みにする", "家賃等の再計算を行う", "差引費用を作り直す"):
        if run.shown_item("menu item", name) is None:
            raise StepFailed(f'the row menu lacks "{name}"')
    run.shot("row-menu")
    screen.click_center(entry.ext)
    dismiss_boxes(run)

    run.do("jump to building 0003 (ジャンプ)")
    click_button(bulk_window(), "ジャンプ")
    jump = access.window("ジャンプ")
    field = [n for n in jump.find_all("text")][0]
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    screen.type_ascii("0003")
    click_button(jump, "検索開始")
    # The list's first line lies just below its heading.
    time.sleep(1)
    lab = access.control(access.window("ジャンプ"), "label", "2. 一覧から選んでジャンプボタンを押します。")
    screen.click(lab.ext[0] + 40, lab.ext[1] + lab.ext[3] + 12)
    run.shot("517")
    click_button(access.window("ジャンプ"), "ジャンプ")
    access.gone("ジャンプ")
    dismiss_boxes(run, 2)
    run.shot("jumped")

    statements(run)

    run.do("送金処理 for every building, then the owner transfer dialog opens")
    click_button(bulk_window(), "送金処理")
    send = access.window(SEND)
    run.shot("447")
    screen.click_center(access.control(send, "radio button", "全ての物件").ext)
    click_button(send, "OK")
    access.gone(SEND)
    kv = access.window(TRANSFER, timeout=30)
    requests = poll("a request in the transfer list",
                    lambda: colour_rows(grid_ext(access.window(TRANSFER), 100), {WHITE}, 20), timeout=10)
    run.shot("565")

    run.do("a request corrected in 振込データ: 0 yen refused, then 5,000")
    ext = grid_ext(access.window(TRANSFER), 100)
    screen.click(*centre(ext, requests[0], 100))
    screen.click(*centre(ext, requests[0], 100), double=True)
    box = poll("the owner-list question or the request", lambda: run.any_box()[0] or
               (access.window(REQUEST, timeout=1) if any(t == REQUEST for t in access.titles()) else None),
               timeout=15)
    if box.name != REQUEST:
        run.shot("owner-list-question")
        run.answer(box, "いいえ(N)" if box.find("push button", "いいえ(N)") else "いいえ")
    req = access.window(REQUEST)
    run.shot("532")
    run.fill(req, "振込金額：", "0")
    click_button(req, "OK")
    run.answer(run.box("振込金額は1円以上で入力してください"), "OK")
    req = access.window(REQUEST)
    run.fill(req, "振込金額：", "5000")
    click_button(req, "OK")
    access.gone(REQUEST)
    run.shot("565-corrected")

    run.do("ファイル出力 without a source account is refused; 閉じる")
    click_button(access.window(TRANSFER), "ファイル出力")
    run.answer(run.box("振込元銀行を選択してください"), "OK")

    run.do("the agency's account and a date chosen, 書類作成 offers the starter transfer list; it is made")
    combo = access.field_after(access.window(TRANSFER), "振込元口座：", "combo box")
    screen.click_center(combo.ext)
    item = poll("the account in the list", lambda: run.shown_item("menu item", ACCOUNT), timeout=10)
    screen.click_center(item.ext)
    poll("the account chosen",
         lambda: ACCOUNT in (access.field_after(access.window(TRANSFER), "振込元口座：", "combo box").name or ""),
         timeout=10)
    run.fill(access.window(TRANSFER), "振込指定日：", "2025/6/20")
    before = len(opened(log))
    click_button(access.window(TRANSFER), "書類作成")
    # The fixture's owner accounts are not all complete: each such request is named first.
    deadline = time.time() + 30
    while time.time() < deadline and not any(t == "書類の選択" for t in access.titles()):
        box, text = run.any_box()
        if box is not None:
            run.shot("transfer-request-told")
            run.answer(box, "OK")
        time.sleep(0.3)
    offered = [n.name for n in rows_of(selection())]
    if "振込データ一覧" not in offered:
        raise StepFailed(f"the transfer list is not offered: {offered}")
    screen.click_center(next(n for n in rows_of(selection()) if n.name == "振込データ一覧").ext)
    time.sleep(0.3)
    run.shot("transfer-list-chosen")
    click_button(selection(), "OK")
    access.gone("書類の選択")
    # The owner-list question of the transfer values is answered no, as above.
    deadline = time.time() + 60
    while time.time() < deadline and len(opened(log)) <= before:
        box, text = run.any_box()
        if box is not None:
            run.shot("transfer-list-asked")
            labels = [b.name for b in box.find_all("push button")]
            run.answer(box, next((l for l in labels if l.startswith("いいえ")), labels[0]))
        time.sleep(0.3)
    poll("the transfer list opened", lambda: len(opened(log)) > before, timeout=5)
    made = opened(log)[before]
    if os.path.basename(made) != "振込データ一覧.rtf":
        raise StepFailed(f"{made} is not the transfer list")
    run.shot("transfer-list-made")
    click_button(access.window(TRANSFER), "閉じる")
    access.gone(TRANSFER)
    dismiss_boxes(run, 2)
    run.shot("remitted")

    yearly(run)

    run.do("close the window with 閉じる")
    click_button(bulk_window(), "閉じる")
    access.gone(BULK)
    run.end()
