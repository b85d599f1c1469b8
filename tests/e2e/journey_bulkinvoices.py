"""請求書作成 of the bulk window's billing tab with one room selected: the rooms receive paper
invoices and August, the month shown, has no bill yet. The starter document 家賃請求書 is chosen
with the mouse in "書類の選択"; the invoice goes to the printer road, which the profile's print
folder turns into a PDF, read back with pdftotext: the tenant's invoice with its amounts and no
phrase left unfilled. Only the selected room's tenancy is written (its August bill, issued)."""
import os
import re
import subprocess
import time

import access
import screen
from journey_bulk import BULK, billed_rows, changed_tenancies, dismiss_boxes, row_centre, wait_written
from journey_debit import open_bulk
from journey_documents import rows_of, selection
from screen import StepFailed, poll

# Day 20: the tab shows August, which the fixture has not billed yet.
NOW = "2025-07-20 10:00"
TITLE = "書類の選択"


def journey(run):
    run.env["TAVELIN_NOW"] = NOW
    run.make_fixture(2, 8)
    r = subprocess.run([run.fixture_tool, "--invoices", run.data, "2"], capture_output=True,
                       text=True, timeout=60, env=run.env)
    if r.returncode != 0:
        raise StepFailed(f"the fixture tool could not give the tenancies paper invoices: {r.stderr}")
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

    run.do("請求書作成: 家賃請求書 chosen with the mouse, OK")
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
    pdfs = poll("the invoice printed into the print folder",
                lambda: [f for f in os.listdir(prints) if f.endswith(".pdf")], timeout=180)
    wait_written(run, before, 1, "the run wrote the selected room's tenancy")
    dismiss_boxes(run, 2)
    run.shot("printed")
    if len(pdfs) != 1:
        raise StepFailed(f"one room selected printed {pdfs}")
    text = subprocess.run(["pdftotext", "-layout", os.path.join(prints, pdfs[0]), "-"],
                          capture_output=True, text=True, timeout=60).stdout
    print(f"   read back: {text[:500]!r}", flush=True)
    if not re.search(r"家賃請求書（.*8\s*月分）", text):
        raise StepFailed(f"the invoice is not August's: {text!r}")
    if not re.search(r"[1-9][0-9]{0,2},[0-9]{3}", text):
        raise StepFailed(f"the invoice shows no amount: {text!r}")
    for start in ("賃借人の", "請求の", "利用者の", "物件の"):
        if start in text:
            raise StepFailed(f'the invoice still says "{start}...": {text!r}')
    dismiss_boxes(run, 1)
    changed = changed_tenancies(run, before)
    if len(changed) != 1:
        raise StepFailed(f"one selected room should write one tenancy file; written: {changed}")

    run.do("close the window with 閉じる")
    screen.click_center(access.control(access.window(BULK), "push button", "閉じる").ext)
    access.gone(BULK)
    run.end()
