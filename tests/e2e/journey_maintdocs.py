"""Documents of a complaint and of the direct-debit data: a complaint typed into its editor on
building 0001's upkeep page is made into the built-in "クレーム処理手続き表" from the editor's
印刷 through "書類の選択", and LibreOffice reads the typed complaint back from it; then the debit
data of the billing tab, saved as the bank file on a typed debit date, makes the built-in
"口座引落リスト" from 書類作成 → ワープロ出力, and the document carries the window's count and
total and the date typed. The templates are the test's own,
each holding a few names of its kind."""
import os
import subprocess
import time

import access
import screen
from journey import BUILDING, choose_path
from journey_debit import DETAIL, choose_account, open_bulk
from journey_documents import install_opener, opened, read_with_libreoffice, rows_of, template
from journey_bulk import BULK, dismiss_boxes
from screen import StepFailed, poll

NOW = "2025-07-10 10:00"
TITLE = "書類の選択"
CLEME = "クレームの詳細"
COMPLAINT = ("クレーム処理手続き表", "クレーム処理手続き表")
DEBIT = ("口座引落リスト", "口座引落リスト")
SUBJECT = "水漏れ"
SITE = "台所の天井に染み"


def write_templates(run):
    """The built-in documents' definitions and templates, as the agency keeps them."""
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    bodies = {
        COMPLAINT: ["内容：クレームの内容", "現場：クレームの現場状況", "建物：クレームの建物名"],
        DEBIT: ["件数：振替の件数", "合計：振替の合計", "引落日：振替の引落日", "委託者：振替の名義"],
    }
    for (name, base), lines in bodies.items():
        with open(os.path.join(folder, base + ".TXT"), "wb") as f:
            f.write(f"賃貸,{name},{base}.rtf,テスト,0,0\r\n".encode("cp932"))
        with open(os.path.join(folder, base + ".rtf"), "wb") as f:
            f.write(template([f"【{name}】"] + lines))


def type_into(win, label, text):
    field = access.field_after(win, label)
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    screen.paste(text)
    time.sleep(0.3)


def choose_and_make(run, log, name):
    """The one document listed, chosen with the mouse and made with OK; its text as read back."""
    win = access.window(TITLE, timeout=30)
    time.sleep(0.5)
    listed = [n.name for n in rows_of(win)]
    if listed != [name]:
        raise StepFailed(f"the selection lists {listed}, not [{name}]")
    row = next(n for n in rows_of(win) if n.name == name)
    screen.click_center(row.ext)
    time.sleep(0.3)
    run.shot(f"selection-{name}")
    before = len(opened(log))
    screen.click_center(access.control(access.window(TITLE), "push button", "OK").ext)
    access.gone(TITLE)
    poll(f"{name} opened", lambda: len(opened(log)) > before, timeout=60)
    path = opened(log)[before]
    if os.path.basename(path) != name + ".rtf":
        raise StepFailed(f"the opener was given {path}, not {name}.rtf")
    text = read_with_libreoffice(run, path)
    print(f"   {name}: {text!r}", flush=True)
    if f"【{name}】" not in text:
        raise StepFailed(f"LibreOffice does not read {name}: {text!r}")
    return text


def expect(text, line, what):
    if line not in text:
        raise StepFailed(f"{what}: {line!r} is not in the document {text!r}")


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(3, 12)
    r = subprocess.run([run.fixture_tool, "--debit", run.data, run.home, "3"], capture_output=True, text=True,
                       timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the tenancies debit accounts: {r.stderr}")
    write_templates(run)
    log = install_opener(run)
    run.start()

    run.do("a complaint typed into its editor on building 0001's upkeep page")
    row = run.rows()[0]
    run.row_menu((row[0] + row[1]) // 2, ["建物メニューを開く..."])
    win = access.window(BUILDING)
    screen.click_center(access.control(win, "toggle button", "管理業務").ext)
    poll("the cleaning page", lambda: access.window(BUILDING).find("push button", "追加..."))
    screen.click_center(access.control(access.window(BUILDING), "page tab", "クレーム").ext)
    time.sleep(1)
    screen.click_center(access.control(access.window(BUILDING), "push button", "追加...").ext)
    ed = access.window(CLEME, timeout=15)
    type_into(ed, "クレーム内容：", SUBJECT)
    type_into(access.window(CLEME), "現場状況：", SITE)
    run.shot("complaint-typed")

    run.do("印刷 of the editor: the selection offers クレーム処理手続き表, OK makes it")
    button = next((n for n in access.window(CLEME).find_all("push button")
                   if n.name and n.name.startswith("印刷")), None)
    if button is None or not button.enabled:
        raise StepFailed(f"the complaint's 印刷 is {'disabled' if button else 'missing'}")
    screen.click_center(button.ext)
    text = choose_and_make(run, log, COMPLAINT[0])
    expect(text, f"内容：{SUBJECT}", "the complaint's subject")
    expect(text, f"現場：{SITE}", "the complaint's site situation")
    if "クレームの" in text:
        raise StepFailed(f"a クレーム name is left unfilled: {text!r}")
    line = next((ln.strip() for ln in text.splitlines() if ln.startswith("建物：")), "")
    if len(line) <= len("建物："):
        raise StepFailed(f"the complaint's building is not named: {text!r}")
    run.shot("complaint-made")
    screen.click_center(access.control(access.window(CLEME), "push button", "キャンセル").ext)
    access.gone(CLEME)
    screen.click_center(access.control(access.window(BUILDING), "push button", "閉じる").ext)
    poll("the building window to close",
         lambda: not any(t.startswith("建物メニュー") for t in access.titles()), timeout=15)

    run.do("the debit data of the bank account: 書類作成 → ワープロ出力 offers 口座引落リスト")
    open_bulk(run)
    choose_account(run, "(1122334455)")
    dlg = access.window(DETAIL, timeout=60)
    time.sleep(1)
    count = access.field_after(dlg, "件数：").text() or ""
    total = access.field_after(dlg, "合計金額：").text() or ""
    if not count or int(count) < 1 or not total:
        raise StepFailed(f"the debit window shows {count!r} records, {total!r} yen")
    # The file's count and total are those of the file saved, so it is saved first, on the
    # debit date the clerk types.
    run.fill(dlg, "引落日：", "2025/7/28")
    screen.click_center(access.control(dlg, "push button", "ファイル保存").ext)
    folder = os.path.join(run.root, "home", "fb")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "DEBIT.TXT")
    choose_path(run, path, skip=(BULK, DETAIL))
    dismiss_boxes(run, 2)
    poll("the bank file written", lambda: os.path.exists(path), timeout=15)
    dlg = access.window(DETAIL)
    screen.click_center(access.control(dlg, "push button", "書類作成").ext)
    entry = poll('"ワープロ出力" in the menu', lambda: run.shown_item("menu item", "ワープロ出力"), timeout=10)
    if not entry.enabled:
        raise StepFailed("ワープロ出力 is disabled")
    run.shot("debit-menu")
    screen.click_center(entry.ext)
    text = choose_and_make(run, log, DEBIT[0])
    expect(text, f"件数：{count}", "the debit count")
    expect(text, f"合計：{total}", "the debit total")
    expect(text, "引落日：令和7年7月28日", "the debit date as typed")
    if "振替の" in text:
        raise StepFailed(f"a 振替 name is left unfilled: {text!r}")
    run.shot("debit-made")
    screen.click_center(access.control(access.window(DETAIL), "push button", "閉じる").ext)
    access.gone(DETAIL)
    dismiss_boxes(run, 2)
    screen.click_center(access.control(access.window(BULK), "push button", "閉じる").ext)
    access.gone(BULK)
    run.end()
