"""請求書作成 of the bulk window's billing tab with one room selected: the rooms receive paper
invoices and August, the month shown, has no bill yet. The starter document 家賃請求書 is chosen
with the mouse in "書類の選択" and the agency's first account in "口座の選択" (it has three); the
invoice goes to the printer road, which the profile's print folder turns into a PDF, read back
with pdftotext: the tenant's invoice with its amounts, the account and no phrase left unfilled.
Only the selected room's tenancy is written (its August bill, issued). Then ファイル > 印刷 >
請求書 over the second building's three rooms: the document and the account (the postal one) are
asked once for the run, and the three invoices carry that account."""
import os
import re
import subprocess
import time

import access
import screen
from journey_bulk import BULK, billed_rows, changed_tenancies, dismiss_boxes, row_centre, wait_written
from journey_debit import open_bulk
from journey import office_limit
from journey_documents import rows_of, selection
from screen import StepFailed, poll

# Day 20: the tab shows August, which the fixture has not billed yet.
NOW = "2025-07-20 10:00"
TITLE = "書類の選択"
ACCOUNT = "口座の選択"
CONDITIONS = "請求書印刷"
# The fixture's accounts: the first two are numbered 7654321, the postal one 88888888.
FIRST_ACCOUNT_NO = "7654321"
POSTAL_ACCOUNT_NO = "88888888"


def pdf_text(prints, name):
    return subprocess.run(["pdftotext", "-layout", os.path.join(prints, name), "-"],
                          capture_output=True, text=True, timeout=60).stdout


def check_invoice(text, account_no):
    if not re.search(r"家賃請求書（.*8\s*月分）", text):
        raise StepFailed(f"the invoice is not August's: {text!r}")
    if not re.search(r"[1-9][0-9]{0,2},[0-9]{3}", text):
        raise StepFailed(f"the invoice shows no amount: {text!r}")
    for start in ("賃借人の", "請求の", "利用者の", "物件の"):
        if start in text:
            raise StepFailed(f'the invoice still says "{start}...": {text!r}')
    if account_no not in text:
        raise StepFailed(f"the invoice does not name the account {account_no}: {text!r}")


def answer_account(run, part):
    """口座の選択 answered: the line holding `part` clicked, then OK."""
    win = access.window(ACCOUNT, 60)
    line = poll(f'the account line with "{part}"', lambda: next(
        (n for n in rows_of(access.window(ACCOUNT)) if part in (n.name or "")), None), timeout=10)
    screen.click_center(line.ext)
    time.sleep(0.3)
    run.shot("account")
    screen.click_center(access.control(win, "push button", "OK").ext)
    access.gone(ACCOUNT)


def run_watched(run, prints, pdfs_before, tvl_before, count, timeout=60):
    """The invoice run to its end: `count` new PDF files and tenancies written, the run's word
    answered. 口座の選択 is answered with the postal account the first time; coming again it
    fails the step. The wait runs out only after `timeout` seconds (LibreOffice's time here
    counted in) with no invoice printed and no tenancy written. Gives the new PDF files."""
    asked = 0

    def done_so_far():
        pdfs = sorted(set(f for f in os.listdir(prints) if f.endswith(".pdf")) - pdfs_before)
        return pdfs, changed_tenancies(run, tvl_before)

    def counts():
        pdfs, written = done_so_far()
        return f"{len(pdfs)} printed, {len(written)} tenancies written"

    patience = screen.Patience(f"{count} invoices", office_limit(timeout), counts)
    while True:
        if any(t == ACCOUNT for t in access.titles()):
            asked += 1
            if asked > 1:
                run.shot("asked-again")
                raise StepFailed(f"口座の選択 was asked {asked} times in one run")
            answer_account(run, "ゆうちょ")
            continue
        if any(t == TITLE for t in access.titles()):
            run.shot("documents-asked-again")
            raise StepFailed("書類の選択 was asked again in the run")
        dismiss_boxes(run, 0.5)
        pdfs, written = done_so_far()
        if len(pdfs) >= count and len(written) >= count:
            return asked, pdfs, written
        patience.check()
        time.sleep(0.3)


def open_print_menu(run):
    """ファイル > 印刷 > 請求書 with the mouse: the sub-menu opens under a resting pointer."""
    screen.click_center(access.control(run.main(), "menu", "ファイル(F)").ext)
    printing = poll('the menu "印刷"', lambda: run.shown_item("menu", "印刷"), timeout=10)
    screen.xdo("mousemove", "--sync", printing.ext[0] + 10, printing.ext[1] + printing.ext[3] // 2)
    time.sleep(0.2)
    screen.xdo("mousemove", "--sync", *printing.center())
    time.sleep(1.0)
    bills = poll('the menu item "請求書"', lambda: run.shown_item("menu item", "請求書"), timeout=10)
    screen.click_center(bills.ext)


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    # Four rooms in the first building, three in the second.
    run.make_fixture(2, 7)
    r = subprocess.run([run.fixture_tool, "--invoices", run.data, "2"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the tenancies paper invoices: {r.stderr}")
    # The agency's three accounts (no tenancy changed), so an invoice asks which one.
    r = subprocess.run([run.fixture_tool, "--debit", run.data, run.home, "0"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the agency its accounts: {r.stderr}")
    prints = os.path.join(run.root, "prints")
    os.makedirs(prints)
    profile = os.path.join(run.env["XDG_CONFIG_HOME"], "VOR")
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "Tavelin.ini"), "a") as f:
        f.write("[Print]\nFolder=" + prints.replace("/", "\\") + "\n")
    run.start()

    run.do("open 一括処理 and select one room row")
    open_bulk(run)
    before = run.files(".TVL")
    ext, rows = billed_rows(run)
    screen.click(*row_centre(ext, rows[0]))
    time.sleep(0.5)
    run.shot("selected")

    run.do("請求書作成: 家賃請求書 chosen with the mouse, OK; the first account, OK")
    button = access.control(access.window(BULK), "push button", "請求書作成")
    if not button.enabled:
        raise StepFailed("請求書作成 is disabled")
    screen.click_center(button.ext)
    sel = selection(60)
    time.sleep(0.5)
    run.shot("choice")
    listed = [n.name for n in rows_of(sel)]
    if "家賃請求書" not in listed:
        raise StepFailed(f"請求書作成 offers {listed}")
    screen.click_center(next(n for n in rows_of(sel) if n.name == "家賃請求書").ext)
    time.sleep(0.3)
    screen.click_center(access.control(selection(), "push button", "OK").ext)
    access.gone(TITLE, timeout=60)
    answer_account(run, "9999999999")
    pdfs = poll("the invoice printed into the print folder",
                lambda: [f for f in os.listdir(prints) if f.endswith(".pdf")],
                timeout=office_limit(180))
    wait_written(run, before, 1, "the run wrote the selected room's tenancy")
    dismiss_boxes(run, 2)
    run.shot("printed")
    if len(pdfs) != 1:
        raise StepFailed(f"one room selected printed {pdfs}")
    text = pdf_text(prints, pdfs[0])
    print(f"   read back: {text[:500]!r}", flush=True)
    check_invoice(text, FIRST_ACCOUNT_NO)
    dismiss_boxes(run, 1)
    changed = changed_tenancies(run, before)
    if len(changed) != 1:
        raise StepFailed(f"one selected room should write one tenancy file; written: {changed}")

    run.do("close the window with 閉じる")
    screen.click_center(access.control(access.window(BULK), "push button", "閉じる").ext)
    access.gone(BULK)

    run.do("ファイル > 印刷 > 請求書 over building 0002: its three rooms, 口座の選択 asked once")
    pdfs_before = set(f for f in os.listdir(prints) if f.endswith(".pdf"))
    tvl_before = run.files(".TVL")
    open_print_menu(run)
    cond = access.window(CONDITIONS, 20)
    run.fill(cond, "開始：", "2")
    run.fill(cond, "～ 終了：", "2")
    run.shot("conditions")
    screen.click_center(access.control(cond, "push button", "印刷開始").ext)
    sel = selection(60)
    row = poll("家賃請求書 in the selection", lambda: next(
        (n for n in rows_of(selection()) if n.name == "家賃請求書"), None), timeout=10)
    screen.click_center(row.ext)
    time.sleep(0.3)
    screen.click_center(access.control(sel, "push button", "OK").ext)
    asked, pdfs, written = run_watched(run, prints, pdfs_before, tvl_before, 3)
    dismiss_boxes(run, 2)
    run.shot("three-printed")
    if asked != 1:
        raise StepFailed(f"口座の選択 was asked {asked} times in a run of three rooms")
    pdfs = sorted(set(f for f in os.listdir(prints) if f.endswith(".pdf")) - pdfs_before)
    written = changed_tenancies(run, tvl_before)
    if len(pdfs) != 3 or len(written) != 3:
        raise StepFailed(f"three rooms printed {pdfs} and wrote {written}")
    for name in pdfs:
        check_invoice(pdf_text(prints, name), POSTAL_ACCOUNT_NO)
    run.end()
