"""The two pickers a clerk meets first, driven with real input: the date picker (a day clicked
after a change of era, year and month lands on the day shown) and the address picker of a new
building (a prefecture far down the list chosen by a click and by a key, the picker closing
when the window behind it is clicked, its buttons enabled again)."""
import subprocess
import time

import access
import screen
from journey import BUILDING, StepFailed, first_room_of_0001, open_tenant_page, poll, room_window

# The screen of a small office PC, where these windows must fit on a first start.
DISPLAY_SIZE = (1366, 768)

# The prefectures in the order the picker lists them.
PREFECTURES = (
    "東京都,神奈川県,千葉県,埼玉県,茨城県,栃木県,群馬県,山梨県,静岡県,長野県,福島県,新潟県,"
    "秋田県,宮城県,岩手県,山形県,青森県,北海道,富山県,石川県,福井県,岐阜県,愛知県,三重県,"
    "滋賀県,京都府,奈良県,和歌山県,大阪府,兵庫県,香川県,徳島県,高知県,愛媛県,岡山県,鳥取県,"
    "島根県,広島県,山口県,福岡県,大分県,長崎県,佐賀県,熊本県,宮崎県,鹿児島県,沖縄県").split(",")

NAVY = (0, 0, 128)  # the chosen day's background


def calendar_rect(pick):
    """The calendar's place on the screen, from the month list beside it: the list stands at
    8,27 and is 33 x 99 dialog units; the calendar at 44,27 is 107 x 99."""
    months = pick.find("table") or pick.find("list")
    if months is None:
        raise StepFailed("the month list of the date picker is not on the screen")
    x, y, w, h = months.ext
    sx, sy = w / 33.0, h / 99.0
    return int(x + 36 * sx), int(y), int(107 * sx), int(99 * sy)


def day_cell(rect, weekday_of_first, day):
    """The centre of a day's cell: a header row and six week rows of seven columns inside the
    calendar's sunken edge; a month that begins on a Sunday leaves the first week row empty."""
    x, y, w, h = rect
    x, y, w, h = x + 2, y + 2, w - 4, h - 4
    start = 1 - weekday_of_first if weekday_of_first > 0 else -6
    index = day - start
    row, col = 1 + index // 7, index % 7
    cw, rh = w / 7.0, h / 7.0
    return int(x + col * cw + cw / 2), int(y + row * rh + rh / 3)


def has_colour(x, y, w, h, colour):
    data = screen.region(x, y, w, h)
    return any((data[i + 2], data[i + 1], data[i]) == colour for i in range(0, len(data), 4))


def text_runs(x, y, w, h):
    """The horizontal extents (left, right) of the dark text in a strip of the screen, one
    per name: runs of columns holding text, split where the gap is wider than a character."""
    data = screen.region(x, y, w, h)
    dark = [False] * w
    for row in range(h):
        for col in range(w):
            i = (row * w + col) * 4
            if data[i] + data[i + 1] + data[i + 2] < 250:
                dark[col] = True
    runs, start, last = [], None, None
    for col, d in enumerate(dark):
        if not d:
            continue
        if start is None or col - last > 12:
            if start is not None:
                runs.append((x + start, x + last))
            start = col
        last = col
    if start is not None and last < w - 3:
        runs.append((x + start, x + last))
    return runs


def pixels_of(x, y, w, h):
    return screen.region(x, y, w, h)


def asks_only_move_and_close(title):
    """The title-bar buttons a window asks the desktop for, read from its window-manager hints:
    a dialog asks to be moved and closed, never minimised or maximised. (The test desktop's
    window manager draws its own button layout on every window whatever the hints say, so the
    hints are read, not the title bar.)"""
    ids = [w[0] for w in screen.top_windows() if w[1] == title]
    if not ids:
        raise StepFailed(f'no window "{title}" on the screen')
    out = subprocess.run(["xprop", "-id", ids[0], "_MOTIF_WM_HINTS"], capture_output=True,
                         text=True, timeout=10).stdout
    if "=" not in out:
        raise StepFailed(f'"{title}" gives no window-manager hints: {out.strip()}')
    flags, functions, decorations = (int(v, 16) for v in out.split("=")[1].split(",")[:3])
    # functions: 0x1 all, 0x8 minimise, 0x10 maximise; decorations: 0x1 all, 0x20, 0x40.
    if (flags & 1 and functions & (0x1 | 0x8 | 0x10)) or (flags & 2 and decorations & (0x1 | 0x20 | 0x40)):
        raise StepFailed(f'"{title}" asks to be minimised or maximised: {out.strip()}')


def date_picker(run):
    run.do("open the date picker of 入居予定日")
    win = open_tenant_page(run, first_room_of_0001(run))
    screen.click_center(access.control(win, "toggle button", "契約時処理").ext)
    win = poll("the move-in page", lambda: (lambda w: w if w.find("label", "入居予定日：") else None)(room_window(run)))
    screen.click_center(access.field_after(win, "入居予定日：", "push button").ext)
    pick = access.window("日付の入力")
    asks_only_move_and_close("日付の入力")
    rect = calendar_rect(pick)
    run.shot("date-picker-opened")
    before = pixels_of(*rect)

    run.do("change the era to 平成 through its drop-down")
    screen.click_center(pick.find("combo box").ext)
    item = poll('the era "平成" in the drop-down', lambda: run.shown_item("menu item", "平成"), timeout=10)
    screen.click_center(item.ext)
    time.sleep(0.5)

    run.do("type the year 30 and choose ９月")
    year = next(n for n in access.window("日付の入力").find_all("text"))
    screen.click_center(year.ext)
    screen.key("ctrl+a")
    screen.type_ascii("30")
    pick = access.window("日付の入力")
    screen.click_center(access.control(pick, "table cell", "９月").ext)
    # The calendar shows September 2018 now: it must look other than before the changes.
    poll("the calendar to show the new month", lambda: pixels_of(*rect) != before, timeout=5)
    run.shot("date-picker-changed")

    run.do("click the 15th: 1 September 2018 was a Saturday")
    x, y = day_cell(rect, 6, 15)
    screen.click(x, y)
    poll("the 15th drawn as the chosen day", lambda: has_colour(x - 6, y - 6, 12, 12, NAVY), timeout=5)
    run.shot("date-picker-day")
    screen.click_center(access.control(access.window("日付の入力"), "push button", "OK").ext)
    access.gone("日付の入力")
    field = access.field_after(room_window(run), "入居予定日：")
    poll("平成30年9月15日 in the move-in date", lambda: field.text() == "平成30年9月15日", timeout=5)
    run.shot("date-picked")
    screen.click_center(access.control(room_window(run), "push button", "閉じる").ext)
    poll("the room window to close", lambda: not any(t.startswith("処理メニュー") for t in access.titles()))


def picker_window(run, known):
    """The picker: the program's one top window without a title."""
    return poll("the address picker", lambda: next(
        (w for w in access.windows() if w.name == "" and w.ext[2] > 50 and w.name not in known), None),
        timeout=10)


def buttons(win):
    bld = access.window(BUILDING)
    address = access.field_after(bld, "*住所：")
    picker = access.field_after(bld, "*住所：", "push button")
    code = access.control(bld, "push button", "〒")
    return bld, address, picker, code


def closes_on_click_behind(run):
    bld, address, picker, code = buttons(run)
    screen.click_center(access.field_after(bld, "*物件名：").ext)
    poll("the picker to close when the window behind it is clicked",
         lambda: not any(w.name == "" and w.ext[2] > 50 for w in access.windows()), timeout=5)
    poll("〒 and … enabled again", lambda: all(b.enabled for b in buttons(run)[2:]), timeout=5)


def address_picker(run):
    run.do("open the address picker of a new building")
    run.menu("ファイル(F)", "新規物件...")
    bld, address, picker, code = buttons(run)
    screen.click_center(picker.ext)
    win = picker_window(run, ())
    run.shot("address-picker-prefectures")
    bld, address, picker, code = buttons(run)
    if picker.enabled or code.enabled:
        raise StepFailed("〒 and … stay enabled while the picker is open")
    x, y, w, h = win.ext
    if y < address.ext[1] + address.ext[3] - 2 or abs(x - address.ext[0]) > 4:
        raise StepFailed(f"the picker at {win.ext} is not under the address field at {address.ext}")

    run.do("scroll the list to its end and click the first prefecture of its last column")
    for _ in range(6):
        screen.click(x + w - 24, y + h - 6)  # the scroll bar's trough, right of its thumb
        time.sleep(0.2)
    run.shot("address-picker-scrolled")
    # The names are drawn, not exposed: the last name wholly inside the list's top row.
    names = text_runs(x + 2, y + 6, w - 24, 10)
    if not names:
        raise StepFailed("no names to be seen in the picker's top row")
    left, right = names[-1]
    screen.click((left + right) // 2, y + 11)
    picked = poll("a prefecture in the address", lambda: access.field_after(access.window(BUILDING), "*住所：").text(),
                  timeout=5)
    if picked not in PREFECTURES or PREFECTURES.index(picked) < 28:
        raise StepFailed(f"the click far down the list gave {picked!r}")
    run.shot("address-picker-clicked")
    closes_on_click_behind(run)
    run.shot("address-picker-closed")

    run.do("empty the address, open the picker again and choose with the End key")
    run.fill(access.window(BUILDING), "*住所：", "")
    screen.key("BackSpace")
    screen.click_center(buttons(run)[2].ext)
    picker_window(run, ())
    screen.key("End")
    poll("沖縄県 in the address", lambda: access.field_after(access.window(BUILDING), "*住所：").text() == "沖縄県",
         timeout=5)
    run.shot("address-picker-key")
    closes_on_click_behind(run)

    run.do("name the new building and close its window: it is saved")
    bld = access.window(BUILDING)
    run.fill(bld, "*物件名：", "メゾン沖縄", paste=True)
    run.fill(bld, "*建物の階数：", "2")
    screen.key("Tab")
    screen.click_center(access.control(access.window(BUILDING), "push button", "閉じる").ext)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        box, text = run.any_box()
        if box is not None:
            asks_only_move_and_close(box.name)
            labels = [b.name for b in box.find_all("push button")]
            run.answer(box, "いいえ(N)" if "いいえ(N)" in labels else "OK")
            continue
        if not any(t.startswith("建物メニュー") for t in access.titles()):
            time.sleep(1)
            if run.any_box()[0] is None:
                break
        time.sleep(0.3)


def journey(run):
    run.make_fixture()
    run.start()
    date_picker(run)
    address_picker(run)
    run.end()
