// The company information sheet: each page's values both ways, the grids of managers and
// accounts, the postal transfer options saved on their own, and Cancel leaving the record,
// "user.env" and the profile as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "app/CompanyInfoPages.h"
#include "app/CompanyInfoYubin.h"
#include "app/TavelinApp.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/MemFile.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/company_ids.h"
#include "resources/tavelin/main_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "search/PostCodeBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

// The program's global application object. The tests drive it directly, so state left in it would
// carry over to the next test if SetUp and TearDown did not reset it.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The record as "user.env" would hold it.
std::string Image(CEnv& env) {
    // Serializes the record through a storing archive into memory, so two records can be compared
    // as strings. The archive is closed before the length is read, since buffered bytes would
    // otherwise be missing. The length is read before Detach, which hands the buffer over to be
    // freed here.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        env.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    free(p);
    return bytes;
}

// A missing file reads as "-", which differs from an empty one, so comparing before and after also
// catches a file that was created or removed in between.
std::string ReadIfExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? TestSupport::ReadFileBytes(path) : std::string("-");
}

// Returns a raw pointer that callers add to m_arrLeaders; no test deletes it afterwards.
CLeader* Leader(LPCSTR name, LPCSTR no) {
    CLeader* p = new CLeader;
    p->m_strName = name;
    p->m_strLicenseNo = no;
    return p;
}

// Each account made here gets the same consignor code, 1234567890, which the account dialog test
// later expects to see and to find unchanged after saving.
CAccount* Account(LPCSTR bank, LPCSTR branch, LPCSTR type, LPCSTR no, LPCSTR holder) {
    CAccount* p = new CAccount;
    p->m_strBankName = bank;
    p->m_strBranchName = branch;
    p->m_strAccountType = type;
    p->m_strAccountNo = no;
    p->m_strHolder = holder;
    p->m_strConsignorCode = "1234567890";
    return p;
}

// Fixture around a saved sample record with two managers and one account. SetUp builds and saves
// it, then takes snapshots; a test plays the user through RunSheet and afterwards checks memory, a
// freshly reloaded CEnv, or the snapshots.
class CompanyInfoTest : public ::testing::Test {
protected:
    // The order matters: the data directory is redirected to a temporary one before anything is
    // saved, the record is filled and saved next, and the snapshots come last so that they
    // describe the saved state.
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_osOther = TestSupport::MakeTempSubdir("company");
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(m_osOther);
        // Leftovers of an earlier test must not reach the snapshots. The results are ignored
        // because the files may well not exist.
        unlink(CEnv::GetPasswordFilePath().c_str());
        unlink(theApp.GetProfilePath().c_str());
        // Written after the profile was deleted, otherwise the entry would go with it.
        theApp.WriteProfileInt("env", "VERSION", 2);
        theApp.m_dwModified = 0;
        theApp.m_nGridPoint = 12;
        // The record lives in theApp, so assigning a fresh one drops the managers and accounts of
        // the previous test before new ones are added.
        CEnv fresh;
        theApp.m_env = fresh;
        CEnv& env = theApp.m_env;
        env.m_strCompany = "株式会社ヴェルクイスト不動産";
        env.m_strRepresentative = "青葉一郎";
        env.m_strLicenseNo = "東京都知事（３）第１２３４５号";
        env.m_strLicenseDate = "令和5年4月1日";
        env.m_strPostCode = "160-0023";
        env.m_strAddress = "東京都新宿区西新宿1-1-1";
        env.m_strAddress2 = "第一ビル５階";
        env.m_strTel = "03-1234-5678";
        env.m_strFax = "03-1234-5679";
        env.m_strSupportMail = "support@example.jp";
        env.m_nCustomerNo = 4711;
        env.m_strWebAddress = "https://verquist.example.jp/";
        env.m_strSupportPassword = "s3cret";
        env.m_arrLeaders.Add(Leader("山田太郎", "東京都知事　第１１１号"));
        env.m_arrLeaders.Add(Leader("佐藤花子", "東京都知事　第２２２号"));
        env.m_arrAccounts.Add(Account("みずほ銀行", "新宿支店", "普通", "1234567", "ｶ)ｳﾞｪﾙｸｲｽﾄ"));
        // Writes "user.env" into the temporary directory. The snapshots below need that file, and
        // tests that press Cancel expect the same bytes back.
        ASSERT_TRUE(env.Save());
        m_envBefore = Image(env);
        m_fileBefore = TestSupport::ReadFileBytes(EnvPath());
        m_profileBefore = ReadIfExists(theApp.GetProfilePath());
        m_secretsBefore = ReadIfExists(CEnv::GetPasswordFilePath());
    }
    // theApp outlives the fixture, so the directory and an empty record are put back for whatever
    // test runs next.
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        CEnv fresh;
        theApp.m_env = fresh;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // The host path of the file that the program reaches through m_strOtherDir, which SetUp
    // derives from the same directory.
    std::string EnvPath() const { return m_osOther + "/user.env"; }

    // Runs the command "会社情報..." as the menu sends it to the application; the script
    // plays the user in the sheet.
    static void RunSheet(const std::function<void(CPropertySheet&)>& script) {
        AfxGetDialogDriver().OnDialog(
            "CPropertySheet", [script](CDialog& d) { script(static_cast<CPropertySheet&>(d)); });
        ASSERT_TRUE(theApp.OnCmdMsg(ID_COMPANY_INFO, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
    // Page numbers start at 0. The cast is unchecked, so T has to match the page wherever the
    // result is used: 1 goes with CUserPage2, 2 with CUserPage3.
    template <class T> static T* Show(CPropertySheet& sheet, int nPage) {
        sheet.SetActivePage(nPage);
        return static_cast<T*>(sheet.GetActivePage());
    }
    // nID must be a control of p, as the lookup result is used without a null check.
    static CString Text(CWnd* p, int nID) {
        CString text;
        p->GetDlgItem(nID)->GetWindowText(text);
        return text;
    }
    // Sends the page the command a button would send: the ID in the low word, BN_CLICKED in the
    // high word and the button's handle as LPARAM. It bypasses the button itself, so it proves
    // nothing about the button being enabled; the accounts test checks that separately.
    static void Click(CWnd* p, int nID) {
        p->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                       reinterpret_cast<LPARAM>(p->GetDlgItem(nID)->GetSafeHwnd()));
    }
    // The row is set on the grid beforehand because the notification carries only the sender, the
    // ID and the code. The header may live on the stack since SendMessage returns after the
    // handler has run. The accounts page is passed here too, as a CUserPage3 pointer converts to
    // CUserPage2.
    static void DblClk(CUserPage2* p, int nRow) {
        p->m_grid.m_nMouseRow = nRow;
        NMHDR nm{p->m_grid.GetSafeHwnd(), IDC_CO_LIST, static_cast<UINT>(NM_DBLCLK)};
        p->SendMessage(WM_NOTIFY, IDC_CO_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    // Moves the grid's current cell and leaves it there. Tests rely on this: a GetCell() right
    // after Cell(grid, 0, 1) reads the alignment of that same header cell.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    // The manager dialog once: checks what it shows, types, and ends it.
    static void AnswerLeader(LPCSTR shownName, LPCSTR name, LPCSTR no, int nEnd = IDOK) {
        AfxGetDialogDriver().OnDialog(IDD_USER_LEADER, [=](CDialog& d) {
            EXPECT_EQ(CString(shownName), Text(&d, IDC_CO_NAME));
            d.SetDlgItemText(IDC_CO_NAME, name);
            d.SetDlgItemText(IDC_CO_LICENSE_NO, no);
            d.SendMessage(WM_COMMAND, nEnd);
        });
    }
    // Compares memory and all three files with the snapshots, so it suits only tests in which
    // nothing was meant to be saved.
    void ExpectUntouched() {
        EXPECT_EQ(m_envBefore, Image(theApp.m_env));
        EXPECT_EQ(m_fileBefore, TestSupport::ReadFileBytes(EnvPath()));
        EXPECT_EQ(m_profileBefore, ReadIfExists(theApp.GetProfilePath()));
        EXPECT_EQ(m_secretsBefore, ReadIfExists(CEnv::GetPasswordFilePath()));
    }

    std::string m_osOther;
    CString m_savedOther;
    // Baselines taken at the end of SetUp. A file absent at that time is recorded as "-" for the
    // profile and the password file.
    std::string m_envBefore, m_fileBefore, m_profileBefore, m_secretsBefore;
};

TEST_F(CompanyInfoTest, TheCompanyPageShowsTheRecordAndOkSavesWhatWasTyped) {
    // The member pointer lets one row serve three checks: the text shown at first, the value in
    // memory after OK, and the value read back from the file.
    struct Field {
        int nID;
        CString CEnv::*pMember;
        LPCSTR typed;
    };
    // The typed values include an empty fax, which must clear the old number, and a telephone
    // number in full-width digits, which must be stored as typed and not converted.
    static const Field kFields[] = {
        {IDC_CO_NAME, &CEnv::m_strCompany, "有限会社けやき管理"},
        {IDC_CO_REPRESENTATIVE, &CEnv::m_strRepresentative, "欅　二郎"},
        {IDC_CO_LICENSE_NO, &CEnv::m_strLicenseNo, "神奈川県知事（１）第９９９号"},
        {IDC_CO_LICENSE_DATE, &CEnv::m_strLicenseDate, "令和7年1月6日"},
        {IDC_ADDR_POSTCODE, &CEnv::m_strPostCode, "231-0001"},
        {IDC_ADDR_ADDRESS, &CEnv::m_strAddress, "神奈川県横浜市中区新港１－２"},
        {IDC_CO_ADDRESS2, &CEnv::m_strAddress2, "けやきビル"},
        {IDC_CO_TEL, &CEnv::m_strTel, "０４５－１１１－２２２２"},
        {IDC_CO_FAX, &CEnv::m_strFax, ""},
        {IDC_CO_SUPPORT_MAIL, &CEnv::m_strSupportMail, "help@keyaki.example"},
        {IDC_CO_WEB_ADDRESS, &CEnv::m_strWebAddress, "https://keyaki.example/物件/"},
    };
    // A copy, so the texts on the page are compared with values that the running sheet cannot
    // alter.
    const CEnv before(theApp.m_env);
    RunSheet([&](CPropertySheet& sheet) {
        EXPECT_EQ(3, sheet.GetPageCount());
        CWnd* p = sheet.GetActivePage();
        for (const Field& f : kFields) {
            EXPECT_EQ(before.*f.pMember, Text(p, f.nID)) << f.nID;
            p->SetDlgItemText(f.nID, f.typed);
        }
        // The listing service's number for the agency, which every listing carries.
        EXPECT_EQ(CString("4711"), Text(p, IDC_CO_CUSTOMER_NO));
        // The customer number is an integer in the record and so stands outside the table: 4711 is
        // shown as "4711", and the typed "20815" must come back as 20815.
        p->SetDlgItemText(IDC_CO_CUSTOMER_NO, "20815");
        // The typed texts survive a visit to another page.
        Show<CUserPage2>(sheet, 2);
        Show<CUserPage1>(sheet, 0);
        EXPECT_EQ(CString("有限会社けやき管理"), Text(sheet.GetActivePage(), IDC_CO_NAME));
        sheet.PressButton(PSBTN_OK);
    });
    // Only the lowest bit is tested here; other bits are left open.
    EXPECT_EQ(0x1u, theApp.m_dwModified & 0x1);
    CEnv saved;
    // With a file time of 1980 the new record counts as older than "user.env", so ReloadIfChanged
    // really reads the file and the checks below do not run on an empty record.
    theApp.m_env.m_timeFile = CTime(1980, 1, 1, 0, 0, 0);
    saved.m_timeFile = theApp.m_env.m_timeFile;
    saved.ReloadIfChanged();
    for (const Field& f : kFields) {
        EXPECT_EQ(CString(f.typed), theApp.m_env.*f.pMember) << f.nID;
        EXPECT_EQ(CString(f.typed), saved.*f.pMember) << f.nID;
    }
    // The managers page was never edited, so saving the company page must carry both managers
    // along.
    EXPECT_EQ(2, saved.m_arrLeaders.GetSize());
    EXPECT_EQ(20815, theApp.m_env.m_nCustomerNo);
    EXPECT_EQ(20815, saved.m_nCustomerNo);
}

// Builds one line of the postal code CSV. "%.5s" cuts the code to its first five characters, so a
// code of "1500002" gives 13113,"15000","1500002" at the start. The arguments must keep the order
// of the format, where code is used twice; the readings are fixed fillers.
std::string PostRow(const char* city, const char* code, const char* pref, const char* name,
                    const char* town) {
    CString row;
    row.Format("%s,\"%.5s\",\"%s\",\"ｹﾝ\",\"ｼ\",\"ﾁｮｳ\",\"%s\",\"%s\",\"%s\",0,0,0,0,0,0\r\n", city,
               code, code, pref, name, town);
    return row.str();
}

TEST_F(CompanyInfoTest, AddressLookUpsKeepWhatWasTypedElsewhereOnThePage) {
    CPostCodeBuilder builder;
    // Two rows in different prefectures, one for each direction of the look-up: Shibuya from
    // address to code, Umeda from code to address.
    ASSERT_TRUE(builder.AddCsv(PostRow("13113", "1500002", "東京都", "渋谷区", "渋谷") +
                               PostRow("27127", "5300001", "大阪府", "大阪市北区", "梅田")))
        << builder.GetError();
    const CString strIndex = ProgramPath(m_osOther) + "\\PostCode.IDX";
    ASSERT_TRUE(builder.WriteFiles(strIndex)) << builder.GetError();
    // The book must be open on the new index before the sheet starts, because both look-ups on the
    // page depend on it.
    ASSERT_TRUE(theApp.m_postCodeBook.Open(strIndex));
    RunSheet([](CPropertySheet& sheet) {
        CWnd* p = sheet.GetActivePage();
        p->SetDlgItemText(IDC_CO_NAME, "入力途中の社名");
        p->SetDlgItemText(IDC_ADDR_ADDRESS, "東京都渋谷区渋谷２－２１－１");
        // The address continues with a house number after the town, yet the row for prefecture,
        // city and town must still be found. Its code 1500002 is shown with a hyphen as 150-0002.
        Click(p, IDC_ADDR_FIND_CODE);
        EXPECT_EQ(CString("150-0002"), Text(p, IDC_ADDR_POSTCODE));
        EXPECT_EQ(CString("入力途中の社名"), Text(p, IDC_CO_NAME));
        // Leaving the postal code fills an empty address.
        p->SetDlgItemText(IDC_ADDR_ADDRESS, "");
        p->SetDlgItemText(IDC_ADDR_POSTCODE, "5300001");
        // Typed before the focus moves, so the check further down would notice if filling the
        // address reloaded the other fields from the record.
        p->SetDlgItemText(IDC_CO_TEL, "06-0000-0000");
        // The focus first has to be on the postal code for the next call to count as leaving it.
        p->GetDlgItem(IDC_ADDR_POSTCODE)->SetFocus();
        p->GetDlgItem(IDC_CO_ADDRESS2)->SetFocus();
        EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(p, IDC_ADDR_ADDRESS));
        EXPECT_EQ(CString("06-0000-0000"), Text(p, IDC_CO_TEL));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(CString("入力途中の社名"), theApp.m_env.m_strCompany);
    // A code typed without a hyphen is saved as typed; only the look-up by address put one in.
    EXPECT_EQ(CString("5300001"), theApp.m_env.m_strPostCode);
    EXPECT_EQ(CString("大阪府大阪市北区梅田"), theApp.m_env.m_strAddress);
}

TEST_F(CompanyInfoTest, CancelAfterEditsOnEveryPageLeavesRecordFilesAndProfileAsTheyWere) {
    // The first answer serves the edit of row 1, the second the added manager. The two Yes answers
    // below confirm deleting a manager and then an account.
    AnswerLeader("山田太郎", "山田太郎（改）", "変更");
    AnswerLeader("", "新任", "第３３３号");
    AfxGetScriptedMessageBox().Answer(IDYES);
    AfxGetScriptedMessageBox().Answer(IDYES);
    // A bit other than the 0x1 seen after OK, so the final comparison shows both that Cancel keeps
    // earlier bits and that the edits leave none of their own.
    theApp.m_dwModified = 0x2;
    RunSheet([](CPropertySheet& sheet) {
        sheet.GetActivePage()->SetDlgItemText(IDC_CO_NAME, "取り消す社名");
        auto* p2 = Show<CUserPage2>(sheet, 1);
        p2->m_grid.m_nMouseRow = 1;
        Click(p2, IDC_CO_EDIT);
        Click(p2, IDC_CO_ADD);
        // Row 2 is the second manager, since row 0 is the header. Two managers plus one added
        // minus this one leaves two.
        p2->m_grid.m_nMouseRow = 2;
        Click(p2, IDC_CO_DELETE);
        EXPECT_EQ(2, theApp.m_env.m_arrLeaders.GetSize());
        // The edits are already in theApp's record while the sheet is open, which is why Cancel
        // has to restore it rather than merely skip a save.
        EXPECT_EQ(CString("山田太郎（改）"), theApp.m_env.m_arrLeaders[0]->m_strName);
        auto* p3 = Show<CUserPage3>(sheet, 2);
        p3->m_grid.m_nMouseRow = 1;
        Click(p3, IDC_CO_DELETE);
        EXPECT_EQ(0, theApp.m_env.m_arrAccounts.GetSize());
        sheet.PressButton(PSBTN_CANCEL);
    });
    ExpectUntouched();
    EXPECT_EQ(0x2u, theApp.m_dwModified);
}

TEST_F(CompanyInfoTest, CancelAfterOnlyTheCompanyPageLeavesTheModifiedBitsAlone) {
    // Together 0x21: the bit that OK sets and an unrelated one. Cancel may neither clear the first
    // nor touch the second.
    theApp.m_dwModified = 0x1 | 0x20;
    RunSheet([](CPropertySheet& sheet) {
        sheet.GetActivePage()->SetDlgItemText(IDC_CO_TEL, "000");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(0x21u, theApp.m_dwModified);
    ExpectUntouched();
    // Closing with the close box restores the record just the same.
    RunSheet([](CPropertySheet& sheet) {
        auto* p2 = Show<CUserPage2>(sheet, 1);
        // Queued inside the running sheet, which works as long as it comes before the click that
        // opens the dialog.
        AnswerLeader("", "閉じる前", "");
        Click(p2, IDC_CO_ADD);
        // Ends the sheet without pressing its Cancel button, so restoring must not depend on that
        // button's handler alone.
        sheet.EndDialog(IDCANCEL);
    });
    ExpectUntouched();
}

TEST_F(CompanyInfoTest, ManagersGridRowsAndWhereEachCommandActs) {
    // Used in order: No for the first deletion, Yes for the second. The clicks on rows without a
    // manager must not use up either answer.
    AfxGetScriptedMessageBox().Answer(IDNO);
    AfxGetScriptedMessageBox().Answer(IDYES);
    AnswerLeader("", "", ""); // the empty last row, confirmed empty
    AnswerLeader("佐藤花子", "x", "y", IDCANCEL);
    RunSheet([](CPropertySheet& sheet) {
        auto* p = Show<CUserPage2>(sheet, 1);
        CFlxGrid& grid = p->m_grid;
        ASSERT_EQ(4, grid.m_nRows) << "header, two managers, the empty row";
        EXPECT_EQ(CString("氏名"), Cell(grid, 0, 0));
        EXPECT_EQ(CString("登録番号"), Cell(grid, 0, 1));
        EXPECT_EQ(4, grid.GetCell()->m_nAlign) << "headers centred";
        EXPECT_EQ(CString("佐藤花子"), Cell(grid, 2, 0));
        EXPECT_EQ(CString("東京都知事　第２２２号"), Cell(grid, 2, 1));
        EXPECT_EQ(1, grid.GetCell()->m_nAlign) << "data left-aligned";
        EXPECT_EQ(CString(""), Cell(grid, 3, 0));

        // Nothing happens on the header, with no row clicked, or 削除/修正 on the empty row.
        for (int nRow : {-1, 0, 3}) {
            grid.m_nMouseRow = nRow;
            Click(p, IDC_CO_EDIT);
            Click(p, IDC_CO_DELETE);
        }
        DblClk(p, 0);
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(0u, AfxGetDialogDriver().GetOpened().size());

        // 削除 asks by name: No keeps, Yes removes.
        grid.m_nMouseRow = 1;
        Click(p, IDC_CO_DELETE);
        EXPECT_EQ(2, theApp.m_env.m_arrLeaders.GetSize());
        // The same row is still selected, as the refused deletion changed nothing. After the Yes,
        // the second manager moves up to index 0 and grid row 1.
        Click(p, IDC_CO_DELETE);
        ASSERT_EQ(1, theApp.m_env.m_arrLeaders.GetSize());
        EXPECT_EQ(CString("佐藤花子"), theApp.m_env.m_arrLeaders[0]->m_strName);
        // A double click on the empty row adds a manager even from an empty dialog.
        DblClk(p, 2);
        ASSERT_EQ(2, theApp.m_env.m_arrLeaders.GetSize());
        EXPECT_EQ(CString(""), theApp.m_env.m_arrLeaders[1]->m_strName);
        EXPECT_EQ(CString(""), theApp.m_env.m_arrLeaders[1]->m_strLicenseNo);
        EXPECT_EQ(4, grid.m_nRows);
        // A cancelled manager dialog changes nothing.
        DblClk(p, 1);
        EXPECT_EQ(CString("佐藤花子"), theApp.m_env.m_arrLeaders[0]->m_strName);
        sheet.PressButton(PSBTN_OK);
    });
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("山田太郎を削除してもよろしいですか"), shown[0].text);
    // The low four bits of the type hold the button set, so masking them keeps the icon flags out
    // of the comparison.
    EXPECT_EQ(UINT(MB_YESNO), shown[0].type & 0xF);
    // SetUp cleared the bits, so the whole value can be compared: editing managers and pressing OK
    // sets this one and no other.
    EXPECT_EQ(0x1u, theApp.m_dwModified);
    CEnv saved;
    saved.ReloadIfChanged();
    EXPECT_EQ(2, saved.m_arrLeaders.GetSize());
}

TEST_F(CompanyInfoTest, RightClickOffersThePageCommands) {
    AnswerLeader("山田太郎", "山田太郎", "東京都知事　第１１１号（更新）");
    RunSheet([](CPropertySheet& sheet) {
        auto* p = Show<CUserPage2>(sheet, 1);
        p->m_grid.m_nMouseRow = 1;
        // The choice has to be in place before the right click, because the menu is answered as
        // soon as it opens.
        AfxGetPopupMenuDriver().Choose(IDC_CO_EDIT);
        p->SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        // The chosen command arrives through the message queue, so the edit takes place only when
        // the queue is pumped. The result is checked before Cancel undoes it.
        sheet.PumpPosted();
        EXPECT_EQ(CString("東京都知事　第１１１号（更新）"),
                  theApp.m_env.m_arrLeaders[0]->m_strLicenseNo);
        auto* p3 = Show<CUserPage3>(sheet, 2);
        // No choice is queued this time; the menu is opened just to record its items.
        p3->SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        sheet.PressButton(PSBTN_CANCEL);
    });
    const auto& menus = AfxGetPopupMenuDriver().GetShown();
    ASSERT_EQ(2u, menus.size());
    ASSERT_EQ(3u, menus[0].items.size());
    EXPECT_EQ(CString("修正/詳細..."), menus[0].items[0].strText);
    EXPECT_EQ(CString("追加..."), menus[0].items[1].strText);
    EXPECT_EQ(CString("削除"), menus[0].items[2].strText);
    EXPECT_EQ(0u, menus[0].items[0].nFlags & MF_GRAYED);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0u, menus[1].items[i].nFlags & MF_GRAYED) << i;
}

TEST_F(CompanyInfoTest, AccountsAreListedAndDeletedByTheirHolder) {
    AfxGetScriptedMessageBox().Answer(IDYES);
    RunSheet([](CPropertySheet& sheet) {
        auto* p = Show<CUserPage3>(sheet, 2);
        CFlxGrid& grid = p->m_grid;
        // The header, the one account of SetUp and the empty last row.
        ASSERT_EQ(3, grid.m_nRows);
        const char* const kRow[] = {"みずほ銀行", "新宿支店", "普通", "1234567", "ｶ)ｳﾞｪﾙｸｲｽﾄ"};
        const char* const kHeader[] = {"銀行名", "支店名", "口座種別", "口座番号", "口座名義"};
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(CString(kHeader[c]), Cell(grid, 0, c));
            // Reads the header cell that the line above made current. The alignment is 1 here,
            // whereas the managers' headers use 4.
            EXPECT_EQ(1, grid.GetCell()->m_nAlign) << "every column reads from the left";
            EXPECT_EQ(CString(kRow[c]), Cell(grid, 1, c));
        }
        EXPECT_TRUE(p->GetDlgItem(IDC_CO_EDIT)->IsWindowEnabled());
        EXPECT_TRUE(p->GetDlgItem(IDC_CO_ADD)->IsWindowEnabled());
        // Row 2 is the empty row, where deleting must do nothing. Were it to ask, it would use up
        // the single Yes and the message count at the end would be wrong.
        grid.m_nMouseRow = 2;
        Click(p, IDC_CO_DELETE);
        EXPECT_EQ(1, theApp.m_env.m_arrAccounts.GetSize());
        grid.m_nMouseRow = 1;
        Click(p, IDC_CO_DELETE);
        EXPECT_EQ(2, grid.m_nRows);
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    // An account is named by its holder in the question, where a manager is named by name.
    EXPECT_EQ(CString("ｶ)ｳﾞｪﾙｸｲｽﾄを削除してもよろしいですか"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    CEnv saved;
    saved.ReloadIfChanged();
    EXPECT_EQ(0, saved.m_arrAccounts.GetSize());
}

TEST_F(CompanyInfoTest, AccountsAreEditedAndAddedInTheAccountDialogsCompanyMode) {
    // Points into the record itself. Saving after the change keeps memory and file in step before
    // the sheet opens, so the new customer number and debit flag are in both.
    CAccount* pFirst = theApp.m_env.m_arrAccounts[0];
    pFirst->m_strCustomerNo = "55555";
    pFirst->m_bDebit = 1;
    ASSERT_TRUE(theApp.m_env.Save());
    // Collects the holder that each of the three dialogs opens with, in order, to be compared in
    // one go after the sheet has closed.
    std::vector<CString> holders;
    // Editing the listed account: its texts, the consignor codes in the two number fields.
    AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT, [&](CDialog& d) {
        EXPECT_EQ(CString("委託者コード（引落用）："), Text(&d, IDC_UACCOUNT_CUSTOMER_LABEL));
        EXPECT_EQ(CString("委託者コード（振込用）："), Text(&d, IDC_UACCOUNT_LAST_LABEL));
        EXPECT_EQ(CString("55555"), Text(&d, IDC_UACCOUNT_CUSTOMER_NO));
        EXPECT_EQ(CString("1234567890"), Text(&d, IDC_UACCOUNT_LAST_TEXT));
        holders.push_back(Text(&d, IDC_ACCOUNT_HOLDER));
        d.SetDlgItemText(IDC_ACCOUNT_NUMBER, "7654321");
        d.SetDlgItemText(IDC_UACCOUNT_CUSTOMER_NO, "66666");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    // A new account by the button, then one more by the empty last row, cancelled.
    AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT, [&](CDialog& d) {
        holders.push_back(Text(&d, IDC_ACCOUNT_HOLDER));
        d.SetDlgItemText(IDC_ACCOUNT_BANK, "ゆうちょ銀行");
        d.SetDlgItemText(IDC_UACCOUNT_LAST_TEXT, "0000012345");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_USER_ACCOUNT, [&](CDialog& d) {
        holders.push_back(Text(&d, IDC_ACCOUNT_HOLDER));
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    RunSheet([](CPropertySheet& sheet) {
        auto* p = Show<CUserPage3>(sheet, 2);
        p->m_grid.m_nMouseRow = 1;
        Click(p, IDC_CO_EDIT);
        EXPECT_EQ(CString("7654321"), Cell(p->m_grid, 1, 3));
        Click(p, IDC_CO_ADD);
        // The header, two accounts and the empty row, which is therefore row 3 in the double click
        // below.
        ASSERT_EQ(4, p->m_grid.m_nRows);
        EXPECT_EQ(CString("ゆうちょ銀行"), Cell(p->m_grid, 2, 0));
        DblClk(p, 3);
        // The header row edits nothing.
        p->m_grid.m_nMouseRow = 0;
        Click(p, IDC_CO_EDIT);
        sheet.PressButton(PSBTN_OK);
    });
    const std::vector<CString> kHolders = {"ｶ)ｳﾞｪﾙｸｲｽﾄ", "株式会社ヴェルクイスト不動産",
                                           "株式会社ヴェルクイスト不動産"};
    EXPECT_EQ(kHolders, holders) << "a holder is kept; an empty one proposes the company";
    CEnv saved;
    saved.ReloadIfChanged();
    ASSERT_EQ(2, saved.m_arrAccounts.GetSize());
    EXPECT_EQ(CString("7654321"), saved.m_arrAccounts[0]->m_strAccountNo);
    EXPECT_EQ(CString("66666"), saved.m_arrAccounts[0]->m_strCustomerNo);
    // The dialog showed this code but the script did not change it, so it must survive the OK
    // beside the fields that were edited.
    EXPECT_EQ(CString("1234567890"), saved.m_arrAccounts[0]->m_strConsignorCode);
    EXPECT_EQ(1, saved.m_arrAccounts[0]->m_bDebit) << "the debit flag is not the dialog's";
    EXPECT_EQ(CString("株式会社ヴェルクイスト不動産"), saved.m_arrAccounts[1]->m_strHolder);
    // The consignor code is text, so its leading zeros are kept.
    EXPECT_EQ(CString("0000012345"), saved.m_arrAccounts[1]->m_strConsignorCode);
}

// The postal options dialog once: checks what it opens with, types, and ends it.
void AnswerYubin(const std::function<void(CDialog&)>& script) {
    AfxGetDialogDriver().OnDialog(IDD_YUBIN_OPTION, script);
}

TEST_F(CompanyInfoTest, PostalOptionsSaveOnlyThemselvesAndOutliveTheSheetsCancel) {
    // Set in memory only, without saving. The dialog must show 0 as an empty text and not as "0".
    theApp.m_env.m_nYubinContractKind = 0; // shown empty
    AnswerLeader("", "保存されない主任者", "");
    AnswerYubin([](CDialog& d) {
        EXPECT_EQ(CString("30"), Text(&d, IDC_YUBIN_CENTER));
        EXPECT_EQ(CString(""), Text(&d, IDC_YUBIN_KIND));
        auto* pList = static_cast<CComboBox*>(d.GetDlgItem(IDC_YUBIN_RETRANSFER));
        EXPECT_EQ(2, pList->GetCount());
        EXPECT_EQ(0, pList->GetCurSel());
        EXPECT_FALSE(d.GetDlgItem(IDC_YUBIN_DAYS)->IsWindowEnabled());
        EXPECT_EQ(CString("YUBIN.TXT"), Text(&d, IDC_YUBIN_FILE));
        // Setting the selection from code sends no notification, so the close-up message is sent
        // by hand; it is what makes the dialog enable the days field.
        pList->SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_YUBIN_RETRANSFER, CBN_CLOSEUP),
                      reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        EXPECT_TRUE(d.GetDlgItem(IDC_YUBIN_DAYS)->IsWindowEnabled());
        d.SetDlgItemText(IDC_YUBIN_CENTER, "31");
        d.SetDlgItemText(IDC_YUBIN_KIND, "26");
        d.SetDlgItemText(IDC_YUBIN_DAYS, "5");
        d.SetDlgItemText(IDC_YUBIN_FILE, "振替.TXT");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    RunSheet([](CPropertySheet& sheet) {
        sheet.GetActivePage()->SetDlgItemText(IDC_CO_NAME, "落とされる社名");
        auto* p2 = Show<CUserPage2>(sheet, 1);
        Click(p2, IDC_CO_ADD);
        auto* p3 = Show<CUserPage3>(sheet, 2);
        // At this moment memory also holds the typed manager, so writing the whole record as it
        // stands would put that manager into the file. The count of two below rules this out.
        Click(p3, IDC_CO_POSTAL);
        sheet.PressButton(PSBTN_CANCEL);
    });
    // The file holds the record as it was plus the new options, nothing of the managers'.
    CEnv saved;
    saved.ReloadIfChanged();
    EXPECT_EQ(31, saved.m_nYubinCenterCode);
    EXPECT_EQ(26, saved.m_nYubinContractKind);
    EXPECT_EQ(1, saved.m_bYubinRetransfer);
    EXPECT_EQ(5, saved.m_nYubinRetransferDays);
    EXPECT_EQ(CString("振替.TXT"), saved.m_strYubinFile);
    EXPECT_EQ(2, saved.m_arrLeaders.GetSize());
    EXPECT_EQ(CString("株式会社ヴェルクイスト不動産"), saved.m_strCompany);
    // Memory agrees with the file; the support password stayed on this PC.
    EXPECT_EQ(Image(saved), Image(theApp.m_env));
    EXPECT_EQ(CString("s3cret"), saved.m_strSupportPassword);
    // The reloaded record knows the password although "user.env" does not contain it, so it must
    // come from somewhere other than that file.
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(EnvPath()).find("s3cret"));
    EXPECT_EQ(m_profileBefore, ReadIfExists(theApp.GetProfilePath()));
}

TEST_F(CompanyInfoTest, PostalCodesThatWouldNotFitAreRefusedWithAMessage) {
    struct Case {
        LPCSTR center;
        LPCSTR kind;
        LPCSTR days;
        bool accepted;
    };
    // Empty codes and short ones such as "9" and "07" pass. Refused are three digits, a letter
    // within a code, days that are not a number, and 70000, which is numeric but too large.
    static const Case kCases[] = {
        {"", "", "0", true},      {"9", "07", "0", true},   {"123", "25", "0", false},
        {"30", "2a", "0", false}, {"30", "25", "x", false}, {"30", "25", "70000", false},
    };
    for (const Case& c : kCases) {
        // Cleared for each case so that the message count below belongs to that case alone.
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetDialogDriver().OnDialog(IDD_YUBIN_OPTION, [&](CDialog& d) {
            d.SetDlgItemText(IDC_YUBIN_CENTER, c.center);
            d.SetDlgItemText(IDC_YUBIN_KIND, c.kind);
            d.SetDlgItemText(IDC_YUBIN_DAYS, c.days);
            d.SendMessage(WM_COMMAND, IDOK);
        });
        CYubinOption dlg;
        dlg.m_strCenterCode = "30";
        const INT_PTR nResult = dlg.DoModal();
        // The script sends IDOK in each case, but a refused entry must not end the dialog with it;
        // the result is then IDCANCEL together with exactly one message.
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, nResult) << c.center << " " << c.kind;
        EXPECT_EQ(c.accepted ? 0u : 1u, AfxGetScriptedMessageBox().GetShown().size())
            << c.center << " " << c.kind << " " << c.days;
        if (c.accepted) {
            // The codes come back as typed, so "07" keeps its zero.
            EXPECT_EQ(CString(c.center), dlg.m_strCenterCode);
            EXPECT_EQ(CString(c.kind), dlg.m_strKindCode);
        }
    }
}

TEST_F(CompanyInfoTest, TheSheetShowsWhatAnotherPcSavedMeanwhile) {
    {
        // A second record plays the other PC: it saves to the same "user.env" with a new company
        // name and a third manager.
        CEnv other(theApp.m_env);
        other.m_strCompany = "別のPCが保存した社名";
        other.m_arrLeaders.Add(Leader("三人目", ""));
        ASSERT_TRUE(other.Save());
    }
    // Make the file newer than this PC's copy whatever the clock's resolution.
    theApp.m_env.m_timeFile = CTime(2000, 1, 1, 0, 0, 0);
    RunSheet([](CPropertySheet& sheet) {
        EXPECT_EQ(CString("別のPCが保存した社名"), Text(sheet.GetActivePage(), IDC_CO_NAME));
        auto* p2 = Show<CUserPage2>(sheet, 1);
        // The header, three managers and the empty row.
        EXPECT_EQ(5, p2->m_grid.m_nRows);
        sheet.PressButton(PSBTN_CANCEL);
    });
    // Cancel goes back to the record as it was loaded when the sheet opened, not to the older one
    // this PC held before.
    EXPECT_EQ(CString("別のPCが保存した社名"), theApp.m_env.m_strCompany);
}

} // namespace
