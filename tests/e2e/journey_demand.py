"""The maintenance master lists in the running program, through the options (補助 >
オプション..., group クレーム処理): the employee page shows the staff EMPLOYEE.TXT holds, takes
a name typed on a new line and writes the file on OK; a complaint template file that another
PC left cut short is reported when its page is shown, the page then offers nothing to edit,
and OK leaves the file exactly as it was. The reopened employee page reads the names back.

The invoice or estimate dialog (請求書または見積書作成) opens from a maintenance job's editor by
its 見積＆請求書 button: journey_maintenance.py opens and cancels it from a complaint's editor,
and tests/wx/DemandScreenTest.cpp drives it and its line dialog on the screen."""
import os
import struct
import time

import access
import screen
from screen import StepFailed, poll

OPTIONS = "各種設定"
STAFF = "社員の名前を登録してください。"


def archive_string(text):
    data = text.encode("cp932")
    assert len(data) < 255
    return bytes([len(data)]) + data


def options_tree(opts):
    """The page tree: it draws its own items, so it is reached with the keyboard."""
    ox, oy, ow, oh = opts.ext
    trees = [n for n in opts.walk() if n.role in ("tree", "tree table", "panel", "scroll pane")
             and n.showing and n.ext[3] > 150 and 50 < n.ext[2] < ow // 2 and n.ext[0] < ox + 60]
    if not trees:
        roles = sorted({n.role for n in opts.walk()})
        raise StepFailed(f"no page tree in the options; roles there: {roles}")
    return max(trees, key=lambda n: n.ext[2] * n.ext[3]).ext


def tree_keys(opts, keys):
    # Each page shown takes the keyboard: the tree is clicked again below its last item
    # (where the choice stays) before each key.
    x, y, w, h = options_tree(opts)
    for k in keys:
        screen.click(x + w // 2, y + h - 6)
        screen.key(k, delay=0.5)
    time.sleep(1)


def field_below(win, label):
    """The text field right under a label (the employee page's one list of names)."""
    lab = access.control(win, "label", label)
    lx, ly, lw, lh = lab.ext
    below = [n for n in win.find_all("text") if n.ext[1] >= ly + lh - 2 and abs(n.ext[0] - lx) < 20]
    if not below:
        raise StepFailed(f'no text field under "{label}" in the window "{win.name}"')
    return min(below, key=lambda n: n.ext[1])


def staff_field():
    return field_below(access.window(OPTIONS), STAFF)


def employee_page(run):
    run.menu("補助", "オプション...")
    opts = access.window(OPTIONS)
    # From フォルダ, the page shown first: six rows down to クレーム処理, opened, its first page.
    tree_keys(opts, ["Down"] * 6 + ["Right", "Down"])
    opts = access.window(OPTIONS)
    field = poll("the employee page", staff_field, timeout=10)
    return opts, field


def button_enabled(title, name):
    return access.control(access.window(title), "push button", name).enabled


def journey(run):
    run.make_fixture(buildings=2, tenancies=2)
    employees = os.path.join(run.home, "EMPLOYEE.TXT")
    with open(employees, "wb") as f:
        f.write("山田　太郎\r\n".encode("cp932"))
    templates = os.path.join(run.home, "CLEMEITEM.TXT")
    # Two templates announced, the second one's text missing: a file cut short.
    damaged = (struct.pack("<I", 2) + archive_string("水漏れ") + archive_string("台所の蛇口から水漏れ")
               + archive_string("騒音"))
    with open(templates, "wb") as f:
        f.write(damaged)
    run.start()

    run.do("open the employee page of the options (補助 > オプション..., クレーム処理 > 従業員登録)")
    opts, field = employee_page(run)
    poll("the page to show the staff of EMPLOYEE.TXT", lambda: "山田　太郎" in (field.text() or ""), timeout=10)
    run.shot("employee-page")

    run.do("type a second name on a new line")
    screen.click_center(field.ext)
    screen.key("ctrl+End")
    screen.key("Return")
    screen.paste("佐藤　花子")
    poll("the typed name in the field", lambda: "佐藤　花子" in (staff_field().text() or ""), timeout=10)
    run.shot("employee-typed")

    run.do("show the complaint templates (新規登録の雛型): the cut-short file is reported")
    tree_keys(access.window(OPTIONS), ["Down", "Down"])
    box = run.box("CLEMEITEM.TXTを読み込めません")
    run.shot("templates-unreadable")
    run.answer(box, "OK")
    poll("the template page's buttons to be disabled",
         lambda: not any(button_enabled(OPTIONS, b) for b in ("修正", "追加", "削除")), timeout=10)
    run.shot("templates-locked")

    run.do("OK: EMPLOYEE.TXT holds both names, CLEMEITEM.TXT is untouched")
    screen.click_center(access.control(access.window(OPTIONS), "push button", "OK").ext)
    access.gone(OPTIONS)
    want = "山田　太郎\r\n佐藤　花子\r\n".encode("cp932")
    poll("EMPLOYEE.TXT to hold both names", lambda: open(employees, "rb").read() == want, timeout=10)
    with open(templates, "rb") as f:
        if f.read() != damaged:
            raise StepFailed("the damaged CLEMEITEM.TXT was written over")

    run.do("reopen the employee page: both names are read back")
    opts, field = employee_page(run)
    poll("the page to show both names", lambda: "佐藤　花子" in (staff_field().text() or ""), timeout=10)
    run.shot("employee-reread")
    screen.click_center(access.control(access.window(OPTIONS), "push button", "キャンセル").ext)
    access.gone(OPTIONS)
    run.end()
