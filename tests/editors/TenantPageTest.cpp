// The tenant's basic page inside the room processing window: what it shows of the tenancy,
// what its store routine copies and how a tenant name moves the listing state, the readings
// and addresses it fills in, the workplace dialog, and the right to change tenants.
#include <gtest/gtest.h>

#include "bank/UserAccount.h"
#include "editors/TenantPage.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/picker_ids.h"
#include "search/AddressChoice.h"
#include "tests/editors/TenantPageFixture.h"

namespace {

using namespace TenantTest;

// The tenancy has a value in each field the basic page shows, so a field that is not loaded, or a
// store that writes the wrong one, shows up as a difference. RunTab hands the window a pointer to
// m_cust, so the tests read the record directly, even while the window is open.
class TenantPageTest : public Fixture {
protected:
    // ResetRecord calls this on a fresh record before copying it to m_cust, so each call brings
    // back these values and drops what an earlier case stored. No flag is touched here: the flag
    // word stays at 1 << 24, which later tests compare with exactly.
    void FillRecord(CCust& cust) override {
        cust.m_strName = "佐々木由美子";
        cust.m_strReading = "ささきゆみこ";
        cust.m_strBillPostCode = "150-0002";
        cust.m_strBillAddress = "東京都渋谷区渋谷2-21-1";
        cust.m_strBillBuilding = "渋谷ヒカリエ12階";
        cust.m_strTel = "03-1234-5678";
        cust.m_strMobile = "090-1111-2222";
        cust.m_strMail = "yumiko@example.jp";
        cust.m_dateBirth = CDate(1990, 6, 16);
        cust.m_strDomicile = "北海道札幌市中央区";
        cust.m_strNote = "ペット可の相談あり";
        cust.m_corp.m_strName = "札幌中央商事";
        cust.m_account.m_strBankName = "北洋銀行";
        cust.m_account.m_strBranchName = "本店";
        cust.m_account.m_strAccountType = "普通預金";
        cust.m_account.m_strAccountNo = "1234567";
        cust.m_account.m_strHolder = "ｻｻｷ ﾕﾐｺ";
        cust.m_res.m_bAutoDebit = 1;
        cust.m_res.m_strDebitDay = "27日";
    }
};

// Checks the loading direction only: nothing is edited, and the values read inside the script go
// to locals that start empty or FALSE, so the checks after the window has closed also fail if the
// script never ran.
TEST_F(TenantPageTest, OpensWithTheTenancyInEveryField) {
    CString guide;
    std::vector<CString> days;
    BOOL bDocEnabled = FALSE;
    // Some texts are built rather than copied: the birth date 1990-06-16 appears in the Japanese
    // era as year 2 of Heisei, and the account is its bank, branch, type, number and holder joined
    // by single spaces.
    struct Shown {
        UINT nID;
        const char* text;
    } const shown[] = {
        {IDC_PERSON_NAME, "佐々木由美子"},
        {IDC_PERSON_KANA, "ささきゆみこ"},
        {IDC_ADDR_POSTCODE, "150-0002"},
        {IDC_ADDR_ADDRESS, "東京都渋谷区渋谷2-21-1"},
        {IDC_PERSON_ADDRESS2, "渋谷ヒカリエ12階"},
        {IDC_PERSON_TEL, "03-1234-5678"},
        {IDC_TENANT_MOBILE, "090-1111-2222"},
        {IDC_TENANT_MAIL, "yumiko@example.jp"},
        {IDC_TENANT_BIRTH, "平成2年6月16日"},
        {IDC_TENANT_DOMICILE, "北海道札幌市中央区"},
        {IDC_TENANT_WORKPLACE, "札幌中央商事"},
        {IDC_TENANT_ACCOUNT, "北洋銀行 本店 普通預金 1234567 ｻｻｷ ﾕﾐｺ"},
        {IDC_TENANT_DEBIT_DAY, "27日"},
        {IDC_PERSON_REMARKS, "ペット可の相談あり"},
    };
    RunTab(TAB_BASIC, [&](CDlgMenu& d, CMenuPage& page) {
        EXPECT_TRUE(page.IsKindOf(RUNTIME_CLASS(CMenuCustBasic)));
        guide = d.m_guide.m_strText;
        for (const Shown& s : shown)
            EXPECT_EQ(CString(s.text), Text(page, s.nID)) << s.nID;
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_TENANT_AUTO_DEBIT));
        // The same control was read above for its text, 27日; here its list is read, which does not
        // depend on the tenancy's day.
        auto* pCombo = static_cast<CComboBox*>(page.GetDlgItem(IDC_TENANT_DEBIT_DAY));
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString day;
            pCombo->GetLBText(i, day);
            days.push_back(day);
        }
        bDocEnabled = page.GetDlgItem(IDC_TENANT_MAKE_DOC)->IsWindowEnabled();
    });
    EXPECT_EQ(CString("賃借人の情報を入力してください"), guide);
    // Sixteen entries: the 1st to the 10th, the 20th, the 25th to the 28th, and the end of the
    // month. The 15th is not among them, which the storing test relies on for its typed day.
    EXPECT_EQ((std::vector<CString>{"1日", "2日", "3日", "4日", "5日", "6日", "7日", "8日", "9日",
                                    "10日", "20日", "25日", "26日", "27日", "28日", "月末"}),
              days);
    EXPECT_TRUE(bDocEnabled) << "the tenant's documents have their values";
    // RunTab ends the window with IDOK here, so the page has been through its store by now; the
    // clear bit shows that storing equal values does not mark the record.
    EXPECT_FALSE(m_cust.m_dwFlags & kModified) << "nothing edited: the record is untouched";
}

// Each case edits one field in a window of its own, so the modified bit can only come from that
// field. Were several edited together, one whose change goes unnoticed would be hidden by the
// others.
TEST_F(TenantPageTest, StoringCopiesTheEditedFieldsAndMarksTheRecord) {
    struct Case {
        const char* what;
        UINT nID;
        const char* typed;
        // A predicate rather than an expected string, because the targets differ: some lie in the
        // nested m_res, and the birth date is stored as numbers.
        std::function<bool(const CCust&)> stored;
    } const cases[] = {
        {"reading", IDC_PERSON_KANA, "ささき　ゆみこ",
         [](const CCust& c) { return c.m_strReading == "ささき　ゆみこ"; }},
        {"mail", IDC_TENANT_MAIL, "y.sasaki@example.jp",
         [](const CCust& c) { return c.m_strMail == "y.sasaki@example.jp"; }},
        {"postal code", IDC_ADDR_POSTCODE, "530-0001",
         [](const CCust& c) { return c.m_strBillPostCode == "530-0001"; }},
        {"address", IDC_ADDR_ADDRESS, "大阪府大阪市北区梅田1-1",
         [](const CCust& c) { return c.m_strBillAddress == "大阪府大阪市北区梅田1-1"; }},
        {"building", IDC_PERSON_ADDRESS2, "梅田ビル3F",
         [](const CCust& c) { return c.m_strBillBuilding == "梅田ビル3F"; }},
        {"telephone", IDC_PERSON_TEL, "06-0000-1111",
         [](const CCust& c) { return c.m_strTel == "06-0000-1111"; }},
        {"domicile", IDC_TENANT_DOMICILE, "大阪府",
         [](const CCust& c) { return c.m_strDomicile == "大阪府"; }},
        {"birth date", IDC_TENANT_BIRTH, "平成2年7月1日",
         [](const CCust& c) {
             // The typed era date has to arrive as a valid Gregorian one: Heisei 2 is 1990, so
             // 平成2年7月1日 becomes 1990, 7, 1.
             return c.m_dateBirth.m_bValid == 1 && c.m_dateBirth.m_nYear == 1990 &&
                    c.m_dateBirth.m_nMonth == 7 && c.m_dateBirth.m_nDay == 1;
         }},
        {"remarks", IDC_PERSON_REMARKS, "鍵2本\r\n駐輪場あり",
         [](const CCust& c) { return c.m_strNote == "鍵2本\r\n駐輪場あり"; }},
        {"mobile", IDC_TENANT_MOBILE, "080-3333-4444",
         [](const CCust& c) { return c.m_strMobile == "080-3333-4444"; }},
        {"a debit day of the list", IDC_TENANT_DEBIT_DAY, "月末",
         [](const CCust& c) { return c.m_res.m_strDebitDay == "月末"; }},
        {"a debit day typed", IDC_TENANT_DEBIT_DAY, "15日",
         [](const CCust& c) { return c.m_res.m_strDebitDay == "15日"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRecord();
        // Read after the reset and before the window opens. The fresh flag word is 1 << 24, so
        // these four bits start at zero and must still be zero after the store; kModified lies
        // outside the mask and does not disturb the comparison.
        const DWORD dwListing = m_cust.m_dwFlags & 0xF000;
        RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) { page.SetDlgItemText(c.nID, c.typed); });
        EXPECT_TRUE(c.stored(m_cust));
        EXPECT_TRUE(m_cust.m_dwFlags & kModified);
        EXPECT_EQ(dwListing, m_cust.m_dwFlags & 0xF000) << "a tenant who stays moves no listing";
        EXPECT_EQ(CString("佐々木由美子"), m_cust.m_strName);
    }

    // The check box alone.
    ResetRecord();
    // The box holds a state and not a text, so it cannot go through SetDlgItemText with the table.
    // The record starts with m_bAutoDebit at 1, which makes unchecking it a real change.
    RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) {
        page.CheckDlgButton(IDC_TENANT_AUTO_DEBIT, BST_UNCHECKED);
    });
    EXPECT_EQ(0, m_cust.m_res.m_bAutoDebit);
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
}

TEST_F(TenantPageTest, StoringNothingChangedLeavesTheRecordEvenWithAnUnsetBirthDate) {
    RunTab(TAB_BASIC, [](CDlgMenu&, CMenuPage&) {});
    // The whole flag word is compared, not just kModified, so a listing bit set by an idle store
    // would fail here too.
    EXPECT_EQ(1u << 24, m_cust.m_dwFlags);

    // A date never set shows as an empty box, and the empty box left alone is no change.
    m_cust.m_dateBirth = CDate();
    RunTab(TAB_BASIC,
           [](CDlgMenu&, CMenuPage& page) { EXPECT_EQ(CString(), Text(page, IDC_TENANT_BIRTH)); });
    EXPECT_FALSE(m_cust.m_dwFlags & kModified);
    // The parts are checked besides the flag: an empty box must read back as 0, 0, 0 and not as
    // some default day.
    EXPECT_EQ(0, m_cust.m_dateBirth.m_nYear);
    EXPECT_EQ(0, m_cust.m_dateBirth.m_nMonth);
    EXPECT_EQ(0, m_cust.m_dateBirth.m_nDay);
}

// Covers the three transitions of the name: empty to filled, filled to empty, and one name to
// another. Only the first two move the listing state and end m_bRecruiting; a correction leaves
// all of it as it was, though it still marks the record modified.
TEST_F(TenantPageTest, ATenantNameEnteredOrRemovedMovesTheListingState) {
    const DWORD kAdd = 0x2000, kEdit = 0x4000, kRemove = 0x8000, kListed = 0x1000;
    struct Case {
        const char* what;
        const char* stored;
        const char* typed;
        DWORD dwListing;    // ADD, EDIT, REMOVE and LISTED after the store
        DWORD dwChangeBits; // the feed's change word after the store
        BOOL bRecruiting;
    } const cases[] = {
        {"a vacant room gets a tenant", "", "山田太郎", kListed | kRemove, 0x44444 | 0x88888, 0},
        {"the tenant leaves", "山田太郎", "", kListed | kAdd, 0x11111 | 0x88888, 0},
        {"the tenant's name is corrected", "山田太朗", "山田太郎", kListed | kEdit | kAdd,
         0x77777 | 0x88888, 1},
    };
    // In the first case the listing bits go from 0x7000 to 0x9000: ADD and EDIT are cleared,
    // REMOVE is set and LISTED stays. In the second they go from 0x7000 to 0x3000, losing only
    // EDIT. In the third they remain 0x7000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRecord();
        m_cust.m_strName = c.stored;
        // Every listing bit set before, to see which the store clears.
        m_cust.m_dwFlags |= kListed | kAdd | kEdit;
        // Together the two masks are 0xFFFFF, so each of the five hex digits starts as F. A tenant
        // moving in leaves C in each digit, one leaving leaves 9, and a corrected name keeps F.
        m_cust.m_dwChangeBits = 0x77777 | 0x88888;
        m_cust.m_bRecruiting = 1;
        RunTab(TAB_BASIC,
               [&](CDlgMenu&, CMenuPage& page) { page.SetDlgItemText(IDC_PERSON_NAME, c.typed); });
        EXPECT_EQ(CString(c.typed), m_cust.m_strName);
        EXPECT_EQ(c.dwListing, m_cust.m_dwFlags & 0xF000);
        EXPECT_EQ(c.dwChangeBits, m_cust.m_dwChangeBits);
        EXPECT_EQ(c.bRecruiting, m_cust.m_bRecruiting);
        EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    }
}

// Several edits that would each change the record are made under rights that lack the tenant bit.
// The workplace dialog still opens, since RunTab expects its queued script to be used up, but its
// OK changes neither the page nor the record.
TEST_F(TenantPageTest, WithoutTheRightToChangeTenantsNothingIsStored) {
    theApp.m_nRights = kNoTenantRight;
    AnswerWorkplace("別の会社", IDOK);
    RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) {
        // An emptied name would also move the listing bits if it were stored, which the comparison
        // of the whole flag word below would catch.
        page.SetDlgItemText(IDC_PERSON_NAME, "");
        page.SetDlgItemText(IDC_PERSON_TEL, "011-000-0000");
        page.SetDlgItemText(IDC_TENANT_BIRTH, "2000/1/1");
        Click(page, IDC_TENANT_WORKPLACE_DETAIL);
        EXPECT_EQ(CString("札幌中央商事"), Text(page, IDC_TENANT_WORKPLACE));
    });
    // One message in all, although both the dialog's OK and the closing of the window try to
    // store.
    EXPECT_EQ((std::vector<CString>{"操作許可がありません"}), Messages());
    EXPECT_EQ(1u << 24, m_cust.m_dwFlags);
    EXPECT_EQ(CString("佐々木由美子"), m_cust.m_strName);
    EXPECT_EQ(CString("03-1234-5678"), m_cust.m_strTel);
    EXPECT_EQ(1990, m_cust.m_dateBirth.m_nYear);
    EXPECT_EQ(CString("札幌中央商事"), m_cust.m_corp.m_strName);
}

// A birth date after today is said when the field is left and never stored; what else was
// typed is stored as usual, and a past date typed after it is taken.
TEST_F(TenantPageTest, ABirthDateAfterTodayIsRefusedWhereItIsTyped) {
    RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) {
        page.SetDlgItemText(IDC_TENANT_BIRTH, "2100/1/1");
        page.SetDlgItemText(IDC_PERSON_TEL, "011-000-0000");
        // The check belongs to leaving the field, and setting the text does not move the focus, so
        // the focus has to be taken through the field and out again before a message can be
        // expected.
        Leave(page, IDC_TENANT_BIRTH);
        EXPECT_EQ((std::vector<CString>{CMenuCustBasic::kFutureBirth}), Messages());
        // The text stays to be corrected.
        EXPECT_EQ(CString("2100/1/1"), Text(page, IDC_TENANT_BIRTH));
    });
    // The window was closed with OK while the future date still stood in the box. The stored date
    // keeps all three of its parts, and the telephone typed beside it goes through.
    EXPECT_EQ(1990, m_cust.m_dateBirth.m_nYear);
    EXPECT_EQ(6, m_cust.m_dateBirth.m_nMonth);
    EXPECT_EQ(16, m_cust.m_dateBirth.m_nDay);
    EXPECT_EQ(CString("011-000-0000"), m_cust.m_strTel);

    // Shown messages accumulate across windows, so without this the first window's refusal would
    // still be in the list when the second script expects it to be empty.
    AfxGetScriptedMessageBox().ClearShown();
    RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) {
        page.SetDlgItemText(IDC_TENANT_BIRTH, "平成3年2月3日");
        Leave(page, IDC_TENANT_BIRTH);
        EXPECT_TRUE(Messages().empty());
    });
    EXPECT_EQ(1991, m_cust.m_dateBirth.m_nYear);

    // Both notations are covered: Reiwa 90 is 2018 + 90 = 2108. An empty text and one that is no
    // date count as not future, so leaving such a field brings no future-date message.
    const struct {
        const char* text;
        BOOL bFuture;
    } cases[] = {{"2100/1/1", TRUE},
                 {"令和90年4月1日", TRUE},
                 {"1990/6/16", FALSE},
                 {"", FALSE},
                 {"不明", FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bFuture, CMenuCustBasic::IsFutureBirth(c.text)) << c.text;
}

// Two answers are queued for the same dialog and used in the order given: the first click meets
// Cancel, the second OK. They must be queued before RunTab, which at its end expects none to be
// left.
TEST_F(TenantPageTest, TheWorkplaceDialogStoresAtOnceOnOkAndNothingOnCancel) {
    AnswerWorkplace("北海道電力", IDCANCEL);
    AnswerWorkplace("北海道電力", IDOK);
    RunTab(
        TAB_BASIC,
        [&](CDlgMenu&, CMenuPage& page) {
            page.SetDlgItemText(IDC_PERSON_TEL, "011-222-3333"); // typed, not yet stored
            Click(page, IDC_TENANT_WORKPLACE_DETAIL);
            EXPECT_FALSE(m_cust.m_dwFlags & kModified);
            Click(page, IDC_TENANT_WORKPLACE_DETAIL);
            EXPECT_EQ(CString("北海道電力"), Text(page, IDC_TENANT_WORKPLACE));
            // After OK the page may refresh the workplace but must not reload everything from the
            // record, or the telephone would fall back to 03-1234-5678.
            EXPECT_EQ(CString("011-222-3333"), Text(page, IDC_PERSON_TEL)) << "typing stays";
        },
        IDCANCEL);
    // The window was cancelled: only the dialog's OK reached the record.
    EXPECT_EQ(CString("北海道電力"), m_cust.m_corp.m_strName);
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    EXPECT_EQ(CString("03-1234-5678"), m_cust.m_strTel);
}

// Name and reading start empty, so the reading is made up only of what the two compositions
// deliver. Each adds to the one before, and katakana is turned into hiragana: やまだ, then タロウ, gives
// やまだたろう.
TEST_F(TenantPageTest, TheReadingFollowsTheKanaTypedForTheName) {
    m_cust.m_strName.Empty();
    m_cust.m_strReading.Empty();
    RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) {
        Compose(page, IDC_PERSON_NAME, "やまだ", "山田");
        Compose(page, IDC_PERSON_NAME, "タロウ", "太郎");
        EXPECT_EQ(CString("やまだたろう"), Text(page, IDC_PERSON_KANA));
    });
    EXPECT_EQ(CString("山田太郎"), m_cust.m_strName);
    EXPECT_EQ(CString("やまだたろう"), m_cust.m_strReading);
}

TEST_F(TenantPageTest, TheBillingAddressComesFromThePostalCodeAndTheCodeFromTheAddress) {
    if (getenv("TAVELIN_POSTCODE_DIR"))
        GTEST_SKIP() << "the picker's candidates below are those of the small dictionary";
    // Both are emptied because a postal code fills in the address only where there is none, and
    // the first click needs a missing address to bring its message.
    m_cust.m_strBillPostCode.Empty();
    m_cust.m_strBillAddress.Empty();
    RunTab(TAB_BASIC, [&](CDlgMenu&, CMenuPage& page) {
        Click(page, IDC_ADDR_FIND_CODE);
        EXPECT_EQ((std::vector<CString>{"住所を先に入力してください"}), Messages());
        EXPECT_EQ(CString(), Text(page, IDC_ADDR_POSTCODE));

        // The code is typed without its hyphen and still finds its row; prefecture, city and town
        // are joined without spaces into the address.
        page.SetDlgItemText(IDC_ADDR_POSTCODE, "5300001");
        Leave(page, IDC_ADDR_POSTCODE);
        EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(page, IDC_ADDR_ADDRESS));
        // This code belongs to 神宮前 in 渋谷区, so an overwritten address would be plainly different
        // from the 梅田 one expected.
        page.SetDlgItemText(IDC_ADDR_POSTCODE, "1500001");
        Leave(page, IDC_ADDR_POSTCODE);
        EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(page, IDC_ADDR_ADDRESS))
            << "an address already there stays";

        // The search goes the other way and replaces the 1500001 left above. It matches the town
        // in front of the house number, writes the code with its hyphen, and turns the full-width
        // digits and dashes of the address into half-width ones.
        page.SetDlgItemText(IDC_ADDR_ADDRESS, "東京都渋谷区渋谷２－２１－１");
        Click(page, IDC_ADDR_FIND_CODE);
        EXPECT_EQ(CString("150-0002"), Text(page, IDC_ADDR_POSTCODE));
        EXPECT_EQ(CString("東京都渋谷区渋谷2-21-1"), Text(page, IDC_ADDR_ADDRESS));

        // A picker still open when the page is stored is closed first.
        auto& basic = static_cast<CMenuCustBasic&>(page);
        page.SetDlgItemText(IDC_ADDR_ADDRESS, "東京都");
        Click(page, IDC_ADDR_PICKER);
        ASSERT_EQ(1, basic.m_picker.m_nState);
        EXPECT_FALSE(page.GetDlgItem(IDC_ADDR_FIND_CODE)->IsWindowEnabled());
        CListBox& list = basic.m_picker.m_pList->m_listCandidates;
        list.SetCurSel(list.FindStringExact(-1, "渋谷区"));
        // SetCurSel changes the selection without notifying the parent, so the test sends the
        // LBN_SELCHANGE that a user's click would cause.
        basic.m_picker.m_pList->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICK_LIST, LBN_SELCHANGE),
                                            (LPARAM)list.GetSafeHwnd());
        // Messages posted by the choice are handled here, before the page's address is read.
        AfxPumpPostedMessages();
        EXPECT_EQ(CString("東京都渋谷区"), Text(page, IDC_ADDR_ADDRESS));
        // Called directly, with the window still open, so that the picker's return to state 0 and
        // the re-enabled search button can be seen before the page goes away.
        basic.SaveData();
        EXPECT_EQ(0, basic.m_picker.m_nState);
        EXPECT_TRUE(page.GetDlgItem(IDC_ADDR_FIND_CODE)->IsWindowEnabled());
    });
    EXPECT_EQ(CString("150-0002"), m_cust.m_strBillPostCode);
    EXPECT_EQ(CString("東京都渋谷区"), m_cust.m_strBillAddress);
}

// The billing fields end up with the room's own data: its postal code, its address, and the
// building name and room number joined by a space. The telephone typed beforehand shows that the
// page is still stored when it is left.
TEST_F(TenantPageTest, TheContractsBillingAddressIsNotUndoneByTheTenantPageLeft) {
    // The contract category fills an empty billing address between the two stores of the
    // page it leaves; the page must not put its empty fields back over it.
    m_cust.m_strBillPostCode.Empty();
    m_cust.m_strBillAddress.Empty();
    m_cust.m_strBillBuilding.Empty();
    m_cust.m_res.m_strPostCode = "060-0001";
    RunTab(TAB_BASIC, [&](CDlgMenu& d, CMenuPage& page) {
        page.SetDlgItemText(IDC_PERSON_TEL, "011-222-3333");
        // The category button is on the window, not on the page. After the click the script reads
        // only the window, because the tenant page is no longer the one in front.
        Click(d, IDC_MENU_CAT_CONTRACT);
        EXPECT_EQ(CDlgMenu::CAT_CONTRACT, d.m_nCategory);
    });
    EXPECT_EQ(CString("060-0001"), m_cust.m_strBillPostCode);
    EXPECT_EQ(CString("札幌市北区北一条1-1"), m_cust.m_strBillAddress);
    EXPECT_EQ(CString("メゾン青葉 101"), m_cust.m_strBillBuilding);
    EXPECT_EQ(CString("011-222-3333"), m_cust.m_strTel) << "what the user typed is stored";
}

// The window is cancelled at the end, so closing it stores nothing; a modified bit could only come
// from the store made when the start tab replaces the basic page. The unset birth date is the
// value most easily altered by a round trip through an empty box.
TEST_F(TenantPageTest, OpeningOnAnotherTabStoresTheBasicPageOnTheWay) {
    // Made first, then replaced by the start tab through the store of the tab change: what
    // was typed on the way is stored, and an untouched page changes nothing.
    m_cust.m_dateBirth = CDate();
    m_cust.m_arrRoommates.Add(new CRoommate);
    m_cust.m_arrRoommates.Add(new CRoommate);
    RunTab(
        TAB_COMAKER, [](CDlgMenu& d, CMenuPage&) { EXPECT_EQ(1, d.m_pHost->GetCurrentTab()); },
        IDCANCEL);
    EXPECT_FALSE(m_cust.m_dwFlags & kModified);
    EXPECT_EQ(0, m_cust.m_dateBirth.m_nMonth);
}

} // namespace

namespace {

using namespace TenantTest;

// Adds the debit account to the tenancy: the tenant has no bank details yet, and the company has
// two contracts to choose from. The contracts live in the application's global environment, so
// they are set up and removed around each test.
class TenantAccountTest : public TenantPageTest {
protected:
    void FillRecord(CCust& cust) override {
        // The base runs first because it fills in an account, which is then cleared so that the
        // dialog has to make its own proposal. The tenancy's consignor is one of the two
        // contracts; the account's own code is neither, so a mix-up between the two fields would
        // be visible.
        TenantPageTest::FillRecord(cust);
        cust.m_account.Clear();
        cust.m_account.m_strConsignorCode = "9876543210";
        cust.m_strDebitConsignor = "1111111111";
    }
    void SetUp() override {
        TenantPageTest::SetUp();
        CEnv fresh;
        theApp.m_env = fresh;
        // Two debit contracts of the company: the tenancy chooses between them.
        for (const char* code : {"1111111111", "2222222222"}) {
            CAccount* pAccount = new CAccount;
            pAccount->m_strBankName = "北洋銀行";
            pAccount->m_strCustomerNo = code;
            theApp.m_env.m_arrAccounts.Add(pAccount);
        }
    }
    void TearDown() override {
        // The environment outlives the test, so it is replaced by an empty one; otherwise the two
        // contracts would still be there for the next test.
        CEnv fresh;
        theApp.m_env = fresh;
        TenantPageTest::TearDown();
    }
    // The account dialog once: what it proposes, then the user's account and the button.
    void AnswerAccount(UINT nEnd) {
        // The script runs only when the dialog opens, after this method has returned, so nEnd is
        // captured by value. The proposal reaches the fixture through the captured this pointer.
        AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT, [=](CDialog& d) {
            auto& dlg = static_cast<CUserAccount&>(d);
            EXPECT_EQ(CUserAccount::modeTenancy, dlg.m_nMode);
            // Read before the fields below are filled in, so it holds what the dialog proposed by
            // itself.
            m_proposed = {Text(d, IDC_ACCOUNT_HOLDER), Text(d, IDC_ACCOUNT_HOLDER_KANA),
                          Text(d, IDC_ACCOUNT_TYPE)};
            d.SetDlgItemText(IDC_ACCOUNT_BANK, "北洋銀行");
            d.SetDlgItemText(IDC_ACCOUNT_BRANCH, "本店");
            d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "7654321");
            dlg.ApplyPostalLayout();
            // FindStringExact returns -1 for a missing code, and SetCurSel(-1) selects nothing, so
            // a contract absent from the combo box would show up later as a consignor that was not
            // stored.
            dlg.m_comboConsignor.SetCurSel(dlg.m_comboConsignor.FindStringExact(-1, "2222222222"));
            Click(d, nEnd);
        });
    }
    std::vector<CString> m_proposed;
};

// With the account empty, the holder comes from the stored name, its kana from the stored reading
// turned into half-width katakana (ささきゆみこ to ｻｻｷﾕﾐｺ), and the type is 普通預金. The window itself is
// cancelled, so what the record gains came from the dialog's OK.
TEST_F(TenantAccountTest, TheAccountDialogProposesTheStoredTenantAndStoresAtOnceOnOk) {
    AnswerAccount(IDOK);
    CString shown;
    RunTab(
        TAB_BASIC,
        [&](CDlgMenu&, CMenuPage& page) {
            // A name typed but not stored is not the holder the dialog proposes.
            page.SetDlgItemText(IDC_PERSON_NAME, "佐々木由美");
            Click(page, IDC_TENANT_ACCOUNT_DETAIL);
            shown = Text(page, IDC_TENANT_ACCOUNT);
        },
        IDCANCEL);
    EXPECT_EQ((std::vector<CString>{"佐々木由美子", "ｻｻｷﾕﾐｺ", "普通預金"}), m_proposed);
    EXPECT_EQ(CString("北洋銀行 本店 普通預金 7654321 佐々木由美子"), shown);
    EXPECT_EQ(CString("7654321"), m_cust.m_account.m_strAccountNo);
    EXPECT_EQ(CString("ｻｻｷﾕﾐｺ"), m_cust.m_account.m_strHolderKana);
    // The contract picked in the dialog replaces 1111111111 on the tenancy, while the code inside
    // the account keeps its value.
    EXPECT_EQ(CString("2222222222"), m_cust.m_strDebitConsignor);
    EXPECT_EQ(CString("9876543210"), m_cust.m_account.m_strConsignorCode) << "not the tenant's";
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    EXPECT_EQ(CString("佐々木由美子"), m_cust.m_strName) << "the window was cancelled";
}

// Two ways to store nothing: full rights with Cancel, which stays silent, and missing rights with
// OK, which brings one refusal. Record and messages are reset for each pass, so the second does
// not inherit anything from the first.
TEST_F(TenantAccountTest, TheAccountDialogStoresNothingOnCancelOrWithoutTheRight) {
    for (DWORD dwRights : {kAllRights, kNoTenantRight}) {
        SCOPED_TRACE(dwRights);
        ResetRecord();
        AfxGetScriptedMessageBox().ClearShown();
        // Set before the window is opened; the fixture's TearDown restores the rights that were
        // there before the test.
        theApp.m_nRights = static_cast<int>(dwRights);
        AnswerAccount(dwRights == kAllRights ? IDCANCEL : IDOK);
        RunTab(TAB_BASIC,
               [&](CDlgMenu&, CMenuPage& page) { Click(page, IDC_TENANT_ACCOUNT_DETAIL); });
        EXPECT_EQ(CString(), m_cust.m_account.m_strAccountNo);
        EXPECT_EQ(CString("1111111111"), m_cust.m_strDebitConsignor);
        EXPECT_FALSE(m_cust.m_dwFlags & kModified);
        EXPECT_EQ(dwRights == kAllRights ? std::vector<CString>{}
                                         : std::vector<CString>{"操作許可がありません"},
                  Messages());
    }
}

} // namespace
