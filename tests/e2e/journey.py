#!/usr/bin/python3
"""The program as a user meets it: the built `tavelin` started as its own process on a private
X display with a window manager, driven only by real X input (mouse, keys, the clipboard).
AT-SPI and xwininfo only find things; every action is a click or a key.

    journey.py TAVELIN FIXTURE_TOOL empty|fixture|restart|NAME

NAME runs the journey of tests/e2e/journey_NAME.py: a module with `journey(run)` that drives the
program through `Run` (started with `run.make_fixture()` and `run.start()` as it needs), so a
window's own journey lives in its own file.

Screenshots of every step are kept under $TAVELIN_TEST_ARTIFACTS/e2e-shots, else under
./e2e-shots (the build folder when CTest runs it)."""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The sources stay clean: no compiled copies of the modules beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import screen  # noqa: E402
from screen import StepFailed, poll  # noqa: E402

MAIN = "VelquistKv"
ROOM = "処理メニュー*"
BUILDING = "建物メニュー*"
BOX = "Tavelin"

# Steps that wait for a mend of the screen layer: each still runs; while it fails it prints a
# note and the test goes on; once it passes it says so, and the key is taken out of this set
# to make it count.
WAITING = {
}
# A warning or critical of GLib, GObject, GTK or GDK on stderr: each names a fault of the
# screen layer (a signal handler left over, a widget asked after it went) and fails the test.
TOOLKIT_COMPLAINT = re.compile(r"\b(GLib|GLib-GObject|GLib-GIO|Gtk|Gdk|GdkPixbuf|Pango|Atk)-(WARNING|CRITICAL)\b")
# Lines on stderr that wait for a mend (a part of the line, then why it waits).
WAITING_STDERR = {
}
STRICT = os.environ.get("TAVELIN_E2E_STRICT") == "1"
# A journey ends itself this long after it began, before CTest's limit of 600 s kills it
# without a word: the failure then names the step and the wait it was in.
JOURNEY_LIMIT = float(os.environ.get("TAVELIN_E2E_LIMIT") or 570)
# LibreOffice's first conversion of a one-line document with a new profile, in seconds, on the
# machine where the limits of the waits for documents were set.
OFFICE_REFERENCE = 5.0
# Journeys run side by side in one build folder measure LibreOffice once between them: a
# measurement is used for this long.
OFFICE_MEASURE_KEPT = 600


def note(text):
    print(f"NOTE: {text}", flush=True)


def waiting(key, step, check):
    """Runs check(); a failure of a step that waits for a mend is a note, not a failure."""
    if key not in WAITING or STRICT:
        check()
        return True
    try:
        check()
    except StepFailed as e:
        note(f"WAITING for the mend of {WAITING[key]}: step '{step}' failed: {e}")
        return False
    note(f"step '{step}' passes now: take '{key}' out of WAITING in tests/e2e/journey.py")
    return True


class Run:
    """One self-contained run: its own folders, display, window manager and bus."""

    def __init__(self, name, tavelin, fixture_tool):
        self.name = name
        self.tavelin = os.path.abspath(tavelin)
        self.fixture_tool = os.path.abspath(fixture_tool)
        self.root = tempfile.mkdtemp(prefix=f"tavelin-e2e-{name}-")
        art = os.environ.get("TAVELIN_TEST_ARTIFACTS")
        shots = os.path.join(art, "e2e-shots") if art else os.path.join(os.getcwd(), "e2e-shots")
        self.shots = screen.Shots(shots, name)
        for old in os.listdir(shots):
            if old.startswith(name + "-"):
                os.remove(os.path.join(shots, old))
        self.home = os.path.join(self.root, "app")
        self.data = os.path.join(self.home, "DATA")
        self.env = dict(os.environ)
        dirs = {"XDG_CONFIG_HOME": "cfg", "XDG_DATA_HOME": "share", "XDG_RUNTIME_DIR": "run",
                "TMPDIR": "tmp", "HOME": "home"}
        for var, sub in dirs.items():
            path = os.path.join(self.root, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            self.env[var] = path
        os.makedirs(self.home, exist_ok=True)
        self.env.update(TAVELIN_HOME=self.home, TZ="JST-9", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # GTK keeps memory to the end of the process: leaks are not this test's subject.
        asan = self.env.get("ASAN_OPTIONS", "")
        asan = ":".join(p for p in asan.split(":") if p and not p.startswith("detect_leaks"))
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        self.desktop = screen.Desktop(os.path.join(self.root, "x"))
        self.proc = None
        self.starts = 0
        self.step = "setting up"

    # ---- steps ----------------------------------------------------------------------------

    def do(self, step):
        self.step = step
        # A wait of the step before is over.
        screen.current_wait = None
        print(f"-- {self.name}: {step}", flush=True)

    def shot(self, label=None):
        return self.shots.take(label or self.step)

    # ---- the program ----------------------------------------------------------------------

    def make_fixture(self, buildings=5, tenancies=30):
        r = subprocess.run([self.fixture_tool, self.data, str(buildings), str(tenancies)],
                           capture_output=True, text=True, timeout=60, env=self.env)
        if r.returncode != 0:
            raise StepFailed(f"the fixture tool failed: {r.stderr}")

    def start(self):
        self.starts += 1
        self.do(f"start the program (start {self.starts})")
        env = dict(self.env)
        for var in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GTK_A11Y", "GNOME_ACCESSIBILITY"):
            if var in os.environ:
                env[var] = os.environ[var]
        self.stderr_path = os.path.join(self.root, f"stderr-{self.starts}.txt")
        self.stderr_file = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([self.tavelin], env=env, cwd=self.home,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        proc = self.proc
        screen.gone_reason = lambda: (f"the program ended with exit code {proc.returncode}"
                                      if proc.poll() is not None else None)
        win = self.main(timeout=60)
        # The start's own work (the daily update of the rooms) runs from a timer: let it end.
        time.sleep(3)
        self.shot()

        def on_screen():
            x, y, w, h = self.main().ext
            sw, sh = self.desktop.width, self.desktop.height
            if x < 0 or y < 0 or x + w > sw or y + h > sh:
                raise StepFailed(f"the main window at {x},{y} {w}x{h} reaches past the {sw}x{sh} screen")
        waiting("window-place", f"the main window lies on the screen (start {self.starts})", on_screen)
        return win

    def main(self, timeout=20):
        if self.proc is not None and self.proc.poll() is not None:
            raise StepFailed(f"the program ended with exit code {self.proc.returncode}")
        import access
        return access.window(MAIN, timeout)

    def end(self):
        """ファイル > Velquistの終了(X), then the exit code and stderr."""
        self.do(f"end the program through the file menu (start {self.starts})")
        self.menu("ファイル(F)", "Velquistの終了(X)")
        screen.gone_reason = None
        try:
            poll("the program to end", lambda: self.proc.poll() is not None, timeout=60)
        except StepFailed:
            self.shot("not-ended")
            raise
        self.stderr_file.close()
        self.check_exit(self.proc.returncode)
        self.proc = None

    def check_exit(self, rc):
        with open(self.stderr_path, "rb") as f:
            err = f.read().decode("utf-8", "replace")
        bad = []
        seen = set()
        for line in err.splitlines():
            if any(s in line for s in ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                                       "runtime error:", "ThreadSanitizer")):
                bad.append(line)
            elif TOOLKIT_COMPLAINT.search(line):
                known = [v for k, v in WAITING_STDERR.items() if k in line]
                if known and not STRICT:
                    if known[0] not in seen:
                        seen.add(known[0])
                        note(f"WAITING for the mend of {known[0]}: {line.strip()}")
                else:
                    bad.append(line)
        if rc != 0 or bad:
            raise StepFailed(f"exit code {rc}; stderr reports:\n" + "\n".join(bad or err.splitlines()[-30:]))

    def crash_summary(self):
        """The sanitizer's report line and the program's own frame nearest to it, if any."""
        try:
            with open(self.stderr_path, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except (OSError, AttributeError):
            return ""
        first = next((i for i, line in enumerate(lines) if "ERROR: AddressSanitizer" in line), None)
        if first is None:
            return ""
        own = next((line.strip() for line in lines[first:first + 60] if " ../../" in line), "")
        return f"{lines[first].strip()} / {own}"

    def kill(self):
        screen.gone_reason = None
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)

    # ---- finding and acting ---------------------------------------------------------------

    def menu(self, top, item):
        """A menu bar item chosen with the mouse: the menu opens, then its item is clicked."""
        import access
        win = self.main()
        screen.click_center(access.control(win, "menu", top).ext)
        it = poll(f'the menu item "{item}"', lambda: self.shown_item("menu item", item), timeout=10)
        if not it.enabled:
            raise StepFailed(f'the menu item "{item}" is disabled')
        screen.click_center(it.ext)

    def shown_item(self, role, name):
        import access
        for w in access.windows():
            n = w.find(role, name)
            if n is not None and n.ext[0] > -10000:
                return n
        return None

    def row_menu(self, y, path):
        """The row menu of the main view at height y, through its sub-menus."""
        win = self.main()
        view = self.view(win)
        screen.click(view.ext[0] + view.ext[2] // 3, y, button=3)
        for i, name in enumerate(path):
            last = i == len(path) - 1
            n = poll(f'"{name}" in the row menu', lambda: self.shown_item("menu item" if last else "menu", name),
                     timeout=10)
            if last:
                screen.click_center(n.ext)
            else:
                # A sub-menu opens from the keyboard as well as on hover.
                screen.xdo("mousemove", "--sync", *n.center())
                time.sleep(0.3)
                screen.key("Right")

    def view(self, win):
        for n in win.find_all("panel"):
            if n.children and n.children[0].role == "scroll bar" and n.ext[3] > 200:
                return n
        raise StepFailed("the main view is not on the screen")

    def rows(self):
        return screen.list_rows(self.view(self.main()).ext)

    def wait_rows(self, count, what):
        return poll(f"{count} rows in the main view ({what})", lambda: len(self.rows()) == count and self.rows(),
                    timeout=15)

    def expand(self, row):
        """The expander box at the left of a building's row."""
        top, bottom = row
        x = self.view(self.main()).ext[0]
        screen.click(x + 12, (top + bottom) // 2)

    def box(self, text_part, timeout=15):
        """The shown message box whose text holds text_part."""
        import access

        def look():
            for w in access.windows(lambda t: t == BOX):
                if w.name == BOX:
                    for lab in w.find_all("label"):
                        # A long line is wrapped by the box, even inside a word.
                        if text_part in lab.name or text_part in lab.name.replace("\n", ""):
                            return w
            return None
        return poll(f'a message box saying "{text_part}"', look, timeout)

    def any_box(self):
        import access
        for w in access.windows(lambda t: t == BOX):
            if w.name == BOX:
                labels = [lab.name for lab in w.find_all("label")]
                return w, " ".join(labels)
        return None, ""

    def answer(self, box, label):
        """A button of the message box clicked; then that box (its text) is gone."""
        import access
        text = " ".join(lab.name for lab in box.find_all("label"))
        screen.click_center(access.control(box, "push button", label).ext)
        poll(f'the message box "{text}" to close', lambda: self.any_box()[1] != text, timeout=10)

    def fill(self, win, label, text, paste=False):
        import access
        field = access.field_after(win, label)
        screen.click_center(field.ext)
        screen.key("ctrl+a")
        if paste:
            screen.paste(text)
        else:
            screen.type_ascii(text)
        return field

    # ---- files ----------------------------------------------------------------------------

    def files(self, ext):
        if not os.path.isdir(self.data):
            return {}
        return {n: os.stat(os.path.join(self.data, n)).st_mtime_ns
                for n in os.listdir(self.data) if n.upper().endswith(ext)}

    def file_holding(self, ext, text):
        want = text.encode("cp932")
        for n in self.files(ext):
            with open(os.path.join(self.data, n), "rb") as f:
                if want in f.read():
                    return n
        return None

    def close(self):
        self.kill()
        self.desktop.stop()
        shutil.rmtree(self.root, ignore_errors=True)


# ---- journeys -------------------------------------------------------------------------------

BUILDING_NAME = "メゾン青葉台"
BUILDING_ADDRESS = "東京都港区青葉台1-2-3"
TENANT = "山田太郎"
OTHER_TENANT = "鈴木一郎"


def register_building(run, through_menu):
    import access
    run.do("register a building through 新規物件")
    before = run.files(".BLD")
    if through_menu:
        run.menu("ファイル(F)", "新規物件...")
    else:
        # The second button of the tool bar; its buttons have no names to find them by.
        bar = run.main().find("tool bar")
        if bar is None:
            raise StepFailed("the tool bar is not on the screen")
        buttons = list(bar.find_all("push button"))
        if len(buttons) < 2 or not buttons[1].enabled:
            raise StepFailed("the new building button of the tool bar is missing or disabled")
        screen.click_center(buttons[1].ext)
    win = access.window(BUILDING)
    run.shot("building-window")
    run.fill(win, "*物件名：", BUILDING_NAME, paste=True)
    run.fill(win, "*住所：", BUILDING_ADDRESS, paste=True)
    run.fill(win, "*建物の階数：", "2")
    screen.key("Tab")
    run.shot("building-filled")
    screen.click_center(access.control(win, "push button", "閉じる").ext)
    time.sleep(1)
    box, text = run.any_box()
    if box is not None:
        run.shot("building-not-saved")
        run.answer(box, "OK")

    def saved():
        if box is not None:
            raise StepFailed(f"closing the new building's window said: {text}")
        poll("the building window to close", lambda: not any(t.startswith("建物メニュー")
                                                             for t in access.titles()))
        poll("the new building's file holding its name",
             lambda: len(run.files(".BLD")) == len(before) + 1 and run.file_holding(".BLD", BUILDING_NAME))
    return waiting("data-folder", "the first building is saved", saved) if not before else (saved() or True)


def add_room(run, row):
    run.do("add a room through the row menu (特殊な操作 > 部屋の追加...)")
    count = len(run.files(".TVL"))
    run.row_menu((row[0] + row[1]) // 2, ["特殊な操作", "部屋の追加..."])
    poll("a new room's file", lambda: len(run.files(".TVL")) == count + 1)
    run.shot()


def room_window(run, title=ROOM):
    import access
    return access.window(title)


def close_room(run):
    import access
    win = room_window(run)
    screen.click_center(access.control(win, "push button", "閉じる").ext)
    poll("the room window to close", lambda: not any(t.startswith("処理メニュー") for t in access.titles()))


def enter_tenant(run, name):
    """The tenant's name pasted, the move-in date through the date picker, 手付金 typed and left."""
    import access
    run.do("enter the tenant: the name pasted")
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "入居者情報").ext)
    win = poll("the tenant page", lambda: (lambda w: w if w.find("label", "氏名：") else None)(room_window(run)))
    field = run.fill(win, "氏名：", name, paste=True)
    poll("the name in its field", lambda: field.text() == name, timeout=5)
    run.shot("tenant-name")

    run.do("enter the move-in date through the date picker")
    screen.click_center(access.control(win, "toggle button", "契約時処理").ext)
    win = poll("the move-in page", lambda: (lambda w: w if w.find("label", "入居予定日：") else None)(room_window(run)))
    date_field = access.field_after(win, "入居予定日：")
    picker = access.field_after(win, "入居予定日：", "push button")
    screen.click_center(picker.ext)
    pick = access.window("日付の入力")
    run.shot("date-picker")
    screen.click_center(access.control(pick, "table cell", "４月").ext)
    screen.click_center(access.control(pick, "push button", "OK").ext)
    access.gone("日付の入力")
    win = room_window(run)
    date_field = access.field_after(win, "入居予定日：")
    poll("the picked month in the move-in date", lambda: "4月" in (date_field.text() or ""), timeout=5)
    run.shot("date-picked")

    run.do("type 手付金 and leave the field: the move-in statement follows")
    statement_before = statement_pixels(win)
    run.fill(win, "手付金：", "50000")
    screen.key("Tab")
    time.sleep(1)
    run.shot("earnest-left")

    def follows():
        poll("the move-in statement to change after 手付金 was left",
             lambda: statement_pixels(room_window(run)) != statement_before, timeout=5)
    waiting("focus", "the move-in statement follows 手付金", follows)


def statement_pixels(win):
    """What the move-in statement shows: the pixels of the area below and left of 手付金,
    where the drawn statement lists its amounts (it is not exposed to AT-SPI)."""
    import access
    earnest = access.field_after(win, "手付金：")
    return screen.region(earnest.ext[0] - 560, earnest.ext[1] + 30, 440, 320)


def escape_closes_menu(run):
    """A menu of the bar opened with the mouse, no item chosen: Escape closes it."""
    import access
    run.do("open the menu ファイル(F) and close it with Escape")
    screen.click_center(access.control(run.main(), "menu", "ファイル(F)").ext)
    poll('the menu item "新規物件..."', lambda: run.shown_item("menu item", "新規物件..."), timeout=10)
    run.shot("file-menu")
    screen.key("Escape")
    poll("the menu closed on Escape", lambda: run.shown_item("menu item", "新規物件...") is None, timeout=5)
    # The view menu's items carry check marks: opening it, and its sort menu, must not upset
    # the toolkit (a critical on stderr fails the run).
    run.do("open the menu 表示(V) and its 部屋の並び替え, close them with Escape")
    screen.click_center(access.control(run.main(), "menu", "表示(V)").ext)
    poll('the menu item "全入居者"', lambda: run.shown_item("menu item", "全入居者"), timeout=10)
    sort = poll('the menu "部屋の並び替え"', lambda: run.shown_item("menu", "部屋の並び替え"), timeout=10)
    screen.xdo("mousemove", "--sync", *sort.center())
    time.sleep(0.3)
    screen.key("Right")
    # The sort order in use is ticked: the two orders are check items.
    poll('the check item "入居者番号で"', lambda: run.shown_item("check menu item", "入居者番号で"),
         timeout=10)
    run.shot("view-menu")
    screen.key("Escape")
    screen.key("Escape")
    poll("the view menu closed on Escape", lambda: run.shown_item("menu item", "全入居者") is None,
         timeout=5)


def owner_on_new_room(run, row):
    """The room added to a building with an owner shows that owner on its 物件情報 page."""
    import access
    run.do("open the added room: its 物件情報 names the building's owner")
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "物件情報").ext)
    poll("the room's owner in the field オーナー：",
         lambda: access.field_after(room_window(run), "オーナー：").text(), timeout=10)
    run.shot("new-room-owner")
    close_room(run)


def journey(run, fixture):
    """New building, rooms added and moved, rooms opened, a tenant entered, the program ended."""
    if fixture:
        run.make_fixture()
    else:
        # A program folder that already holds a "data" folder (copied from a Windows PC, made
        # by hand): the program makes its own DATA beside it, and the first building goes there.
        os.makedirs(os.path.join(run.home, "data"))
    run.start()
    buildings = len(run.rows())
    if fixture and buildings != 5:
        raise StepFailed(f"the fixture's 5 buildings are not listed ({buildings} rows)")
    if fixture:
        escape_closes_menu(run)
    saved = register_building(run, through_menu=fixture)
    run.shot("building-registered")
    if not fixture and os.listdir(os.path.join(run.home, "data")):
        raise StepFailed("the first building went into the \"data\" folder, not into DATA")
    if not saved:
        note("the rest of this journey needs the first building saved: it ends here")
        run.end()
        return
    rows = run.wait_rows(buildings + 1, "the new building listed")
    new_row = rows[-1]

    add_room(run, new_row)
    if fixture:
        # A room added to building 0005 has no number yet: it moves to the building whose
        # number it starts with, the new building without one.
        add_room(run, rows[4])
        run.do("expand building 0005")
        run.expand(rows[4])
        rows = poll("building 0005's rooms", lambda: len(run.rows()) > buildings + 1 and run.rows())
        added = rows[5]  # a room without a number sorts first in its building
        owner_on_new_room(run, added)
        run.do("move the added room through the row menu; N on the question answers いいえ")
        run.row_menu((added[0] + added[1]) // 2, ["特殊な操作", "部屋の移動..."])
        run.answer(run.box("建物の管理番号と見做し"), "OK")
        box = run.box(f"'{BUILDING_NAME}'に移動してもよろしいですか")
        run.shot("move-question")
        screen.key("n")
        poll("the question gone on N", lambda: run.any_box()[0] is None, timeout=10)
        time.sleep(1)
        if len(run.rows()) != len(rows):
            raise StepFailed("N (いいえ) on the move question moved the room all the same")
        run.do("move the added room through the row menu (特殊な操作 > 部屋の移動...)")
        run.row_menu((added[0] + added[1]) // 2, ["特殊な操作", "部屋の移動..."])
        run.answer(run.box("建物の管理番号と見做し"), "OK")
        run.answer(run.box(f"'{BUILDING_NAME}'に移動してもよろしいですか"), "はい(Y)")
        rows = run.wait_rows(len(rows) - 1, "the moved room gone from building 0005")
        run.shot("moved")
    run.do("expand the new building")
    run.expand(rows[-1])
    expected = 2 + 1 + (1 if fixture else 0)
    rows = run.wait_rows(len(rows) + expected, f"the new building's {expected} rooms")
    run.shot()
    first_room = rows[len(rows) - expected]

    run.do("open a room with the keyboard (arrow keys and Enter)")
    screen.click(run.view(run.main()).ext[0] + 300, (rows[-expected - 1][0] + rows[-expected - 1][1]) // 2)
    screen.key("Down", "Return")
    room_window(run)
    run.shot("room-by-keyboard")

    def esc_closes():
        import access
        screen.key("Escape")
        poll("the room window to close on Esc (its category button has the focus)",
             lambda: not any(t.startswith("処理メニュー") for t in access.titles()), timeout=5)
    esc_closes()

    run.do("open a room with the mouse (double click)")
    screen.click(run.view(run.main()).ext[0] + 300, (first_room[0] + first_room[1]) // 2, double=True)
    room_window(run)
    run.shot("room-by-mouse")
    enter_tenant(run, TENANT)
    run.do("close the room window: the tenant is saved")
    close_room(run)
    run.shot("room-closed")
    poll("the tenancy file holding the name's CP932 bytes", lambda: run.file_holding(".TVL", TENANT))
    run.end()


def open_tenant_page(run, row):
    """A room opened with a double click, its tenant page shown."""
    import access
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "入居者情報").ext)
    return poll("the tenant page", lambda: (lambda w: w if w.find("label", "氏名：") else None)(room_window(run)))


def first_room_of_0001(run):
    rows = run.rows()
    run.expand(rows[0])
    return poll("building 0001's rooms", lambda: len(run.rows()) > 5 and run.rows())[1]


def rename_tenant(run, name):
    import access
    win = open_tenant_page(run, first_room_of_0001(run))
    run.fill(win, "氏名：", name, paste=True)
    poll("the name in its field", lambda: access.field_after(room_window(run), "氏名：").text() == name, timeout=5)
    run.shot("renamed")
    close_room(run)
    return poll("the tenancy file holding the name's CP932 bytes", lambda: run.file_holding(".TVL", name))


def restart(run):
    """The data on screen and on disk after a restart, no file rewritten by a start that had
    nothing to do, a backup made to a folder and restored."""
    import access
    run.make_fixture()
    run.start()
    run.do("give the tenant of the first room of building 0001 a new name")
    tenancy = rename_tenant(run, TENANT)
    run.end()

    run.start()
    run.do("the name is on the screen after the restart")
    win = open_tenant_page(run, first_room_of_0001(run))
    shown = access.field_after(win, "氏名：").text()
    run.shot("name-after-restart")
    if shown != TENANT:
        raise StepFailed(f"the tenant's name field shows {shown!r} after the restart, not {TENANT!r}")
    close_room(run)
    run.end()

    before = run.files(".TVL")
    time.sleep(1.1)  # a rewrite would give a later file time than these
    run.start()
    run.do("a start with nothing to do rewrites no tenancy file")
    run.end()
    after = run.files(".TVL")
    rewritten = sorted(n for n in before if after.get(n) != before[n])
    if rewritten:
        raise StepFailed(f"a start with nothing to do rewrote {len(rewritten)} tenancy files: {rewritten[:5]}")

    run.start()
    folder = os.path.join(run.root, "stick")
    os.makedirs(folder)

    def made():
        backup(run, folder, restore=False)
    if not waiting("folder-chooser", "a backup made to a folder", made):
        note(f"the program's report: {run.crash_summary()}")
        run.kill()
        return
    run.do("give the tenant another name, then restore the backup")
    rename_tenant(run, OTHER_TENANT)

    def restored():
        backup(run, folder, restore=True)
        poll("the restored tenancy file holding the first name", lambda: run.file_holding(".TVL", TENANT) == tenancy)
        win = open_tenant_page(run, first_room_of_0001(run))
        shown = access.field_after(win, "氏名：").text()
        run.shot("name-after-restore")
        if shown != TENANT:
            raise StepFailed(f"the tenant's name field shows {shown!r} after the restore, not {TENANT!r}")
        close_room(run)
    if not waiting("folder-chooser", "the backup restored", restored):
        note(f"the program's report: {run.crash_summary()}")
        run.kill()
        return
    run.end()


def backup(run, folder, restore):
    import access
    run.do("restore the backup from the folder" if restore else "make a backup to a folder")
    run.menu("ファイル(F)", "バックアップ...")
    win = access.window("データのバックアップ")
    if restore:
        screen.click_center(access.control(win, "radio button", "リストア：データをUSBメモリから戻す").ext)
    screen.click_center(access.control(win, "push button", "参照...").ext)
    choose_path(run, folder)
    win = access.window("データのバックアップ")
    start = access.control(win, "push button", "開始")
    poll("the start button to be enabled", lambda: access.control(access.window("データのバックアップ"),
                                                                   "push button", "開始").enabled, timeout=5)
    run.shot("backup-dialog")
    screen.click_center(start.ext)
    if not restore:
        box = poll("the backup's outcome", lambda: run.any_box()[0], timeout=60)
        run.shot("backup-made")
        archives = [n for n in os.listdir(folder) if n.upper().endswith(".ZIP")]
        if not archives:
            raise StepFailed(f"no archive in the backup folder; the program said: {run.any_box()[1]}")
        run.answer(box, "OK")
        return
    # The archive to restore from, then the program's questions.
    archives = [n for n in os.listdir(folder) if n.upper().endswith(".ZIP")]
    choose_path(run, os.path.join(folder, archives[0]))
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        box, text = run.any_box()
        if box is not None:
            run.shot("restore-question")
            labels = [b.name for b in box.find_all("push button")]
            run.answer(box, "はい(Y)" if "はい(Y)" in labels else "OK")
            continue
        if not any(t != MAIN for t in access.titles()):
            time.sleep(1)
            if run.any_box()[0] is None:
                break
        time.sleep(0.3)
    run.shot("restored")


# The chooser's Cancel, in the toolkit's English or Japanese.
def CANCEL(name):
    return name in ("Cancel", "_Cancel") or (name or "").startswith("キャンセル")


def choose_path(run, path, skip=()):
    """The toolkit's file or folder chooser: the path typed into its location field (Ctrl+L),
    Enter; a folder chooser then takes the folder it shows through its Open button. `skip`
    names the program's own windows that stay open under the chooser."""
    import access
    others = (MAIN, BOX, "データのバックアップ") + tuple(skip)
    chooser = poll("the file chooser", lambda: next(
        (w for w in access.windows() if w.name not in others and not w.name.startswith(("処理", "建物"))),
        None), timeout=15)
    title = chooser.name
    time.sleep(1.5)  # the chooser fills itself after it shows
    run.shot("chooser")
    # The chooser opens on a folder (never on its recent files, where a typed folder is not
    # entered): the path is typed straight away, over any name a save chooser offers.
    screen.key("ctrl+l")
    screen.key("ctrl+a")
    screen.type_ascii(path)
    time.sleep(0.7)
    screen.key("Return")
    time.sleep(1.5)

    def chooser_open():
        return next((w for w in access.windows() if w.name == title and w.find("push button", CANCEL)), None)

    def said():
        # A message of the program about the choice comes under the chooser's title.
        for w in access.windows():
            if w.name == title and not w.find("push button", CANCEL):
                return " ".join(lab.name for lab in w.find_all("label"))
        return None
    if chooser_open() is not None and said() is None:
        # A folder path typed completes to the folder; the second Enter enters it.
        screen.key("Return")
        time.sleep(1)
    w = chooser_open()
    if w is not None:
        button = next((b for b in w.find_all("push button") if b.name in ("_Open", "Open") or (b.name or "").startswith("開く")), None)
        if button is None or not button.enabled:
            run.shot("chooser-stuck")
            raise StepFailed(f'the chooser "{title}" does not take {path}')
        screen.click_center(button.ext)
    poll(f'the chooser "{title}" to close', lambda: chooser_open() is None, timeout=15)
    time.sleep(0.5)
    text = said()
    if text:
        run.shot("chooser-refused")
        raise StepFailed(f'the program refused {path} chosen in "{title}": {text}')


def save_as(run, path, offered=None, shot="save-chooser", timeout=15):
    """The toolkit's save chooser: checks the name it offers (when given), then types the whole
    path over it and presses Enter."""
    import access
    title = "名前を付けて保存"
    chooser = access.window(title, timeout=timeout)
    time.sleep(1.5)  # the chooser fills itself after it shows
    name = access.field_after(chooser, lambda n: (n or "").startswith(("Name", "名前")))
    if offered is not None and offered not in (name.text() or ""):
        raise StepFailed(f'the save chooser offers "{name.text()}", not {offered}')
    run.shot(shot)
    screen.click_center(name.ext)
    screen.key("ctrl+a")
    screen.type_ascii(path)
    time.sleep(0.5)
    screen.key("Return")
    access.gone(title, timeout=15)


# ---- LibreOffice ---------------------------------------------------------------------------

_office_factor = None


def office():
    path = shutil.which("soffice") or shutil.which("libreoffice")
    if path is None:
        raise StepFailed("LibreOffice (soffice) is not installed")
    return path


def office_factor():
    """How many times slower than where the limits were set LibreOffice's first conversion is
    here (at least 1): a slow machine makes documents slowly, and the program's printing and
    the journeys' reading back both go through LibreOffice. Measured once, by converting a
    one-line document with a profile of its own, and kept for the other journeys of the build
    folder for a while (e2e-office.json)."""
    global _office_factor
    if _office_factor is not None:
        return _office_factor
    kept = os.path.join(os.getcwd(), "e2e-office.json")
    seconds = None
    try:
        with open(kept, encoding="utf-8") as f:
            measured = json.load(f)
        if 0 <= time.time() - measured["when"] < OFFICE_MEASURE_KEPT:
            seconds = float(measured["seconds"])
    except (OSError, ValueError, KeyError, TypeError):
        pass
    if seconds is None:
        work = tempfile.mkdtemp(prefix="tavelin-e2e-office-")
        try:
            doc = os.path.join(work, "one.rtf")
            with open(doc, "w") as f:
                f.write("{\\rtf1\\ansi one line\\par}")
            t0 = time.monotonic()
            with screen.Activity("LibreOffice's first conversion, timed"):
                subprocess.run([office(), f"-env:UserInstallation=file://{work}/profile",
                                "--headless", "--convert-to", "pdf", "--outdir", work, doc],
                               capture_output=True, timeout=600)
            seconds = time.monotonic() - t0
            if not os.path.exists(os.path.join(work, "one.pdf")):
                raise StepFailed(f"LibreOffice could not convert a one-line document ({seconds:.0f}s)")
        finally:
            shutil.rmtree(work, ignore_errors=True)
        try:
            with open(kept + ".new", "w", encoding="utf-8") as f:
                json.dump({"seconds": seconds, "when": time.time()}, f)
            os.replace(kept + ".new", kept)
        except OSError:
            pass
    _office_factor = max(1.0, seconds / OFFICE_REFERENCE)
    note(f"LibreOffice's first conversion takes {seconds:.1f}s here: the limits of documents "
         f"are {_office_factor:.1f} times theirs")
    return _office_factor


def office_limit(seconds):
    """A limit set for a wait on documents, for this machine's LibreOffice."""
    return seconds * office_factor()


def office_convert(run, path, to, name="in"):
    """A copy of `path` converted by LibreOffice `to` ("pdf", "txt:Text (encoded):UTF8") in a
    folder of its own; the converted file's path. The run's conversions share one profile, made
    by the first, as a clerk's LibreOffice keeps its own."""
    out = tempfile.mkdtemp(dir=run.root)
    work = os.path.join(out, name + os.path.splitext(path)[1])
    shutil.copy(path, work)
    profile = os.path.join(run.root, "office-profile")
    limit = office_limit(180)
    try:
        with screen.Activity(f"LibreOffice converting {os.path.basename(path)} to {to}"):
            r = subprocess.run([office(), f"-env:UserInstallation=file://{profile}", "--headless",
                                "--convert-to", to, "--outdir", out, work],
                               capture_output=True, text=True, timeout=limit)
    except subprocess.TimeoutExpired:
        raise StepFailed(f"LibreOffice did not convert {path} to {to} within {limit:.0f}s")
    made = os.path.join(out, name + "." + to.split(":")[0])
    if r.returncode != 0 or not os.path.exists(made):
        raise StepFailed(f"LibreOffice could not convert {path} to {to}: {r.stderr}")
    return made


def own_journey(which):
    """The journey(run) of tests/e2e/journey_<which>.py, or None when there is no such file."""
    if not which.isidentifier():
        return None
    here = os.path.dirname(os.path.abspath(__file__))
    if not os.path.exists(os.path.join(here, f"journey_{which}.py")):
        return None
    import importlib
    return importlib.import_module(f"journey_{which}").journey


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    tavelin, tool, which = sys.argv[1:]
    other = None if which in ("empty", "fixture", "restart") else own_journey(which)
    if which not in ("empty", "fixture", "restart") and other is None:
        print(__doc__, file=sys.stderr)
        return 2
    run = Run(which, tavelin, tool)
    # A journey may ask for a smaller screen (DISPLAY_SIZE = (width, height) in its module).
    size = getattr(sys.modules.get(getattr(other, "__module__", "")), "DISPLAY_SIZE", None)
    if size:
        run.desktop.width, run.desktop.height = size
    t0 = time.monotonic()

    def out_of_time(signum, frame):
        wait = screen.current_wait
        doing = f"; waiting for {wait.describe()}" if wait is not None else ""
        raise StepFailed(f"the journey ran out of its {JOURNEY_LIMIT:.0f}s{doing}")
    signal.signal(signal.SIGALRM, out_of_time)
    signal.setitimer(signal.ITIMER_REAL, JOURNEY_LIMIT)
    try:
        run.desktop.start()
        if other is not None:
            other(run)
        elif which == "restart":
            restart(run)
        else:
            journey(run, fixture=which == "fixture")
    except StepFailed as e:
        signal.setitimer(signal.ITIMER_REAL, 0)
        path = run.shot("failed")
        print(f"FAILED at step '{run.step}': {e}\n  screenshot: {path}", file=sys.stderr, flush=True)
        run.kill()
        if run.proc is not None:
            print(f"  the program's exit code: {run.proc.returncode}; its stderr ends:", file=sys.stderr)
            with open(run.stderr_path, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
            first = next((i for i, line in enumerate(lines) if "ERROR: AddressSanitizer" in line
                          or "runtime error:" in line), max(0, len(lines) - 40))
            tail = lines[first:first + 40]
            print("\n".join("    " + line for line in tail), file=sys.stderr, flush=True)
        return 1
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        run.close()
    print(f"passed in {time.monotonic() - t0:.0f}s; screenshots in {run.shots.folder}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
