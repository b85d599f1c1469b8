"""The commands over all buildings, the arrears list and the jump, each reached through its
menu with real input on a fixture: the item rename (an empty new name refused first), the
arrears-fee rules (a rule added, the copy confirmed), the receipt cancel with a date that
cannot be read, the slip archiving, the bill cancel declined, the contract-number check,
the arrears conditions and the jump to a building."""
import time

import access
import screen
from journey import StepFailed, poll


def sub_menu(run, top, sub, item):
    """A menu bar item inside a sub-menu: the menu opens, the sub-menu from the keyboard."""
    screen.click_center(access.control(run.main(), "menu", top).ext)
    n = poll(f'the sub-menu "{sub}"', lambda: run.shown_item("menu", sub), timeout=10)
    screen.xdo("mousemove", "--sync", *n.center())
    time.sleep(0.3)
    screen.key("Right")
    it = poll(f'the menu item "{item}"', lambda: run.shown_item("menu item", item), timeout=10)
    if not it.enabled:
        raise StepFailed(f'the menu item "{item}" is disabled')
    screen.click_center(it.ext)


def all_buildings(run, item):
    sub_menu(run, "補助", "全建物に対して", item)


def click(win, name):
    b = access.control(win, "push button", name)
    if not b.enabled:
        raise StepFailed(f'the button "{name}" of "{win.name}" is disabled')
    screen.click_center(b.ext)


def rename_item(run):
    run.do("補助 > 全建物に対して > 項目名変更: an empty new name is refused, then 共益費 becomes 管理費")
    all_buildings(run, "項目名変更")
    win = access.window("項目名を変更")
    run.shot("rename-dialog")
    click(win, "OK")
    run.answer(run.box("新しい項目名を入力してください"), "OK")
    win = access.window("項目名を変更")
    run.fill(win, "元の項目名：", "共益費", paste=True)
    run.fill(win, "新しい項目名：", "管理費", paste=True)
    click(win, "OK")
    box = run.box("項目名「共益費」を「管理費」に")
    run.shot("rename-done")
    run.answer(box, "OK")


def arrears_fee_rules(run):
    run.do("補助 > 全建物に対して > 滞納事務手数料: a rule of 10 days and 1,000 yen added and copied")
    all_buildings(run, "滞納事務手数料")
    win = access.window("滞納時の事務手数料の設定")
    click(win, "追加...")
    rule = access.window("滞納時の事務手数料")
    run.fill(rule, "滞納日数が", "10")
    run.fill(rule, "日までは，事務手数料は", "1000")
    run.shot("penalty-rule")
    click(rule, "OK")
    access.gone("滞納時の事務手数料")
    win = access.window("滞納時の事務手数料の設定")
    time.sleep(0.5)
    run.shot("penalty-rules")
    click(win, "閉じる")
    run.answer(run.box("全ての建物の滞納事務手数料の設定をこの設定にしてもよろしいですか"), "はい(Y)")
    box = run.box("滞納事務手数料の設定を建物", timeout=60)
    run.shot("penalty-copied")
    run.answer(box, "OK")


def cancel_receipts(run):
    run.do("補助 > 全建物に対して > 入金取消 with a date that cannot be read")
    before = {**run.files(".TVL"), **run.files(".BLD")}
    all_buildings(run, "入金取消")
    run.answer(run.box("指定した日の入金を取り消します"), "はい(Y)")
    win = access.window("指定日の入金の取消")
    run.shot("unreceipt-dialog")
    run.fill(win, "入金日：", "abc")
    click(win, "OK")
    run.answer(run.box("日付の指定が不正です"), "OK")
    if {**run.files(".TVL"), **run.files(".BLD")} != before:
        raise StepFailed("a record file was written after a date that cannot be read")


def archive_and_bills(run):
    run.do("補助 > 全建物に対して > 不要伝票の整理 with three months")
    all_buildings(run, "不要伝票の整理")
    win = access.window("不要になった伝票データの整理")
    if access.field_after(win, "書庫に移動する伝票：").text() != "3":
        raise StepFailed("the months do not start at 3")
    run.shot("diet-dialog")
    click(win, "OK")
    box = run.box("の伝票を書庫に移動しました", timeout=60)
    run.answer(box, "OK")

    run.do("補助 > 全建物に対して > 請求書取消, declined")
    all_buildings(run, "請求書取消")
    run.answer(run.box("来月分の未入金の請求書を取り消しますか"), "いいえ(N)")

    run.do("ヘルプ > データチェック... > 自振用契約者番号")
    sub_menu(run, "ヘルプ(H)", "データチェック...", "自振用契約者番号")
    box = poll("the report of the contract numbers", lambda: run.any_box()[0], timeout=30)
    run.shot("contract-check")
    run.answer(box, "OK")


def arrears_list(run):
    run.do("表示 > 滞納者: the bank of the chosen target only, then the list")
    run.menu("表示(V)", "滞納者")
    win = access.window("滞納者の条件指定")
    banks = [n for n in win.find_all("combo box")]
    screen.click_center(access.control(win, "radio button", "家賃自動引落になっていて，口座が").ext)
    time.sleep(0.5)
    win = access.window("滞納者の条件指定")
    enabled = [n.enabled for n in win.find_all("combo box")]
    if len(banks) < 2 or enabled[:2] != [True, False]:
        raise StepFailed(f"the bank combos after choosing the debit target are {enabled}")
    run.shot("arrears-conditions")
    screen.click_center(access.control(win, "radio button", "全入居者").ext)
    click(win, "OK")
    access.gone("滞納者の条件指定")
    time.sleep(1)
    run.shot("arrears-list")


def jump(run):
    run.do("編集 > ジャンプ...: a building found by its management number and selected")
    run.menu("編集(E)", "ジャンプ...")
    win = access.window("ジャンプ")
    field = win.find("text")
    screen.click_center(field.ext)
    screen.type_ascii("0002")
    click(win, "検索開始")
    item = poll("a line in the jump list",
                lambda: access.window("ジャンプ").find("table cell") or access.window("ジャンプ").find("list item"),
                timeout=10)
    if "(0002)" not in item.name:
        raise StepFailed(f'the jump list shows "{item.name}" for 0002')
    run.shot("jump-found")
    screen.click_center(item.ext)
    click(access.window("ジャンプ"), "ジャンプ")
    access.gone("ジャンプ")
    time.sleep(1)
    run.shot("jumped")


def journey(run):
    run.make_fixture(buildings=3, tenancies=6)
    run.start()
    rename_item(run)
    arrears_fee_rules(run)
    cancel_receipts(run)
    archive_and_bills(run)
    arrears_list(run)
    jump(run)
    run.end()
