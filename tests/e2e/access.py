"""Finding the program's windows and controls through AT-SPI: a label and a role lead to a place
on the screen and an enabled state. Nothing here acts on the program."""
import time

import pyatspi

from screen import StepFailed, poll

OFF = -2147483648


class Node:
    __slots__ = ("acc", "role", "name", "ext", "enabled", "showing", "focused", "checked", "children")

    def __init__(self, acc, role, name, ext, states):
        self.acc = acc
        self.role = role
        self.name = name
        self.ext = ext
        self.enabled = states.contains(pyatspi.STATE_ENABLED)
        self.showing = states.contains(pyatspi.STATE_SHOWING)
        self.focused = states.contains(pyatspi.STATE_FOCUSED)
        self.checked = states.contains(pyatspi.STATE_CHECKED) or states.contains(pyatspi.STATE_PRESSED)
        self.children = []

    def __repr__(self):
        return f"<{self.role} {self.name!r} {self.ext}>"

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def find_all(self, role=None, name=None, showing=True):
        for n in self.walk():
            if role and n.role != role:
                continue
            if name is not None and not _name_matches(n.name, name):
                continue
            if showing and not n.showing:
                continue
            yield n

    def find(self, role=None, name=None):
        for n in self.find_all(role, name):
            return n
        return None

    def text(self):
        try:
            t = self.acc.queryText()
            return t.getText(0, t.characterCount)
        except Exception:
            return None

    def center(self):
        x, y, w, h = self.ext
        return x + w // 2, y + h // 2


def _name_matches(have, want):
    if callable(want):
        return want(have)
    return have == want


def _snap(acc, depth=0):
    try:
        role = acc.getRoleName()
        name = acc.name or ""
        states = acc.getState()
        try:
            c = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            ext = (c.x, c.y, c.width, c.height)
        except Exception:
            ext = (OFF, OFF, 0, 0)
    except Exception:
        return None
    node = Node(acc, role, name, ext, states)
    # Closed menus hold hundreds of items; they are looked at only when shown.
    if depth < 40 and not (role in ("menu", "menu bar") and not node.showing):
        try:
            count = acc.childCount
        except Exception:
            count = 0
        for i in range(min(count, 2000)):
            try:
                child = acc.getChildAtIndex(i)
            except Exception:
                continue
            if child is None:
                continue
            s = _snap(child, depth + 1)
            if s:
                node.children.append(s)
    return node


def application(name="tavelin"):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.name == name:
                return a
        except Exception:
            continue
    return None


def _shown_tops():
    """The program's shown top windows as AT-SPI objects, each with its title."""
    app = application()
    if app is None:
        return
    for i in range(app.childCount):
        try:
            w = app.getChildAtIndex(i)
            if w is None:
                continue
            if not w.getState().contains(pyatspi.STATE_SHOWING):
                continue
            yield w, w.name or ""
        except Exception:
            continue


def titles():
    """The titles of the program's shown top windows, without reading their trees."""
    return [name for _, name in _shown_tops()]


def windows(title=None):
    """The program's shown top windows, each a snapshot of its tree; with `title` (a test of
    the title), only the windows it takes, so that a poll for one window does not read the
    trees of the others (the main view's runs to thousands of calls over the bus)."""
    out = []
    for w, name in _shown_tops():
        if title is not None and not title(name):
            continue
        try:
            s = _snap(w)
        except Exception:
            continue
        if s:
            out.append(s)
    return out


def unplaced(node):
    """The shown nodes of a tree that have no place yet: GTK gives a widget or a list's row that
    is shown but not yet laid out a negative size, at the far left of the desktop."""
    return [n for n in node.walk() if n.showing and (n.ext[2] < 0 or n.ext[3] < 0)]


# How long a window's snapshot waits for its shown rows and controls to be laid out; past it the
# snapshot is given as it stands (a node may keep a negative size for good).
SETTLE = 5.0


def window(title, timeout=20.0):
    """The shown top window whose title is `title` (or starts with it when it ends in '*'), once
    its shown controls and rows have their places: a window just mapped holds rows without one,
    and a click on such a row's centre goes far off the screen."""
    if title.endswith("*"):
        want = lambda n: n.startswith(title[:-1])
    else:
        want = lambda n: n == title

    def look():
        for w in windows(want):
            if want(w.name):
                return w
        return None
    win = poll(f'the window "{title}"', look, timeout)
    settle = time.monotonic() + SETTLE
    while unplaced(win) and time.monotonic() < settle:
        time.sleep(0.1)
        win = look() or win
    late = unplaced(win)
    if late:
        print(f'   the window "{win.name}" still has {len(late)} shown nodes without a place, '
              f'first {late[0]}', flush=True)
    return win


def gone(title, timeout=20.0):
    def look():
        return title not in titles()
    poll(f'the window "{title}" to close', look, timeout)


def control(win, role, name):
    n = win.find(role, name)
    if n is None:
        raise StepFailed(f'no {role} "{name}" in the window "{win.name}"')
    return n


def field_after(win, label, role="text"):
    """The input control on the label's row, nearest to its right: how a user reads a form."""
    lab = control(win, "label", label)
    lx, ly, lw, lh = lab.ext
    cy = ly + lh // 2
    best = None
    for n in win.find_all(role):
        x, y, w, h = n.ext
        if y <= cy <= y + h and x >= lx + lw - 2:
            if best is None or x < best.ext[0]:
                best = n
    if best is None:
        raise StepFailed(f'no {role} to the right of "{label}" in the window "{win.name}"')
    return best


def dump(node, depth=0, out=None):
    out = [] if out is None else out
    flags = ("E" if node.enabled else "") + ("V" if node.showing else "") + ("F" if node.focused else "")
    out.append("  " * depth + f"{node.role} {node.name!r} {node.ext} {flags}")
    for c in node.children:
        if c.showing:
            dump(c, depth + 1, out)
    return out
