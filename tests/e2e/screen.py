"""The screen side of the end-to-end test: a private X display with a window manager and an
accessibility bus, the program started on it, real X input (XTest through xdotool), and
look-ups through AT-SPI and xwininfo that only find things (they never act)."""
import os
import re
import signal
import struct
import subprocess
import time
import zlib


class StepFailed(Exception):
    pass


# Set by the test: a function that names why waiting is pointless (the program ended).
gone_reason = None


# A machine slower than the one the limits were set on (a shared CI runner, two cores under
# load) may say so: every limit of a wait is multiplied by it.
SLOW = max(1.0, float(os.environ.get("TAVELIN_E2E_SLOW") or 1))


# The wait in progress (a Patience), named when the journey as a whole runs out of time.
current_wait = None


class Activity:
    """Work of the journey itself that may take long (a conversion by LibreOffice): named when
    the journey runs out of time meanwhile. Used with `with`."""

    def __init__(self, what):
        self.what = what

    def __enter__(self):
        global current_wait
        self.began, self.outer, current_wait = time.monotonic(), current_wait, self
        return self

    def __exit__(self, *exc):
        global current_wait
        current_wait = self.outer

    def describe(self):
        return f"{self.what} ({time.monotonic() - self.began:.0f}s so far)"


class Patience:
    """The limit of a wait for work the program does step by step: it starts again whenever
    the work moves on, so a slow but working program is waited for, and it runs out only
    after `timeout` seconds without a step. `progress()` tells how far the work got (a count,
    a tuple of counts, a short text); the failure names what was waited for and that."""

    def __init__(self, what, timeout, progress=None):
        self.what = what
        self.timeout = timeout * SLOW
        self.progress = progress
        self.began = time.monotonic()
        self.deadline = self.began + self.timeout
        self.last = self._read()
        self.steps = 0
        global current_wait
        current_wait = self

    def _read(self):
        if self.progress is None:
            return None
        try:
            return self.progress()
        except Exception:  # AT-SPI objects vanish while windows close
            return self.last if hasattr(self, "last") else None

    def moved(self):
        """Reads the progress; True (and the limit started again) when it changed."""
        now = self._read()
        if now != self.last:
            self.last = now
            self.steps += 1
            self.deadline = time.monotonic() + self.timeout
            return True
        return False

    def expired(self):
        self.moved()
        return time.monotonic() > self.deadline

    def failure(self, extra=""):
        spent = time.monotonic() - self.began
        text = f"timed out after {self.timeout:.0f}s waiting for {self.what}"
        if self.progress is not None:
            text += (f" without progress ({spent:.0f}s in all, {self.steps} step(s) seen);"
                     f" got as far as: {self.last}")
        return text + extra

    def describe(self):
        """What is waited for and how far it got, for a failure from outside the wait."""
        text = f"{self.what} ({time.monotonic() - self.began:.0f}s so far"
        return text + (f", got as far as: {self.last})" if self.progress is not None else ")")

    def check(self, extra=""):
        """A StepFailed when the limit ran out."""
        if self.expired():
            raise StepFailed(self.failure(extra))


def poll(what, fn, timeout=20.0, interval=0.2, progress=None):
    """fn() until it gives something true; a StepFailed naming `what` at the deadline. With
    `progress` (see Patience) the deadline starts again whenever the work moves on, and the
    failure says how far it got."""
    patience = Patience(what, timeout, progress)
    try:
        return _poll(patience, what, fn, interval, progress)
    finally:
        global current_wait
        if current_wait is patience:
            current_wait = None


def _poll(patience, what, fn, interval, progress):
    last_error = None
    while True:
        if gone_reason is not None:
            reason = gone_reason()
            if reason:
                where = f" (got as far as: {patience.last})" if progress is not None else ""
                raise StepFailed(f"{reason} while waiting for {what}{where}")
        try:
            value = fn()
            if value:
                return value
        except Exception as e:  # AT-SPI objects vanish while windows close
            last_error = e
        if patience.expired():
            raise StepFailed(patience.failure(f" (last error: {last_error})" if last_error else ""))
        time.sleep(interval)


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise StepFailed("no free X display number from :90 up")


class Desktop:
    """Xvfb, openbox and a D-Bus session with the accessibility bus, all ended by stop()."""

    def __init__(self, workdir, width=1920, height=1200):
        self.workdir = workdir
        self.width, self.height = width, height
        self.procs = []
        self.dbus_pid = None

    def start(self):
        os.makedirs(self.workdir, exist_ok=True)
        # Test runs side by side may reach for the same number: ours is the one whose lock
        # file names our server.
        for attempt in range(20):
            n = free_display()
            xvfb = subprocess.Popen(
                ["Xvfb", f":{n}", "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp",
                 "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if _owns_display(xvfb, n):
                break
            if xvfb.poll() is None:
                xvfb.kill()
            xvfb.wait()
        else:
            raise StepFailed("Xvfb did not start on any display from :90 up")
        self.procs.append(xvfb)
        os.environ["DISPLAY"] = f":{n}"
        self.display = f":{n}"
        poll("the X server to answer", lambda: subprocess.run(
            ["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0, timeout=10)
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True).stdout.split()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = out[0]
        self.dbus_pid = int(out[1])
        # GTK reaches the accessibility bus only when asked to (no desktop session here).
        os.environ.pop("NO_AT_BRIDGE", None)
        os.environ["GTK_A11Y"] = "atk"
        os.environ["GNOME_ACCESSIBILITY"] = "1"
        wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        poll("the window manager", lambda: "Openbox" in subprocess.run(
            ["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout, timeout=10)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.procs.clear()
        if self.dbus_pid:
            # The accessibility bus launcher and its daemon live in the session's process group.
            for pid in _children_of(self.dbus_pid):
                _kill(pid)
            _kill(self.dbus_pid)
            self.dbus_pid = None


def _owns_display(xvfb, n):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and xvfb.poll() is None:
        try:
            with open(f"/tmp/.X{n}-lock") as f:
                if int(f.read().strip() or 0) == xvfb.pid and os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    return True
        except (OSError, ValueError):
            pass
        time.sleep(0.1)
    return False


def _children_of(pid):
    found = []
    try:
        out = subprocess.run(["ps", "-eo", "pid=,ppid=,args="], capture_output=True, text=True).stdout
    except OSError:
        return found
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 3 and "at-spi" in parts[2] and os.environ.get("DBUS_SESSION_BUS_ADDRESS", "") \
                and _env_has(int(parts[0]), os.environ["DBUS_SESSION_BUS_ADDRESS"]):
            found.append(int(parts[0]))
    return found


def _env_has(pid, text):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return text.encode() in f.read()
    except OSError:
        return False


def _kill(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass


# ---- input: XTest through xdotool ------------------------------------------------------------

def pointer():
    """Where the pointer is, (x, y)."""
    out = xdo("getmouselocation", "--shell")
    at = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(at["X"]), int(at["Y"])


def xdo(*args):
    if len(args) == 4 and args[:2] == ("mousemove", "--sync") and pointer() == (int(args[2]), int(args[3])):
        # The pointer is there already: xdotool would wait for a motion that never comes, and
        # give up only after some 15 seconds.
        return ""
    r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20)
    if r.returncode != 0:
        raise StepFailed(f"xdotool {' '.join(map(str, args))} failed: {r.stderr.strip()}")
    return r.stdout


def click(x, y, button=1, double=False):
    xdo("mousemove", "--sync", int(x), int(y))
    time.sleep(0.1)
    if double:
        xdo("click", "--repeat", 2, "--delay", 80, button)
    else:
        xdo("click", button)
    time.sleep(0.25)


def click_center(ext, button=1, double=False):
    x, y, w, h = ext
    if w < 0 or h < 0:
        raise StepFailed(f"the control to click has no place on the screen yet: {ext}")
    click(x + w // 2, y + h // 2, button, double)


def key(*names, delay=0.15):
    for n in names:
        xdo("key", "--delay", 60, n)
        time.sleep(delay)


def type_ascii(text):
    xdo("type", "--delay", 40, text)
    time.sleep(0.2)


def paste(text):
    """Japanese text reaches a field as a user brings it: through the clipboard and Ctrl+V."""
    p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE)
    p.communicate(text.encode("utf-8"), timeout=10)
    poll("the clipboard to hold the text", lambda: subprocess.run(
        ["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=5).stdout == text.encode("utf-8"),
        timeout=5)
    key("ctrl+v")


# ---- looking: xwininfo, screenshots -----------------------------------------------------------

def top_windows():
    """(id, title, x, y, w, h) of the named windows xwininfo lists (Japanese titles included)."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                         errors="replace").stdout
    rows = []
    for m in re.finditer(r'^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)',
                         out, re.M):
        rows.append((m.group(1), m.group(2), int(m.group(5)), int(m.group(6)), int(m.group(3)),
                     int(m.group(4))))
    return rows


class Shots:
    def __init__(self, folder, prefix):
        self.folder = folder
        self.prefix = prefix
        self.n = 0
        os.makedirs(folder, exist_ok=True)

    def take(self, step):
        self.n += 1
        name = re.sub(r"[^A-Za-z0-9_.-]+", "-", step)
        path = os.path.join(self.folder, f"{self.prefix}-{self.n:02d}-{name}.png")
        # Read and written here: ImageMagick's import took a quarter of a journey's CPU.
        if not _shoot_root(path):
            subprocess.run(["import", "-window", "root", path], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
        return path


def _shoot_root(path):
    """The screen as an RGB PNG, quickly deflated; False when the server cannot be read or
    its pixels are not 32 bits."""
    from Xlib import X, display
    try:
        d = display.Display()
        try:
            screen = d.screen()
            w, h = screen.width_in_pixels, screen.height_in_pixels
            data = screen.root.get_image(0, 0, w, h, X.ZPixmap, 0xffffffff).data
        finally:
            d.close()
    except Exception:
        return False
    if len(data) != w * h * 4:
        return False
    rgb = bytearray(w * h * 3)
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    stride = w * 3
    rows = b"".join(b"\x00" + rgb[y * stride:(y + 1) * stride] for y in range(h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 1)))
        f.write(chunk(b"IEND", b""))
    return True


def pixel_column(x, y, h):
    """The colours (r, g, b) of a one-pixel column of the screen, top to bottom."""
    from Xlib import X, display
    d = display.Display()
    try:
        img = d.screen().root.get_image(int(x), int(y), 1, int(h), X.ZPixmap, 0xffffffff)
        data = img.data
        return [(data[i * 4 + 2], data[i * 4 + 1], data[i * 4]) for i in range(int(h))]
    finally:
        d.close()


def pixels(x, y, w, h):
    """The colours (r, g, b) of a rectangle of the screen, as rows of pixels."""
    from Xlib import X, display
    d = display.Display()
    try:
        data = d.screen().root.get_image(int(x), int(y), int(w), int(h), X.ZPixmap, 0xffffffff).data
    finally:
        d.close()
    w = int(w)
    return [[(data[(r * w + c) * 4 + 2], data[(r * w + c) * 4 + 1], data[(r * w + c) * 4]) for c in range(w)]
            for r in range(int(h))]


def region(x, y, w, h):
    """The raw pixels of a rectangle of the screen, to tell whether it changed."""
    from Xlib import X, display
    d = display.Display()
    try:
        return d.screen().root.get_image(int(x), int(y), int(w), int(h), X.ZPixmap, 0xffffffff).data
    finally:
        d.close()


def list_rows(ext):
    """The rows (top, bottom) the program's list view draws inside the view at `ext`: below the
    header's lower line, split by the grid's grey lines, down to the empty background."""
    x, y, w, h = ext
    col = pixel_column(x + 3, y, h)
    header_lines = [i for i, c in enumerate(col[:60]) if c == (160, 160, 160)]
    if len(header_lines) < 2:
        return []
    i = header_lines[1] + 1
    rows, top = [], i
    while i < len(col):
        c = col[i]
        if c == (192, 192, 192):
            rows.append((y + top, y + i - 1))
            top = i + 1
        elif c == (128, 128, 128) and i == top:
            break
        i += 1
    return rows
