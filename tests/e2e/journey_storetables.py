"""The receipt list over every building, from the tool bar: on a fixture of three buildings whose
twelve tenancies were each debited on 27 April, 管理報告書 opens "書類の選択", the catalogue's
report 入金一覧表 (its definition and template the test's own) is chosen with the mouse, the
period is asked once (期間の設定, its proposal of the last month up to today taken with OK), and
the report made lists one receipt per tenancy by date with the debit word and its date, the
debit subtotal and the grand total equal to the sum of the rows, as LibreOffice reads it back.
No tenancy file changes (compared byte for byte)."""
import hashlib
import os
import re
import time

import access
import screen
from journey_documents import install_opener, opened, read_with_libreoffice, rows_of, template
from screen import StepFailed, poll

NOW = "2025-05-10 10:00"
BUILDINGS = 3
TENANCIES = 12
TITLE = "書類の選択"
TERM = "期間の設定"
# The catalogue's receipt list of the tool bar, whose definition file the journey supplies.
DOCUMENT = ("入金一覧表", "入金一覧表")


def write_template(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    name, base = DOCUMENT
    with open(os.path.join(folder, base + ".TXT"), "wb") as f:
        f.write(f"賃貸,{name},{base}.rtf,月次,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, base + ".rtf"), "wb") as f:
        f.write(template([f"【{name}】", "明細表の入金のタイプ３", "以上"]))


def tenancy_digests(run):
    digests = {}
    for name in sorted(os.listdir(run.data)):
        if name.upper().endswith(".TVL"):
            with open(os.path.join(run.data, name), "rb") as f:
                digests[name] = hashlib.sha256(f.read()).hexdigest()
    return digests


def report_button(run):
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    if len(buttons) < 9:
        raise StepFailed("the tool bar's 管理報告書 button is missing")
    return buttons[8] if buttons[8].enabled else None


def amount(text):
    return int(text.replace(",", ""))


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(BUILDINGS, TENANCIES)
    write_template(run)
    log = install_opener(run)
    run.start()
    before_files = tenancy_digests(run)

    run.do("管理報告書 from the tool bar: 書類の選択 offers 入金一覧表, chosen by a click")
    button = poll("the 管理報告書 button enabled", lambda: report_button(run), timeout=60)
    screen.click_center(button.ext)
    win = access.window(TITLE, timeout=30)
    time.sleep(0.5)
    listed = [n.name for n in rows_of(win)]
    print(f"   offered {listed}", flush=True)
    if DOCUMENT[0] not in listed:
        raise StepFailed(f"the selection lists {listed} without {DOCUMENT[0]}")
    row = next(n for n in rows_of(win) if n.name == DOCUMENT[0])
    screen.click_center(row.ext)
    time.sleep(0.3)
    run.shot("selection")
    before = len(opened(log))
    screen.click_center(access.control(access.window(TITLE), "push button", "OK").ext)
    access.gone(TITLE)

    run.do("the period asked once: the last month up to today proposed, taken with OK")
    term = access.window(TERM, timeout=30)
    period = poll("the period filled in",
                  lambda: [t for t in (n.text() for n in access.window(TERM).find_all("text")) if t],
                  timeout=5)
    print(f"   period {period}", flush=True)
    run.shot("period")
    screen.click_center(access.control(term, "push button", "OK").ext)
    access.gone(TERM)

    run.do("the list made and opened; LibreOffice reads a receipt per tenancy and the totals")
    poll("the list opened", lambda: len(opened(log)) > before, timeout=120)
    path = opened(log)[before]
    if os.path.basename(path) != DOCUMENT[1] + ".rtf":
        raise StepFailed(f"the opener was given {path}")
    if any(t == TERM for t in access.titles()):
        raise StepFailed("the period was asked a second time")
    text = read_with_libreoffice(run, path)
    print(f"   {text!r}", flush=True)
    lines = [line.strip() for line in text.splitlines()]
    for want in (f"【{DOCUMENT[0]}】", "入居者№", "アパート部屋№", "入金区分", "以上"):
        if want not in lines and want not in text:
            raise StepFailed(f'the list lacks "{want}": {text!r}')
    debits = [i for i, line in enumerate(lines) if line == "振替(25/04/27)"]
    if len(debits) != TENANCIES:
        raise StepFailed(f"{len(debits)} debits of 27 April listed, not {TENANCIES}: {text!r}")
    # Each row's amount stands just before its method cell.
    rows = [amount(lines[i - 1]) for i in debits]
    total = sum(rows)
    caption = lines.index("＊＊ 合計 ＊＊")
    figures = [amount(line) for line in lines[caption:] if re.fullmatch(r"[\d,]+", line)]
    debit_line = lines.index("振替")
    debit_sum = next(amount(line) for line in lines[debit_line:]
                     if re.fullmatch(r"[\d,]+", line))
    if not figures or figures[0] != total or debit_sum != total:
        raise StepFailed(f"totals {figures[:1]} and 振替 {debit_sum} are not the rows' {total}")
    print(f"   {TENANCIES} receipts, {total:,} yen", flush=True)
    if "明細表の" in text:
        raise StepFailed(f"a 明細表 name is left unfilled: {text!r}")
    run.shot("list-made")

    run.do("no tenancy file changed")
    if tenancy_digests(run) != before_files:
        raise StepFailed("a tenancy file changed while the list was made")
    run.end()
