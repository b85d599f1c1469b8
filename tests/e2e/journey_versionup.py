"""Version check and version-up against a fake maker server with signed files: the start-up
check tells of a newer build, "最新版の確認" does the same from the help menu, the version-up
dialog shows what the server says and a declined build is no longer announced; agreeing
fetches a newer file into the program folder and, for the newer main program, starts the
updater with "-S" and ends the program."""
import os
import shutil
import subprocess
import time

import access
import screen
from screen import StepFailed, poll

VERSION_UP = "バージョンアップ"
PROGRESS = "Velquistの更新"
NEWER = "最新版のVelquistが公開されています"
HELP = "ヘルプ(H)"
NEW_BUILD = "2099010101"


def sign_tool(run):
    return os.path.join(os.path.dirname(run.fixture_tool), "..", "signing", "tavelin-sign")


def publish(run, www, key, files):
    """The files on the fake server, each with its signed statement."""
    paths = []
    for name, data in files.items():
        path = os.path.join(www, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(data)
        paths.append(path)
    subprocess.run([sign_tool(run), "sign", key, "2.1.0", *paths], check=True, capture_output=True)


def no_box_for(run, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        w, text = run.any_box()
        if w is not None:
            raise StepFailed(f'a message box came up: "{text}"')
        time.sleep(0.3)


def journey(run):
    run.do("set up the fake maker server, a program folder of its own and a stand-in updater")
    maker = os.path.join(run.root, "maker")
    www = os.path.join(maker, "www", "tavelin_kv")
    os.makedirs(www)
    key = os.path.join(run.root, "release.key")
    public = subprocess.run([sign_tool(run), "keygen", key], check=True, capture_output=True,
                            text=True).stdout.strip()
    publish(run, www, key, {
        "files.csv": f"readme.dat,,2026/12/10 10:30\ntavelin.exe,{NEW_BUILD},\n",
        "readme.dat": "新しい説明書\n",
    })
    # The server answers in the program's own code page.
    with open(os.path.join(maker, "update_info.txt"), "w", encoding="cp932") as f:
        f.write(f"<result>2</result>\n<BuildNum>{NEW_BUILD}</BuildNum>\n<VersionNum>2.1.0</VersionNum>\n"
                "<Content>家賃の一括入力を追加しました。</Content>\n"
                "<BuildNum>2026121600</BuildNum>\n<Content>解約精算の端数を修正しました。</Content>\n")
    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "..", "net", "maker_server.py"), maker],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline())
        bin_dir = os.path.join(run.root, "bin")
        os.makedirs(bin_dir)
        shutil.copy2(run.tavelin, os.path.join(bin_dir, "tavelin"))
        run.tavelin = os.path.join(bin_dir, "tavelin")
        marker = os.path.join(run.root, "updater-args")
        with open(os.path.join(bin_dir, "quillet"), "w") as f:
            f.write(f"#!/bin/sh\necho \"$@\" > '{marker}'\n")
        os.chmod(os.path.join(bin_dir, "quillet"), 0o755)
        ini = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
        os.makedirs(ini, exist_ok=True)
        with open(os.path.join(ini, "Tavelin.ini"), "w") as f:
            f.write(f"[Server]\nWebServer=http://127.0.0.1:{port}\nVersionServer=http://127.0.0.1:{port}\n"
                    f"AllowLocalHttp=1\nUpdateKey={public}\n")
        run.env["NO_PROXY"] = run.env["no_proxy"] = "127.0.0.1"
        versionup(run, bin_dir, marker)
    finally:
        server.terminate()
        server.wait(10)


def versionup(run, bin_dir, marker):
    run.make_fixture(2, 4)
    run.start()
    run.do("the start-up check tells of the newer build")
    box = run.box(NEWER, timeout=30)
    run.shot("startup-newer")
    run.answer(box, "OK")

    run.do("最新版の確認 from the help menu says the same")
    run.menu(HELP, "最新版の確認")
    box = run.box(NEWER)
    run.answer(box, "OK")

    run.do("自動バージョンアップ... shows what the newer builds bring")
    run.menu(HELP, "自動バージョンアップ...")
    win = access.window(VERSION_UP, timeout=30)
    run.shot("versionup-dialog")
    texts = " ".join(n.text() for n in win.find_all("text"))
    if ("家賃の一括入力を追加しました。" not in texts or "解約精算の端数を修正しました。" not in texts
            or "</Content>" in texts):
        raise StepFailed(f'the dialog does not show the server\'s descriptions: "{texts}"')
    if access.control(win, "push button", "もっと情報を見る").enabled:
        raise StepFailed("もっと情報を見る is enabled for two builds")

    run.do("decline: the build is no longer announced")
    screen.click_center(access.control(win, "push button", "今回はバージョンアップを見送る").ext)
    access.gone(VERSION_UP)
    run.menu(HELP, "最新版の確認")
    no_box_for(run, 4)

    run.do("agree: the newer file is fetched, the updater starts with -S and the program ends")
    run.menu(HELP, "自動バージョンアップ...")
    win = access.window(VERSION_UP, timeout=30)
    screen.click_center(access.control(win, "push button", "バージョンアップする").ext)
    # From here the program is meant to end: it may be gone before its progress window is
    # seen, or before the updater it started has written its arguments.
    screen.gone_reason = None
    try:
        access.window(PROGRESS, timeout=30)
        time.sleep(2.5)
        run.shot("progress")
    except StepFailed:
        if run.proc.poll() is None:
            raise
    poll("readme.dat in the program folder", lambda: os.path.exists(os.path.join(bin_dir, "readme.dat")),
         timeout=30)
    poll("the updater's start", lambda: os.path.exists(marker), timeout=30)
    with open(marker) as f:
        args = f.read().strip()
    if args != "-S":
        raise StepFailed(f'the updater was started with "{args}", not "-S"')
    with open(os.path.join(bin_dir, "readme.dat"), encoding="utf-8") as f:
        if f.read() != "新しい説明書\n":
            raise StepFailed("readme.dat does not hold the published content")
    poll("the program to end", lambda: run.proc.poll() is not None, timeout=60)
    run.stderr_file.close()
    run.check_exit(run.proc.returncode)
    run.proc = None
