"""The starter documents of a tenancy's end and of the owner's month, with real input on a new
agency: 敷金清算書 and 解約チェック表 from the move-out page (the forwarding contact typed, the
cancellation confirmed, and the move-out typed only for the documents not kept), then 支払明細書
and 管理レポート together from 書類作成 of the bulk window's 差引費用および送金処理 for the first
building. Each is read back by LibreOffice as a clerk would send it (journey_starterdocs.py): no
placeholder left, no word outside its paper, and the totals of 敷金清算書, 解約チェック表,
支払明細書 and 物件管理報告書 agree with each other."""
import re
import time

import access
import screen
from journey import room_window
from journey_documents import opened, rows_of, selection
from journey_moveout import moveout_page
from journey_remit import bulk_window, centre, dismiss_boxes, remit_rows
from journey_starterdocs import (choose_and_make, close_room_keeping_nothing, figure, figures, made,
                                 open_first_tenant, setup)
from screen import StepFailed, poll


def journey(run):
    log = setup(run)
    run.do("open the first room of building 0001 on its tenant page")
    tenant = open_first_tenant(run)

    run.do("敷金清算書 and 解約チェック表 from the move-out page, the forwarding contact typed and "
           "the cancellation confirmed")
    win = moveout_page(run)
    run.fill(win, "退去日：", "2025/7/20")
    screen.key("Tab")
    time.sleep(1)
    # A clerk types where the tenant goes before confirming: the confirmation keeps it and
    # still takes the tenancy's figures.
    run.fill(win, "名前：", tenant, paste=True)
    run.fill(win, "住所：", "大阪府大阪市北区梅田2-2-2", paste=True)
    screen.key("Tab")
    screen.click_center(access.control(room_window(run), "check box",
                                       "解約が確定した（清算伝票を作成する）").ext)
    poll("the cancellation confirmed", lambda: not access.field_after(
        room_window(run), "名前：").enabled, timeout=15)
    dismiss_boxes(run, 2)
    run.shot("move-out-confirmed")
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    choose_and_make(run, "敷金清算書")
    text = made(run, log, before, "敷金清算書", [tenant, "敷金", "大阪府大阪市北区梅田2-2-2"])
    if abs(figure(text, "合　　計")) != figure(text, "精算額"):
        raise StepFailed(f"敷金清算書's 精算額 is not its table's total: {text!r}")
    moved_in = re.search(r"ご入居日\s*\n\s*(令和[^\n]*|平成[^\n]*)", text)
    if moved_in is None:
        raise StepFailed(f"敷金清算書 prints no move-in date: {text!r}")
    deposit = figure(text, "\n敷金\n")
    run.shot("settlement-made")
    before = len(opened(log))
    screen.click_center(access.control(room_window(run), "push button", "書類作成").ext)
    choose_and_make(run, "解約チェック表")
    text = made(run, log, before, "解約チェック表", [tenant, moved_in[1].strip()])
    # The deposits held and the rent of the day of the confirmation: the statement's deposit
    # is part of what is held, and neither reads 0.
    held = figure(text, "預り金（敷金等）")
    if not (0 < deposit <= held) or figure(text, "\n家賃\n") <= 0:
        raise StepFailed(f"解約チェック表's figures disagree with the statement ({deposit}): {text!r}")
    run.shot("checklist-made")
    # The move-out typed only for the document is not kept.
    close_room_keeping_nothing(run)

    run.do("支払明細書 and 管理レポート from 書類作成 of 差引費用および送金処理, first building")
    bar = run.main().find("tool bar")
    batch = poll("the 一括処理 button of the tool bar enabled",
                 lambda: (lambda b: b[7] if len(b) >= 8 and b[7].enabled else None)(
                     list(bar.find_all("push button"))), timeout=180)
    screen.click_center(batch.ext)
    tab = poll("the remittance tab", lambda: bulk_window().find("page tab", "差引費用および送金処理"),
               timeout=30)
    screen.click_center(tab.ext)
    def building_rows():
        try:
            return remit_rows(run)
        except StepFailed:
            return None
    ext, rows = poll("the building rows", building_rows, timeout=30)
    screen.click(*centre(ext, rows[0]))
    before = len(opened(log))
    screen.click_center(access.control(bulk_window(), "push button", "書類作成").ext)
    # Both the owner's statement and the management report, made in list order.
    win = selection()
    for name in ("支払明細書", "管理レポート"):
        row = next((n for n in rows_of(win) if n.name == name), None)
        if row is None:
            raise StepFailed(f'"{name}" is not listed: {[n.name for n in rows_of(win)]}')
        screen.click_center(row.ext)
        time.sleep(0.3)
    run.shot("statement-and-report-chosen")
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone("書類の選択")
    # The tab knows its month: the statement asks nothing; the report asks its period once.
    asked = []
    patience = screen.Patience("the statement and the report opened", 120,
                               lambda: (f"{len(opened(log)) - before} of 2 opened, asked {asked}"))
    while len(opened(log)) < before + 2:
        patience.check()
        for title in ("期間の設定", "集計月の選択", "入力（候補付）"):
            if any(t == title for t in access.titles()):
                asked.append(title)
                run.shot(f"asked-{len(opened(log)) - before}")
                screen.click_center(access.control(access.window(title), "push button", "OK").ext)
                access.gone(title)
        box, _ = run.any_box()
        if box is not None:
            run.shot("told")
            run.answer(box, "OK")
        time.sleep(0.5)
    if asked != ["期間の設定"]:
        raise StepFailed(f"the statement and the report asked {asked}, not the report's period alone")
    text = made(run, log, before, "支払明細書B4", ["家賃送金明細書", "入居者別の入金状況"])
    # The money goes out after the statement is calculated, never before.
    calculated, sent = (re.search(label + r"\s*\n\s*(令和\d+年\d+月\d+日)", text)
                        for label in ("計算日", "送金日"))
    if calculated is None or sent is None:
        raise StepFailed(f"支払明細書 prints no 計算日 or 送金日: {text!r}")
    era = lambda m: tuple(int(n) for n in re.findall(r"\d+", m[1]))
    if era(sent) < era(calculated):
        raise StepFailed(f"支払明細書 sends on {sent[1]} before its calculation on {calculated[1]}")
    # One set of sums: the table's takings less its deductions (with their tax) and the
    # transfer fee are what is sent, and no stored total stands beside them.
    takings = figures(text, "＊＊ 小　計 ＊＊", "【控除額】")
    deducted = figures(text, "＊控除額合計＊", "振込手数料")
    fee = figures(text, "振込手数料", "＊送金額合計＊")
    sent = figures(text, "＊送金額合計＊", "ご送金先")
    if not takings or not sent or takings[-1] - sum(deducted) - sum(fee) != sent[0] or \
            "ご送金額" in text:
        raise StepFailed(f"支払明細書's sums do not agree: {takings} {deducted} {fee} {sent}")
    # The owner reads where the money goes: the owner's own account, not the agency's.
    if "ご送金先（オーナー様のご指定口座）" not in text or "送金元（当社の口座）" not in text:
        raise StepFailed(f"支払明細書 does not tell the owner's account from the agency's: {text!r}")
    text = made(run, log, before + 1, "物件管理報告書", ["物件管理報告書", "令和"])
    # The totals row: this month's bills less what was collected is what is still owed.
    totals = [int(n.replace(",", "")) for n in
              re.findall(r"-?[\d,]*\d", text[text.rfind("[合計]"):].split("２．")[0])]
    if len(totals) < 3 or totals[-3] - totals[-2] != totals[-1]:
        raise StepFailed(f"物件管理報告書's totals do not agree: {totals}")
    dismiss_boxes(run, 2)
    run.shot("report-made")
    screen.key("Escape")
    run.end()
