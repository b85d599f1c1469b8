"""The management report from the tool bar: on a fixture of three buildings whose upkeep pages
hold complaints, exchanges and cleanings, 管理報告書 opens "書類の選択" with the tool bar's
reports, 月間管理報告書 is chosen with the mouse, the report period is asked once (期間の設定,
its proposal of the last month taken with OK), and the report made holds the counts of the
buildings, of the period's complaints and of the exchanges, and the monthly rent table with a
row per building and the totals, as LibreOffice reads it back. The template is the test's own."""
import datetime
import os
import subprocess
import time

import access
import screen
from journey_documents import install_opener, opened, read_with_libreoffice, rows_of, template
from screen import StepFailed, poll

NOW = "2025-07-10 10:00"
BUILDINGS = 3
JOBS = 12
TITLE = "書類の選択"
TERM = "期間の設定"
DOCUMENT = ("月間管理報告書", "月間管理報告書")


def expected_counts():
    """The jobs the fixture tool writes (job j: a complaint, an exchange or a cleaning by j % 3,
    taken in j * 7 % 60 days ago, every fourth finished today), counted over the period the
    dialog proposes: from a month before today to today."""
    today = datetime.date(2025, 7, 10)
    start = datetime.date(2025, 6, 10)
    complaints = done = exchanges = 0
    for j in range(JOBS):
        received = today - datetime.timedelta(days=j * 7 % 60)
        finished = j % 4 == 3
        if j % 3 == 0 and start <= received <= today:
            complaints += 1
            done += 1 if finished else 0
        elif j % 3 == 1:
            # Undated exchanges count whatever the period; finished ones are dated today.
            exchanges += 1
    return complaints, done, exchanges


def write_template(run):
    folder = os.path.join(run.home, "TEMPLATE")
    os.makedirs(folder, exist_ok=True)
    name, base = DOCUMENT
    with open(os.path.join(folder, base + ".TXT"), "wb") as f:
        f.write(f"賃貸,{name},{base}.rtf,月次,0,0\r\n".encode("cp932"))
    with open(os.path.join(folder, base + ".rtf"), "wb") as f:
        f.write(template([f"【{name}】", "物件数：管理の物件数", "苦情：管理の苦情件数",
                          "完了：管理の苦情完了件数", "取替：管理の取替件数", "家賃明細",
                          "管理の家賃明細", "以上"]))


def report_button(run):
    bar = run.main().find("tool bar")
    buttons = list(bar.find_all("push button")) if bar is not None else []
    if len(buttons) < 9:
        raise StepFailed("the tool bar's 管理報告書 button is missing")
    return buttons[8] if buttons[8].enabled else None


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(BUILDINGS, 12)
    r = subprocess.run([run.fixture_tool, "--jobs", run.data, str(BUILDINGS), str(JOBS)],
                       capture_output=True, text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the buildings their jobs: {r.stderr}")
    write_template(run)
    log = install_opener(run)
    run.start()

    run.do("管理報告書 from the tool bar: 書類の選択 offers the reports, 月間管理報告書 chosen")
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

    run.do("the report period asked once: the last month proposed, taken with OK")
    term = access.window(TERM, timeout=30)
    period = poll("the period filled in",
                  lambda: [t for t in (n.text() for n in access.window(TERM).find_all("text")) if t],
                  timeout=5)
    print(f"   period {period}", flush=True)
    if len(period) != 2:
        raise StepFailed(f"the period dialog shows {period}")
    run.shot("period")
    screen.click_center(access.control(term, "push button", "OK").ext)
    access.gone(TERM)

    run.do("the report made and opened; LibreOffice reads the counts and the rent table")
    poll("the report opened", lambda: len(opened(log)) > before, timeout=60)
    path = opened(log)[before]
    if os.path.basename(path) != DOCUMENT[1] + ".rtf":
        raise StepFailed(f"the opener was given {path}")
    if any(t == TERM for t in access.titles()):
        raise StepFailed("the period was asked a second time")
    text = read_with_libreoffice(run, path)
    print(f"   {text!r}", flush=True)
    complaints, done, exchanges = expected_counts()
    for want in (f"【{DOCUMENT[0]}】", f"物件数：{BUILDINGS}", f"苦情：{complaints}", f"完了：{done}",
                 f"取替：{exchanges}", "アパート名", "送金予定額", "合　計", "以上"):
        if want not in text:
            raise StepFailed(f'the report lacks "{want}": {text!r}')
    if "管理の" in text:
        raise StepFailed(f"a 管理 name is left unfilled: {text!r}")
    run.shot("report-made")
    run.end()
