/*
 * Drives the owner, workplace, account, date and picture dialogs the way a user would and checks
 * what comes back in the records. The fixture loads the program's resources, gives the application
 * a fresh data folder and opens a postal dictionary. A test then queues one or more scripts with
 * the dialog driver, and the modal call that follows runs them from inside, so a script must be
 * registered before its dialog opens. Expectations are read from three places: the controls during
 * the script, the records after the dialog returns, and the owner file read again through a second
 * list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/TavelinApp.h"
#include "editors/AccountPage.h"
#include "editors/CorpInfo.h"
#include "editors/OwnerPage.h"
#include "editors/OwnerSheet.h"
#include "editors/SelectOwner.h"
#include "model/OwnerList.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/image/Picture.h"
#include "platform/shell/FileDialog.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/owner_ids.h"
#include "platform/ui/WinThread.h"
#include "resources/tavelin/picker_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/AddressChoice.h"
#include "search/PostCodeBuilder.h"
#include "toolkit/DateChoice.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Cuts the path of this source file at its last "/tests/", so
// "/work/tests/editors/OwnerEditorsTest.cpp" gives "/work". The resource script is found from
// there whatever the working directory is, as long as the compiler was given a path with that
// folder in it.
std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// Rows of the national list in its published layout, as the npm package ships it.
std::string Row(const char* city, const char* code, const char* pref, const char* name,
                const char* town) {
    // "%.5s" takes the first five characters of the seven-digit code for the second column, so
    // "1500002" yields "15000" there and stays whole in the third. The kana columns are the same
    // in all rows, so the tests must not depend on them.
    CString row;
    row.Format("%s,\"%.5s\",\"%s\",\"ｹﾝ\",\"ｼ\",\"ﾁｮｳ\",\"%s\",\"%s\",\"%s\",0,0,0,0,0,0\r\n", city,
               code, code, pref, name, town);
    return row.str();
}

// Shared ground of the owner tests. The application object is global, so whatever SetUp changes in
// it has to be put back or cleared in TearDown, or a later test would see it.
class OwnerEditors : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the first assertion: TearDown also runs when an assertion in SetUp fails,
        // and it writes both values back.
        m_nSavedRights = theApp.m_nRights;
        m_savedOther = theApp.m_strOtherDir;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            (RepoRoot() + "/resources/tavelin/tavelin.rc").c_str(), &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        theApp.m_strOtherDir = ProgramPath(os);
        theApp.m_dwModified = 0;
        // The full dictionary when the npm data was built for the tests, else its rows for
        // the places used here.
        const char* npm = getenv("TAVELIN_POSTCODE_DIR");
        // An unset and an empty variable both lead to the small dictionary. The full one is opened
        // where it lies and nothing is built.
        if (npm && *npm) {
            ASSERT_TRUE(
                theApp.m_postCodeBook.Open(ProgramPath(std::string(npm) + "/PostCode.IDX")));
        } else {
            // Four rows are enough: three towns entries of one Tokyo ward, among them the entry
            // for places not listed, and one Osaka row. The builder first takes the text, then
            // writes its files into the test's own folder, and the book is opened from there.
            CPostCodeBuilder builder;
            std::string csv = Row("13113", "1500000", "東京都", "渋谷区", "以下に掲載がない場合") +
                              Row("13113", "1500002", "東京都", "渋谷区", "渋谷") +
                              Row("13113", "1500001", "東京都", "渋谷区", "神宮前") +
                              Row("27127", "5300001", "大阪府", "大阪市北区", "梅田");
            ASSERT_TRUE(builder.AddCsv(csv)) << builder.GetError();
            ASSERT_TRUE(builder.WriteFiles(ProgramPath(os) + "\\PostCode.IDX"))
                << builder.GetError();
            ASSERT_TRUE(theApp.m_postCodeBook.Open(ProgramPath(os) + "\\PostCode.IDX"));
        }
        // This test's dictionary, whatever an earlier test opened; the pages' own first
        // opening keeps it.
        theApp.m_postCodeBook.m_bOpened = TRUE;
        ForgetOwners();
    }
    void TearDown() override {
        // Also after a failed assertion in the middle of a test.
        theApp.m_nRights = m_nSavedRights;
        theApp.m_strOtherDir = m_savedOther;
        ForgetOwners();
        theApp.m_dwModified = 0;
    }
    // The application keeps the owner list of the last folder it read in memory; each test
    // has a folder of its own, so it starts from a list that has read nothing.
    static void ForgetOwners() {
        // Both steps belong together. Emptying the list alone would leave the remembered file time
        // of the previous folder, and the list could then take itself for up to date.
        DeleteRecords(theApp.m_ownerList);
        theApp.m_ownerList.m_timeFile = 0;
    }

    static CString Text(CWnd& w, UINT nID) {
        CString s;
        w.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    // The assertion leaves this helper alone, not the test that called it. A missing control is
    // therefore reported with its number and the script goes on with its next line.
    static void Click(CWnd& w, UINT nID) {
        auto* pButton = static_cast<CButton*>(w.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton) << nID;
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    // Hands out the driver's own list by reference, so it keeps growing while a dialog runs.
    // Indexes count from the first message of the test, not from the last click.
    const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    // Initialised with the fixture object, before SetUp runs. GoogleTest builds a new object for
    // every test, so each one gets a folder of its own to hold its dictionary and owner list.
    std::string os = TestSupport::MakeTempSubdir("other");
    int m_nSavedRights = 0;
    CString m_savedOther;
};

// An owner with a number already set and a bank name the tests expect the master not to know.
// Callers that need an unnumbered owner reset the number themselves.
COwner SampleOwner() {
    COwner owner;
    owner.m_nOwnerId = 4;
    owner.m_strName = "青木一郎";
    owner.m_strReading = "あおきいちろう";
    owner.m_strMgmtNo = "A-004";
    owner.m_strPostCode = "150-0002";
    owner.m_strAddress = "東京都渋谷区渋谷１－２－３";
    owner.m_strTel = "03-1234-5678";
    owner.m_account.m_strBankName = "どこにもない銀行";
    owner.m_account.m_strBranchName = "本店";
    owner.m_account.m_strAccountNo = "1234567";
    return owner;
}

} // namespace

TEST_F(OwnerEditors, TheOwnerSheetShowsTheOwnerAndGivesBackTheEdits) {
    COwner owner = SampleOwner();
    COwnerPage ownerPage;
    CAccountPage accountPage;
    // The pages work on copies. Values go in here, before the sheet opens, and return through
    // ToOwner and ToAccount after it closed with OK; nothing in between touches the record.
    ownerPage.FromOwner(owner);
    accountPage.FromAccount(owner.m_account);
    CPropertySheet sheet("オーナー情報");
    sheet.AddPage(&ownerPage);
    sheet.AddPage(&accountPage);
    // DoModal blocks, so this script is what plays the user while it runs. It captures locals by
    // reference, which works because they outlive the modal call below.
    AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
        EXPECT_EQ("青木一郎", Text(ownerPage, IDC_PERSON_NAME));
        EXPECT_EQ("A-004", Text(ownerPage, IDC_OWNER_MGMT_NO));
        ownerPage.SetDlgItemText(IDC_PERSON_TEL, "03-9999-0000");
        // The account tab: a bank the master does not list keeps its names.
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ("どこにもない銀行", Text(accountPage, IDC_ACCOUNT_BANK));
        EXPECT_EQ("本店", Text(accountPage, IDC_ACCOUNT_BRANCH));
        accountPage.SetDlgItemText(IDC_ACCOUNT_HOLDER, "アオキ イチロウ");
        // Takes the focus off the edited field first, as a mouse click on the button would, so
        // that anything tied to leaving the field has happened before OK is handled.
        d.GetDlgItem(IDOK)->SetFocus();
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    ownerPage.ToOwner(owner);
    accountPage.ToAccount(owner.m_account);
    EXPECT_EQ("03-9999-0000", owner.m_strTel);
    EXPECT_EQ("どこにもない銀行", owner.m_account.m_strBankName);
    EXPECT_EQ("本店", owner.m_account.m_strBranchName);
    EXPECT_EQ("アオキ イチロウ", owner.m_account.m_strHolder);
    // The account number was neither shown nor edited by the script, so this proves that the way
    // through the page loses no field that stayed untouched.
    EXPECT_EQ("1234567", owner.m_account.m_strAccountNo);
}

// Follows the lookup in both directions on one page. The steps build on each other: the address
// left by one step is the starting state of the next.
TEST_F(OwnerEditors, PostalCodeAndAddressLookUpEachOther) {
    COwnerPage page;
    CPropertySheet sheet("オーナー情報");
    sheet.AddPage(&page);
    AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
        // Without an address the button says what to do and changes nothing.
        page.SetDlgItemText(IDC_ADDR_POSTCODE, "");
        Click(page, IDC_ADDR_FIND_CODE);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ("住所を先に入力してください", Shown()[0].text);

        // The address goes in with full-width digits and dashes and comes back with half-width
        // ones. The house number plays no part in the match: the town 渋谷 leads to 1500002, which
        // is shown with its hyphen as 150-0002.
        page.SetDlgItemText(IDC_ADDR_ADDRESS, "東京都渋谷区渋谷２－２１－１");
        Click(page, IDC_ADDR_FIND_CODE);
        EXPECT_EQ("150-0002", Text(page, IDC_ADDR_POSTCODE));
        EXPECT_EQ("東京都渋谷区渋谷2-21-1", Text(page, IDC_ADDR_ADDRESS));

        // Leaving the postal code fills an empty address, and only an empty one.
        page.SetDlgItemText(IDC_ADDR_ADDRESS, "");
        // Typed without a hyphen on purpose, as the lookup has to take both forms. Setting the
        // text does not trigger anything by itself; the lookup hangs on the focus leaving the
        // field, hence the pair of SetFocus calls.
        page.SetDlgItemText(IDC_ADDR_POSTCODE, "5300001");
        page.GetDlgItem(IDC_ADDR_POSTCODE)->SetFocus();
        page.GetDlgItem(IDC_PERSON_ADDRESS2)->SetFocus();
        EXPECT_EQ("大阪府大阪市北区梅田", Text(page, IDC_ADDR_ADDRESS));
        // This code belongs to 神宮前 in Tokyo. Since the Osaka address still fills the field, it has
        // to survive the second lookup.
        page.SetDlgItemText(IDC_ADDR_POSTCODE, "1500001");
        page.GetDlgItem(IDC_ADDR_POSTCODE)->SetFocus();
        page.GetDlgItem(IDC_PERSON_ADDRESS2)->SetFocus();
        EXPECT_EQ("大阪府大阪市北区梅田", Text(page, IDC_ADDR_ADDRESS));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

TEST_F(OwnerEditors, TheWorkplaceDialogKeepsItsCallersRecordUntilOk) {
    CCorp corp;
    corp.m_strName = "中野商事";
    corp.m_strDepartment = "総務部";
    // Cancel goes first so that the second pass shows whether it leaked: the dialog is built anew
    // from the same record, whose department must still be there. The OK pass then supplies the
    // values checked after the loop.
    for (int nButton : {IDCANCEL, IDOK}) {
        CCorpInfo dlg;
        dlg.FromCorp(corp);
        AfxGetDialogDriver().OnDialog(IDD_CORP_INFO, [&](CDialog& d) {
            EXPECT_EQ("総務部", Text(d, IDC_CORP_SECTION));
            d.SetDlgItemText(IDC_ADDR_POSTCODE, "150-0001");
            // The record has no address yet, so leaving the postal code fills it: 150-0001 gives
            // 東京都, 渋谷区 and 神宮前 joined without spaces.
            d.GetDlgItem(IDC_ADDR_POSTCODE)->SetFocus();
            d.GetDlgItem(IDC_CORP_TITLE)->SetFocus();
            EXPECT_EQ("東京都渋谷区神宮前", Text(d, IDC_ADDR_ADDRESS));
            d.SetDlgItemText(IDC_CORP_TITLE, "課長");
            Click(d, nButton);
        });
        // The dialog never writes to the record by itself. The caller copies the values, and does
        // so for OK alone.
        if (dlg.DoModal() == IDOK)
            dlg.ToCorp(corp);
    }
    EXPECT_EQ("中野商事", corp.m_strName);
    EXPECT_EQ("課長", corp.m_strTitle);
    EXPECT_EQ("150-0001", corp.m_strPostCode);
    EXPECT_EQ("東京都渋谷区神宮前", corp.m_strAddress);
}

TEST_F(OwnerEditors, TheOwnerChoiceListsPicksAddsAndDeletesAndSavesAtOnce) {
    COwnerList& owners = theApp.m_ownerList;
    // The owners come in without a number, and saving assigns 1 to 4 in the order of the calls.
    // The nameless one takes number 2 although the dialog will not list it.
    auto add = [&](const char* name) {
        COwner o;
        o.m_strName = name;
        ASSERT_NE(nullptr, owners.AddAndSave(o));
    };
    add("青木一郎");
    add("");
    add("青木一郎");
    add("馬場花子");

    CSelectOwner dlg;
    AfxGetDialogDriver().OnDialog(IDD_SELECT_OWNER, [&](CDialog& d) {
        auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_OWNER_LIST));
        // Same names both listed, the nameless one not.
        ASSERT_EQ(3, pList->GetCount());
        CString line;
        // A line holds the name, a tab and the owner number. Index 2 in the box is the fourth
        // owner in the list, because the nameless one is skipped; a box index must therefore not
        // be used as an index into the owner list.
        pList->GetText(2, line);
        EXPECT_EQ("馬場花子\t4", line);
        // Choosing an owner and then deleting it leaves none chosen.
        pList->SetCurSel(0);
        // Selecting by program sends no notification in Windows, so the script sends the one a
        // user's click would cause. Without it the dialog would not learn of the choice.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OWNER_LIST, LBN_SELCHANGE),
                      (LPARAM)pList->GetSafeHwnd());
        // The answer has to be queued before the click, since the question is asked and answered
        // while the click is being handled.
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(d, IDC_OWNER_DELETE);
        EXPECT_EQ(2, pList->GetCount());
        // A new owner through the registration sheet.
        AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& s) {
            CString caption;
            s.GetWindowText(caption);
            EXPECT_EQ("新規オーナー登録", caption);
            auto& sheet = static_cast<CPropertySheet&>(s);
            sheet.GetPage(0)->SetDlgItemText(IDC_PERSON_NAME, "千葉商事");
            s.GetDlgItem(IDOK)->SetFocus();
            Click(s, IDOK);
        });
        Click(d, IDC_OWNER_NEW);
    });
    // The script presses no OK in the choice dialog. Registering the new owner is expected to
    // close it with IDOK and that owner chosen, and not the deleted one picked earlier.
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_NE(nullptr, dlg.m_pOwner);
    EXPECT_EQ("千葉商事", dlg.m_pOwner->m_strName);
    // Highest number plus one: the count plus one would repeat 馬場花子's 4.
    EXPECT_EQ(5u, dlg.m_pOwner->m_nOwnerId);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ("青木一郎を削除しますか？", Shown()[0].text);

    // Both changes are in the file as another PC reads it.
    COwnerList other;
    // A second list object reads from disk, so it sees what was saved and not what the application
    // holds in memory. Number 1 was deleted and 5 added, which leaves 2, 3, 4 and 5 in that order;
    // the nameless owner is still stored.
    ASSERT_EQ(1, other.Read());
    ASSERT_EQ(4, other.GetSize());
    EXPECT_EQ("千葉商事", other[3]->m_strName);
    EXPECT_EQ(2u, other[0]->m_nOwnerId);
    EXPECT_EQ("青木一郎", other[1]->m_strName);
    EXPECT_EQ(3u, other[1]->m_nOwnerId);
    // Every save let go of the list's lock: no "OOYA.LST.lck" is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(os))
        EXPECT_NE(".lck", entry.path().extension().string()) << entry.path();
}

TEST_F(OwnerEditors, ThePickersCompleteTheAddressStepByStep) {
    if (getenv("TAVELIN_POSTCODE_DIR"))
        GTEST_SKIP() << "the candidate counts below are those of the small dictionary";
    CCorpInfo dlg;
    AfxGetDialogDriver().OnDialog(IDD_CORP_INFO, [&](CDialog& d) {
        // Chooses one candidate by its exact text. The list window is looked up again for every
        // pick because a pick can close it, and the selection notice is sent by hand, as setting
        // the selection sends none.
        auto pick = [&](const char* text) {
            ASSERT_NE(nullptr, dlg.m_picker.m_pList);
            CListBox& list = dlg.m_picker.m_pList->m_listCandidates;
            int n = list.FindStringExact(-1, text);
            ASSERT_GE(n, 0) << text;
            list.SetCurSel(n);
            dlg.m_picker.m_pList->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICK_LIST, LBN_SELCHANGE),
                                              (LPARAM)list.GetSafeHwnd());
            // The picker finishes its step through posted messages. They must be run before the
            // next check, or the script would still see the previous level.
            AfxPumpPostedMessages();
        };
        Click(d, IDC_ADDR_PICKER);
        // The states seen in this test are 0 for closed, 1 for the candidate list and 2 for the
        // keypad. While a picker is open, its button and the code search are disabled.
        ASSERT_EQ(1, dlg.m_picker.m_nState);
        EXPECT_FALSE(d.GetDlgItem(IDC_ADDR_PICKER)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_ADDR_FIND_CODE)->IsWindowEnabled());
        // Placed right below the address field.
        RECT edit, picker;
        d.GetDlgItem(IDC_ADDR_ADDRESS)->GetWindowRect(&edit);
        dlg.m_picker.m_pList->GetWindowRect(&picker);
        EXPECT_EQ(edit.left, picker.left);
        EXPECT_EQ(edit.bottom, picker.top);

        pick("東京都");
        EXPECT_EQ("東京都", Text(d, IDC_ADDR_ADDRESS));
        pick("渋谷区");
        pick("神宮前");
        // No further level: the keypad takes the list's place.
        ASSERT_EQ(2, dlg.m_picker.m_nState);
        EXPECT_EQ(nullptr, dlg.m_picker.m_pList);
        // The three keys append "1", "-" and "2" to the address. The pump after each key lets its
        // character arrive before the next one.
        for (UINT nKey : {1064u, UINT(IDC_KEY_DASH), 1065u}) {
            Click(*dlg.m_picker.m_pKeypad, nKey);
            AfxPumpPostedMessages();
        }
        EXPECT_EQ("東京都渋谷区神宮前1-2", Text(d, IDC_ADDR_ADDRESS));
        // Closing keeps what the user typed meanwhile, and the buttons come back.
        d.SetDlgItemText(IDC_ADDR_ADDRESS, "東京都渋谷区神宮前1-2-3");
        Click(*dlg.m_picker.m_pKeypad, IDC_PICK_CLOSE);
        AfxPumpPostedMessages();
        EXPECT_EQ(0, dlg.m_picker.m_nState);
        EXPECT_TRUE(d.GetDlgItem(IDC_ADDR_PICKER)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_ADDR_FIND_CODE)->IsWindowEnabled());

        // The postal-code button then finds the code of the completed address.
        Click(d, IDC_ADDR_FIND_CODE);
        EXPECT_EQ("150-0001", Text(d, IDC_ADDR_POSTCODE));
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("東京都渋谷区神宮前1-2-3", dlg.m_strAddress);
}

TEST_F(OwnerEditors, TheOwnerSheetStoresOnlyWithTheRightToChangeBuildings) {
    COwnerList& owners = theApp.m_ownerList;
    // Neither a number nor a management text identifies this owner. It is the record a careless
    // match of a new, equally blank owner would hit.
    COwner listed = SampleOwner();
    listed.m_nOwnerId = 0;
    listed.m_strMgmtNo = "";
    listed.m_strName = "番号なし";
    ASSERT_NE(nullptr, owners.AddAndSave(listed)); // number 1

    // The refused pass comes first, with a right other than 0x1, and registers no script because
    // no sheet may open. The second pass then stores the owner, whose number becomes 2 after the
    // existing 1.
    for (int nRights : {0x2, 0x1}) {
        theApp.m_nRights = nRights;
        COwner owner;
        owner.m_strName = "新規の家主";
        if (nRights & 0x1) {
            AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
                CString caption;
                d.GetWindowText(caption);
                EXPECT_EQ("オーナー情報", caption);
                static_cast<CPropertySheet&>(d).GetPage(0)->SetDlgItemText(IDC_PERSON_TEL,
                                                                           "090-1111-2222");
                d.GetDlgItem(IDOK)->SetFocus();
                Click(d, IDOK);
            });
        }
        // The bitwise test binds tighter than the conditional operator, so this reads as (nRights
        // & 0x1) ? TRUE : FALSE.
        EXPECT_EQ(nRights & 0x1 ? TRUE : FALSE, EditOwnerSheet(owner));
        if (nRights & 0x1) {
            EXPECT_EQ("090-1111-2222", owner.m_strTel);
            EXPECT_EQ(2u, owner.m_nOwnerId);
        } else {
            ASSERT_EQ(1u, Shown().size());
            EXPECT_EQ("操作許可がありません", Shown()[0].text);
            EXPECT_EQ(0u, owner.m_nOwnerId);
        }
    }
    // The owner without number or management text was not overwritten.
    COwnerList other;
    ASSERT_EQ(1, other.Read());
    ASSERT_EQ(2, other.GetSize());
    EXPECT_EQ("番号なし", other[0]->m_strName);
    EXPECT_EQ("新規の家主", other[1]->m_strName);
}

TEST_F(OwnerEditors, ThePayeeAccountSheetEditsTheAccountAlone) {
    CAccount account;
    account.m_strAccountNo = "7654321";
    // The number must be the same in both passes, and the function returns TRUE for OK alone. Here
    // the account page is page 0, while in the owner sheet it is the second page.
    for (int nButton : {IDCANCEL, IDOK}) {
        AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ("振込先口座情報", caption);
            auto* pPage = static_cast<CPropertySheet&>(d).GetPage(0);
            EXPECT_EQ("7654321", Text(*pPage, IDC_ACCOUNT_NUMBER));
            pPage->SetDlgItemText(IDC_ACCOUNT_HOLDER, "ナカノ タロウ");
            d.GetDlgItem(nButton)->SetFocus();
            Click(d, nButton);
        });
        EXPECT_EQ(nButton == IDOK ? TRUE : FALSE, EditPayeeAccount(account));
    }
    EXPECT_EQ("ナカノ タロウ", account.m_strHolder);
}

TEST_F(OwnerEditors, TheDateButtonPutsThePickedDateIntoTheBirthField) {
    COwnerPage page;
    page.m_strBirthDate = "平成2年1月2日";
    CPropertySheet sheet("オーナー情報");
    sheet.AddPage(&page);
    AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
        // The age depends on the day the test runs, so it is not compared with a fixed number. It
        // is kept to show later that picking a date leaves it alone.
        CString age = Text(page, IDC_OWNER_AGE);
        EXPECT_FALSE(age.IsEmpty());
        // The picker starts from what is typed, not from the member.
        page.SetDlgItemText(IDC_OWNER_BIRTH, "平成31年4月30日");
        Click(page, IDC_OWNER_BIRTH_CHOICE);
        // Heisei 31 is 2019, so the field shows the same day in the form the picker returned. The
        // text is taken over as it is.
        EXPECT_EQ("2019年4月30日", Text(page, IDC_OWNER_BIRTH));
        EXPECT_EQ(age, Text(page, IDC_OWNER_AGE)) << "the age follows only on leaving the field";
        Click(page, IDC_OWNER_BIRTH_CHOICE);
        EXPECT_EQ("2019年4月30日", Text(page, IDC_OWNER_BIRTH)) << "cancel keeps the field";
        d.EndDialog(IDCANCEL);
    });
    // The two scripts for the date dialog are used in the order of registration: the first button
    // click gets this one with OK, the second click the one with cancel.
    AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
        auto& picker = static_cast<CDateChoice&>(d);
        EXPECT_EQ(CString("平成31年4月30日"), picker.m_strDate);
        picker.m_strDate = "2019年4月30日";
        d.EndDialog(IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    sheet.DoModal();
    // Shows that both clicks really opened the date dialog. A click that opened nothing would
    // leave a script over, and the cancel check alone would not notice.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

TEST_F(OwnerEditors, ThePictureBoxShowsTheChosenFileAndStaysEmptyForABadOne) {
    CPicture picture;
    ASSERT_TRUE(picture.Create(40, 30, 24));
    std::string dir = TestSupport::MakeTempSubdir("owner-picture");
    ASSERT_TRUE(picture.Save((dir + "/face.png").c_str(), CPicture::formatPng));
    ASSERT_TRUE(picture.Save((dir + "/house.png").c_str(), CPicture::formatPng));
    TestSupport::WriteFileBytes(dir + "/broken.png", "not a picture");
    CString face = ProgramPath(dir + "/face.png");
    CString house = ProgramPath(dir + "/house.png");

    COwnerPage page;
    page.m_strPictureFile = face;
    CPropertySheet sheet("オーナー情報");
    sheet.AddPage(&page);
    AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
        EXPECT_TRUE(page.m_boxPicture.HasPicture()) << "loaded on opening";

        // Leaving the file field loads what it names; a bad or missing name empties the box.
        struct Case {
            CString name;
            bool shown;
        } cases[] = {{ProgramPath(dir + "/broken.png"), false},
                     {house, true},
                     {ProgramPath(dir + "/missing.png"), false},
                     {face, true},
                     {"", false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.str());
            // The order matters: the field needs the focus before the text is set, and moving on
            // to the remarks is what starts the loading.
            page.GetDlgItem(IDC_OWNER_PICTURE_FILE)->SetFocus();
            page.SetDlgItemText(IDC_OWNER_PICTURE_FILE, c.name);
            page.GetDlgItem(IDC_PERSON_REMARKS)->SetFocus();
            EXPECT_EQ(c.shown, bool(page.m_boxPicture.HasPicture()));
        }
        EXPECT_TRUE(Shown().empty()) << "silently";

        // Browsing loads the picture at once, without the field being left. The last case emptied
        // the box, so the picture seen afterwards comes from the chosen file.
        Click(page, IDC_OWNER_PICTURE_BROWSE);
        EXPECT_EQ(house, Text(page, IDC_OWNER_PICTURE_FILE));
        EXPECT_TRUE(page.m_boxPicture.HasPicture());
        d.GetDlgItem(IDOK)->SetFocus();
        Click(d, IDOK);
    });
    AfxGetDialogDriver().OnDialog("CFileDialog", [&](CDialog& d) {
        auto& dlg = static_cast<CFileDialog&>(d);
        EXPECT_TRUE(dlg.IsOpenDialog());
        EXPECT_EQ(CString("画像ﾌｧｲﾙ|*.bmp;*.gif;*.jpg;*.png;*.ico;*.emf;*.wmf"),
                  dlg.GetFilterText());
        d.SetDlgItemText(IDC_FILE_NAME, house);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(house, page.m_strPictureFile);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}
