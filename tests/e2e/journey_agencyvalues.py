"""The agency's manager and account on a document: two managers entered on the company sheet
(会社情報 > 宅地建物取引主任者 > 追加), a management report made from the tool bar (管理報告書) whose
template names a manager and an account; the manager is asked in the manager chooser
(宅地建物取引主任者の選択, the second clicked), then the account on its own (口座の選択, the
third chosen), and the document made holds the second manager and the third account. The report
is chosen in "書類の選択" with the mouse."""
import os
import re
import stat
import subprocess
import time

import access
import screen
from journey_documents import rows_of
from screen import StepFailed, poll

SHEET = "会社情報"
LEADER = "宅地建物取引主任者"
MANAGER_CHOOSER = "宅地建物取引主任者の選択"
SELECT = "口座の選択"
SELECTION = "書類の選択"
MANAGERS = [("佐藤　花子", "東京第012345号"), ("鈴木　次郎", "東京第023456号")]
TEMPLATE = "AGENCYVALUES.RTF"
# The document of the tool bar's reports whose definition the journey supplies.
DOCUMENT = "月間管理報告書"


def rtf_escaped(text):
    return "".join(f"\\'{b:02x}" for b in text.encode("cp932"))


def rtf_text(data):
    """The document's text with its hex escapes turned back into CP932 bytes and decoded."""
    raw = re.sub(rb"\\'([0-9a-fA-F]{2})", lambda m: bytes([int(m.group(1), 16)]), data)
    return raw.decode("cp932", "replace")


def write_template(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    body = "".join(f"K{i}:{rtf_escaped(name)}\\par\r\n" for i, name in enumerate(
        ("利用者の主任者の氏名", "利用者の主任者の登録番号", "利用者の口座の銀行名", "利用者の口座の番号")))
    rtf = ("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
           + rtf_escaped("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 " + body + "}\r\n")
    with open(os.path.join(folder, TEMPLATE), "wb") as f:
        f.write(rtf.encode("ascii"))
    with open(os.path.join(folder, DOCUMENT + ".TXT"), "wb") as f:
        f.write(f"賃貸,{DOCUMENT},{TEMPLATE},,0,0\r\n".encode("cp932"))


def fake_opener(run):
    """xdg-open in the program's path notes what it was asked to open and opens nothing."""
    folder = os.path.join(run.root, "bin")
    os.makedirs(folder, exist_ok=True)
    log = os.path.join(run.root, "opened.txt")
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{log}"\n')
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    run.env["PATH"] = folder + os.pathsep + run.env.get("PATH", "")
    return log


def add_managers(run):
    run.do("enter two managers on the company sheet")
    run.menu("補助", "会社情報...")
    sheet = access.window(SHEET)
    screen.click_center(access.control(sheet, "page tab", LEADER).ext)
    for name, licence in MANAGERS:
        poll('the button "追加"', lambda: access.window(SHEET).find("push button", "追加"), timeout=10)
        screen.click_center(access.control(access.window(SHEET), "push button", "追加").ext)
        dlg = poll("the manager dialog", lambda: next(
            (w for w in access.windows() if w.name == LEADER), None), timeout=15)
        run.fill(dlg, "氏名：", name, paste=True)
        run.fill(dlg, "登録番号：", licence, paste=True)
        run.shot("manager-typed")
        screen.click_center(access.control(dlg, "push button", "OK").ext)
        poll("the manager dialog to close", lambda: not any(t == LEADER for t in access.titles()),
             timeout=10)
    run.shot("managers-listed")
    screen.click_center(access.control(access.window(SHEET), "push button", "OK").ext)
    access.gone(SHEET)

    def stored():
        path = os.path.join(run.home, "user.env")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        return all(n.encode("cp932") in data for n, _ in MANAGERS) or None
    poll("user.env holding both managers", stored)


def journey(run):
    run.make_fixture(2, 4)
    r = subprocess.run([run.fixture_tool, "--debit", run.data, run.home, "2"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the agency its accounts: {r.stderr}")
    write_template(run)
    opened = fake_opener(run)
    run.start()
    add_managers(run)

    run.do("管理報告書 from the tool bar: the report chosen by its name")
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar else []
    if len(buttons) < 9:
        raise StepFailed("the tool bar's 管理報告書 button is missing")
    if not buttons[8].enabled:
        raise StepFailed("the tool bar's 管理報告書 is disabled")
    screen.click_center(buttons[8].ext)
    win = access.window(SELECTION, timeout=30)
    time.sleep(0.5)
    row = poll(f"{DOCUMENT} in the selection", lambda: next(
        (n for n in rows_of(access.window(SELECTION)) if n.name == DOCUMENT), None), timeout=10)
    screen.click_center(row.ext)
    time.sleep(0.3)
    run.shot("document-choice")
    screen.click_center(access.control(win, "push button", "OK").ext)
    access.gone(SELECTION)

    run.do("the manager asked in the manager chooser: the second clicked, then OK")
    chooser = access.window(MANAGER_CHOOSER)
    run.shot("manager-chooser")
    row = poll("the row of the second manager", lambda: next(
        (n for n in access.window(MANAGER_CHOOSER).walk()
         if n.name == MANAGERS[1][0] and n.ext[2] > 0), None), timeout=10)
    screen.click_center(row.ext)
    time.sleep(0.3)
    screen.click_center(access.control(chooser, "push button", "OK").ext)
    access.gone(MANAGER_CHOOSER)

    run.do("the account asked on its own (口座の選択): the third chosen")
    sel = access.window(SELECT)
    run.shot("account-chooser")
    line = poll("the line of the postal account", lambda: next(
        (n for n in access.window(SELECT).walk() if n.name and "ゆうちょ" in n.name and n.ext[2] > 0), None),
        timeout=10)
    screen.click_center(line.ext)
    time.sleep(0.3)
    screen.click_center(access.control(sel, "push button", "OK").ext)
    access.gone(SELECT)

    run.do("the document holds the second manager and the third account, and was opened")
    def made():
        # The document folder is the program's choice: the document is where it was opened.
        if not os.path.exists(opened):
            return None
        with open(opened) as f:
            paths = [p for p in f.read().splitlines() if p.upper().endswith(TEMPLATE)]
        if not paths or not os.path.exists(paths[-1]):
            return None
        with open(paths[-1], "rb") as f:
            return rtf_text(f.read())
    text = poll("the document made and opened", made, timeout=30)
    for want in (f"K0:{MANAGERS[1][0]}", f"K1:{MANAGERS[1][1]}", "K2:ゆうちょ銀行", "K3:88888888"):
        if want not in text:
            raise StepFailed(f'the document lacks "{want}": {text[-400:]!r}')
    for other in (MANAGERS[0][0], "三菱銀行"):
        if other in text:
            raise StepFailed(f'the document names "{other}"')
    run.shot("document-made")
    run.end()
