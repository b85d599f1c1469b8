"""A tabbed sheet on the screen: 補助 > 会社情報... opens the company sheet, whose OK and
キャンセル lie inside the sheet below its pages, each page reached by its tab, and キャンセル
closes it."""
import access
import screen
from screen import StepFailed

SHEET = "会社情報"


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def journey(run):
    run.start()
    run.main()

    run.do("open the company sheet from the menu")
    run.menu("補助", "会社情報...")
    sheet = access.window(SHEET)
    run.shot("company-sheet")
    tabs = sheet.find("page tab list")
    if tabs is None:
        raise StepFailed("the sheet shows no tabs")
    buttons = [access.control(sheet, "push button", name) for name in ("OK", "キャンセル")]
    for b in buttons:
        if not inside(b.ext, sheet.ext):
            raise StepFailed(f'"{b.name}" at {b.ext} lies outside the sheet at {sheet.ext}')
        if b.ext[1] < tabs.ext[1] + tabs.ext[3]:
            raise StepFailed(f'"{b.name}" at {b.ext} lies over the pages at {tabs.ext}')

    run.do("every page by its tab")
    names = [t.name for t in tabs.find_all("page tab")]
    for name in names[1:]:
        screen.click_center(access.control(access.window(SHEET), "page tab", name).ext)
        run.shot("page")

    run.do("キャンセル closes the sheet")
    screen.click_center(access.control(access.window(SHEET), "push button", "キャンセル").ext)
    access.gone(SHEET)
    run.end()
