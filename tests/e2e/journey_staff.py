"""The staff list of a job editor opened first after a start: "EMPLOYEE.TXT" in the settings
folder, written by another PC, and 交換品の詳細 (building menu → 管理業務 → 設備・備品交換 →
追加...) is the first window to offer it; its 受付者 list holds the staff."""
import os
import time

import access
import screen
from journey_maintenance import BUILDING, CHANGE, building_window, click_button, open_editor
from screen import StepFailed, poll

STAFF = ["山田　太郎", "佐藤　花子"]


def journey(run):
    run.make_fixture(1, 4)
    with open(os.path.join(run.home, "EMPLOYEE.TXT"), "wb") as f:
        f.write("".join(name + "\r\n" for name in STAFF).encode("cp932"))
    run.start()

    run.do("open the building menu of building 0001, 管理業務, the exchange tab")
    row = run.rows()[0]
    run.row_menu((row[0] + row[1]) // 2, ["建物メニューを開く..."])
    screen.click_center(access.control(building_window(), "toggle button", "管理業務").ext)
    poll("the upkeep pages", lambda: building_window().find("push button", "追加..."))
    screen.click_center(access.control(building_window(), "page tab", "設備・備品交換").ext)
    time.sleep(1)

    run.do("追加...: 交換品の詳細 offers the staff in 受付者")
    ed = open_editor(CHANGE, lambda: click_button(building_window(), "追加..."))
    combo = access.field_after(ed, "受付者：", "combo box")
    x, y, w, h = combo.ext
    screen.click(x + w - 8, y + h // 2)  # the arrow opens the list
    try:
        poll("the staff in the 受付者 list", lambda: all(run.shown_item("menu item", n) for n in STAFF),
             timeout=10)
    finally:
        run.shot("receiver-list")
    screen.key("Escape")
    time.sleep(0.5)
    click_button(access.window(CHANGE), "キャンセル")
    access.gone(CHANGE)
    if run.any_box()[0] is not None:
        raise StepFailed(f'closing the editor said: "{run.any_box()[1]}"')
    click_button(building_window(), "閉じる")
    access.gone(BUILDING)
    run.end()
