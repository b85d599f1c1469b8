"""The listing upload (編集 > 空室物件送信...) against local fakes of the maker's web server and
of its mail server: the dialog lists the vacant rooms with 送信 disabled until 送信設定...
fetched an account; 会社情報 keeps the お客様番号 and the web address every message carries;
画像設定... opens the picture options; 送信 without a selection asks before it removes every
listed room; 中止 stops during a mail. A full upload whose mails after the first are refused
names each failed room in one summary and keeps the dialog open; after a restart of the
program, where no key ring kept the account's password, the dialog says on opening that the
password is missing and 送信 stays off until 送信設定... fetched the account again; then
高速更新 adds again the rooms the full upload's clear dropped (the mails are read), says that
it succeeded and closes the dialog. The coordinates the server gave are saved with
the buildings."""
import email
import glob
import json
import os
import socket
import subprocess
import threading
import time

import access
import screen
from screen import StepFailed, poll

UPLOAD = "サーバーに空室物件情報を送信する"
PROGRESS = "送信処理中"
OPTIONS = "画像オプション"
SHEET = "会社情報"


def server_script(name):
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(os.path.dirname(here), "net", name)


def found(run, name):
    # The upload's own files lie in its private temporary folder, its log in OTHER.
    paths = glob.glob(os.path.join(run.root, "**", name), recursive=True)
    return paths[0] if paths else None


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1, which the program trusts through SSL_CERT_FILE."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                    os.path.join(folder, "key.pem"), "-out", os.path.join(folder, "cert.pem"),
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True)
    return os.path.join(folder, "cert.pem")


def mail_server(run, outdir, refused=()):
    """Debian's aiosmtpd on the account's port 587 with STARTTLS and login (as the account
    fetched says; tests/net/listing_mail_server.py), refusing the n-th mails named; the mails
    it takes go to outdir as <n>.eml."""
    os.makedirs(outdir, exist_ok=True)
    proc = subprocess.Popen(["/usr/bin/python3", server_script("listing_mail_server.py"),
                             "--port=587", "--tls=" + os.path.join(run.root, "tls"), outdir]
                            + [str(n) for n in refused],
                            stdout=subprocess.PIPE)
    if not proc.stdout.readline().strip():
        proc.wait(10)
        raise StepFailed("the local mail server did not start on port 587")
    return proc


def stop_server(proc):
    proc.terminate()
    proc.wait(10)


def mail_texts(outdir):
    """The message text of every mail taken, in order (Shift_JIS read back)."""
    texts = []
    for n in range(1, 1000):
        path = os.path.join(outdir, f"{n}.eml")
        if not os.path.exists(path):
            break
        with open(path, "rb") as f:
            msg = email.message_from_bytes(f.read())
        for part in msg.walk():
            if part.get_content_type() == "text/plain":
                texts.append(part.get_payload(decode=True).decode("cp932"))
                break
    return texts


def button(win, label):
    screen.click_center(access.control(win, "push button", label).ext)


def slow_mail_server():
    """A listener on the account's port 587 that takes each connection, says nothing for three
    seconds and hangs up: every mail fails, slowly enough to press 中止 during one. None when
    the port cannot be had (not root, or a mail server of the machine holds it)."""
    try:
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(("127.0.0.1", 587))
        sock.listen(8)
    except OSError:
        return None

    def serve():
        while True:
            try:
                conn, _ = sock.accept()
            except OSError:
                return
            time.sleep(3)
            conn.close()
    threading.Thread(target=serve, daemon=True).start()
    return sock


def listing_site(run):
    """The maker's web server faked on a free port (its coordinates 34.7025,135.4959 and the
    account kv4711), the profile pointing the account's mail server at this machine and a
    certificate the program trusts for it: (the site's folder, the server's process)."""
    site = os.path.join(run.root, "site")
    os.makedirs(site)
    with open(os.path.join(site, "latlng"), "w") as f:
        f.write("reply 34.7025,135.4959")
    with open(os.path.join(site, "account.txt"), "w") as f:
        json.dump({"status": "SUCCESS", "Account": "kv4711", "Password": "s3cret"}, f)
    server = subprocess.Popen(["/usr/bin/python3", server_script("listing_server.py"), site],
                              stdout=subprocess.PIPE)
    try:
        port = int(server.stdout.readline())
        run.env["TAVELIN_WEB_SERVER"] = f"http://127.0.0.1:{port}"
        run.env["NO_PROXY"] = run.env["no_proxy"] = "127.0.0.1,localhost"
        profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "Tavelin.ini"), "w") as f:
            f.write("[Server]\nAllowLocalHttp=1\nListingMailServer=127.0.0.1\n"
                    "ListingMailDomain=kv.example.jp\nListingMailbox=listing@example.jp\n")
        run.env["SSL_CERT_FILE"] = make_certificate(os.path.join(run.root, "tls"))
    except BaseException:
        stop_server(server)
        raise
    return site, server


def journey(run):
    site, server = listing_site(run)
    slow = None
    try:
        run.make_fixture(3, 40)
        # The account's mail server is this machine on port 587, where at first no mail is
        # taken: every mail fails, which is what the summary is about.
        slow = slow_mail_server()
        run.start()
        drive(run, site, slow)
        run.end()
    finally:
        stop_server(server)
        if slow is not None:
            slow.close()


def progress_on_screen():
    hits = [w for w in screen.top_windows() if w[1] == PROGRESS and w[4] > 100]
    return hits[0] if hits else None


def read_log(run):
    path = found(run, "SendWebLog.txt")
    if not path:
        raise StepFailed("SendWebLog.txt was not written")
    with open(path, "rb") as f:
        return f.read().decode("cp932")


def stop_upload(run):
    run.do("送信, then 中止 while the first mail waits on its server")
    win = access.window(UPLOAD)
    button(win, "全てを選択")
    screen.click_center(access.control(win, "radio button", "選択した物件のみを送信（追加）").ext)
    button(win, "送信")
    progress = poll(f'the window "{PROGRESS}"', progress_on_screen, timeout=60)
    run.shot("progress-before-stop")
    # The window is busy with the mail: 中止 is clicked where its layout puts it and taken
    # once the mail in progress has ended.
    _, _, x, y, w, h = progress
    screen.click(x + w * 268 // 300, y + h * 166 // 180)
    box = run.box("送信を中止しました", timeout=60)
    run.shot("stopped")
    if "送信を中止します。" not in read_log(run):
        raise StepFailed("the log does not say that the upload stopped")
    if "件中0件を送信しました" not in " ".join(lab.name for lab in box.find_all("label")):
        raise StepFailed("the summary of the stopped upload counts mails that did not go out")
    run.answer(box, "OK")
    if access.window(UPLOAD) is None:
        raise StepFailed("the dialog closed although the upload was stopped")


def company_info(run):
    """補助 > 会社情報...: the telephone in full-width digits, お客様番号 4711 and the web address."""
    run.menu("補助", "会社情報...")
    sheet = access.window(SHEET)
    run.fill(sheet, "電話番号：", "０６－１２３４－５６７８", paste=True)
    run.fill(sheet, "お客様番号：", "4711")
    run.fill(sheet, "ホームページ：", "https://verquist.example.jp/")
    time.sleep(0.3)
    run.shot("company-info")
    screen.click_center(access.control(sheet, "push button", "OK").ext)
    access.gone(SHEET)


def fetch_account(run):
    """送信設定... of the open upload dialog fetches the account: 送信 becomes enabled."""
    button(access.window(UPLOAD), "送信設定...")
    box = run.box("正常に設定が終了しました。", timeout=30)
    run.shot("account-fetched")
    run.answer(box, "OK")
    poll("送信 enabled", lambda: access.control(access.window(UPLOAD), "push button", "送信").enabled,
         timeout=10)


def drive(run, site, slow):
    run.do("open 編集 > 空室物件送信...")
    run.menu("編集(E)", "空室物件送信...")
    win = access.window(UPLOAD)
    run.shot("upload-dialog")
    rooms = [n for n in win.walk() if n.role in ("list item", "table cell") and n.name.strip()]
    if len(rooms) < 2:
        raise StepFailed("the dialog lists fewer than two vacant rooms:\n" + "\n".join(access.dump(win)))
    if access.control(win, "push button", "送信").enabled:
        raise StepFailed("送信 is enabled although no account is configured")
    if not access.control(win, "radio button", "低速更新（全部ゼロから送信し直す）").checked:
        raise StepFailed("the dialog does not open in the full upload mode")

    run.do("送信設定... without the company telephone: the user is told where to enter it")
    button(win, "送信設定...")
    box = run.box("会社の電話番号を登録してください", timeout=15)
    run.shot("no-telephone")
    run.answer(box, "OK")
    screen.key("Escape")
    access.gone(UPLOAD)

    run.do("補助 > 会社情報...: the telephone in full-width digits, お客様番号 and the web address")
    company_info(run)
    run.menu("補助", "会社情報...")
    sheet = access.window(SHEET)
    kept = access.field_after(sheet, "お客様番号：").text() or ""
    screen.key("Escape")
    access.gone(SHEET)
    if kept.strip() != "4711":
        raise StepFailed(f"会社情報 does not keep お客様番号: {kept!r}")

    run.do("送信設定...: the account is fetched and 送信 enabled")
    run.menu("編集(E)", "空室物件送信...")
    win = access.window(UPLOAD)
    fetch_account(run)
    with open(os.path.join(site, "requests.log"), "rb") as f:
        asked = f.read()
    if b"get_mail_account.php" not in asked or b'name="T"\r\n\r\n5678\r\n' not in asked:
        raise StepFailed(f"the account was not asked with the telephone's last four digits: {asked!r}")

    run.do("画像設定...: the picture options open and close with キャンセル")
    button(access.window(UPLOAD), "画像設定...")
    options = access.window(OPTIONS)
    run.shot("image-options")
    button(options, "キャンセル")
    access.gone(OPTIONS)

    run.do("送信 with nothing selected: the question, answered いいえ, sends nothing")
    button(access.window(UPLOAD), "送信")
    box = run.box("掲載中の物件をすべて削除します", timeout=15)
    run.shot("ask-before-clear")
    run.answer(box, "いいえ(N)")
    if progress_on_screen() is not None:
        raise StepFailed("the upload started although the question was answered いいえ")

    if slow is not None:
        stop_upload(run)
        # Port 587 is handed to the mail server that takes mails; shutdown wakes the accept.
        try:
            slow.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        slow.close()
        time.sleep(3.5)  # the connection the slow server holds ends
    else:
        print("NOTE: port 587 could not be had here; the mails are not sent", flush=True)
        screen.key("Escape")
        access.gone(UPLOAD)
        return
    failed_full_upload(run)
    run.end()
    run.start()
    changed_rooms_upload(run)


def select_and_send(run, mode):
    win = access.window(UPLOAD)
    rooms = [n for n in win.walk() if n.role in ("list item", "table cell") and n.name.strip()]
    button(win, "全てを選択")
    screen.click_center(access.control(win, "radio button", mode).ext)
    time.sleep(0.3)
    run.shot()
    button(win, "送信")
    return len(rooms)


def failed_full_upload(run):
    run.do("全てを選択, 低速更新, 送信 to a mail server that takes only the first mail")
    outdir = os.path.join(run.root, "mails-first")
    server = mail_server(run, outdir, refused=range(2, 1000))
    try:
        n = select_and_send(run, "低速更新（全部ゼロから送信し直す）")
        poll(f'the window "{PROGRESS}"', progress_on_screen, timeout=60)
        run.shot("progress")
        box = run.box("送信できませんでした", timeout=300)
        run.shot("summary")
    finally:
        stop_server(server)
    text = " ".join(lab.name for lab in box.find_all("label"))
    if f"{n}件中1件を送信しました" not in text.replace("\n", ""):
        raise StepFailed(f'the summary does not count {n} mails, one sent: "{text}"')
    if "：送信できません。(" not in text or "554" not in text:
        raise StepFailed(f'the summary names no room with the reason of the server: "{text}"')
    if progress_on_screen() is not None:
        raise StepFailed("the progress window is still open beside the summary")
    boxes = [w for w in access.windows() if w.name == "Tavelin"]
    if len(boxes) != 1:
        raise StepFailed(f"{len(boxes)} message boxes instead of one summary")
    run.answer(box, "OK")
    time.sleep(0.5)
    if access.window(UPLOAD) is None:
        raise StepFailed("the dialog closed although mails failed")
    texts = mail_texts(outdir)
    if len(texts) != 1 or "<ACTION>Clear Rent</Action>" not in texts[0]:
        raise StepFailed(f"the first mail is not the clear with a room: {texts!r}")
    if "<ID>4711</ID>" not in texts[0] or "<WebAddress>https://verquist.example.jp/</WebAddress>" not in texts[0]:
        raise StepFailed("the message does not carry 会社情報's お客様番号 and web address")

    data = found(run, "KORVANE.txt")
    log = found(run, "SendWebLog.txt")
    if not data or not log:
        raise StepFailed("KORVANE.txt or SendWebLog.txt was not written")
    with open(data, "rb") as f:
        blocks = f.read().decode("cp932")
    if "<RENT ID=" not in blocks or "<LatLng>34.7025,135.4959</LatLng>" not in blocks:
        raise StepFailed("the data file holds no room with the server's coordinates")
    if "\\" in blocks:
        raise StepFailed("the data file spells a path with backslashes")
    with open(log, "rb") as f:
        logged = f.read().decode("cp932")
    for line in ("物件データを送信します。", "サーバー送信用データを準備します。",
                 "サーバーに空室物件情報を送信します。", "送信できません。("):
        if line not in logged:
            raise StepFailed(f'the log lacks "{line}":\n{logged}')

    run.do("close the dialog: the coordinates and the rooms' states are saved")
    screen.key("Escape")
    access.gone(UPLOAD)

    def saved():
        for path in glob.glob(os.path.join(run.data, "*.BLD")) + glob.glob(os.path.join(run.data, "*.bld")):
            with open(path, "rb") as f:
                if b"135.4959" in f.read():
                    return path
        return None
    poll("a building file holding the coordinates", saved, timeout=20)
    run.shot("closed")


def changed_rooms_upload(run):
    run.do("after the restart: 全てを選択, 高速更新, 送信 adds again what the clear dropped")
    outdir = os.path.join(run.root, "mails-second")
    server = mail_server(run, outdir)
    try:
        run.menu("編集(E)", "空室物件送信...")
        # No key ring runs here: the password fetched before the restart is gone, and the
        # dialog must not mail without it.
        box = run.box("パスワードがこのPCにありません", timeout=30)
        run.shot("no-password")
        run.answer(box, "OK")
        win = access.window(UPLOAD)
        if access.control(win, "push button", "送信").enabled:
            raise StepFailed("送信 is enabled although the password is missing")
        button(win, "送信設定...")
        box = run.box("正常に設定が終了しました。", timeout=30)
        run.answer(box, "OK")
        poll("送信 enabled", lambda: access.control(access.window(UPLOAD), "push button", "送信").enabled,
             timeout=10)
        n = select_and_send(run, "高速更新（変更のあった物件のみ送信）")
        box = run.box("物件情報の送信が完了しました", timeout=300)
        run.shot("success")
    finally:
        stop_server(server)
    run.answer(box, "OK")
    access.gone(UPLOAD)
    texts = mail_texts(outdir)
    adds = [t for t in texts if "ACTION=ADD>" in t]
    extends = [t for t in texts if "ACTION=EXTEND></RENT>" in t]
    # The first room went out with the clear and is listed: it is only extended. Every other
    # room was dropped by the clear and must be added again, not extended.
    if len(adds) != n - 1 or len(extends) != 1 or extends[0].count("ACTION=EXTEND") != 1:
        raise StepFailed(f"{len(adds)} rooms added and {len(extends)} extend mails of {n} rooms:\n"
                         + "\n----\n".join(texts))
