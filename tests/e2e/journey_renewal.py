"""The renewal page of a fixture room: category 更新処理 of the room window, the first
after-renewal item opened with a double click and given a higher rent in 科目の詳細, the deposit
top-up and the pro-rated difference ticked, the fire insurance pasted, the renewal date
mistyped (said at the close, the old date kept), the window closed and reopened with all of
it kept."""
import access
import screen
from journey import close_room, first_room_of_0001, room_window
from screen import StepFailed, poll

ITEM_ROW = (255, 255, 240)
NEW_RENT = "150,000"  # above every fixture rent, so a shortfall is due
FIRE = "東西火災 2年"


def renewal_page(run):
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "更新処理").ext)
    return poll("the renewal page", lambda: (lambda w: w if w.find("label", "更新料等") else None)(room_window(run)))


def grids(win):
    """The two program-drawn grids of the page, after-renewal first: panels without labels."""
    found = sorted((g for g in win.find_all("panel") if g.ext[2] > 300 and 40 < g.ext[3] < 400
                    and not g.find("label")), key=lambda g: g.ext[1])
    if len(found) < 2:
        raise StepFailed(f'the renewal page shows {len(found)} grids, not two')
    return found[0].ext, found[1].ext


def item_rows(ext):
    """The item rows (top, bottom) of a grid: the runs of the item colour in its amount column."""
    x, y, w, h = ext
    col = screen.pixel_column(x + 150, y, h)
    rows, top = [], None
    for i, c in enumerate(col + [(0, 0, 0)]):
        if c == ITEM_ROW:
            top = i if top is None else top
            continue
        if top is not None and i - top >= 8:
            rows.append((y + top, y + i - 1))
        top = None
    return rows


def field_text(run, label):
    return access.field_after(room_window(run), label).text() or ""


def check_box(run, name):
    box = access.control(room_window(run), "check box", name)
    screen.click_center(box.ext)
    poll(f'"{name}" ticked', lambda: access.control(room_window(run), "check box", name).checked, timeout=10)


def open_room(run):
    rows = run.rows()
    row = first_room_of_0001(run) if len(rows) <= 5 else rows[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    room_window(run)


def journey(run):
    run.make_fixture()
    run.start()

    run.do("open the first room of building 0001 and choose the category 更新処理")
    open_room(run)
    win = renewal_page(run)
    run.shot("418-419")
    date = field_text(run, "更新日：")
    if not date:
        raise StepFailed("the renewal page shows no contract end date")
    after, fees = grids(win)
    n_after, n_fees = len(item_rows(after)), len(item_rows(fees))
    if n_after < 1:
        raise StepFailed("the after-renewal list does not start with the current items")

    run.do("open the first after-renewal item with a double click and raise the rent in 科目の詳細")
    first = item_rows(after)[0]
    screen.click(after[0] + 60, (first[0] + first[1]) // 2, double=True)
    detail = access.window("科目の詳細")
    run.shot("333-from-renewal")
    # The field right of "金額：" is the months input; the amount stands after "か月".
    run.fill(detail, "か月", NEW_RENT)
    screen.key("Tab")
    poll("the new rent typed", lambda: access.field_after(access.window("科目の詳細"), "か月").text() == NEW_RENT,
         timeout=10)
    screen.click_center(access.control(detail, "push button", "OK").ext)
    access.gone("科目の詳細")

    run.do("tick 敷金の不足分を徴収する and 日割家賃を徴収する（更新月）: two renewal charges join")
    check_box(run, "敷金の不足分を徴収する")
    shortfall = poll("the shortfall shown", lambda: field_text(run, "不足額："), timeout=10)
    # The fixture holds two months of the current rent: the top-up is twice the rise, so below
    # twice the new rent.
    if not 0 < int(shortfall.replace(",", "")) < 2 * int(NEW_RENT.replace(",", "")):
        raise StepFailed(f"the shortfall for a rent of {NEW_RENT} is {shortfall!r}")
    run.do("type letters into 不足額: said, the computed amount back; then a typed amount taken")
    run.fill(room_window(run), "不足額：", "12man")
    screen.key("Tab")
    run.answer(run.box("金額は数字で入力してください"), "OK")
    poll("the computed shortfall back", lambda: field_text(run, "不足額：") == shortfall, timeout=10)
    run.fill(room_window(run), "不足額：", "160000")
    screen.key("Tab")
    poll("the typed shortfall taken", lambda: field_text(run, "不足額：") == "160,000", timeout=10)
    check_box(run, "日割家賃を徴収する（更新月）")
    poll("two more renewal charges", lambda: len(item_rows(grids(room_window(run))[1])) == n_fees + 2, timeout=10)

    run.do("paste the fire insurance and mistype the renewal date")
    win = room_window(run)
    run.fill(win, "火災保険：", FIRE, paste=True)
    run.fill(win, "更新日：", "2030/3/3l")
    screen.key("Tab")
    run.shot("renewal-entered")

    run.do("close the room window: the mistyped date is said and the rest is saved")
    screen.click_center(access.control(room_window(run), "push button", "閉じる").ext)
    box = run.box("日付の指定が不正です")
    run.shot("date-refused")
    run.answer(box, "OK")
    poll("the room window to close", lambda: not any(t.startswith("処理メニュー") for t in access.titles()))

    run.do("reopen the room: the renewal is kept and the old date with it")
    open_room(run)
    win = renewal_page(run)
    run.shot("reopened")
    if field_text(run, "火災保険：") != FIRE:
        raise StepFailed(f"the fire insurance is not kept: {field_text(run, '火災保険：')!r}")
    if field_text(run, "更新日：") != date:
        raise StepFailed(f"the contract end date {date!r} became {field_text(run, '更新日：')!r}")
    after, fees = grids(win)
    if len(item_rows(fees)) != n_fees + 2:
        raise StepFailed(f"the renewal charges are not kept: {len(item_rows(fees))} rows, not {n_fees + 2}")
    if len(item_rows(after)) != n_after:
        raise StepFailed("the after-renewal list changed its length")
    # The boxes start clear again; the charges they made stay in the list.
    if access.control(win, "check box", "敷金の不足分を徴収する").checked:
        raise StepFailed("the shortfall box opens ticked")
    close_room(run)
    run.end()
