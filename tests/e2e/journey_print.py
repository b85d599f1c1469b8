"""ファイル > 印刷 on the real program: its two commands stand in the menu; 請求書 is disabled, so
that nothing claims to print invoices before its tables are built, and 代位弁済請求書 opens the
choice of the rent guarantee company (家賃保証会社選択), which Escape closes; the program ends
cleanly."""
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
    if items["請求書"].enabled:
        raise StepFailed('the menu item "請求書" is enabled before invoices can be printed')
    if not items["代位弁済請求書"].enabled:
        raise StepFailed('the menu item "代位弁済請求書" is disabled')

    run.do("click the disabled 請求書: no window opens")
    screen.click_center(items["請求書"].ext)
    time.sleep(1)
    screen.key("Escape", "Escape")
    for w in access.windows():
        if w.name in ("請求書印刷", "家賃保証会社選択"):
            raise StepFailed(f'the window "{w.name}" opened from a disabled command')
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
