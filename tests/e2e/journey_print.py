"""ファイル > 印刷 on the real program: its two commands stand in the menu. 請求書 is on, the
invoices' values being built: it opens its conditions (請求書印刷), which キャンセル closes without
printing. 代位弁済請求書 stays disabled until the subrogation claims are built; a click on it opens
nothing, the menu closes with Escape and the program ends cleanly."""
import time

import access
import screen
from screen import StepFailed, poll


def journey(run):
    run.make_fixture(2, 6)
    run.start()
    run.wait_rows(2, "the fixture's buildings")

    run.do("open ファイル > 印刷 with the mouse")
    win = run.main()
    screen.click_center(access.control(win, "menu", "ファイル(F)").ext)
    printing = poll('the menu "印刷"', lambda: run.shown_item("menu", "印刷"), timeout=10)
    # The sub-menu opens under a pointer that rests on it (its items take no keyboard
    # focus: the arrow key would pass on to the next menu).
    screen.xdo("mousemove", "--sync", printing.ext[0] + 10, printing.ext[1] + printing.ext[3] // 2)
    time.sleep(0.2)
    screen.xdo("mousemove", "--sync", *printing.center())
    time.sleep(1.0)
    items = {}
    for name in ("請求書", "代位弁済請求書"):
        items[name] = poll(f'the menu item "{name}"', lambda n=name: run.shown_item("menu item", n),
                           timeout=10)
    run.shot("print-menu")
    if not items["請求書"].enabled:
        raise StepFailed('the menu item "請求書" is disabled, though the invoices can be printed')
    if items["代位弁済請求書"].enabled:
        raise StepFailed('the menu item "代位弁済請求書" is enabled before the claims are built')

    run.do("click the disabled 代位弁済請求書: no window opens")
    screen.click_center(items["代位弁済請求書"].ext)
    time.sleep(1)
    screen.key("Escape", "Escape")
    for w in access.windows():
        if w.name == "家賃保証会社選択":
            raise StepFailed(f'the window "{w.name}" opened from a disabled command')

    run.do("ファイル > 印刷 > 請求書: its conditions open, キャンセル prints nothing")
    files_before = run.files(".TVL")
    screen.click_center(access.control(win, "menu", "ファイル(F)").ext)
    printing = poll('the menu "印刷"', lambda: run.shown_item("menu", "印刷"), timeout=10)
    screen.xdo("mousemove", "--sync", printing.ext[0] + 10, printing.ext[1] + printing.ext[3] // 2)
    time.sleep(0.2)
    screen.xdo("mousemove", "--sync", *printing.center())
    time.sleep(1.0)
    bills = poll('the menu item "請求書"', lambda: run.shown_item("menu item", "請求書"), timeout=10)
    screen.click_center(bills.ext)
    cond = access.window("請求書印刷", 20)
    run.shot("conditions")
    screen.click_center(access.control(cond, "push button", "キャンセル").ext)
    access.gone("請求書印刷")
    if run.files(".TVL") != files_before:
        raise StepFailed("a cancelled invoice run wrote a tenancy")
    run.shot("menu-closed")
    run.end()
