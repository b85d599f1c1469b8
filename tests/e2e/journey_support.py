"""The support request from a building's row menu: the dialog shows the chosen building's
files; without a recipient it names the setting that is missing; without an account it opens
the account dialog, whose values are stored; a send to a server that is not there is
reported and the dialog stays until it is cancelled."""
import glob
import os
import time

import access
import screen
from screen import StepFailed, poll

SUPPORT = "サポート依頼"
ACCOUNT = "メールアカウントの設定"


def journey(run):
    run.make_fixture(3, 10)
    run.start()
    rows = run.wait_rows(3, "the fixture's buildings")

    run.do("open サポート依頼 from the first building's row menu")
    first = rows[0]
    view = run.view(run.main())
    screen.click(view.ext[0] + 300, (first[0] + first[1]) // 2)
    run.row_menu((first[0] + first[1]) // 2, ["サポートに送信..."])
    win = access.window(SUPPORT)
    run.shot("support-dialog")
    attached = access.field_after(win, "添付されるデータ：").text()
    if ".BLD" not in attached.upper() or ".TVL" not in attached.upper():
        raise StepFailed(f'the attached data do not list the building and its rooms: "{attached}"')
    if "\\" in attached:
        raise StepFailed(f'the attached data show the program\'s spelling of the paths: "{attached}"')

    run.do("send without a recipient: the missing setting is named")
    to = access.field_after(win, "依頼先：")
    screen.click_center(to.ext)
    screen.key("ctrl+a", "BackSpace")
    screen.click_center(access.control(win, "push button", "送信").ext)
    box = run.box("送信先を指定してください")
    run.shot("no-recipient")
    if not any("SupportMailbox" in lab.name for lab in box.find_all("label")):
        raise StepFailed("the message does not name the support mailbox setting")
    run.answer(box, "OK")

    run.do("send without an account: the account dialog opens and keeps what is typed")
    screen.click_center(to.ext)
    screen.type_ascii("support@example.jp")
    screen.click_center(access.control(win, "push button", "送信").ext)
    run.answer(run.box("メールアカウント情報が登録されていません"), "OK")
    account = access.window(ACCOUNT)
    run.shot("account-dialog")
    run.fill(account, "お客様のメールアドレス：", "kanri@example.jp")
    run.fill(account, "送信メールサーバー名：", "127.0.0.1")
    screen.click_center(access.control(account, "check box", "代替ポート587を使う（OB25B)").ext)
    run.shot("account-filled")
    screen.click_center(access.control(account, "push button", "OK").ext)
    access.gone(ACCOUNT)

    def stored():
        for path in glob.glob(os.path.join(run.home, "**", "user.env"), recursive=True):
            with open(path, "rb") as f:
                data = f.read()
            if b"kanri@example.jp" in data and b"587" in data:
                return path
        return None
    poll("user.env holding the account and port 587", stored)

    run.do("send to the account's server on port 587, where nothing listens")
    screen.click_center(access.control(win, "push button", "送信").ext)
    box = run.box("接続できません", timeout=60)
    run.shot("not-connected")
    run.answer(box, "OK")
    time.sleep(0.5)
    if not any(t == SUPPORT for t in access.titles()):
        raise StepFailed("the dialog closed although nothing was sent")
    screen.click_center(access.control(access.window(SUPPORT), "push button", "キャンセル").ext)
    access.gone(SUPPORT)
    run.shot("cancelled")
    run.end()
