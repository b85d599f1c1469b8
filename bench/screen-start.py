#!/usr/bin/python3
"""The start-up refresh of the real program as a user sees it, beside a plain read.

    bench/screen-start.py TAVELIN PLAINREAD FOLDER [--runs N] [--no-walk] [--names 山田,佐藤]

TAVELIN is the optimised program (build/run/tavelin or build/bench/tavelin), PLAINREAD the
plain reader (tavelin-plainread), FOLDER a data folder made by `tavelin-fixture FOLDER 1000
20000` (the program brings it up to the day on its first start, so the first run writes).
Each run starts the program on its own Xvfb with a window manager, as the journeys do, and
times from the main window's appearance until the progress box "最新の状態" is gone, read
from the window manager's list of windows (nothing reaches into the program); beside it, the
plain reader on the same folder as a process of its own, right before the start and right
after the box went. The memory of the process (VmRSS) is read 10 s after the box went.

Then, unless --no-walk, one more start with the accessibility bus on, driven by real input
as the journeys drive it: 表示 > 最新の状態 timed from the click to the box gone, then a
tenant search by name for each name (tool bar 検索, page 入居者, 名前に，, 検索実行) timed from
the click on 検索実行 until the result dialog shows, each beside a plain read, with the
memory 10 s after each. Prints one line a figure and "x_plain" ratios; the load average of
the machine with each run.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import screen  # noqa: E402
from screen import StepFailed, poll  # noqa: E402

MAIN = "VelquistKv"
BOX = "最新の状態"
FORM = "検索"
RESULT = "検索結果"


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def keep_smaps(args, pid, label):
    """With --smaps, the process's memory map as it stands, to see which part grew."""
    if args.smaps:
        os.makedirs(args.smaps, exist_ok=True)
        shutil.copyfile(f"/proc/{pid}/smaps", os.path.join(args.smaps, f"{label}.smaps"))


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def plain_read(tool, folder):
    start = time.monotonic()
    r = subprocess.run([tool, folder], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seconds = time.monotonic() - start
    if r.returncode != 0:
        raise StepFailed(f"the plain reader failed on {folder}")
    return seconds, r.stdout.strip()


class Titles:
    """The titles of the windows the window manager manages, read from its client list."""

    def __init__(self):
        from Xlib import display
        self.d = display.Display()
        self.root = self.d.screen().root
        self.clients = self.d.intern_atom("_NET_CLIENT_LIST")
        self.name = self.d.intern_atom("_NET_WM_NAME")
        self.utf8 = self.d.intern_atom("UTF8_STRING")

    def now(self):
        prop = self.root.get_full_property(self.clients, 0)
        titles = []
        for wid in (prop.value if prop else []):
            try:
                w = self.d.create_resource_object("window", wid)
                p = w.get_full_property(self.name, self.utf8)
                if p is not None:
                    v = p.value
                    titles.append(v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v))
            except Exception:  # a window that went meanwhile
                continue
        return titles

    def close(self):
        self.d.close()


def watch_refresh(titles, proc, t_since, timeout):
    """Times (from t_since) of the main window's appearance, the box's appearance and the box
    gone, polled every few milliseconds."""
    t_main = t_box = None
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc is not None and proc.poll() is not None:
            raise StepFailed(f"the program ended with exit code {proc.returncode}")
        now = titles.now()
        t = time.monotonic() - t_since
        if t_main is None and any(n.startswith(MAIN) for n in now):
            t_main = t
        if t_box is None and BOX in now:
            t_box = t
        if t_box is not None and BOX not in now:
            return t_main, t_box, t
        time.sleep(0.003)
    raise StepFailed(f"the box {BOX} did not come and go within {timeout}s "
                     f"(main window at {t_main}, box at {t_box})")


class Program:
    def __init__(self, tavelin, folder, root, a11y):
        self.root = tempfile.mkdtemp(prefix="run-", dir=root)
        home = os.path.join(self.root, "app")
        os.makedirs(home)
        # The program's own data folder is the scale folder itself.
        os.symlink(os.path.abspath(folder), os.path.join(home, "DATA"))
        self.env = dict(os.environ)
        for var, sub in {"XDG_CONFIG_HOME": "cfg", "XDG_DATA_HOME": "share", "XDG_RUNTIME_DIR": "run",
                         "TMPDIR": "tmp", "HOME": "home"}.items():
            os.makedirs(os.path.join(self.root, sub), mode=0o700)
            self.env[var] = os.path.join(self.root, sub)
        self.env.update(TAVELIN_HOME=home, TZ="JST-9", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if not a11y:
            for var in ("GTK_A11Y", "GNOME_ACCESSIBILITY"):
                self.env.pop(var, None)
            self.env["NO_AT_BRIDGE"] = "1"
        self.tavelin = tavelin
        self.home = home
        self.proc = None

    def start(self):
        self.stderr = open(os.path.join(self.root, "stderr.txt"), "wb")
        t0 = time.monotonic()
        self.proc = subprocess.Popen([self.tavelin], env=self.env, cwd=self.home,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr)
        screen.gone_reason = lambda: (f"the program ended with exit code {self.proc.returncode}"
                                      if self.proc.poll() is not None else None)
        return t0

    def end(self):
        """ファイル(F) > Velquistの終了(X) from the keyboard; killed when it does not end."""
        screen.gone_reason = None
        if self.proc is None or self.proc.poll() is not None:
            return
        try:
            main = next(w for w in screen.top_windows() if w[1].startswith(MAIN))
            screen.xdo("windowactivate", "--sync", main[0])
        except (StopIteration, StepFailed):
            pass
        screen.key("alt+f", "x")
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            print("NOTE: the program did not end through its menu: killed", flush=True)
            self.proc.kill()
            self.proc.wait(10)
        self.stderr.close()

    def stderr_text(self):
        with open(os.path.join(self.root, "stderr.txt"), "rb") as f:
            return f.read().decode("utf-8", "replace")


def ratio(seconds, plain):
    return f"{seconds / plain:.2f}x" if plain > 0 else "-"


def timed_start(args, desktop_root, n):
    program = Program(args.tavelin, args.folder, desktop_root, a11y=False)
    titles = Titles()
    plain_before, files = plain_read(args.plainread, args.folder)
    t0 = program.start()
    t_main, t_box, t_gone = watch_refresh(titles, program.proc, t0, args.timeout)
    plain_after, _ = plain_read(args.plainread, args.folder)
    time.sleep(10)
    rss = rss_mb(program.proc.pid)
    shot = os.path.join(args.shots, f"start-{n}.png")
    subprocess.run(["import", "-window", "root", shot], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)
    program.end()
    titles.close()
    plain = (plain_before + plain_after) / 2
    refresh = t_gone - t_main
    print(f"start {n}: window {t_main:.3f}s after exec, box {t_box - t_main:.3f}s after the window, "
          f"gone {refresh:.3f}s after the window (box shown {t_gone - t_box:.3f}s); "
          f"plain read {plain * 1000:.0f} ms ({plain_before * 1000:.0f}/{plain_after * 1000:.0f}; {files}); "
          f"x_plain {ratio(refresh, plain)} (box only {ratio(t_gone - t_box, plain)}); "
          f"rss_start {rss:.0f} MB; load {load()}", flush=True)
    return refresh, t_gone - t_box, plain, rss


# ---- the walk with real input ----------------------------------------------------------------

def main_window():
    import access
    return access.window(MAIN, 30)


def shown_item(role, name):
    import access
    for w in access.windows():
        n = w.find(role, name)
        if n is not None and n.ext[0] > -10000:
            return n
    return None


def menu(top, item):
    """The item of a menu of the bar clicked with the mouse; the time of the click."""
    import access
    screen.click_center(access.control(main_window(), "menu", top).ext)
    it = poll(f'the menu item "{item}"', lambda: shown_item("menu item", item), timeout=10)
    return click_now(it.ext)


def click_now(ext):
    """The mouse moved onto the control, then clicked; the time of the click, to time from."""
    x, y, w, h = ext
    screen.xdo("mousemove", "--sync", x + w // 2, y + h // 2)
    time.sleep(0.2)
    t0 = time.monotonic()
    screen.xdo("click", 1)
    return t0


def search_button():
    bar = main_window().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    return buttons[4] if len(buttons) >= 5 and buttons[4].enabled else None


def search_by_name(titles, name, timeout):
    """The tenant search by name as the journey makes it; seconds from the click on 検索実行 to
    the result dialog on the screen, and the count it tells."""
    import access
    from journey_search import right_of
    screen.click_center(poll("the 検索 button enabled", search_button, timeout=timeout).ext)
    form = access.window(FORM, 30)
    screen.click_center(access.control(form, "page tab", "入居者").ext)
    poll("the tenant page", lambda: access.window(FORM).find("radio button", "半年払いで"))
    screen.click_center(access.control(access.window(FORM), "radio button", "名前に，").ext)
    field = poll("the name field enabled",
                 lambda: (lambda f: f if f.enabled else None)(right_of(access.window(FORM), "radio button",
                                                                         "名前に，")))
    screen.click_center(field.ext)
    screen.key("ctrl+a")
    screen.paste(name)
    t0 = click_now(access.control(access.window(FORM), "push button", "検索実行").ext)
    poll(f"the window {RESULT}", lambda: RESULT in titles.now(), timeout=timeout, interval=0.003)
    seconds = time.monotonic() - t0
    win = access.window(RESULT, 30)
    text = poll("the count", lambda: " ".join(lab.name for lab in access.window(RESULT).find_all("label")
                                              if "件のデータがマッチしました" in lab.name), timeout=10)
    screen.click_center(access.control(win, "push button", "閉じる").ext)
    access.gone(RESULT, 30)
    return seconds, text.split(" ")[0]


def walk(args, desktop_root):
    program = Program(args.tavelin, args.folder, desktop_root, a11y=True)
    titles = Titles()
    plain_before, _ = plain_read(args.plainread, args.folder)
    t0 = program.start()
    t_main, t_box, t_gone = watch_refresh(titles, program.proc, t0, args.timeout)
    plain_after, _ = plain_read(args.plainread, args.folder)
    plain = (plain_before + plain_after) / 2
    time.sleep(10)
    rss_start = rss_mb(program.proc.pid)
    keep_smaps(args, program.proc.pid, "0-start")
    print(f"walk: start with the accessibility bus: refresh {t_gone - t_main:.3f}s after the window, "
          f"x_plain {ratio(t_gone - t_main, plain)}; rss_start {rss_start:.0f} MB; load {load()}", flush=True)

    plain, _ = plain_read(args.plainread, args.folder)
    t0 = menu("表示(V)", "最新の状態...")
    _, _, t_gone = watch_refresh(titles, program.proc, t0, args.timeout)
    time.sleep(10)
    rss = rss_mb(program.proc.pid)
    keep_smaps(args, program.proc.pid, "1-refresh")
    print(f"walk: 最新の状態 {t_gone:.3f}s from the click to the box gone (menu opened before), "
          f"plain read {plain * 1000:.0f} ms, x_plain {ratio(t_gone, plain)}; rss {rss:.0f} MB "
          f"({rss / rss_start:.2f}x start); load {load()}", flush=True)
    shots = screen.Shots(args.shots, "walk")
    shots.take("refreshed")

    for i, name in enumerate(args.names.split(","), 1):
        plain, _ = plain_read(args.plainread, args.folder)
        seconds, count = search_by_name(titles, name, args.timeout)
        time.sleep(10)
        rss = rss_mb(program.proc.pid)
        keep_smaps(args, program.proc.pid, f"{i + 1}-search{i}")
        print(f"walk: search {i} ({name}, {count} hits): {seconds:.3f}s from 検索実行 to {RESULT}, "
              f"plain read {plain * 1000:.0f} ms, x_plain {ratio(seconds, plain)}; rss {rss:.0f} MB "
              f"({rss / rss_start:.2f}x start); load {load()}", flush=True)
        if i == 1:
            shots.take("first-search")
    program.end()
    titles.close()
    err = [line for line in program.stderr_text().splitlines() if "CRITICAL" in line or "WARNING" in line]
    if err:
        print("NOTE: the program's stderr:\n  " + "\n  ".join(err[:10]), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tavelin")
    parser.add_argument("plainread")
    parser.add_argument("folder")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-walk", action="store_true")
    parser.add_argument("--names", default="山田,佐藤,鈴木,高橋,田中")
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--smaps", help="a folder for the process's memory map after each step of the walk")
    parser.add_argument("--shots", default=os.path.join(tempfile.gettempdir(), "tavelin-screen-start"))
    args = parser.parse_args()
    args.tavelin = os.path.abspath(args.tavelin)
    args.plainread = os.path.abspath(args.plainread)
    os.makedirs(args.shots, exist_ok=True)

    root = tempfile.mkdtemp(prefix="tavelin-screen-start-")
    desktop = screen.Desktop(os.path.join(root, "x"))
    try:
        desktop.start()
        figures = [timed_start(args, root, n) for n in range(1, args.runs + 1)]
        if figures:
            # The first run of a day writes every tenancy: the later ones are the figure.
            later = figures[1:] or figures
            # The main view waits one second after it is made before it starts the refresh (its
            # start-up timer): the figure without that wait is the refresh's own.
            for what, seconds in (("window to box gone", lambda f: f[0]),
                                  ("window to box gone less the start-up timer's 1 s", lambda f: f[0] - 1.0),
                                  ("box shown", lambda f: f[1])):
                x = [seconds(f) / f[2] for f in later]
                print(f"start: {what} x_plain median {statistics.median(x):.2f}x over {len(x)} runs "
                      f"after the first (min {min(x):.2f}x, max {max(x):.2f}x)", flush=True)
        if not args.no_walk:
            walk(args, root)
    finally:
        desktop.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
