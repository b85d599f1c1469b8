"""Mail to tenants from 編集 > メール送信...: on 2 buildings whose tenancies have mail addresses
(the first one an address the server refuses) and tenant-mail settings another PC saved with
no rule, the window offers the four default rules; a rule added through 設定追加 lists every
tenant 未送信; the preview of the second tenant shows its own amount, and a greeting put in
front of it becomes this run's template; 一斉送信 mails every other tenant through aiosmtpd,
each mail read back by Python's email package with the greeting and an amount and no
placeholder left, and the refused tenant is named with the server's cause while the window
stays open; closed, the window's new rule is in mail.lst."""
import email
import email.policy
import glob
import os
import re
import struct
import subprocess
import time

import access
import screen
from journey_bulk import grid_ext
from screen import StepFailed, poll

WINDOW = "入居者に電子メールを送る"
RULE = "電子メール送信の規則"
PREVIEW = "メール確認"
RULE_NAME = "点検と振替のお知らせ"
GREETING = "いつもお世話になっております。"


def archive_text(s):
    b = s.encode("cp932")
    if len(b) >= 255:
        raise ValueError("the journey's texts are short")
    return bytes([len(b)]) + b


def write_settings(path, port):
    """mail.lst as another PC saves it: the account on the test server's port, no rule yet."""
    data = bytes([1]) + archive_text("127.0.0.1") + archive_text("") + archive_text("")
    data += archive_text("kanri@example.jp") + archive_text("ベルク不動産")
    data += struct.pack("<HI", port, 0)
    with open(path, "wb") as f:
        f.write(data)


def other_folder(run):
    """The settings folder of a first start: the program folder itself."""
    return run.home


def tenant_rows(ext):
    """(top, bottom) of the rows the grid paints: from the header's lower edge down to the
    grey of the empty list area, cut at the pitch of the grey lines between the rows."""
    x, y, w, h = ext
    col = screen.pixel_column(x + 2, y, h)
    start = next((i for i in range(1, len(col)) if col[i] == (255, 255, 255)), None)
    if start is None:
        return []
    end = next((i for i in range(start, len(col)) if col[i] == (128, 128, 128)), len(col))
    lines = [i for i in range(start, end) if col[i][0] == col[i][1] == col[i][2] and 150 <= col[i][0] <= 235]
    gaps = sorted(b - a for a, b in zip(lines, lines[1:]) if b - a > 8)
    if not gaps:
        return [(y + start, y + end - 1)] if end - start > 8 else []
    pitch = gaps[len(gaps) // 2]
    count = round((end - start) / pitch)
    return [(y + start + k * pitch, y + start + (k + 1) * pitch - 2) for k in range(count)]


def received(folder):
    return sorted(glob.glob(os.path.join(folder, "*.eml")), key=lambda p: int(os.path.basename(p)[:-4]))


def journey(run):
    run.make_fixture(2, 8)
    r = subprocess.run([run.fixture_tool, "--mail", run.data, "2", "refuse-first"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the tenancies mail addresses: {r.stderr}")
    mailed = int(re.search(r"(\d+)", r.stdout).group(1))
    if mailed < 3:
        raise StepFailed(f"only {mailed} tenancies got an address")

    mail_dir = os.path.join(run.root, "smtpd")
    os.makedirs(mail_dir)
    server_script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net", "mail_server.py")
    server = subprocess.Popen(["/usr/bin/python3", server_script, mail_dir], stdout=subprocess.PIPE)
    try:
        port = int(server.stdout.readline())
        mail_journey(run, mailed, mail_dir, port)
    finally:
        server.terminate()
        server.wait(10)


def mail_journey(run, mailed, mail_dir, port):
    run.start()
    run.wait_rows(2, "the fixture's buildings")
    write_settings(os.path.join(other_folder(run), "mail.lst"), port)

    run.do("open the tenant-mail window from the menu: the four default rules")
    run.menu("編集(E)", "メール送信...")
    win = access.window(WINDOW)
    run.shot("window")
    combo = access.control(win, "combo box", "お知らせ")
    screen.click_center(combo.ext)
    for name in ("口座振替のご案内", "口座振替結果のお知らせ", "家賃支払のお願い"):
        poll(f'the rule "{name}" offered', lambda: run.shown_item("menu item", name), timeout=10)
    run.shot("default-rules")
    screen.key("Escape")

    run.do("add a rule for every tenant with the debit amount in its body")
    screen.click_center(access.control(win, "push button", "設定追加").ext)
    rule = access.window(RULE)
    run.shot("rule-editor")
    name = access.field_after(rule, "規則の名前：")
    screen.click_center(name.ext)
    screen.key("ctrl+a")
    screen.paste(RULE_NAME)
    body = max(rule.find_all("text"), key=lambda n: n.ext[2] * n.ext[3])
    screen.click_center(body.ext)
    screen.paste("今月の点検のお知らせです。\n今回振替額：＠振替額\n")
    run.shot("rule-filled")
    screen.click_center(access.control(rule, "push button", "OK").ext)
    access.gone(RULE)
    win = access.window(WINDOW)
    poll(f'the combo showing "{RULE_NAME}"', lambda: access.window(WINDOW).find("combo box", RULE_NAME),
         timeout=10)
    grid = grid_ext(win)
    rows = poll(f"{mailed} tenants listed", lambda: len(tenant_rows(grid)) == mailed and tenant_rows(grid),
                timeout=10)
    run.shot("listed")

    run.do("preview the second tenant's mail and make the greeting this run's template")
    top, bottom = rows[1]
    screen.click(grid[0] + 60, (top + bottom) // 2)
    time.sleep(0.3)
    screen.click_center(access.control(win, "push button", "プレビュー").ext)
    preview = access.window(PREVIEW)
    body = max(preview.find_all("text"), key=lambda n: n.ext[2] * n.ext[3])
    text = body.text()
    run.shot("preview")
    m = re.search(r"今回振替額：([0-9,]*)円", text)
    if not m or "＠" in text:
        raise StepFailed(f'the preview does not show the amount in place of the placeholder: "{text}"')
    screen.click_center(body.ext)
    screen.key("ctrl+Home")
    screen.paste(GREETING + "\n")
    run.shot("preview-edited")
    screen.click_center(access.control(preview, "push button", "今回限りの雛型として利用").ext)
    access.gone(PREVIEW)

    run.do("send to all: the refused tenant is named, the others get their mails")
    win = access.window(WINDOW)
    screen.click_center(access.control(win, "push button", "一斉送信").ext)
    box = run.box("送信できませんでした", timeout=60)
    said = " ".join(lab.name for lab in box.find_all("label"))
    run.shot("failure-listed")
    if "refused-" not in said:
        raise StepFailed(f'the message does not name the refused address and its cause: "{said}"')
    run.answer(box, "OK")
    time.sleep(0.5)
    win = access.window(WINDOW)
    run.shot("after-send")
    mails = received(mail_dir)
    if len(mails) != mailed - 1:
        raise StepFailed(f"{len(mails)} mails arrived, not {mailed - 1}")
    addresses = set()
    for path in mails:
        with open(path, "rb") as f:
            msg = email.message_from_bytes(f.read(), policy=email.policy.default)
        content = msg.get_content()
        if msg["subject"] != RULE_NAME or msg.get_content_charset() != "iso-2022-jp":
            raise StepFailed(f'{path}: subject "{msg["subject"]}", charset {msg.get_content_charset()}')
        if not content.startswith(GREETING) or "＠" in content or not re.search(r"今回振替額：[0-9,]+円", content):
            raise StepFailed(f'{path}: the body is "{content}"')
        addresses.add(msg["to"].addresses[0].addr_spec)
    if len(addresses) != mailed - 1 or any(a.startswith("refused") for a in addresses):
        raise StepFailed(f"the mails went to {sorted(addresses)}")

    run.do("close the window: the new rule is saved in mail.lst")
    screen.key("Escape")
    access.gone(WINDOW)
    path = os.path.join(other_folder(run), "mail.lst")
    poll("mail.lst holding the new rule", lambda: RULE_NAME.encode("cp932") in open(path, "rb").read(),
         timeout=10)
    run.shot("closed")
    run.end()
