"""Documents from a room's pages: the building's floors typed on its building page and its 印刷...
making the starter owner list; a birth date after today refused on the tenant page; 書類作成 of
the tenant page offers the page's documents in "書類の選択" (the built-in ones and two of the
agency's own, registered in ASSIGN.LST), one and then two are chosen with the mouse and the keys,
each is written to the DOC folder, opened through the desktop's opener and read by LibreOffice
with its phrases filled (the floors among them); cancel makes nothing; 雛型を修正... hands the
template to the opener. The move-in page's single document: the check box makes it without the
list, Ctrl with the click shows the list again. The starter 契約時必要書類, whose bank line names
the agency's account five times, asks 口座の選択 once when the agency has three accounts; its
キャンセル writes and opens nothing and the question does not come back."""
import os
import struct
import subprocess
import time

import access
import screen
from journey import close_room, office_convert, room_window
from screen import StepFailed, poll

TENANT_SCREEN = "処理/入居者情報/基本情報"
TITLE = "書類の選択"
CHECK = "登録されている書類がひとつの場合は、この画面を出さない。"
ACCOUNT = "口座の選択"
# The agency's own documents under the tenant page's button: name, template base.
OWN = [("物件と入居者の確認書", "確認書"), ("鍵の預かり証", "鍵預かり")]
BUILT_IN = ["入居申込書", "保証人承諾書", "契約時必要書類"]
BUILDING = "建物メニュー*"
FLOORS = "12"


def cp932_str(text):
    raw = text.encode("cp932")
    return bytes([len(raw)]) + raw


def assign_row(name, base):
    """An add row of ASSIGN.LST as the program stores it (version 3)."""
    out = bytes([3]) + cp932_str(TENANT_SCREEN) + cp932_str("書類作成") + cp932_str(name)
    out += cp932_str(base + ".rtf") + cp932_str("*.txt") + cp932_str("テスト") + bytes([1, 2])
    return out + cp932_str("") + cp932_str(base + ".txt") + cp932_str("")


def rtf_text(text):
    """Japanese text as RTF writes it: both bytes of a double-byte character as \\'hh."""
    out = ""
    for ch in text:
        raw = ch.encode("cp932")
        out += "".join(f"\\'{b:02x}" for b in raw) if len(raw) > 1 or raw[0] > 0x7F else ch
    return out


def template(body_lines):
    body = "\\par\r\n".join(rtf_text(line) for line in body_lines)
    return ("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
            + rtf_text("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 " + body + "\\par\r\n}\r\n").encode("cp932")


def write_templates(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    for name, base in OWN:
        with open(os.path.join(folder, base + ".txt"), "wb") as f:
            f.write(f"賃貸,{name},{base}.rtf,テスト,0,0\r\n".encode("cp932"))
        with open(os.path.join(folder, base + ".rtf"), "wb") as f:
            f.write(template([f"【{name}】", "階数：物件の階数", "氏名：賃借人の氏名"]))
    # The move-in page's one built-in document.
    with open(os.path.join(folder, "入居時計算書.TXT"), "wb") as f:
        f.write("賃貸,入居時計算書,入居時計算書.rtf,計算書,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, "入居時計算書.rtf"), "wb") as f:
        f.write(template(["【入居時計算書】", "氏名：賃借人の氏名"]))
    with open(os.path.join(run.home, "ASSIGN.LST"), "wb") as f:
        f.write(struct.pack("<I", len(OWN)) + b"".join(assign_row(n, b) for n, b in OWN))


def install_opener(run):
    """The desktop's opener for this run: it notes each file it is given, one per line."""
    bin_dir = os.path.join(run.root, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    log = os.path.join(run.root, "opened.txt")
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{log}"\n')
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    run.env["PATH"] = bin_dir + os.pathsep + run.env.get("PATH", "")
    return log


def opened(log):
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def read_with_libreoffice(run, path):
    """The document as LibreOffice reads it, as UTF-8 text."""
    with open(office_convert(run, path, "txt:Text (encoded):UTF8"), encoding="utf-8-sig") as f:
        return f.read()


def selection(timeout=20):
    return access.window(TITLE, timeout)


def rows_of(win):
    return [n for n in win.walk() if n.role in ("list item", "table cell") and n.showing]


def press_documents(run, ctrl=False):
    button = access.control(room_window(run), "push button", "書類作成")
    if not button.enabled:
        raise StepFailed("書類作成 is disabled")
    if ctrl:
        screen.xdo("mousemove", "--sync", *button.center())
        screen.xdo("keydown", "ctrl")
        try:
            screen.xdo("click", 1)
        finally:
            screen.xdo("keyup", "ctrl")
        time.sleep(0.3)
    else:
        screen.click_center(button.ext)


def choose(run, names):
    """The rows of those names clicked in turn (each click toggles its row)."""
    for name in names:
        win = selection()
        row = next((n for n in rows_of(win) if n.name == name), None)
        if row is None:
            raise StepFailed(f'"{name}" is not listed: {[n.name for n in rows_of(win)]}')
        screen.click_center(row.ext)
        time.sleep(0.3)


def doc_folder(run):
    return run.env["TMPDIR"]


def made(run, log, count_before, names):
    """The documents written and opened since count_before, each read back by LibreOffice."""
    poll(f"{len(names)} documents opened", lambda: len(opened(log)) >= count_before + len(names),
         timeout=60, progress=lambda: f"{len(opened(log)) - count_before} opened")
    paths = opened(log)[count_before:]
    if len(paths) != len(names):
        raise StepFailed(f"opened {paths}, expected {len(names)} documents")
    texts = []
    for path, (name, base) in zip(paths, names):
        if os.path.dirname(path) != os.path.realpath(doc_folder(run)) and \
                os.path.dirname(path) != doc_folder(run):
            raise StepFailed(f"{path} is not in the DOC folder {doc_folder(run)}")
        if os.path.basename(path) != base + ".rtf":
            raise StepFailed(f"{path} is not the document {base}.rtf")
        text = read_with_libreoffice(run, path)
        if f"【{name}】" not in text:
            raise StepFailed(f"LibreOffice does not read {name} in {path}: {text!r}")
        # Every phrase was found and filled: none is left as the template had it.
        for phrase in ("物件の階数", "賃借人の氏名"):
            if phrase in text:
                raise StepFailed(f'"{phrase}" is left unfilled in {path}: {text!r}')
        texts.append(text)
    return texts


def tenant_page(run):
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "入居者情報").ext)
    return poll("the tenant page", lambda: (lambda w: w if w.find("label", "氏名：") else None)(room_window(run)))


def move_in_page(run):
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "契約時処理").ext)
    return poll("the move-in page",
                lambda: (lambda w: w if w.find("label", "入居予定日：") else None)(room_window(run)))


def give_accounts(run):
    """The agency's three accounts (user.env), no tenancy changed: with one account or none a
    document has nothing to ask."""
    r = subprocess.run([run.fixture_tool, "--debit", run.data, run.home, "0"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the agency its accounts: {r.stderr}")


def never_shown(title, seconds):
    """Watches `seconds` long that the window `title` does not come (back)."""
    end = time.time() + seconds
    while time.time() < end:
        if any(t == title for t in access.titles()):
            raise StepFailed(f'"{title}" was shown again')
        time.sleep(0.2)


def journey(run):
    run.make_fixture(2, 6)
    give_accounts(run)
    write_templates(run)
    log = install_opener(run)
    run.start()

    run.do("give building 0001 its number of floors on its building page")
    row = run.rows()[0]
    run.row_menu((row[0] + row[1]) // 2, ["建物メニューを開く..."])
    win = access.window(BUILDING)
    run.fill(win, "*建物の階数：", FLOORS)
    screen.key("Tab")
    run.shot("floors")

    run.do("印刷... of the building page offers the starter owner list; it is made")
    before = len(opened(log))
    screen.click_center(access.control(access.window(BUILDING), "push button", "印刷...").ext)
    choose(run, ["オーナーリスト"])
    run.shot("owner-list-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone(TITLE)
    poll("the owner list opened", lambda: len(opened(log)) > before, timeout=60)
    if os.path.basename(opened(log)[before]) != "オーナーリスト.rtf":
        raise StepFailed(f"{opened(log)[before]} is not the owner list")
    run.shot("owner-list-made")
    # The tenant page's documents below are counted from an empty log.
    os.remove(log)
    screen.click_center(access.control(access.window(BUILDING), "push button", "閉じる").ext)
    poll("the building window to close",
         lambda: not any(t.startswith("建物メニュー") for t in access.titles()), timeout=15)

    run.do("open the first room of building 0001 on its tenant page")
    run.expand(run.rows()[0])
    row = poll("building 0001's rooms", lambda: len(run.rows()) > 2 and run.rows())[1]
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = tenant_page(run)
    run.shot("tenant-page")
    # The name as the clerk reads it on the page; the document must carry the same.
    tenant_name = access.field_after(win, "氏名：").text() or ""

    run.do("a birth date after today is refused when the field is left; the date typed back")
    born = access.field_after(win, "生年月日：").text() or ""
    run.fill(win, "生年月日：", "2100/1/1")
    screen.key("Tab")
    told = run.box("生年月日に今日より後の日付は入力できません")
    run.shot("future-birth-refused")
    run.answer(told, "OK")
    run.fill(tenant_page(run), "生年月日：", born, paste=True)
    screen.key("Tab")
    time.sleep(0.5)
    if run.any_box()[0] is not None:
        raise StepFailed(f"the stored birth date {born!r} was refused")

    run.do("書類作成: the page's built-in documents and the agency's own are listed")
    press_documents(run)
    win = selection()
    time.sleep(0.5)
    run.shot("selection")
    listed = [n.name for n in rows_of(win)]
    if sorted(listed) != sorted(BUILT_IN + [n for n, _ in OWN]):
        raise StepFailed(f"the dialog lists {listed}")
    for label in ("新規登録...", "雛型を修正...", "定義ﾌｧｲﾙ修正", "削除...", "OK", "キャンセル", "↓"):
        if not access.control(win, "push button", label).enabled:
            raise StepFailed(f'"{label}" is disabled')

    run.do("one document chosen with the mouse; the ↓ menu looked at and left with Escape")
    choose(run, [OWN[0][0]])
    run.shot("one-chosen")
    screen.click_center(access.control(selection(), "push button", "↓").ext)
    poll('"置換文字列を再検索して開く" in the menu',
         lambda: run.shown_item("menu item", "置換文字列を再検索して開く"), timeout=10)
    time.sleep(0.3)
    run.shot("more-menu")
    screen.key("Escape")
    poll("the menu to close", lambda: run.shown_item("menu item", "置換文字列を再検索して開く") is None,
         timeout=10)
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone(TITLE)
    texts = made(run, log, 0, [OWN[0]])
    run.shot("one-made")
    if f"階数：{FLOORS}" not in texts[0]:
        raise StepFailed(f"the building's floors {FLOORS} are not in the document: {texts[0]!r}")
    if not tenant_name or f"氏名：{tenant_name}" not in texts[0]:
        raise StepFailed(f"the tenant's name {tenant_name!r} is not in the document: {texts[0]!r}")

    run.do("two documents chosen with the mouse, Enter: both are made, in list order")
    press_documents(run)
    selection()
    choose(run, [OWN[1][0], OWN[0][0]])
    run.shot("two-chosen")
    # Enter takes the default button, OK, from the list.
    screen.key("Return")
    access.gone(TITLE, timeout=10)
    order = sorted(OWN, key=lambda o: [n for n in listed].index(o[0]))
    made(run, log, 1, order)
    run.shot("two-made")

    run.do("a row chosen, then cancelled with Escape: nothing is made")
    press_documents(run)
    selection()
    choose(run, [OWN[1][0]])
    screen.key("Escape")
    access.gone(TITLE)
    time.sleep(2)
    if len(opened(log)) != 3:
        raise StepFailed(f"cancel made a document: {opened(log)}")

    run.do("雛型を修正... opens the chosen document's template in its own program; the list stays")
    press_documents(run)
    selection()
    choose(run, [OWN[0][0]])
    screen.click_center(access.control(selection(), "push button", "雛型を修正...").ext)
    template_path = os.path.join(run.home, "TEMPLATE", OWN[0][1] + ".rtf")
    poll("the template handed to the opener", lambda: len(opened(log)) == 4, timeout=15)
    if os.path.realpath(opened(log)[3]) != os.path.realpath(template_path):
        raise StepFailed(f"the opener was given {opened(log)[3]}, not {template_path}")
    run.shot("template-opened")
    screen.key("Escape")
    access.gone(TITLE)

    run.do("the move-in page's one document: tick the check box and make it")
    move_in_page(run)
    before = len(opened(log))
    press_documents(run)
    win = selection()
    listed = [n.name for n in rows_of(win)]
    if listed != ["入居時計算書"]:
        raise StepFailed(f"the move-in page offers {listed}")
    choose(run, ["入居時計算書"])
    screen.click_center(access.control(selection(), "check box", CHECK).ext)
    poll("the check box ticked", lambda: access.control(selection(), "check box", CHECK).checked, timeout=5)
    run.shot("check-box")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone(TITLE)
    made(run, log, before, [("入居時計算書", "入居時計算書")])

    run.do("書類作成 again: the one document is made without the list")
    before = len(opened(log))
    press_documents(run)
    made(run, log, before, [("入居時計算書", "入居時計算書")])
    if any(t == TITLE for t in access.titles()):
        raise StepFailed("the list was shown though the check box says not to")
    run.shot("made-without-list")

    run.do("Ctrl with the click shows the list; untick and cancel: the list comes back next time")
    before = len(opened(log))
    press_documents(run, ctrl=True)
    win = selection()
    if not access.control(win, "check box", CHECK).checked:
        raise StepFailed("the check box is not ticked as the setting says")
    screen.click_center(access.control(win, "check box", CHECK).ext)
    poll("the check box unticked", lambda: not access.control(selection(), "check box", CHECK).checked,
         timeout=5)
    run.shot("ctrl-shows-list")
    screen.click_center(access.control(selection(), "push button", "キャンセル").ext)
    access.gone(TITLE)
    press_documents(run)
    selection()
    run.shot("list-back")
    screen.key("Escape")
    access.gone(TITLE)
    if len(opened(log)) != before:
        raise StepFailed(f"a cancelled list made a document: {opened(log)[before:]}")

    run.do("契約時必要書類 with キャンセル on 口座の選択: asked once, nothing written, nothing opened")
    tenant_page(run)
    before = len(opened(log))
    files_before = sorted(os.listdir(doc_folder(run)))
    press_documents(run)
    selection()
    choose(run, ["契約時必要書類"])
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone(TITLE)
    account = access.window(ACCOUNT, 30)
    poll("the postal account listed", lambda: next(
        (n for n in access.window(ACCOUNT).walk() if "ゆうちょ" in (n.name or "") and n.ext[2] > 0), None),
        timeout=10)
    run.shot("account-question")
    lines = [n.name for n in rows_of(access.window(ACCOUNT))]
    if len(lines) != 3:
        raise StepFailed(f"口座の選択 lists {lines}, not the agency's three accounts")
    screen.click_center(access.control(account, "push button", "キャンセル").ext)
    access.gone(ACCOUNT)
    # Each of the template's five account phrases would ask again.
    never_shown(ACCOUNT, 3)
    if len(opened(log)) != before:
        raise StepFailed(f"a cancelled question opened a document: {opened(log)[before:]}")
    if sorted(os.listdir(doc_folder(run))) != files_before:
        raise StepFailed(f"a cancelled question wrote a file: {sorted(os.listdir(doc_folder(run)))}")
    run.shot("account-cancelled")

    close_room(run)
    run.end()
