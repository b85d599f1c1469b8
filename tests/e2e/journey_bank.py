"""The bank list, its editors and the bank-code import; the vendor detail with its account; the
vendor payment schedule with its voucher: each window reached through its menu, button or row
with real input, and what it wrote checked in the files."""
import os
import struct
import time

import access
import screen
from journey import BOX, MAIN, StepFailed, poll

# The screen of a small office PC, where these windows must fit on a first start.
DISPLAY_SIZE = (1366, 768)

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "bank", "data", "zengin-sample.csv")


def archive_string(text):
    data = text.encode("cp932")
    assert len(data) < 255
    return bytes([len(data)]) + data


def payment(vendor, day, building, owner, fee, state=0):
    """One payment in the record form of the vendor payment list."""
    return (bytes([1, state]) + struct.pack("<Bhhh", 1, 2025, 6, day) + struct.pack("<I", building)
            + archive_string("101") + archive_string("鍵交換") + archive_string(vendor)
            + struct.pack("<iii", owner, fee, owner - fee) + archive_string(""))


def window(title, timeout=20):
    return access.window(title, timeout)


def button(win, name):
    b = access.control(win, "push button", name)
    if not b.enabled:
        raise StepFailed(f'the button "{name}" of "{win.name}" is disabled')
    return b


def click_button(win, name):
    screen.click_center(button(win, name).ext)


def gone(title):
    poll(f'the window "{title}" to close', lambda: not any(t == title for t in access.titles()),
         timeout=15)


def list_of(win):
    """The grid of a window: its largest table or list."""
    boxes = [n for n in win.walk() if n.role in ("table", "list", "tree table") and n.showing]
    if not boxes:
        boxes = [n for n in win.walk() if n.role in ("panel", "filler", "scroll pane")
                 and n.showing and n.ext[3] > 150 and n.ext[2] > 150 and n is not win]
    if not boxes:
        raise StepFailed(f'no list in "{win.name}"')
    return max(boxes, key=lambda n: n.ext[2] * n.ext[3])


def header_bottom(cols):
    """Where a grid's header ends, read from columns of its pixels: the header is the run of
    one ground at the grid's top (under its frame); a column through a caption ends it early,
    so the longest run counts, and one right of the last column (the list's own ground all
    the way down) has no header."""
    bottom = 0
    for col in cols:
        ground, i = col[3], 3
        while i < len(col) and col[i] == ground:
            i += 1
        if i < min(len(col), 60):
            bottom = max(bottom, i)
    return bottom


def first_row_y(ext, nth=0):
    """The middle of the nth row a grid draws: runs of row colour below its header, read down
    the column of pixels that crosses no text (the one showing the most rows)."""
    x, y, w, h = ext
    row_colours = {(255, 255, 255), (255, 255, 192), (192, 192, 192)}
    cols = [screen.pixel_column(x + dx, y, h) for dx in range(8, w - 4, 24)]
    start = header_bottom(cols)
    best = []
    for col in cols:
        rows, top = [], None
        for i in range(start, len(col)):
            if col[i] in row_colours and top is None:
                top = i
            elif col[i] not in row_colours and top is not None:
                if i - top >= 8:
                    rows.append((y + top + y + i) // 2)
                top = None
        if len(rows) > len(best):
            best = rows
    if len(best) <= nth:
        raise StepFailed(f"the grid at {ext} shows {len(best)} rows, wanted row {nth + 1}")
    return best[nth]


def choose_file(run, path, owner):
    """The desktop's file chooser that the window `owner` opened: the path typed (Ctrl+L)."""
    others = (MAIN, BOX, owner)
    chooser = poll("the file chooser", lambda: next(
        (w for w in access.windows() if w.name not in others), None), timeout=15)
    time.sleep(1.5)
    run.shot("chooser")
    screen.key("ctrl+l")
    screen.type_ascii(path)
    time.sleep(0.7)
    screen.key("Return")
    poll(f'the chooser "{chooser.name}" to close',
         lambda: not any(t == chooser.name for t in access.titles()), timeout=15)


def bank_list(run):
    other = run.home
    bank_dat = os.path.join(other, "BANK.DAT")
    with open(bank_dat, "wb") as f:
        f.write("M,旧銀行,ｷｭｳ,9999\r\n".encode("cp932"))
    sample = os.path.join(run.root, "ginkou.csv")
    with open(SAMPLE, "rb") as f, open(sample, "wb") as g:
        g.write(f.read())

    run.do("open the bank list through 補助 > 銀行コード...")
    run.menu("補助", "銀行コード...")
    win = window("銀行一覧")
    run.shot("bank-list")

    run.do("import the bank-code list and answer はい")
    click_button(win, "インポート")
    choose_file(run, sample, "銀行一覧")
    box = run.box("銀行7件、支店28件を読み込みました。")
    run.shot()
    run.answer(box, "はい(Y)")
    time.sleep(1)
    run.shot("imported")

    run.do("open the first bank with a double click (銀行情報詳細)")
    win = window("銀行一覧")
    grid = list_of(win)
    screen.click(grid.ext[0] + 60, first_row_y(grid.ext), double=True)
    detail = window("銀行情報詳細")
    run.shot()

    run.do("add a branch with a bad code, then a good one (支店情報)")
    click_button(detail, "追加")
    branch = window("支店情報")
    run.fill(branch, "支店名：", "青葉台出張所", paste=True)
    run.fill(branch, "フリガナ：", "ｱｵﾊﾞﾀﾞｲ", paste=True)
    run.fill(branch, "支店コード：", "12a")
    run.shot("branch-detail")
    click_button(branch, "OK")
    box = run.box("支店コードは3桁以内の数字で入力してください。")
    run.shot()
    run.answer(box, "OK")
    branch = window("支店情報")
    run.fill(branch, "支店コード：", "987")
    click_button(branch, "OK")
    gone("支店情報")
    detail = window("銀行情報詳細")
    time.sleep(0.5)
    run.shot("branch-added")
    click_button(detail, "閉じる")
    gone("銀行情報詳細")

    run.do("close the bank list with 閉じる: BANK.DAT holds the import and the new branch")
    click_button(window("銀行一覧"), "閉じる")
    gone("銀行一覧")

    def written():
        with open(bank_dat, "rb") as f:
            data = f.read().decode("cp932")
        return data.startswith("M,みずほ,ミズホ,1\r\n") and "S,青葉台出張所,ｱｵﾊﾞﾀﾞｲ,987\r\n" in data \
            and "旧銀行" not in data
    poll("BANK.DAT to hold the imported banks and the new branch", written, timeout=10)


def vendor_detail(run):
    run.do("open the vendor page of the options (補助 > オプション..., 作業委託業者登録)")
    run.menu("補助", "オプション...")
    opts = window("各種設定")
    # The page tree draws its own items: it is reached with the keyboard, as a user may.
    # From フォルダ, the page shown first: six rows down to クレーム処理, opened, then its
    # second page.
    ox, oy, ow, oh = opts.ext
    trees = [n for n in opts.walk() if n.role in ("tree", "tree table", "panel", "scroll pane")
             and n.showing and n.ext[3] > 150 and 50 < n.ext[2] < ow // 2 and n.ext[0] < ox + 60]
    trees.sort(key=lambda n: -n.ext[2] * n.ext[3])
    if not trees:
        roles = sorted({n.role for n in opts.walk()})
        raise StepFailed(f"no page tree in the options; roles there: {roles}")
    x, y, w, h = trees[0].ext
    # Each page shown takes the keyboard: the tree is clicked again below its last item
    # (where the choice stays) before each key.
    for k in ["Down"] * 6 + ["Right", "Down", "Down"]:
        screen.click(x + w // 2, y + h - 6)
        screen.key(k, delay=0.5)
    time.sleep(1)
    run.shot("vendor-page")
    click_button(window("各種設定"), "追加")
    info = window("作業委託業者詳細")
    run.shot("vendor-detail")

    run.do("the vendor's account through 詳細 (口座情報)")
    run.fill(info, "業者名：", "水野設備", paste=True)
    click_button(info, "詳細")
    acc = window("口座情報")
    run.fill(acc, "口座番号：", "7654321")
    run.fill(acc, "口座名義：", "ﾐｽﾞﾉｾﾂﾋﾞ", paste=True)
    run.shot("account")
    click_button(acc, "OK")
    gone("口座情報")
    info = window("作業委託業者詳細")
    summary = access.field_after(info, "口座情報：")
    poll("the account summary to show the new number", lambda: "7654321" in (summary.text() or ""),
         timeout=5)

    run.do("a fee ratio that is no number is refused; full-width digits are taken")
    # The ratio field is the first field on the fee's row.
    ratio = access.field_after(info, "紹介手数料：")
    screen.click_center(ratio.ext)
    screen.key("ctrl+a")
    screen.type_ascii("abc")
    click_button(info, "OK")
    box = run.box("紹介手数料の比率は数字で入力してください。")
    run.shot()
    run.answer(box, "OK")
    info = window("作業委託業者詳細")
    ratio = access.field_after(info, "紹介手数料：")
    screen.click_center(ratio.ext)
    screen.key("ctrl+a")
    screen.paste("１０")
    click_button(info, "OK")
    gone("作業委託業者詳細")
    click_button(window("各種設定"), "OK")
    gone("各種設定")
    poll("OUTSOURCE.DAT to hold the vendor", lambda: os.path.exists(os.path.join(run.home, "OUTSOURCE.DAT"))
         and "水野設備".encode("cp932") in open(os.path.join(run.home, "OUTSOURCE.DAT"), "rb").read(),
         timeout=10)


def schedule(run, building):
    run.do("open the vendor payment schedule through 補助 > 業者支払予定表...")
    run.menu("補助", "業者支払予定表...")
    win = window("業者支払予定表")
    time.sleep(0.5)
    run.shot("schedule")

    run.do("open the first payment with a double click (業者支払伝票) and let 計算 take the fee")
    # The window lays its list out to its kept size once shown: take the list's place only
    # when two looks agree.
    seen = []

    def settled():
        seen.append(list_of(window("業者支払予定表")).ext)
        return len(seen) > 1 and seen[-1] == seen[-2] and seen[-1]
    poll("the schedule's list to settle", settled, timeout=10)
    grid = list_of(window("業者支払予定表"))
    # The rows' places while none is selected (a selected row takes the desktop's colour).
    row1, row2 = first_row_y(grid.ext), first_row_y(grid.ext, 1)
    screen.click(grid.ext[0] + 60, row1, double=True)
    voucher = window("業者支払伝票")
    run.shot("voucher")
    click_button(voucher, "計算")
    fee = access.field_after(voucher, "紹介手数料：")
    poll("the fee to be 10% of the owner charge", lambda: (fee.text() or "") == "1,234", timeout=5)
    run.shot("voucher-calculated")
    click_button(voucher, "OK")
    gone("業者支払伝票")

    run.do("set the second payment paid and close with 閉じる")
    win = window("業者支払予定表")
    screen.click(grid.ext[0] + 60, row2)
    click_button(win, "支払済に")
    time.sleep(0.5)
    run.shot("paid")
    click_button(win, "閉じる")
    gone("業者支払予定表")

    def archived():
        path = os.path.join(run.home, "PAYED.LST")
        return os.path.exists(path) and "山田電気".encode("cp932") in open(path, "rb").read()
    poll("PAYED.LST to hold the payment set paid", archived, timeout=10)
    with open(os.path.join(run.home, "PAYMENT.LST"), "rb") as f:
        pending = f.read()
    if struct.unpack("<I", pending[:4])[0] != 1 or struct.pack("<iii", 12340, 1234, 11106) not in pending:
        raise StepFailed("PAYMENT.LST does not hold the corrected payment alone")


def two_payments(run):
    """Two pending vendor payments on the folder's first building; its number."""
    building = int(sorted(run.files(".BLD"))[0].split(".")[0], 16)
    with open(os.path.join(run.home, "PAYMENT.LST"), "wb") as f:
        f.write(struct.pack("<I", 2) + payment("水野設備", 2, building, 12340, 0)
                + payment("山田電気", 5, building, 5500, 500))
    return building


def journey(run):
    run.make_fixture(buildings=3, tenancies=6)
    building = two_payments(run)
    run.start()
    bank_list(run)
    vendor_detail(run)
    schedule(run, building)
    run.end()
