"""Mail to tenants from 編集 > メール送信...: on 2 buildings whose tenancies have mail addresses
(the first one an address the server refuses) and tenant-mail settings another PC saved with
no rule, two tenants ticked 自動引落を利用する on their tenant page; the window offers the four
default rules and 口座振替のご案内 lists exactly the two ticked; a rule added through 設定追加 lists
every tenant 未送信; the second tenant's preview, a name typed above its text and 送信, mails
that tenant alone and says so by the tenant's name; the third tenant's preview starts without
that name, and a greeting put in front of it becomes this run's template; a euro sign and a
trade mark pasted into the first tenant's preview are named as 〓 before anything is sent;
一斉送信 asks how many it mails (not the tenant the preview mailed), then mails every other
tenant through aiosmtpd, each mail read back by Python's email package with the greeting and
an amount, no placeholder and not the second tenant's name, and the refused tenant is named
with the server's cause while the window stays open; a password typed in メールアカウント
where no key ring answers is said to last this run; closed, the window's new rule is in
mail.lst and the password in no file."""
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
from journey import close_room, open_tenant_page
from journey_bulk import grid_ext
from screen import StepFailed, poll

WINDOW = "入居者に電子メールを送る"
RULE = "電子メール送信の規則"
PREVIEW = "メール確認"
RULE_NAME = "点検と振替のお知らせ"
GREETING = "いつもお世話になっております。"
PERSONAL = "田中花子様"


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
    if gaps:
        pitch = gaps[len(gaps) // 2]
    elif lines and lines[0] - start > 8:
        # A short list: the first row's lower line gives the pitch.
        pitch = lines[0] - start + 1
    else:
        return [(y + start, y + end - 1)] if end - start > 8 else []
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


def tick_debit(run, count):
    """自動引落を利用する ticked on the tenant page of the first rooms of building 0001 that have
    a tenant, until count are; the names of those tenants."""
    run.do(f"tick 自動引落を利用する on the tenant page of {count} tenants")
    rows = run.rows()
    run.expand(rows[0])
    rows = poll("building 0001's rooms", lambda: len(run.rows()) > len(rows) and run.rows())
    ticked = []
    for i in range(1, len(rows)):
        if len(ticked) == count:
            break
        win = open_tenant_page(run, run.rows()[i])
        name = access.field_after(win, "氏名：").text()
        if name:
            box = access.control(win, "check box", "自動引落を利用する")
            if not box.checked:
                screen.click_center(box.ext)
            poll("自動引落を利用する ticked",
                 lambda: access.control(access.window("処理メニュー*"), "check box", "自動引落を利用する").checked,
                 timeout=5)
            ticked.append(name)
            run.shot(f"debit-ticked-{len(ticked)}")
        close_room(run)
    if len(ticked) != count:
        raise StepFailed(f"only {len(ticked)} rooms of building 0001 have a tenant")
    return ticked


def choose_rule(run, win, current, name):
    screen.click_center(access.control(win, "combo box", current).ext)
    item = poll(f'the rule "{name}" offered', lambda: run.shown_item("menu item", name), timeout=10)
    screen.click_center(item.ext)
    return poll(f'the combo showing "{name}"', lambda: access.window(WINDOW).find("combo box", name), timeout=10)


def read(path):
    with open(path, "rb") as f:
        return email.message_from_bytes(f.read(), policy=email.policy.default)


def mail_journey(run, mailed, mail_dir, port):
    run.start()
    run.wait_rows(2, "the fixture's buildings")
    write_settings(os.path.join(other_folder(run), "mail.lst"), port)
    ticked = tick_debit(run, 2)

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

    run.do("口座振替のご案内 lists the tenants ticked on the tenant page")
    choose_rule(run, win, "お知らせ", "口座振替のご案内")
    grid = grid_ext(access.window(WINDOW))
    poll(f"the {len(ticked)} ticked tenants listed", lambda: len(tenant_rows(grid)) == len(ticked), timeout=10)
    run.shot("debit-rule")

    run.do("add a rule for every tenant with the debit amount in its body")
    win = access.window(WINDOW)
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

    def preview(row):
        top, bottom = rows[row]
        screen.click(grid[0] + 60, (top + bottom) // 2)
        time.sleep(0.3)
        screen.click_center(access.control(access.window(WINDOW), "push button", "プレビュー").ext)
        dlg = access.window(PREVIEW)
        body = max(dlg.find_all("text"), key=lambda n: n.ext[2] * n.ext[3])
        return dlg, body

    run.do("the second tenant's preview: a name typed above the text and 送信 mail that tenant alone")
    dlg, body = preview(1)
    text = body.text()
    m = re.search(r"今回振替額：([0-9,]*)円", text)
    if not m or "＠" in text:
        raise StepFailed(f'the preview does not show the amount in place of the placeholder: "{text}"')
    screen.click_center(body.ext)
    screen.key("ctrl+Home")
    screen.paste(PERSONAL + "\n")
    run.shot("preview-personal")
    screen.click_center(access.control(dlg, "push button", "送信").ext)
    done = run.box("に送信しました。", timeout=60)
    said = " ".join(lab.name for lab in done.find_all("label"))
    run.shot("preview-sent")
    run.answer(done, "OK")
    access.gone(PREVIEW, timeout=10)
    poll("the personal mail at the server", lambda: len(received(mail_dir)) == 1, timeout=30)
    personal = read(received(mail_dir)[0])
    if not personal.get_content().startswith(PERSONAL) or personal["message-id"] is None:
        raise StepFailed(f'the previewed mail is "{personal.get_content()}", Message-ID {personal["message-id"]}')
    personal_to = personal["to"].addresses[0].addr_spec
    if not said.strip().endswith("に送信しました。") or re.match(r"\d+人", said.strip()):
        raise StepFailed(f'the preview does not say which tenant it mailed: "{said}"')

    run.do("the third tenant's preview starts from the rule's text; a greeting becomes this run's template")
    dlg, body = preview(2)
    text = body.text()
    run.shot("preview")
    if PERSONAL in text:
        raise StepFailed(f"the second tenant's name reached the third tenant's preview: {text}")
    screen.click_center(body.ext)
    screen.key("ctrl+Home")
    screen.paste(GREETING + "\n")
    run.shot("preview-edited")
    screen.click_center(access.control(dlg, "push button", "今回限りの雛型として利用").ext)
    access.gone(PREVIEW)

    run.do("the first tenant's preview: a euro sign and a trade mark are named before sending")
    dlg, body = preview(0)
    screen.click_center(body.ext)
    screen.key("ctrl+Home")
    screen.paste("価格€100™\n")
    screen.click_center(access.control(dlg, "push button", "送信").ext)
    ask = run.box("メールで送れない文字", timeout=30)
    said = " ".join(lab.name for lab in ask.find_all("label"))
    run.shot("unsendable-named")
    if "本文 1行目「価格〓100〓」" not in said:
        raise StepFailed(f'the question does not show the line as it would go out: "{said}"')
    run.answer(ask, "いいえ(N)")
    time.sleep(0.5)
    if access.window(PREVIEW) is None or len(received(mail_dir)) != 1:
        raise StepFailed("いいえ did not keep the preview open with nothing sent")
    screen.key("Escape")
    access.gone(PREVIEW)

    run.do("Enter in the window sends nothing; 一斉送信 asks first")
    win = access.window(WINDOW)
    screen.click(grid[0] + 60, (rows[0][0] + rows[0][1]) // 2)
    screen.key("Return")
    time.sleep(1)
    if len(received(mail_dir)) != 1 or run.any_box()[0] is not None:
        raise StepFailed("Enter in the window started a send")
    screen.click_center(access.control(access.window(WINDOW), "push button", "一斉送信").ext)
    # The tenant the preview mailed has had this rule's mail.
    ask = run.box(f"{mailed - 1}人にメールを送信します。よろしいですか？")
    run.shot("asked")
    run.answer(ask, "はい(Y)")

    run.do("send to all: the refused tenant is named once with the server's cause, the others get their mails")
    box = run.box("送信できませんでした", timeout=60)
    said = " ".join(lab.name for lab in box.find_all("label"))
    run.shot("failure-listed")
    if "refused-" not in said or said.count("サーバーの応答") != 1:
        raise StepFailed(f'the message does not name the refused address and its cause once: "{said}"')
    run.answer(box, "OK")
    time.sleep(0.5)
    win = access.window(WINDOW)
    run.shot("after-send")
    mails = received(mail_dir)[1:]
    if len(mails) != mailed - 2:
        raise StepFailed(f"{len(mails)} mails arrived, not {mailed - 2}")
    addresses = set()
    for path in mails:
        msg = read(path)
        content = msg.get_content()
        if msg["subject"] != RULE_NAME or msg.get_content_charset() != "iso-2022-jp":
            raise StepFailed(f'{path}: subject "{msg["subject"]}", charset {msg.get_content_charset()}')
        if not content.startswith(GREETING) or "＠" in content or not re.search(r"今回振替額：[0-9,]+円", content):
            raise StepFailed(f'{path}: the body is "{content}"')
        if PERSONAL in content:
            raise StepFailed(f"{path}: the second tenant's name went to {msg['to']}")
        addresses.add(msg["to"].addresses[0].addr_spec)
    if len(addresses) != mailed - 2 or any(a.startswith("refused") for a in addresses) or personal_to in addresses:
        raise StepFailed(f"the mails went to {sorted(addresses)}")

    run.do("メールアカウント: a password typed where no key ring answers is said to last this run")
    screen.click_center(access.control(access.window(WINDOW), "push button", "メールアカウント").ext)
    account = access.window("電子メールのアカウント設定")
    screen.click_center(access.field_after(account, "パスワード：", "password text").ext)
    screen.type_ascii("Zq9secret")
    run.shot("account-password")
    screen.click_center(access.control(account, "push button", "OK").ext)
    note = run.box("キーリング")
    run.shot("session-only-password")
    run.answer(note, "OK")
    access.gone("電子メールのアカウント設定")

    run.do("close the window: the new rule is saved in mail.lst, the password nowhere")
    screen.key("Escape")
    access.gone(WINDOW)
    path = os.path.join(other_folder(run), "mail.lst")
    poll("mail.lst holding the new rule", lambda: RULE_NAME.encode("cp932") in open(path, "rb").read(),
         timeout=10)
    for found in glob.glob(os.path.join(run.root, "**", "*"), recursive=True):
        if os.path.isfile(found) and b"Zq9secret" in open(found, "rb").read():
            raise StepFailed(f"the password was written into {found}")
    run.shot("closed")
    run.end()
