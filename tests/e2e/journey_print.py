"""ファイル > 印刷 on the real program: its two commands stand in the menu and are on, their values
being built. 請求書 opens its conditions (請求書印刷), which キャンセル closes without printing or
writing a tenancy; 代位弁済請求書 opens the choice of the rent guarantee company (家賃保証会社選択),
which Escape closes; the program ends cleanly."""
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
    for name in ("請求書", "代位弁済請求書"):
        if not items[name].enabled:
            raise StepFailed(f'the menu item "{name}" is disabled, though its documents can be made')
    screen.key("Escape", "Escape")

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

    run.do("代位弁済請求書 opens the choice of the guarantee company; Escape closes it")
    screen.click_center(access.control(run.main(), "menu", "ファイル(F)").ext)
    printing = poll('the menu "印刷"', lambda: run.shown_item("menu", "印刷"), timeout=10)
    screen.xdo("mousemove", "--sync", printing.ext[0] + 10, printing.ext[1] + printing.ext[3] // 2)
    time.sleep(0.2)
    screen.xdo("mousemove", "--sync", *printing.center())
    time.sleep(1.0)
    claim = poll('the menu item "代位弁済請求書"',
                 lambda: run.shown_item("menu item", "代位弁済請求書"), timeout=10)
    screen.click_center(claim.ext)
    access.window("家賃保証会社選択", timeout=30)
    time.sleep(0.5)
    run.shot("guarantee-company")
    screen.key("Escape")
    access.gone("家賃保証会社選択")
    run.end()
