"""The meter-reading exchange on 3 buildings, reached from the tool bar (水道検針端末) with real
input: dialog 466 makes the hand-held terminal's MERROW.DAT in the settings folder, the
terminal's answer (played by tests/ledger/merrow_codec.py) is read back and its readings land
in a tenancy file; then, with 水道検針はAndroid機器 ticked in the options, the app's file goes
through the save chooser and its answer comes back through the open chooser."""
import os
import subprocess
import sys
import time

import access
import screen
from journey import choose_path, save_as
from screen import StepFailed, poll

# Read in even months: the reading month, August, takes every fixture tenant.
NOW = "2025-07-10 10:00"
DIALOG = "PCと検針端末間のデータコピー"
OPTIONS = "各種設定"
CODEC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ledger", "merrow_codec.py")
sys.path.insert(0, os.path.dirname(CODEC))
import merrow_codec  # noqa: E402


def meter_button(run):
    """The 水道検針端末 button of the tool bar, once the start-up refresh lets it be used."""
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    return buttons[12] if len(buttons) >= 14 and buttons[12].enabled else None


def open_dialog(run, what):
    screen.click_center(poll("the 水道検針端末 button enabled", lambda: meter_button(run), timeout=180).ext)
    win = access.window(DIALOG)
    access.control(win, "radio button", "水道検針用のデータを作成する")
    access.control(win, "radio button", "検針結果を読み込む")
    run.shot(f"466-{what}")
    return win


def choose_read(run):
    win = access.window(DIALOG)
    screen.click_center(access.control(win, "radio button", "検針結果を読み込む").ext)
    time.sleep(0.5)
    run.shot("466-read-chosen")


def press_ok(run):
    screen.click_center(access.control(access.window(DIALOG), "push button", "OK").ext)
    access.gone(DIALOG)


def told(run, text, label):
    box = run.box(text, timeout=120)
    run.shot(label)
    said = " ".join(lab.name for lab in box.find_all("label"))
    print(f"   told: {said}", flush=True)
    run.answer(box, "OK")
    return said


def answer(layout, path):
    subprocess.run(["/usr/bin/python3", CODEC, "answer", layout, path, path], check=True)


def readings(path, layout):
    with open(path, "rb") as f:
        data = f.read()
    return merrow_codec.read_terminal(data) if layout == "terminal" else merrow_codec.read_app(data)


def tenancy_files(run):
    return {n: os.path.getmtime(os.path.join(run.data, n)) for n in os.listdir(run.data) if n.endswith(".TVL")}


def find_file(root, name):
    for folder, _, files in os.walk(root):
        if name in files:
            return os.path.join(folder, name)
    return None


def tick_android(run):
    run.do("補助 > オプション..., その他: tick 水道検針はAndroid機器, OK")
    run.menu("補助", "オプション...")
    opts = access.window(OPTIONS)
    ox, oy, ow, oh = opts.ext
    trees = [n for n in opts.walk() if n.role in ("tree", "tree table", "panel", "scroll pane")
             and n.showing and n.ext[3] > 150 and 50 < n.ext[2] < ow // 2 and n.ext[0] < ox + 60]
    if not trees:
        raise StepFailed("no page tree in the options")
    x, y, w, h = max(trees, key=lambda n: n.ext[2] * n.ext[3]).ext
    # From フォルダ, the page shown first: three rows down to その他.
    for k in ["Down"] * 3:
        screen.click(x + w // 2, y + h - 6)
        screen.key(k, delay=0.5)
    check = poll("the check box 水道検針はAndroid機器",
                 lambda: access.window(OPTIONS).find("check box", "水道検針はAndroid機器"), timeout=10)
    screen.click_center(check.ext)
    time.sleep(0.5)
    run.shot("android-ticked")
    screen.click_center(access.control(access.window(OPTIONS), "push button", "OK").ext)
    access.gone(OPTIONS)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(3, 12)
    run.start()

    run.do("tool bar 水道検針端末: 466, make the terminal's file with OK")
    open_dialog(run, "create")
    press_ok(run)
    said = told(run, "水道検針用のデータを作成しました", "created-terminal")
    if "（3棟）" not in said:
        raise StepFailed(f"the file should hold the 3 buildings: {said}")
    path = poll("MERROW.DAT in the settings folder", lambda: find_file(run.home, "MERROW.DAT"), timeout=10)
    buildings = readings(path, "terminal")
    tenants = sum(len(b["custs"]) - 1 for b in buildings)
    if tenants != 12 or any(b["custs"][-1]["name"] != "親メーター" for b in buildings):
        raise StepFailed(f"the terminal's file holds {tenants} tenants, parent meters last?")

    run.do("the terminal reads every meter; 466 with 検針結果を読み込む reads it back")
    answer("terminal", path)
    before = tenancy_files(run)
    open_dialog(run, "read")
    choose_read(run)
    press_ok(run)
    said = told(run, "検針結果を読み込みました", "read-terminal")
    if "（15件）" not in said:
        raise StepFailed(f"12 tenants and 3 parent meters should be stored: {said}")
    after = tenancy_files(run)
    changed = [n for n in after if after[n] != before.get(n)]
    if len(changed) != 12:
        raise StepFailed(f"{len(changed)} tenancy files were written, not 12")

    tick_android(run)

    run.do("466 again: the app's file goes where the save chooser says")
    folder = os.path.join(run.root, "rounds")
    os.makedirs(folder, exist_ok=True)
    app_path = os.path.join(folder, "MERROW.DAT")
    open_dialog(run, "create-app")
    press_ok(run)
    save_as(run, app_path, offered="MERROW.DAT", timeout=60)
    told(run, "水道検針用のデータを作成しました", "created-app")
    poll("the app's file", lambda: os.path.exists(app_path), timeout=10)
    if sum(len(b["custs"]) for b in readings(app_path, "app")) == 0:
        raise StepFailed("the app's file holds no tenant")

    run.do("the app reads every meter; 466 reads its file back through the open chooser")
    answer("app", app_path)
    open_dialog(run, "read-app")
    choose_read(run)
    press_ok(run)
    choose_path(run, app_path)
    said = told(run, "検針結果を読み込みました", "read-app")
    if "（0件）" in said:
        raise StepFailed(f"nothing was stored from the app's answer: {said}")
    run.end()
