"""The search form on 5 buildings: opened from the tool bar (検索) and from 表示 >
条件を満たした入居者, each page shown; vacant rooms of every type found, tenants by a name
found, buildings by their owner, each count told and only the hits listed under their
buildings; Esc on the form changes nothing."""
import re

import access
import screen
from screen import StepFailed, poll

FORM = "検索"
COUNT = "件のデータがマッチしました"


def form():
    return access.window(FORM)


def search_button(run):
    """The 検索 button of the tool bar, once the start-up refresh lets it be used."""
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    return buttons[4] if len(buttons) >= 5 and buttons[4].enabled else None


def right_of(win, role, name, want="text"):
    """The control of role `want` on the row of the control (role, name), nearest to its right."""
    ref = access.control(win, role, name)
    rx, ry, rw, rh = ref.ext
    mid = ry + rh // 2
    found = [n for n in win.find_all(want)
             if n.ext[0] >= rx + rw - 2 and n.ext[1] <= mid <= n.ext[1] + n.ext[3]]
    if not found:
        raise StepFailed(f'no {want} right of the {role} "{name}" in the window "{win.name}"')
    return min(found, key=lambda n: n.ext[0])


def choose(run, combo, entry):
    screen.click_center(combo.ext)
    item = poll(f'"{entry}" in the list', lambda: run.shown_item("menu item", entry), timeout=10)
    screen.click_center(item.ext)


def run_search(run, what):
    """検索実行; the count box answered; the number it told."""
    screen.click_center(access.control(form(), "push button", "検索実行").ext)
    access.gone(FORM)
    box = run.box(COUNT, timeout=60)
    text = " ".join(lab.name for lab in box.find_all("label"))
    run.shot(f"count-{what}")
    m = re.search(r"(\d+) " + COUNT, text)
    if not m:
        raise StepFailed(f'the count box says "{text}"')
    run.answer(box, "OK")
    return int(m.group(1))


def journey(run):
    run.make_fixture(5, 30)
    run.start()

    run.do("open the search form from the tool bar (検索): page 空き物件")
    screen.click_center(poll("the 検索 button enabled", lambda: search_button(run), timeout=180).ext)
    win = form()
    run.shot("385-386")
    for label in ("入居予定日：", "希望エリア：", "対象物件：", "家賃の上限："):
        access.control(win, "label", label)
    for box in ("ペット可", "ｼｽﾃﾑｷｯﾁﾝ", "バリアフリー"):
        access.control(win, "check box", box)

    run.do("search the vacant rooms of every type")
    choose(run, access.field_after(win, "対象物件：", "combo box"), "全て")
    poll('"全て" chosen', lambda: "全て" in (access.field_after(form(), "対象物件：", "combo box").name or ""),
         timeout=10)
    vacant = run_search(run, "vacant")
    # Only the hits are listed, under their buildings, which stay open.
    run.wait_rows(5 + vacant, f"5 buildings and {vacant} vacant rooms")
    run.shot("vacant-listed")

    run.do("open the form from 表示 > 条件を満たした入居者: page 入居者, tenants named 田")
    run.menu("表示(V)", "条件を満たした入居者")
    win = form()
    screen.click_center(access.control(win, "page tab", "入居者").ext)
    poll("the tenant page", lambda: form().find("radio button", "半年払いで"))
    win = form()
    run.shot("387")
    name = right_of(win, "radio button", "名前に，")
    if not name.enabled:
        raise StepFailed("the name field is disabled while 名前に， is chosen")
    phone = right_of(win, "radio button", "電話番号に")
    if phone.enabled:
        raise StepFailed("the telephone field is enabled while 名前に， is chosen")
    screen.click_center(access.control(win, "radio button", "電話番号に").ext)
    poll("the telephone field enabled", lambda: right_of(form(), "radio button", "電話番号に").enabled)
    screen.click_center(access.control(form(), "radio button", "名前に，").ext)
    poll("the name field enabled", lambda: right_of(form(), "radio button", "名前に，").enabled)
    screen.click_center(right_of(form(), "radio button", "名前に，").ext)
    screen.paste("田")
    run.shot("387-typed")
    named = run_search(run, "tenants")
    run.wait_rows(5 + named, f"5 buildings and {named} tenants named 田")
    run.shot("tenants-listed")

    run.do("page 建物: the buildings of the first owner of the list")
    run.menu("表示(V)", "条件を満たした入居者")
    screen.click_center(access.control(form(), "page tab", "建物").ext)
    # The fixture has no owner list yet: the page offers to build it from the buildings.
    run.answer(run.box("OOYA.LSTが存在しません"), "はい(Y)")
    poll("the building page", lambda: form().find("radio button", "オーナー名が，"))
    run.shot("388")
    screen.click_center(access.control(form(), "radio button", "オーナー名が，").ext)
    owners = poll("the owner list enabled", lambda: (lambda c: c if c.enabled else None)(
        right_of(form(), "radio button", "オーナー名が，", "combo box")))
    screen.click_center(owners.ext)
    first = poll("the owner list open", lambda: [n for w in access.windows() for n in w.find_all("menu item")
                                                 if n.ext[0] > -10000] or None, timeout=10)[0]
    screen.click_center(first.ext)
    poll("an owner chosen", lambda: right_of(form(), "radio button", "オーナー名が，", "combo box").name)
    run.shot("388-chosen")
    buildings = run_search(run, "buildings")
    if buildings < 1:
        raise StepFailed("the first owner of the list owns no building")
    # The rooms of the tenant search stay listed; the owner's buildings are selected.
    run.wait_rows(5 + named, "the same rows as before the building search")
    run.shot("buildings-selected")

    run.do("Esc closes the form and changes nothing")
    screen.click_center(poll("the 検索 button enabled", lambda: search_button(run), timeout=30).ext)
    form()
    screen.key("Escape")
    access.gone(FORM)
    if run.any_box()[0] is not None:
        raise StepFailed("a closed form still searched")
    run.wait_rows(5 + named, "the rows as they were")
    run.end()
