"""The floor-plan page of a room (物件情報 > 間取図・物件案内書): 参照... picks a .wmf and then an
.emf that LibreOffice Draw made from a drawing (a red and a blue rectangle on white), and the
page's picture box shows each drawing, its colour read from the screen; nothing is said of the
choice. Closed with 閉じる, the room's tenancy file keeps the .emf."""
import os
import subprocess

import access
import screen
from journey import choose_path, close_room, first_room_of_0001, room_window
from screen import StepFailed, poll

PAGE = "間取図・物件案内書"
DRAWINGS = {"plan.wmf": "#ff0000", "plan.emf": "#0000ff"}


def make_drawings(run, folder):
    """Each metafile exported by LibreOffice Draw from an SVG of its colour."""
    os.makedirs(folder, exist_ok=True)
    for name, colour in DRAWINGS.items():
        stem, ext = os.path.splitext(name)
        svg = os.path.join(folder, stem + ext.replace(".", "-") + ".svg")
        with open(svg, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="80mm" height="50mm" '
                    'viewBox="0 0 80 50"><rect width="80" height="50" fill="white"/>'
                    f'<rect x="10" y="10" width="60" height="30" fill="{colour}"/></svg>')
        r = subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"),
                            "--headless", "--convert-to", ext[1:], "--outdir", folder, svg],
                           capture_output=True, timeout=180)
        made = svg[:-4] + ext
        if r.returncode != 0 or not os.path.exists(made):
            raise StepFailed(f"LibreOffice Draw did not make {name}: {r.stderr!r}")
        os.replace(made, os.path.join(folder, name))


def coloured(win, rgb):
    """How many pixels of the window are near the colour."""
    x, y, w, h = win.ext
    n = 0
    for row in screen.pixels(x, y, w, h)[::2]:
        for p in row[::2]:
            if all(abs(a - b) < 40 for a, b in zip(p, rgb)):
                n += 1
    return n


def journey(run):
    folder = os.path.join(run.root, "plans")
    make_drawings(run, folder)
    run.make_fixture(2, 8)
    run.start()
    run.wait_rows(2, "the fixture's buildings")

    run.do(f"open the first room of building 0001 on 物件情報 > {PAGE}")
    row = first_room_of_0001(run)
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "物件情報").ext)
    tab = poll(f'the page tab "{PAGE}"', lambda: room_window(run).find("page tab", PAGE), timeout=10)
    screen.click_center(tab.ext)
    poll('the button "参照..."', lambda: room_window(run).find("push button", "参照..."), timeout=10)
    run.shot("page")

    for name, want, other in (("plan.wmf", (255, 0, 0), (0, 0, 255)),
                              ("plan.emf", (0, 0, 255), (255, 0, 0))):
        run.do(f"参照... picks {name}: the page shows the drawing")
        screen.click_center(access.control(room_window(run), "push button", "参照...").ext)
        choose_path(run, os.path.join(folder, name))
        # LibreOffice draws it: a few seconds.
        # The window has red of its own (the guide line's text): the other drawing is gone
        # when its colour is far rarer than this one's.
        poll(f"the drawing of {name} in the picture box",
             lambda: (lambda a, b: a > 1000 and b * 4 < a)(coloured(room_window(run), want),
                                                           coloured(room_window(run), other)),
             timeout=90)
        box, said = run.any_box()
        if box is not None:
            raise StepFailed(f"choosing {name} was answered with a message: {said}")
        run.shot(name.replace(".", "-"))

    run.do("close the room: its tenancy keeps the .emf")
    close_room(run)
    poll("a tenancy file naming plan.emf", lambda: run.file_holding("TVL", "plan.emf"), timeout=20)
    run.end()
