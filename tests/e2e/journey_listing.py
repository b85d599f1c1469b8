"""The listing upload (編集 > 空室物件送信...) against local fakes of the maker's web server and
of its mail server: the dialog lists the vacant rooms with 送信 disabled until 送信設定...
fetched an account; 画像設定... opens the picture options; the upload shows its progress window
with the log, every mail that could not go out is counted, and the dialog stays open with one
summary instead of a box per mail. The coordinates the server gave are saved with the
buildings once the dialog is closed."""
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
    paths = glob.glob(os.path.join(run.home, "**", name), recursive=True)
    return paths[0] if paths else None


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


def journey(run):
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
        # The account's mail server is this machine on port 587, where no mail is taken: every
        # mail fails, which is what the summary is about.
        with open(os.path.join(profile, "Tavelin.ini"), "w") as f:
            f.write("[Server]\nAllowLocalHttp=1\nListingMailServer=127.0.0.1\n"
                    "ListingMailDomain=kv.example.jp\nListingMailbox=listing@example.jp\n")
        run.make_fixture(3, 40)
        slow = slow_mail_server()
        run.start()
        drive(run, site, slow is not None)
        run.end()
    finally:
        server.terminate()
        server.wait(10)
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

    run.do("enter the company telephone in full-width digits on 補助 > 会社情報...")
    run.menu("補助", "会社情報...")
    sheet = access.window(SHEET)
    run.fill(sheet, "電話番号：", "０６－１２３４－５６７８", paste=True)
    screen.click_center(access.control(sheet, "push button", "OK").ext)
    access.gone(SHEET)

    run.do("送信設定...: the account is fetched and 送信 enabled")
    run.menu("編集(E)", "空室物件送信...")
    win = access.window(UPLOAD)
    button(win, "送信設定...")
    box = run.box("正常に設定が終了しました。", timeout=30)
    run.shot("account-fetched")
    run.answer(box, "OK")
    poll("送信 enabled", lambda: access.control(access.window(UPLOAD), "push button", "送信").enabled,
         timeout=10)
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

    if slow:
        stop_upload(run)
    else:
        print("NOTE: port 587 could not be had here; 中止 is not pressed on the screen", flush=True)

    run.do("全てを選択, 高速更新, 送信: the progress window logs the upload")
    win = access.window(UPLOAD)
    button(win, "全てを選択")
    screen.click_center(access.control(win, "radio button", "高速更新（変更のあった物件のみ送信）").ext)
    time.sleep(0.3)
    run.shot("all-selected")
    button(win, "送信")

    poll(f'the window "{PROGRESS}"', progress_on_screen, timeout=60)
    run.shot("progress")
    box = run.box("送信できませんでした", timeout=180)
    run.shot("summary")
    text = " ".join(lab.name for lab in box.find_all("label"))
    if "件中0件を送信しました" not in text:
        raise StepFailed(f'the summary does not say that no mail went out: "{text}"')
    if progress_on_screen() is not None:
        raise StepFailed("the progress window is still open beside the summary")
    boxes = [w for w in access.windows() if w.name == "Tavelin"]
    if len(boxes) != 1:
        raise StepFailed(f"{len(boxes)} message boxes instead of one summary")
    run.answer(box, "OK")
    time.sleep(0.5)
    if access.window(UPLOAD) is None:
        raise StepFailed("the dialog closed although no mail went out")

    data = found(run, "KORVANE.txt")
    log = found(run, "SendWebLog.txt")
    if not data or not log:
        raise StepFailed("KORVANE.txt or SendWebLog.txt was not written")
    with open(data, "rb") as f:
        blocks = f.read().decode("cp932")
    if "<RENT ID=" not in blocks or "<LatLng>34.7025,135.4959</LatLng>" not in blocks:
        raise StepFailed("the data file holds no room with the server's coordinates")
    with open(log, "rb") as f:
        logged = f.read().decode("cp932")
    for line in ("物件データを送信します。", "サーバー送信用データを準備します。",
                 "サーバーに空室物件情報を送信します。", "接続できません("):
        if line not in logged:
            raise StepFailed(f'the log lacks "{line}":\n{logged}')

    run.do("close the dialog: the coordinates are saved with the buildings")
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
