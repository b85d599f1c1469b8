"""The agency's document assignment list: a damaged ASSIGN.LST is reported at start-up with its
path, the program goes on to its tree, and the file is still byte for byte what it was when
the program has ended (nothing is saved over it)."""
import os
import struct

import screen
from journey import BOX
from screen import StepFailed, poll


def cp932_str(text):
    """A text as the record archive stores it: a one-byte length, then CP932."""
    raw = text.encode("cp932")
    return bytes([len(raw)]) + raw


def damaged_list():
    """Two whole rows and a third cut short."""
    out = struct.pack("<I", 3)
    for name in ("書類一", "書類二"):
        out += bytes([3]) + cp932_str("ツールバー") + cp932_str("管理報告書") + cp932_str(name)
        out += cp932_str(name + ".rtf") + cp932_str("*") + cp932_str("") + bytes([1, 2])
        out += cp932_str("") + cp932_str(name + ".txt") + cp932_str("")
    return out + bytes([3, 0x10])


def journey(run):
    run.make_fixture(2, 4)
    path = os.path.join(run.home, "ASSIGN.LST")
    data = damaged_list()
    with open(path, "wb") as f:
        f.write(data)

    run.start()
    run.do("the start-up says the assignment list is damaged, naming it")
    # The box comes up from the start-up timer, before the program has answered the
    # accessibility bus: it is found among the screen's windows, its text read where the bus
    # offers it, and it is closed with the keyboard.
    def box_on_screen():
        found = [w for w in screen.top_windows() if w[1] == BOX and w[4] > 200 and w[5] > 60]
        return found[0] if found else None
    _, _, x, y, w, h = poll('the message box "Tavelin"', box_on_screen, timeout=30)
    run.shot("damaged-assign-list")
    box, text = run.any_box()
    # The box breaks its lines where they fill its width, inside words too.
    text = text.replace("\n", "")
    if box is not None:
        if path not in text or "が壊れています" not in text or "2件" not in text:
            raise StepFailed(f'the message does not name "{path}", its damage and its 2 rows: "{text}"')
    else:
        print("   the accessibility bus did not show the box; its text is in the screenshot", flush=True)
    screen.click(x + w // 2, y + h // 3)
    screen.key("Return")
    poll("the message box to close", lambda: box_on_screen() is None, timeout=10)
    run.wait_rows(2, "the fixture's buildings after the message")
    run.shot("tree-after-message")
    run.end()

    run.do("the damaged file is as it was")
    with open(path, "rb") as f:
        if f.read() != data:
            raise StepFailed("ASSIGN.LST was written over")
