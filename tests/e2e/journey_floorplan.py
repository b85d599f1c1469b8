"""The floor-plan page of a vacant room (物件情報 > 間取図・物件案内書): 参照... picks a .wmf and
then an .emf that LibreOffice Draw made from a drawing (a red and a blue rectangle on white),
and the page's picture box shows each drawing, its colour read from the screen; nothing is
said of the choice. Closed with 閉じる, the room's tenancy file keeps the .emf. The listing
upload (編集 > 空室物件送信..., to the local fakes of the maker's web and mail servers) then
adds the room with its plan as a JPEG named in <Layout>: read back through LibreOffice, the
sent picture is the blue drawing. The room's plan changed back to the .wmf, 高速更新 sends the
room again, with the red drawing."""
import email
import os
import struct
import subprocess
import zlib

import access
import screen
from journey import choose_path, close_room, room_window
from journey_listing import (UPLOAD, company_info, fetch_account, listing_site, mail_server,
                             select_and_send, stop_server)
from screen import StepFailed, poll

PAGE = "間取図・物件案内書"
DRAWINGS = {"plan.wmf": "#ff0000", "plan.emf": "#0000ff"}
# The colour of each drawing and that of the other one.
COLOURS = {"plan.wmf": ((255, 0, 0), (0, 0, 255)), "plan.emf": ((0, 0, 255), (255, 0, 0))}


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


def near(p, rgb):
    return all(abs(a - b) < 40 for a, b in zip(p, rgb))


def coloured(win, rgb):
    """How many pixels of the window are near the colour."""
    x, y, w, h = win.ext
    return sum(near(p, rgb) for row in screen.pixels(x, y, w, h)[::2] for p in row[::2])


def png_pixels(path):
    """The colours (r, g, b) of an 8-bit RGB or RGBA PNG as rows; transparent pixels white."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise StepFailed(f"{path} is not a PNG")
    pos, idat, head = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", data[pos + 8:pos + 8 + 13])
        elif kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    w, h, depth, ctype, _, _, interlace = head
    if depth != 8 or ctype not in (2, 6) or interlace:
        raise StepFailed(f"{path}: a PNG of depth {depth}, colour type {ctype}, interlace {interlace}")
    bpp = 3 if ctype == 2 else 4
    stride = w * bpp
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(stride)
    for r in range(h):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) if bpp == 3 or line[x * bpp + 3] else (255, 255, 255)
                     for x in range(w)])
        prev = line
    return rows


def vacant_room_of_0001(run):
    """The first row of building 0001 (shown open) the view paints in the vacant rooms' yellow."""
    x = run.view(run.main()).ext[0]
    for top, bottom in run.rows()[1:]:
        strip = screen.pixels(x + 100, (top + bottom) // 2, 400, 1)[0]
        if sum(near(p, (255, 255, 0)) for p in strip) > 100:
            return top, bottom
    raise StepFailed("building 0001 shows no vacant room")


def open_plan_page(run, row):
    screen.click(run.view(run.main()).ext[0] + 300, (row[0] + row[1]) // 2, double=True)
    win = room_window(run)
    screen.click_center(access.control(win, "toggle button", "物件情報").ext)
    tab = poll(f'the page tab "{PAGE}"', lambda: room_window(run).find("page tab", PAGE), timeout=10)
    screen.click_center(tab.ext)
    poll('the button "参照..."', lambda: room_window(run).find("push button", "参照..."), timeout=10)


def pick_plan(run, folder, name):
    run.do(f"参照... picks {name}: the page shows the drawing")
    want, other = COLOURS[name]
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


def upload(run, mode, outdir):
    """送信 in the mode to a local mail server: the upload says that it succeeded."""
    run.menu("編集(E)", "空室物件送信...")
    access.window(UPLOAD)
    if not access.control(access.window(UPLOAD), "push button", "送信").enabled:
        fetch_account(run)
    mails = mail_server(run, outdir)
    try:
        select_and_send(run, mode)
        box = run.box("物件情報の送信が完了しました", timeout=180)
        run.shot("sent")
    finally:
        stop_server(mails)
    run.answer(box, "OK")
    access.gone(UPLOAD)


def check_sent(run, folder, outdir, name):
    """The plan the mails carry is a JPEG of the drawing of name, read back by LibreOffice."""
    sent, data = sent_plan(outdir)
    if not sent.lower().endswith(".jpg") or data[:3] != b"\xff\xd8\xff":
        raise StepFailed(f"the floor plan went out as {sent}, starting {data[:8]!r}, not as a JPEG")
    back = os.path.join(outdir, "back")
    os.makedirs(back)
    with open(os.path.join(back, "plan.jpg"), "wb") as f:
        f.write(data)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"),
                    "--headless", "--convert-to", "png", "--outdir", back, os.path.join(back, "plan.jpg")],
                   capture_output=True, timeout=180)
    png = os.path.join(back, "plan.png")
    if not os.path.exists(png):
        raise StepFailed("LibreOffice could not read the sent floor plan back")
    want, other = COLOURS[name]
    pixels = [p for row in png_pixels(png)[::2] for p in row[::2]]
    a = sum(near(p, want) for p in pixels)
    b = sum(near(p, other) for p in pixels)
    mails = sorted(n for n in os.listdir(outdir) if n.endswith(".eml"))
    print(f"-- floorplan: {len(mails)} mails; the plan sent for {name} has {a} pixels of its colour"
          f" and {b} of the other (every other one)", flush=True)
    if a < 1000 or b * 4 > a:
        raise StepFailed(f"the floor plan sent is not the drawing of {name}: {a} pixels of its"
                         f" colour, {b} of the other")


def sent_plan(outdir):
    """The picture the one mail naming a floor plan in <Layout> carries, as sent (the
    fixture's rooms have no plan of their own)."""
    plans = []
    for name in sorted(os.listdir(outdir)):
        if not name.endswith(".eml"):
            continue
        with open(os.path.join(outdir, name), "rb") as f:
            msg = email.message_from_bytes(f.read())
        text, files = "", {}
        for part in msg.walk():
            if part.get_content_type() == "text/plain" and not part.get_filename():
                text = part.get_payload(decode=True).decode("cp932")
            elif part.get_filename():
                files[part.get_filename()] = part.get_payload(decode=True)
        if "<Layout>" in text:
            layout = text.split("<Layout>")[1].split("</Layout>")[0].strip()
            if layout not in files:
                raise StepFailed(f"{name} names {layout} in <Layout> but attaches {sorted(files)}")
            plans.append((layout, files[layout]))
    if len(plans) != 1:
        raise StepFailed(f"{len(plans)} mails name a floor plan in <Layout>, not one")
    return plans[0]


def journey(run):
    folder = os.path.join(run.root, "plans")
    make_drawings(run, folder)
    site, server = listing_site(run)
    try:
        run.make_fixture(3, 40)
        run.start()
        run.wait_rows(3, "the fixture's buildings")
        drive(run, folder)
        run.end()
    finally:
        stop_server(server)


def drive(run, folder):
    run.do(f"open the vacant room of building 0001 on 物件情報 > {PAGE}")
    run.expand(run.rows()[0])
    poll("building 0001's rooms", lambda: len(run.rows()) > 5, timeout=10)
    # The row stays where it is, though painted as the selection once the room was open.
    row = vacant_room_of_0001(run)
    open_plan_page(run, row)
    run.shot("page")
    pick_plan(run, folder, "plan.wmf")
    pick_plan(run, folder, "plan.emf")
    run.do("close the room: its tenancy keeps the .emf")
    close_room(run)
    poll("a tenancy file naming plan.emf", lambda: run.file_holding("TVL", "plan.emf"), timeout=20)

    run.do("会社情報, then 空室物件送信... fetches the account and adds every vacant room")
    company_info(run)
    outdir = os.path.join(run.root, "mails-emf")
    upload(run, "選択した物件のみを送信（追加）", outdir)
    run.do("the room's mail carries the .emf's drawing")
    check_sent(run, folder, outdir, "plan.emf")

    run.do("the room's plan back to the .wmf: 高速更新 sends the room again with it")
    open_plan_page(run, row)
    pick_plan(run, folder, "plan.wmf")
    close_room(run)
    outdir = os.path.join(run.root, "mails-wmf")
    upload(run, "高速更新（変更のあった物件のみ送信）", outdir)
    run.do("the room's new mail carries the .wmf's drawing")
    check_sent(run, folder, outdir, "plan.wmf")
