"""The move-out of a fixture tenant: category 退去処理 of the room window, the move-out date typed
(the statement is built), the pro-rated refund chosen, a refund row opened (払い戻し項目の詳細), a
cost row added (徴収する項目の詳細), the last water charge opened (退去時の水道料金計算: the room
names a formula the store lacks, the picker is cancelled and the dialog says so) and its 書類作成
making the starter water receipt (領収書作成, 水道料金領収書), the cancellation confirmed, the window closed and reopened with the move-out kept, then withdrawn.
Then the move-out confirmed again with a forwarding name unlike the tenant's and paid on the page,
解約チェック表 and 敷金清算書 made from 書類作成 naming the tenant as the leaver, the owner settlement
brought up to date (最新状態 of 差引費用および送金処理), and the program started the day after the
move-out and again a month later: the room emptied for the next tenant, its ledger in ARCHIVE.CUT
and no bill made for it."""
import os
import time

import access
import screen
from journey import close_room, first_room_of_0001, room_window
from journey_bulk import dismiss_boxes
from journey_documents import install_opener, opened, read_with_libreoffice, rows_of, selection
from journey_remit import bulk_window, click_button, colour_rows, grid_ext, REMIT_ROWS
from screen import StepFailed, poll

NOW = "2025-07-10 10:00"
DAY_AFTER = "2025-07-21 10:00"
MONTH_LATER = "2025-08-21 10:00"
MOVE_OUT = "2025/7/20"

ITEM_ROW = (255, 255, 240)   # statement rows
SECTION_ROW = (0, 255, 0)    # the cost side's head
TOTAL_ROW = (255, 255, 0)    # the net total


def moveout_page(run):
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "退去処理").ext)
    return poll("the move-out page", lambda: (lambda w: w if w.find("label", "退去日：") else None)(room_window(run)))


def statement_grid(win):
    """The program-drawn statement list: the panel without labels left of the move-out date."""
    right = access.control(win, "label", "退去日：").ext[0]
    grids = [g for g in win.find_all("panel") if g.ext[0] + g.ext[2] <= right + 4 and g.ext[2] > 200
             and 100 < g.ext[3] < 500 and not g.find("label")]
    if not grids:
        raise StepFailed(f'no statement list in the window "{win.name}"')
    return min(grids, key=lambda g: g.ext[2] * g.ext[3]).ext


def statement_rows(win, ext=None):
    """The rows of the statement as (colour, top, bottom), read down the far end of its memo
    column, which the short memos never reach."""
    x, y, w, h = ext or statement_grid(win)
    col = screen.pixel_column(x + w - 25, y, h)
    rows, top, colour = [], None, None
    for i, c in enumerate(col + [(1, 2, 3)]):
        if c in (ITEM_ROW, SECTION_ROW, TOTAL_ROW):
            if top is None or c != colour:
                if top is not None and i - top >= 6:
                    rows.append((colour, y + top, y + i - 1))
                top, colour = i, c
            continue
        if top is not None and i - top >= 6:
            rows.append((colour, y + top, y + i - 1))
        top, colour = None, None
    return rows


def item_rows(run):
    return [r for r in statement_rows(room_window(run)) if r[0] == ITEM_ROW]


def open_last_row(run, title):
    """The statement scrolled to its end with the mouse wheel, then its last row (the one above
    the net total) opened with a double click: the item dialog of that row."""
    ext = statement_grid(room_window(run))
    x, y, w, h = ext
    screen.xdo("mousemove", "--sync", x + w // 2, y + h // 2)
    screen.xdo("click", "--repeat", 8, "--delay", 60, 5)

    def settled():
        # The wheel's scrolling may still run: the rows count once two reads agree. Only the
        # pixels are read again: the window's controls stay where they are.
        first = statement_rows(None, ext)
        time.sleep(0.5)
        again = statement_rows(None, ext)
        return again if again == first and again and again[-1][0] == TOTAL_ROW else None

    rows = poll("the net total in view", settled, timeout=30)
    above = [r for r in rows if r[0] == ITEM_ROW and r[2] < rows[-1][1]]
    if not above:
        raise StepFailed("no statement row above the net total")
    screen.click(x + 40, (above[-1][1] + above[-1][2]) // 2, double=True)
    return access.window(title)


def open_first_room(run):
    row = first_room_of_0001(run) if len(run.rows()) <= 5 else run.rows()[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    room_window(run)


def check_box(run, name):
    return access.control(room_window(run), "check box", name)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    log = install_opener(run)
    run.start()

    run.do("open the first room of building 0001 and choose the category 退去処理")
    open_first_room(run)
    win = moveout_page(run)
    run.shot("420-421")
    if os.environ.get("TAVELIN_E2E_DUMP"):
        print("\n".join(access.dump(win)), flush=True)
    seeded = poll("the cost items listed", lambda: item_rows(run), timeout=10)

    run.do("type the move-out date and leave the field: the statement is built")
    run.fill(win, "退去日：", "2025/7/20")
    screen.key("Tab")
    built = poll("the deposit and water rows added", lambda: (lambda r: r if len(r) > len(seeded) else None)(item_rows(run)),
                 timeout=10)
    run.shot("statement-built")

    run.do("choose the pro-rated refund: its rows join")
    screen.click_center(check_box(run, "日割家賃を払い戻す。").ext)
    poll("the refund rows added", lambda: len(item_rows(run)) > len(built), timeout=10)
    run.shot("refund-rows")

    run.do("open the first refund row, the deposit, with a double click (払い戻し項目の詳細)")
    first = item_rows(run)[0]
    x = statement_grid(room_window(run))[0] + 40
    screen.click(x, (first[1] + first[2]) // 2, double=True)
    back = access.window("払い戻し項目の詳細")
    if not access.field_after(back, "金額：").text():
        raise StepFailed("the refund row opened without its amount")
    run.shot("422")
    screen.click_center(access.control(back, "push button", "キャンセル").ext)
    access.gone("払い戻し項目の詳細")

    run.do("add a cost row (追加, いいえ): クリーニング代 30,000 with tax (徴収する項目の詳細)")
    screen.click_center(access.control(room_window(run), "push button", "追加").ext)
    run.answer(run.box("追加する項目は"), "いいえ(N)")
    get = access.window("徴収する項目の詳細")
    run.fill(get, "項目名：", "クリーニング代", paste=True)
    run.fill(get, "金額：", "30000")
    screen.click_center(access.control(get, "check box", "消費税を加算する").ext)
    run.shot("423")
    screen.click_center(access.control(get, "push button", "OK").ext)
    access.gone("徴収する項目の詳細")
    row = open_last_row(run, "徴収する項目の詳細")
    if access.field_after(row, "項目名：").text() != "クリーニング代" or access.field_after(row, "金額：").text() != "30,000":
        raise StepFailed("the statement's last row is not the cost row added")
    run.shot("cost-row-added")
    screen.click_center(access.control(row, "push button", "キャンセル").ext)
    access.gone("徴収する項目の詳細")

    run.do("open the last water charge (水道料金計算), type the last reading and calculate")
    screen.click_center(access.control(room_window(run), "push button", "水道料金計算").ext)
    water = access.window("退去時の水道料金計算")
    prev = access.field_after(water, "前回の検針値：").text() or ""
    if not prev:
        raise StepFailed("the water dialog opened without the previous reading")
    run.fill(water, "今回の検針値：", str(int(float(prev)) + 12))
    run.fill(water, "検針日：", "2025/7/20")
    run.shot("424")
    screen.click_center(access.control(water, "push button", "計算").ext)
    picker = access.window("計算式の選択", timeout=15)
    screen.click_center(access.control(picker, "push button", "キャンセル").ext)
    run.answer(run.box("水道料金の計算式が選ばれていないため"), "OK")
    poll("the usage 12 shown", lambda: access.field_after(access.window("退去時の水道料金計算"), "使用量：").text() == "12",
         timeout=10)
    run.shot("424-calculated")

    run.do("書類作成 of the water dialog offers the starter water receipt; it is made")
    before = len(opened(log))
    screen.click_center(access.control(access.window("退去時の水道料金計算"), "push button", "書類作成").ext)
    offered = [n.name for n in rows_of(selection())]
    if "領収書作成" not in offered:
        raise StepFailed(f"the water receipt is not offered: {offered}")
    row = next(n for n in rows_of(selection()) if n.name == "領収書作成")
    screen.click_center(row.ext)
    time.sleep(0.3)
    run.shot("water-receipt-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")
    poll("the water receipt opened", lambda: len(opened(log)) > before, timeout=60)
    made = opened(log)[before]
    if os.path.basename(made) != "水道料金領収書.rtf":
        raise StepFailed(f"{made} is not the water receipt")
    text = read_with_libreoffice(run, made)
    if "領収" not in text:
        raise StepFailed(f"{made} holds no receipt: {text!r}")
    screen.click_center(access.control(access.window("退去時の水道料金計算"), "push button", "OK").ext)
    access.gone("退去時の水道料金計算")

    run.do("type a forwarding name unlike the tenant's and confirm the cancellation: it stays")
    # The page keeps its confirmation by what the tenancy stores, not by this name.
    name = "転居先　様"
    run.fill(room_window(run), "名前：", name, paste=True)
    screen.key("Tab")
    screen.click_center(check_box(run, "解約が確定した（清算伝票を作成する）").ext)
    poll("the contact name kept as typed",
         lambda: access.field_after(room_window(run), "名前：").text() == name, timeout=10)
    if access.field_after(room_window(run), "名前：").enabled:
        raise StepFailed("the contact name stays editable after the confirmation")
    run.shot("confirmed")

    run.do("close the room window and reopen it on 退去処理: the move-out is kept")
    close_room(run)
    open_first_room(run)
    win = moveout_page(run)
    if not check_box(run, "解約が確定した（清算伝票を作成する）").checked:
        raise StepFailed("the confirmation is not shown again")
    if access.field_after(win, "名前：").text() != name:
        raise StepFailed(f"the contact {name!r} is not shown again")
    if not access.field_after(win, "退去日：").text():
        raise StepFailed("the move-out date is not kept")
    run.shot("reopened")
    row = open_last_row(run, "徴収する項目の詳細")
    if access.field_after(row, "項目名：").text() != "クリーニング代":
        raise StepFailed("the statement rows are not kept")
    screen.click_center(access.control(row, "push button", "キャンセル").ext)
    access.gone("徴収する項目の詳細")

    run.do("untick the confirmation and answer いいえ: everything stays")
    screen.click_center(check_box(run, "解約が確定した（清算伝票を作成する）").ext)
    box = run.box("解約の確定を取り消すと")
    run.shot("withdraw-question")
    run.answer(box, "いいえ(N)")
    time.sleep(0.5)
    if not check_box(run, "解約が確定した（清算伝票を作成する）").checked:
        raise StepFailed("いいえ unticked the confirmation all the same")
    if access.field_after(room_window(run), "名前：").text() != name:
        raise StepFailed("いいえ emptied the contact all the same")
    if access.field_after(room_window(run), "名前：").enabled:
        raise StepFailed("いいえ made the contact editable as after a withdrawal")
    run.shot("withdraw-refused")

    run.do("withdraw the cancellation: the contact is emptied and the name can be typed again")
    screen.click_center(check_box(run, "解約が確定した（清算伝票を作成する）").ext)
    run.answer(run.box("解約の確定を取り消すと"), "はい(Y)")
    poll("the contact emptied", lambda: not access.field_after(room_window(run), "名前：").text(), timeout=10)
    poll("the contact name editable", lambda: access.field_after(room_window(run), "名前：").enabled, timeout=10)
    time.sleep(0.5)
    run.shot("withdrawn")
    close_room(run)
    run.end()
    paid_and_gone(run, log)


def room_title():
    return next((t for t in access.titles() if t.startswith("処理メニュー")), "")


def tenant_of(title):
    """The name the room window's title ends with in brackets: "" for an emptied room."""
    return title[title.rfind("(") + 1:-1] if title.endswith(")") else None


def make_document(run, log, name):
    """A document of the move-out page made through 書類作成, read back as text."""
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    row = next((n for n in rows_of(selection()) if n.name == name), None)
    if row is None:
        raise StepFailed(f'"{name}" is not offered: {[n.name for n in rows_of(selection())]}')
    screen.click_center(row.ext)
    time.sleep(0.3)
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")
    poll(f"{name} opened", lambda: len(opened(log)) > before, timeout=60)
    made = opened(log)[before]
    if os.path.basename(made) != name + ".rtf":
        raise StepFailed(f"{made} is not {name}.rtf")
    return read_with_libreoffice(run, made)


def lines_with(text, part):
    return [line for line in text.splitlines() if part in line]


def paid_and_gone(run, log):
    run.start()
    run.do("confirm the move-out with a forwarding name unlike the tenant's")
    open_first_room(run)
    win = moveout_page(run)
    tenant = tenant_of(room_title())
    if not tenant:
        raise StepFailed(f"no tenant in the room window's title {room_title()!r}")
    # The tenant's parent, say: a name the fixture gives nobody, so that the one tenancy
    # file holding it is this one.
    forward = tenant[:2] + "正雄"
    poll("the cost items listed", lambda: item_rows(run), timeout=10)
    # The date the withdrawal kept, typed again: the statement is built from it.
    run.fill(win, "退去日：", MOVE_OUT)
    screen.key("Tab")
    time.sleep(1)
    run.fill(room_window(run), "名前：", forward, paste=True)
    run.fill(room_window(run), "住所：", "大阪府大阪市北区梅田2-2-2", paste=True)
    screen.key("Tab")
    screen.click_center(check_box(run, "解約が確定した（清算伝票を作成する）").ext)
    poll("the confirmation taken", lambda: not access.field_after(room_window(run), "名前：").enabled,
         timeout=15)
    dismiss_boxes(run, 2)
    run.shot("forwarding-confirmed")

    run.do("tick 清算金の支払いが完了した: paid, the move-out stays confirmed")
    screen.click_center(check_box(run, "清算金の支払いが完了した").ext)
    poll("the payment ticked", lambda: check_box(run, "清算金の支払いが完了した").checked, timeout=10)
    dismiss_boxes(run, 2)
    if not check_box(run, "解約が確定した（清算伝票を作成する）").checked:
        raise StepFailed("paying the settlement unticked the confirmation")
    run.shot("paid")

    run.do("解約チェック表 from 書類作成 names the tenant as the leaver")
    text = make_document(run, log, "解約チェック表")
    if tenant not in text:
        raise StepFailed(f"解約チェック表 does not name the tenant {tenant!r}: {text!r}")
    if forward in text:
        raise StepFailed(f"解約チェック表 names the forwarding contact {forward!r}: {text!r}")
    run.shot("checklist")

    run.do("敷金清算書 from 書類作成: to the tenant 様 at the forwarding address")
    text = make_document(run, log, "敷金清算書")
    addressed = lines_with(text, "様")
    if not any(tenant in line for line in addressed):
        raise StepFailed(f"敷金清算書 is not addressed to the tenant {tenant!r}: {addressed!r}")
    if "大阪府大阪市北区梅田2-2-2" not in text:
        raise StepFailed(f"敷金清算書 is not sent to the forwarding address: {text!r}")
    if forward in text:
        raise StepFailed(f"敷金清算書 takes the forwarding contact {forward!r} for the leaver: {text!r}")
    run.shot("settlement-statement")
    screen.click_center(access.control(room_window(run), "push button", "閉じる").ext)
    deadline = time.time() + 20
    while time.time() < deadline and room_title():
        try:
            asked = run.box("", timeout=2)
        except StepFailed:
            continue
        run.shot("closing-asked")
        labels = [b.name for b in asked.find_all("push button")]
        print(f"   asked on closing: {asked.name} {labels}", flush=True)
        run.answer(asked, next((l for l in labels if l.startswith("はい")), labels[0]))
    if room_title():
        raise StepFailed("the room window did not close")
    tenancy = poll("the tenancy file holding the forwarding name",
                   lambda: run.file_holding(".TVL", forward), timeout=10)

    run.do("最新状態 of 差引費用および送金処理 takes the settled slips into the building")
    bar = poll("the tool bar", lambda: run.main().find("tool bar"), timeout=30)
    buttons = poll("the 一括処理 button enabled", lambda: (lambda b: b if len(b) >= 8 and b[7].enabled else None)(
        list(bar.find_all("push button"))), timeout=180)
    screen.click_center(buttons[7].ext)
    screen.click_center(poll("the remittance tab", lambda: bulk_window().find("page tab", "差引費用および送金処理"),
                             timeout=30).ext)
    poll("the building rows", lambda: colour_rows(grid_ext(bulk_window()), REMIT_ROWS), timeout=30)
    click_button(bulk_window(), "最新状態")
    time.sleep(2)
    dismiss_boxes(run, 2)
    run.shot("settlement-refreshed")
    click_button(bulk_window(), "閉じる")
    access.gone("一括処理")
    run.end()

    for now, label in ((DAY_AFTER, "day-after"), (MONTH_LATER, "month-later")):
        run.env["TAVELIN_NOW"] = now
        run.start()
        run.do(f"started on {now}: the room is emptied for the next tenant, nothing billed")
        dismiss_boxes(run, 3)
        open_first_room(run)
        shown = tenant_of(room_title())
        run.shot(label)
        if shown != "":
            raise StepFailed(f"the room still holds {shown!r} on {now}: {room_title()!r}")
        close_room(run)
        with open(os.path.join(run.data, tenancy), "rb") as f:
            data = f.read()
        for held in (tenant, forward, "分の"):
            if held.encode("cp932") in data:
                raise StepFailed(f"the emptied tenancy {tenancy} still holds {held!r} on {now}")
        if not os.path.exists(os.path.join(run.data, "ARCHIVE.CUT")):
            raise StepFailed("the departed tenant's ledger is not in ARCHIVE.CUT")
        run.end()
