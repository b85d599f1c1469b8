"""The windows a clerk keeps open all day, on a 1366x768 screen and a first start: the complaint list (the tool bar's last
button) and the vendor payment schedule (補助 > 業者支払予定表...) open on the desktop less 16
pixels at the sides and top and 48 at the bottom; 入金消し込み, from the bulk window, keeps its
lower list inside its frame at three sizes; a room closed while its 振替伝票 tab is shown asks
at most once, closed with Escape, with the title bar's close button, and with 閉じる or Escape
after ◎を付ける was changed there."""
import subprocess
import time

import access
import screen
from journey import room_window
from journey_bank import two_payments
from journey_accounts import choose_tab, open_room
from journey_bulk import BULK, bulk_window
from journey_rent import rent_page
from screen import StepFailed, poll

DISPLAY_SIZE = (1366, 768)
NOW = "2025-07-10 10:00"
LIST = "クレーム受付一覧"
SCHEDULE = "業者支払予定表"
RECONCILE = "入金消し込み"


def on_desktop(run, title):
    """The window's first place: the desktop less its margins (the title bar and frame are the
    desktop's, a few pixels either way)."""
    def placed():
        x, y, w, h = access.window(title).ext
        sw, sh = run.desktop.width, run.desktop.height
        want = (16, 16, sw - 32, sh - 64)
        if any(abs(a - b) > 12 for a, b in zip((x, y, w, h), want)):
            raise StepFailed(f'"{title}" opens at {x},{y} {w}x{h}, not at {want[0]},{want[1]} {want[2]}x{want[3]}')
        return True
    poll(f'"{title}" placed on the desktop', placed, timeout=10)


def complaint_list(run):
    run.do("the complaint list (the tool bar's last button) opens on the desktop less its margins")
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    if not buttons:
        raise StepFailed("the tool bar shows no buttons")
    screen.click_center(buttons[-1].ext)
    access.window(LIST)
    on_desktop(run, LIST)
    time.sleep(0.5)
    run.shot("complaint-list")
    screen.click_center(access.control(access.window(LIST), "push button", "閉じる").ext)
    access.gone(LIST)


def vendor_schedule(run):
    run.do("the vendor payment schedule opens on the desktop less its margins")
    run.menu("補助", "業者支払予定表...")
    access.window(SCHEDULE)
    on_desktop(run, SCHEDULE)
    time.sleep(0.5)
    run.shot("vendor-schedule")
    screen.click_center(access.control(access.window(SCHEDULE), "push button", "閉じる").ext)
    access.gone(SCHEDULE)


def reconcile(run):
    run.do("入金消し込み from the bulk window keeps its lower list inside its frame at three sizes")
    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button, timeout=180).ext)
    bulk_window()
    time.sleep(1)
    run.shot("bulk")
    screen.click_center(access.control(bulk_window(), "push button", RECONCILE).ext)
    access.window(RECONCILE)
    wid = poll(f"the window of {RECONCILE}",
               lambda: next((w[0] for w in screen.top_windows() if w[1] == RECONCILE), None))

    def lists_inside():
        win = access.window(RECONCILE)
        x, y, w, h = win.ext
        lists = [g.ext for g in win.find_all("panel") if g.ext[2] > 100 and g.ext[3] > 0 and not g.find("label")]
        if len(lists) < 2:
            raise StepFailed(f"{RECONCILE} shows {len(lists)} lists, not two")
        lower = max(lists, key=lambda e: e[1])
        lx, ly, lw, lh = lower
        if ly + lh > y + h or lx + lw > x + w or ly < y:
            raise StepFailed(f"the lower list at {lx},{ly} {lw}x{lh} leaves the window at {x},{y} {w}x{h}")
        return lower
    for i, (w, h) in enumerate([(None, None), (1200, 700), (520, 300)]):
        if w is not None:
            screen.xdo("windowsize", wid, w, h)
            time.sleep(1)
        poll(f"the lower list inside the frame (size {i + 1})", lists_inside, timeout=10)
        run.shot(f"reconcile-{i + 1}")
    screen.click_center(access.control(access.window(RECONCILE), "push button", "閉じる").ext)
    access.gone(RECONCILE)
    screen.click_center(access.control(bulk_window(), "push button", "閉じる").ext)
    access.gone(BULK)


def boxes_on_close(run, what, answer=None):
    """Message boxes shown while the room window closes, each answered; the window must be gone."""
    seen = []
    deadline = time.monotonic() + 4
    while time.monotonic() < deadline:
        box, text = run.any_box()
        if box is not None:
            seen.append(text)
            run.shot(f"asked-{len(seen)}")
            labels = [b.name for b in box.find_all("push button")]
            label = answer if answer in labels else labels[0]
            run.answer(box, label)
            deadline = time.monotonic() + 4
            continue
        if not any(t.startswith("処理メニュー") for t in access.titles()) and time.monotonic() > deadline - 2:
            break
        time.sleep(0.2)
    if any(t.startswith("処理メニュー") for t in access.titles()):
        raise StepFailed(f"the room window is still open after {what}")
    if len(seen) > 1:
        raise StepFailed(f"closing {what} asked {len(seen)} times: {seen}")
    return seen


def slips_tab(run):
    open_room(run)
    rent_page(run)
    return choose_tab(run, "振替伝票", "詳細")


def room_on_slips(run):
    run.do("a room on its 振替伝票 tab closed with Escape asks at most once")
    slips_tab(run)
    run.shot("slips")
    screen.key("Escape")
    boxes_on_close(run, "with Escape")

    run.do("a room on its 振替伝票 tab closed with the title bar's close button asks at most once")
    slips_tab(run)
    x, y, w, h = next(t[2:] for t in screen.top_windows() if t[1].startswith("処理メニュー"))
    # Openbox draws the close button at the right of the title bar, above the client area.
    screen.click(x + w - 11, y - 9)
    boxes_on_close(run, "with the title bar's close button")

    # The fixture's bills have no slips yet: the unsaved change is the window's own check box.
    for how in ("閉じる", "Escape"):
        run.do(f"◎を付ける changed on the 振替伝票 tab, then {how} asks at most once")
        win = slips_tab(run)
        screen.click_center(access.control(win, "check box", "◎を付ける").ext)
        run.shot(f"slips-changed-{how}")
        if how == "Escape":
            screen.key("Escape")
        else:
            screen.click_center(access.control(room_window(run), "push button", "閉じる").ext)
        boxes_on_close(run, f"with {how} after a change")


def fixture_tool(run, *args):
    r = subprocess.run([run.fixture_tool, *map(str, args)], capture_output=True, text=True, timeout=60,
                       env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool failed on {args[0]}: {r.stderr}")


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture()
    # Jobs for the complaint list, debit accounts for 入金消し込み's tenancies, two pending
    # payments for the schedule.
    fixture_tool(run, "--jobs", run.data, 5, 24)
    fixture_tool(run, "--debit", run.data, run.home, 3)
    two_payments(run)
    run.start()
    complaint_list(run)
    vendor_schedule(run)
    reconcile(run)
    room_on_slips(run)
    run.end()
