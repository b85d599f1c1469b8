"""Direct debit from the billing tab on 3 buildings whose tenancies pay by debit (the third
through the post office): 引落データ作成 with the company account chosen (口座の選択), a mistyped
debit date refused and nothing written, the bank file saved through the chooser and checked as the
bank reads it, the postal file saved from 郵便自動払込; then a result file made from the bank file
with one failed debit, read through 入金消し込み and posted, a second post posting nothing, a copy
of the bank's file read again entering nothing and naming where each receipt stands, and the
bank's later word that the first debit failed too taken back with 消込やり直し. Before the run a room
in arrears (every fixture room owes May) is paid with 入金済みにする: the bank file asks nothing of
it."""
import os
import subprocess
import time

import access
import screen
from journey import StepFailed, choose_path, poll, save_as
from journey_bulk import BULK, RECEIPT, billed_rows, dismiss_boxes, grid_ext, grid_rows, row_centre

# The screen of a small office PC, where these windows must fit on a first start.
DISPLAY_SIZE = (1366, 768)

NOW = "2025-07-10 10:00"
SELECT = "口座の選択"
DETAIL = "口座振替情報"
POSTAL = "郵便自動払込"
RECONCILE = "入金消し込み"


def records_of(data):
    """The 120-character records of a bank file, each checked for its CR LF."""
    if len(data) % 122:
        raise StepFailed(f"the bank file is {len(data)} bytes, not whole records of 120 + CR LF")
    recs = [data[i:i + 122] for i in range(0, len(data), 122)]
    for r in recs:
        if r[120:] != b"\r\n":
            raise StepFailed(f"a record does not end in CR LF: {r!r}")
    return [r[:120] for r in recs]


def check_request(data):
    """What the bank checks first: header, data, trailer with count and total, end record."""
    recs = records_of(data)
    kinds = bytes(r[0] for r in recs)
    if kinds[:1] != b"1" or kinds[-2:] != b"89" or set(kinds[1:-2]) != {ord("2")}:
        raise StepFailed(f"the record kinds are {kinds!r}")
    data_recs = recs[1:-2]
    total = sum(int(r[80:90]) for r in data_recs)
    trailer = recs[-2]
    if int(trailer[1:7]) != len(data_recs) or int(trailer[7:19]) != total:
        raise StepFailed(f"the trailer says {trailer[1:19]!r}; the data hold {len(data_recs)}, {total}")
    if recs[0][54:58] != b"0728":
        raise StepFailed(f"the header's debit date is {recs[0][54:58]!r}, not the 0728 typed")
    return recs


def result_from(recs, failed=(1,)):
    """The bank's answer: every debit made but those failed (by index), for lack of funds."""
    out, ok, ng = [recs[0]], [0, 0], [0, 0]
    for i, r in enumerate(recs[1:-2]):
        code = b"1" if i in failed else b"0"
        out.append(r[:111] + code + r[112:])
        amount = int(r[80:90])
        (ng if code == b"1" else ok)[0] += 1
        (ng if code == b"1" else ok)[1] += amount
    count, total = ok[0] + ng[0], ok[1] + ng[1]
    trailer = (b"8" + b"%06d%012d%06d%012d%06d%012d" % (count, total, ok[0], ok[1], ng[0], ng[1])
               + b" " * 65)
    out += [trailer, recs[-1]]
    return b"".join(r + b"\r\n" for r in out), ok[0], ng[0]


def choose_account(run, part):
    screen.click_center(access.control(access.window(BULK), "push button", "引落データ作成").ext)
    sel = access.window(SELECT)
    run.shot("443")
    line = poll(f"the line of the account {part}", lambda: next(
        (n for n in access.window(SELECT).walk() if n.name and part in n.name and n.ext[2] > 0), None),
        timeout=10)
    screen.click_center(line.ext)
    time.sleep(0.3)
    screen.click_center(access.control(sel, "push button", "OK").ext)
    access.gone(SELECT)


def open_bulk(run):
    def batch_button():
        bar = run.main().find("tool bar")
        buttons = list(bar.find_all("push button")) if bar is not None else []
        return buttons[7] if len(buttons) >= 8 and buttons[7].enabled else None
    screen.click_center(poll("the 一括処理 button of the tool bar enabled", batch_button, timeout=180).ext)
    poll("the rows of the billing tab", lambda: len(grid_rows(grid_ext(access.window(BULK)))) > 3, timeout=30)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(3, 12)
    r = subprocess.run([run.fixture_tool, "--debit", run.data, run.home, "3"], capture_output=True, text=True,
                       timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the tenancies debit accounts: {r.stderr}")
    folder = os.path.join(run.root, "home", "fb")
    os.makedirs(folder, exist_ok=True)
    prints = os.path.join(run.root, "prints")
    os.makedirs(prints)
    profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "Tavelin.ini"), "a") as f:
        f.write("[Print]\nFolder=" + prints.replace("/", "\\") + "\n")
    run.start()

    run.do("入金済みにする on a room in arrears: everything it owes is received")
    open_bulk(run)
    before = run.files(".TVL")
    ext, rows = billed_rows(run)
    row = rows[0]
    x, y = row_centre(ext, row)
    screen.click(x, y)
    screen.click(x, y, button=3)
    entry = poll('"入金済みにする" in the row menu', lambda: run.shown_item("menu item", "入金済みにする"),
                 timeout=10)
    screen.click_center(entry.ext)
    dlg = access.window(RECEIPT)
    run.fill(dlg, "入金日：", "2025/7/10")
    screen.click_center(access.control(dlg, "push button", "OK").ext)
    access.gone(RECEIPT)
    # The ledger may keep the coming month's money as a deposit, and says so.
    dismiss_boxes(run)
    after = run.files(".TVL")
    changed = [n for n in after if before.get(n) != after[n]]
    if len(changed) != 1:
        raise StepFailed(f"the forced receipt should write one tenancy file; written: {changed}")
    contract = "%010d" % (int(os.path.basename(changed[0])[:-4], 16) & 0xFFFFFF)
    print(f"   the room paid up is {changed[0]} (contract {contract})", flush=True)
    run.shot("forced-receipt")

    run.do("click 引落データ作成: the company account is asked")
    choose_account(run, "(1122334455)")

    run.do("the debit data window lists the rooms; a date that is no day is refused")
    dlg = access.window(DETAIL, timeout=60)
    time.sleep(1)
    run.shot("514")
    count = access.field_after(dlg, "件数：").text()
    if not count or int(count) < 1:
        raise StepFailed(f"the debit window shows {count!r} records")
    run.fill(dlg, "引落日：", "2025/7/32")
    screen.click_center(access.control(dlg, "push button", "ファイル保存").ext)
    run.answer(run.box("日付の指定が不正です"), "OK")
    if os.listdir(folder):
        raise StepFailed(f"a refused date still wrote {os.listdir(folder)}")

    run.do("the date typed anew, the bank file saved through the chooser")
    dlg = access.window(DETAIL)
    run.fill(dlg, "引落日：", "2025/7/28")
    screen.click_center(access.control(dlg, "push button", "ファイル保存").ext)
    path = os.path.join(folder, "DEBIT.TXT")
    # The chooser offers the name of the debit date.
    save_as(run, path, offered="07-28.TXT")
    dismiss_boxes(run, 2)
    poll("the bank file written", lambda: os.path.exists(path), timeout=15)
    time.sleep(0.5)
    with open(path, "rb") as f:
        recs = check_request(f.read())
    print(f"   the bank file holds {len(recs) - 3} records", flush=True)
    asked = [r for r in recs[1:-2] if r[101:111] == contract.encode()]
    if asked:
        raise StepFailed(f"the bank file asks the room paid up for {[int(r[80:90]) for r in asked]} yen")
    if len(recs) - 3 != int(count):
        raise StepFailed(f"the window listed {count} records, the file holds {len(recs) - 3}")
    run.shot("514-saved")
    screen.click_center(access.control(access.window(DETAIL), "push button", "閉じる").ext)
    access.gone(DETAIL)
    dismiss_boxes(run, 2)
    run.shot("debit-done")

    run.do("引落データ作成 again for the postal account: 郵便自動払込, its file saved")
    choose_account(run, "(11223344)")
    dlg = access.window(POSTAL, timeout=60)
    time.sleep(1)
    run.shot("515")
    run.fill(dlg, "請求日：", "2025/7/28")
    screen.click_center(access.control(dlg, "push button", "ファイル保存").ext)
    postal = os.path.join(folder, "YUBIN.TXT")
    save_as(run, postal, shot="chooser")
    dismiss_boxes(run, 2)
    poll("the postal file written", lambda: os.path.exists(postal) and os.path.getsize(postal) > 0, timeout=15)
    run.shot("515-saved")
    screen.click_center(access.control(access.window(POSTAL), "push button", "閉じる").ext)
    access.gone(POSTAL)
    dismiss_boxes(run, 2)

    run.do("the bank's answer made from it, read through 入金消し込み")
    answer, ok, ng = result_from(recs)
    result = os.path.join(folder, "RESULT.TXT")
    with open(result, "wb") as f:
        f.write(answer)
    screen.click_center(access.control(access.window(BULK), "push button", "入金消し込み").ext)
    keshi = access.window(RECONCILE)
    time.sleep(1)
    run.shot("516")
    screen.click_center(access.control(keshi, "push button", "ファイル読込").ext)
    choose_path(run, result, skip=(BULK, RECONCILE))
    dismiss_boxes(run, 2)
    time.sleep(1)
    run.shot("516-loaded")

    run.do("消込実行 posts the successes and says how many")
    screen.click_center(access.control(access.window(RECONCILE), "push button", "消込実行").ext)
    box = run.box("消込実行：", timeout=60)
    run.shot("516-posted")
    _, text = run.any_box()
    if f"入金{ok}件" not in text:
        raise StepFailed(f"posting {ok} successes told: {text}")
    run.answer(box, "OK")
    with open(result, "rb") as f:
        flags = [r[119:120] for r in records_of(f.read())[1:-2]]
    if flags.count(b"D") != ok:
        raise StepFailed(f"the result file carries {flags.count(b'D')} posted marks, not {ok}")

    run.do("a second 消込実行 posts nothing")
    screen.click_center(access.control(access.window(RECONCILE), "push button", "消込実行").ext)
    box = run.box("消込実行：", timeout=60)
    _, text = run.any_box()
    if "入金0件" not in text:
        raise StepFailed(f"the second post told: {text}")
    run.answer(box, "OK")
    run.shot("516-again")

    run.do("the bank's file read again from a copy without its flags: nothing entered twice, "
           "the box names where each receipt stands")
    copy = os.path.join(folder, "RESULT-COPY.TXT")
    with open(copy, "wb") as f:
        f.write(answer)
    screen.click_center(access.control(access.window(RECONCILE), "push button", "ファイル読込").ext)
    choose_path(run, copy, skip=(BULK, RECONCILE))
    dismiss_boxes(run, 2)
    screen.click_center(access.control(access.window(RECONCILE), "push button", "消込実行").ext)
    box = run.box("消込実行：", timeout=60)
    run.shot("516-read-again")
    _, text = run.any_box()
    if "入金0件" not in text or "既に入力済み" not in text:
        raise StepFailed(f"the copy read again told: {text}")
    named = text.count("号室（")
    if named != (ok if ok <= 21 else 20) or (ok > 21 and f"ほか{ok - 20}件" not in text):
        raise StepFailed(f"the copy read again named {named} of {ok} entered records: {text}")
    run.answer(box, "OK")
    with open(copy, "rb") as f:
        flags = [r[119:120] for r in records_of(f.read())[1:-2]]
    if flags.count(b"D") != ok:
        raise StepFailed(f"the copy carries {flags.count(b'D')} posted marks, not {ok}")

    run.do("印刷 > 直接印刷: the reconciliation printed on the page set-up printer into the print folder")
    screen.click_center(access.control(access.window(RECONCILE), "push button", "印刷").ext)
    entry = poll('"直接印刷" in the menu', lambda: run.shown_item("menu item", "直接印刷"), timeout=10)
    if not entry.enabled:
        raise StepFailed("直接印刷 is disabled")
    screen.click_center(entry.ext)
    setup = access.window("ページ設定")
    run.shot("516-page-setup")
    screen.click_center(access.control(setup, "push button", "OK").ext)
    access.gone("ページ設定")
    pdf = poll("the printout's PDF in the print folder",
               lambda: next((os.path.join(prints, f) for f in os.listdir(prints) if f.endswith(".pdf")), None),
               timeout=30)
    time.sleep(1)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          timeout=60).stdout
    for part in ("口座振替結果", "振替成功", "振替失敗", "合計件数"):
        if part not in text:
            raise StepFailed(f'the printed reconciliation lacks "{part}":\n{text}')
    png = os.path.join(run.shots.folder, "debit-reconcile-page")
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", pdf, png], timeout=60)
    print(f"-- debit: reconciliation page image {png}-1.png", flush=True)

    run.do("the bank says the first debit failed after all: 消込やり直し takes its receipt back")
    answer2, _, _ = result_from(recs, failed=(0, 1))
    result2 = os.path.join(folder, "RESULT2.TXT")
    with open(result2, "wb") as f:
        f.write(answer2)
    screen.click_center(access.control(access.window(RECONCILE), "push button", "ファイル読込").ext)
    choose_path(run, result2, skip=(BULK, RECONCILE))
    dismiss_boxes(run, 2)
    screen.click_center(access.control(access.window(RECONCILE), "push button", "消込やり直し").ext)
    box = run.box("消込やり直し：", timeout=60)
    run.shot("516-redo")
    _, text = run.any_box()
    if "取消1件" not in text:
        raise StepFailed(f"the redo of a failed debit told: {text}")
    run.answer(box, "OK")
    screen.click_center(access.control(access.window(RECONCILE), "push button", "閉じる").ext)
    access.gone(RECONCILE)
    screen.click_center(access.control(access.window(BULK), "push button", "閉じる").ext)
    access.gone(BULK)
    run.end()
