"""The help menu on a PC whose profile names no server: 目次 says which setting to write and
opens nothing, 自動バージョンアップ says why it cannot ask and then opens no window; with
[Server] ManualAddress written, 目次 hands that page to the desktop's opener."""
import os
import time

import access
from screen import StepFailed, poll

HELP = "ヘルプ(H)"
VERSION_UP = "バージョンアップ"
MANUAL = "https://manual.example.jp/tavelin/"


def no_window(title, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if any(t.startswith(title) for t in access.titles()):
            raise StepFailed(f'the window "{title}" opened')
        time.sleep(0.3)


def journey(run):
    # A stand-in for the desktop's opener, first on PATH: it notes what it was given.
    bin_dir = os.path.join(run.root, "opener")
    os.makedirs(bin_dir)
    opened = os.path.join(run.root, "opened")
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write(f"#!/bin/sh\necho \"$@\" >> '{opened}'\n")
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    run.env["PATH"] = bin_dir + ":" + run.env.get("PATH", "")
    run.make_fixture(1, 2)
    run.start()

    run.do("目次 without [Server] ManualAddress: the message names the setting")
    run.menu(HELP, "目次")
    box = run.box("ManualAddress")
    run.shot("manual-unset")
    run.answer(box, "OK")
    time.sleep(1)
    if os.path.exists(opened):
        raise StepFailed("目次 opened something without an address")

    run.do("自動バージョンアップ without a server: a message, then no window")
    run.menu(HELP, "自動バージョンアップ...")
    box, text = poll("a message box", lambda: (lambda b: b if b[0] is not None else None)(run.any_box()),
                     timeout=30)
    run.shot("versionup-no-server")
    run.answer(box, "OK")
    no_window(VERSION_UP, 4)
    run.shot("versionup-nothing-opened")
    run.end()

    run.do("目次 with [Server] ManualAddress: that page is opened")
    ini = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR", "Tavelin.ini")
    with open(ini, encoding="utf-8") as f:
        profile = f.read()
    with open(ini, "w", encoding="utf-8") as f:
        f.write(profile.rstrip("\n") + f"\n\n[Server]\nManualAddress={MANUAL}\n")
    run.start()
    run.menu(HELP, "目次")
    poll("the opener given the manual's page", lambda: os.path.exists(opened), timeout=15)
    with open(opened) as f:
        given = f.read().strip()
    if given != MANUAL.rstrip("/"):
        raise StepFailed(f'目次 opened "{given}", not the manual\'s page')
    if run.any_box()[0] is not None:
        raise StepFailed(f'目次 with an address said: "{run.any_box()[1]}"')
    run.end()
