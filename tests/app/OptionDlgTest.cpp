// The options dialog: its tree of pages, each page's values both ways, and the rule that
// the dialog edits copies that reach the application, the profile, "user.env" and the
// list files only on OK.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <dirent.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "app/MyOptionDialog.h"
#include "app/OptionAppearance.h"
#include "app/OptionClemeItem.h"
#include "app/OptionDlg.h"
#include "app/OptionListPages.h"
#include "app/OptionOutSource.h"
#include "app/TavelinApp.h"
#include "model/MaintMaster.h"
#include "platform/core/Clock.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/io/UserPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/options_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/ProcessDlg.h"

// Plays the user in the options dialog and then compares what has reached theApp, the profile and
// a temporary settings folder. RunOptions registers a script and starts the command, so a test's
// lambda runs inside the open dialog and has to end it with IDOK or IDCANCEL; checks placed after
// the call see the result. Answers for message boxes and nested dialogs must be queued before the
// command starts. Because theApp outlives a single test, SetUp gives it known values that the
// expected numbers are worked out from. The picture tests build on the same fixture and add a
// local web server, which the page finds through an environment variable.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The profile the application writes to (start-up names its key, which these tests skip).
std::string ProfilePath() {
    return theApp.GetProfilePath();
}

// A failed stat of whatever kind counts as absent, and a folder would count as present; the
// callers ask about files.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The application's settings as a PC has them, with a settings folder of its own.
class OptionDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        // The profile file is removed first, so its mere existence after a run proves that the
        // dialog wrote to it. It also drops settings that an earlier test stored there, such as
        // the download bounds.
        unlink(ProfilePath().c_str());
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_osOther = TestSupport::MakeTempSubdir("other");
        m_saved[0] = theApp.m_strDataDir;
        m_saved[1] = theApp.m_strOtherDir;
        m_saved[2] = theApp.m_strTemplateDir;
        m_saved[3] = theApp.m_strDocDir;
        theApp.m_strDataDir = "DATA0";
        theApp.m_strTemplateDir = "TEMPLATE0";
        theApp.m_strDocDir = "DOC0";
        // One folder in two spellings: m_osOther is the platform's form, used for stat and for
        // reading bytes, while theApp receives the program's form.
        theApp.m_strOtherDir = ProgramPath(m_osOther);
        // The expected words after OK start from these bits. In bits 8 to 10, for example, 0x200
        // holds 2 and shows as IDC_OPT_RADIO2 on page 2; choosing IDC_OPT_RADIO5 there turns it
        // into 0x500, which holds 5. Changing a bit here means working out the sums in the OK test
        // again.
        theApp.m_env.m_dwOptions = 0x30 | 0x200 | 0x500000 | 0x10000000 | 0x1;
        theApp.m_env.m_dwOptions2 = 0x40 | 0x20;
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_env.m_nArrearsDays = 5;
        theApp.m_env.m_nBuildingDigits = 3;
        // The texts count from 1 and the array from 0, so index 1 holds 通信2 and belongs to the
        // field IDC_OPT_INFO2.
        for (int i = 0; i < 3; i++)
            theApp.m_env.m_strInvoiceMsg[i].Format("通信%d", i + 1);
        theApp.m_nMySetting = 0;
        theApp.m_bMyPrint = 0;
        theApp.m_nTimeWait = 5;
        // This code is the current picture set when the appearance page opens. The picture tests
        // depend on it for the selected row and for the first code sent to the server.
        theApp.m_strImagePrefix = "VQ";
        theApp.m_nViewPoint = 16;
        theApp.m_nGridPoint = 12;
        theApp.m_nGridSpace = 8;
        theApp.m_bStartMax = FALSE;
        // Lists left in memory by an earlier test would otherwise appear on the list pages. With
        // no file in the new folder either, page 8 falls back on its three standard items.
        theApp.m_maintMaster.m_arrCostItems.RemoveAll();
        theApp.m_maintMaster.m_arrEmployees.RemoveAll();
    }
    void TearDown() override {
        // The indexes have to agree with SetUp: 0 is the data folder, 1 the other folder, 2 the
        // templates and 3 the documents.
        theApp.m_strDataDir = m_saved[0];
        theApp.m_strOtherDir = m_saved[1];
        theApp.m_strTemplateDir = m_saved[2];
        theApp.m_strDocDir = m_saved[3];
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // Runs the options command; the script plays the user in the dialog.
    static void RunOptions(const std::function<void(COptionDlg&)>& script) {
        // The handler has to be in place before OnOptions, which opens the dialog and comes back
        // only when it has ended. The script is captured by value, and the cast relies on
        // IDD_OPTIONS being opened as a COptionDlg.
        AfxGetDialogDriver().OnDialog(
            IDD_OPTIONS, [script](CDialog& dialog) { script(static_cast<COptionDlg&>(dialog)); });
        theApp.OnOptions();
    }
    // Changes the page as a user does, through the tree, and returns the page that is then
    // current. That need not be entry nPage: selecting a group shows the group's first page. The
    // tree handles belong to the open dialog, so call this from a script only.
    static CMyOptionDialog* Show(COptionDlg& dlg, int nPage) {
        dlg.m_tree.SelectItem(g_optionPages[nPage].hItem);
        return dlg.m_pCurPage;
    }
    // Takes a plain CWnd so that it serves the option pages and the vendor dialog alike. The
    // control must exist there, since the result of GetDlgItem is used unchecked.
    static CString Text(CWnd* pPage, int nID) {
        CString text;
        pPage->GetDlgItem(nID)->GetWindowText(text);
        return text;
    }
    static CComboBox* Combo(CWnd* pPage, int nID) {
        return static_cast<CComboBox*>(pPage->GetDlgItem(nID));
    }
    // Gives the text of the selected row, or an empty string when nothing is selected and
    // GetCurSel returns -1.
    static CString ComboText(CWnd* pPage, int nID) {
        CString text;
        const int nSel = Combo(pPage, nID)->GetCurSel();
        if (nSel >= 0)
            Combo(pPage, nID)->GetLBText(nSel, text);
        return text;
    }
    // Sends the page the notification of a button click without touching the button's check mark.
    // For a check box, set the mark with CheckDlgButton first and then call this.
    static void Click(CWnd* pPage, int nID) {
        CWnd* pButton = pPage->GetDlgItem(nID);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(pButton->GetSafeHwnd()));
    }
    // Every edit a user can make on every page, on one run of the dialog.
    static void EditEveryPage(COptionDlg& dlg) {
        // The values typed here differ from those of SetUp, so the Cancel test can tell that
        // nothing leaked out and the OK test that the edits arrived. A new edit needs an
        // expectation in both tests.
        CMyOptionDialog* p = Show(dlg, 1);
        p->SetDlgItemText(IDC_OPT_DATADIR, "DATA1");
        p->SetDlgItemText(IDC_OPT_TEMPLATEDIR, "TEMPLATE1");
        p->SetDlgItemText(IDC_OPT_DOCDIR, "DOC1");
        p = Show(dlg, 2);
        // CheckDlgButton changes one button and leaves the rest of its group alone, so the old
        // choice is cleared by hand before the new one is set.
        p->CheckDlgButton(IDC_OPT_RADIO2, 0);
        p->CheckDlgButton(IDC_OPT_RADIO5, 1);
        Combo(p, IDC_OPT_ROUNDING)->SetCurSel(1);
        Combo(p, IDC_OPT_PRORATA_FEE)->SetCurSel(1);
        p = Show(dlg, 3);
        p->CheckDlgButton(IDC_OPT_RADIO2, 0);
        p->CheckDlgButton(IDC_OPT_RADIO3, 1);
        p = Show(dlg, 4);
        p->SetDlgItemText(IDC_OPT_BLDDIGITS, "4");
        p->SetDlgItemText(IDC_OPT_ARREARSDAYS, "20");
        p->SetDlgItemText(IDC_OPT_TIMEWAIT, "2");
        p->CheckDlgButton(IDC_OPT_NOVERCHECK, 1);
        p->CheckDlgButton(IDC_OPT_ANDROID, 0);
        p->CheckDlgButton(IDC_OPT_MYPRINT, 1);
        p->CheckDlgButton(IDC_OPT_DUEDEBIT, 1);
        p->CheckDlgButton(IDC_OPT_OWNERFB, 1);
        p = Show(dlg, 6);
        p->CheckDlgButton(IDC_OPT_RADIO1, 0);
        p->CheckDlgButton(IDC_OPT_RADIO2, 1);
        p->SetDlgItemText(IDC_OPT_TAXRATE, "8");
        p = Show(dlg, 8);
        p->SetDlgItemText(IDC_OPT_COSTITEMS, "A\r\n\r\nB\r\n");
        p = Show(dlg, 10);
        p->SetDlgItemText(IDC_OPT_EMPLOYEES, "山田\r\n佐藤");
        p = Show(dlg, 14);
        p->SetDlgItemText(IDC_OPT_INFO2, "新しい通信");
        p = Show(dlg, 16);
        p->CheckDlgButton(IDC_OPT_NORENEWALRENT, 1);
        p = Show(dlg, 18);
        // The -1 makes the search begin at the first row. It selects the row beginning with 16,
        // where SetUp's value is 12.
        Combo(p, IDC_OPT_GRIDPOINT)->SelectString(-1, "16");
        p->CheckDlgButton(IDC_OPT_STARTMAX, 1);
    }

    std::string m_osOther;
    CString m_saved[4];
};

TEST_F(OptionDlgTest, TheTreeHoldsTheGroupsAndAGroupShowsItsFirstPage) {
    RunOptions([](COptionDlg& dlg) {
        HTREEITEM hRoot = dlg.m_tree.GetRootItem();
        EXPECT_EQ(CString("全般"), dlg.m_tree.GetItemText(hRoot));
        EXPECT_EQ(CString("フォルダ"), dlg.m_tree.GetItemText(dlg.m_tree.GetChildItem(hRoot)));
        int nGroups = 0;
        // Walking from the root item along its siblings counts the top level only; the pages below
        // each group are not included.
        for (HTREEITEM h = hRoot; h; h = dlg.m_tree.GetNextSiblingItem(h))
            nGroups++;
        EXPECT_EQ(7, nGroups);
        // The dialog opens on "フォルダ"; its group changes nothing.
        ASSERT_EQ(1, dlg.m_nCurPage);
        CMyOptionDialog* pFirst = dlg.m_pCurPage;
        // Selecting the group of the page already shown must keep the very same page object, not
        // build another.
        EXPECT_EQ(pFirst, Show(dlg, 0));
        // The comma expression selects first and reads the page number afterwards. Entry 17 is a
        // group and lands on its first page, 18, whereas entry 11 is itself a page and stays 11.
        EXPECT_EQ(18, (Show(dlg, 17), dlg.m_nCurPage));
        EXPECT_EQ(11, (Show(dlg, 11), dlg.m_nCurPage));
        EXPECT_NE(nullptr, dlg.m_pCurPage);
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(OptionDlgTest, PagesShowTheApplicationsValues) {
    // These two members feed the boxes IDC_OPT_NOVERCHECK and IDC_OPT_MYPRINT on page 4. SetUp
    // leaves both at 0, so without these lines the boxes would give no evidence of being loaded.
    theApp.m_nMySetting = 0x1;
    theApp.m_bMyPrint = 1;
    RunOptions([](COptionDlg& dlg) {
        CMyOptionDialog* p = dlg.m_pCurPage;
        EXPECT_EQ(CString("DATA0"), Text(p, IDC_OPT_DATADIR));
        EXPECT_EQ(CString("DOC0"), Text(p, IDC_OPT_DOCDIR));
        p = Show(dlg, 2);
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_RADIO2)); // 0x200
        EXPECT_EQ(CString("100円未満は切り捨て"), ComboText(p, IDC_OPT_ROUNDING));
        EXPECT_EQ(0, Combo(p, IDC_OPT_PRORATA_FEE)->GetCurSel());
        p = Show(dlg, 3);
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_RADIO2));
        // The samples only have to be filled in and differ from each other, which leaves their
        // wording free to change.
        EXPECT_FALSE(Text(p, IDC_OPT_SAMPLE1).IsEmpty());
        EXPECT_NE(Text(p, IDC_OPT_SAMPLE1), Text(p, IDC_OPT_SAMPLE2));
        p = Show(dlg, 4);
        EXPECT_EQ(CString("3"), Text(p, IDC_OPT_BLDDIGITS));
        EXPECT_EQ(CString("5"), Text(p, IDC_OPT_ARREARSDAYS));
        EXPECT_EQ(CString("5"), Text(p, IDC_OPT_TIMEWAIT));
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_PARTIAL));
        EXPECT_TRUE(p->GetDlgItem(IDC_OPT_FROMTOP)->IsWindowEnabled());
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_NOVERCHECK));
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_ANDROID));
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_MYPRINT));
        EXPECT_FALSE(p->IsDlgButtonChecked(IDC_OPT_EXPORTBILLED));
        // Unchecking "一部入金でも清算する" disables the box beneath it.
        p->CheckDlgButton(IDC_OPT_PARTIAL, 0);
        // Setting the check mark by program sends the page no notification, so the click is sent
        // as well; that is what makes the page grey the dependent box.
        Click(p, IDC_OPT_PARTIAL);
        EXPECT_FALSE(p->GetDlgItem(IDC_OPT_FROMTOP)->IsWindowEnabled());
        p = Show(dlg, 6);
        EXPECT_TRUE(p->IsDlgButtonChecked(IDC_OPT_RADIO1));
        EXPECT_EQ(CString("10"), Text(p, IDC_OPT_TAXRATE));
        p = Show(dlg, 8);
        // Each item ends in a line break, the last one included.
        EXPECT_EQ(CString("畳の表替え\r\nハウスクリーニング\r\nクーラーキャップ（２個）\r\n"),
                  Text(p, IDC_OPT_COSTITEMS));
        p = Show(dlg, 14);
        EXPECT_EQ(CString("通信3"), Text(p, IDC_OPT_INFO3));
        p = Show(dlg, 18);
        EXPECT_EQ(CString("16"), ComboText(p, IDC_OPT_VIEWPOINT));
        EXPECT_EQ(CString("8"), ComboText(p, IDC_OPT_GRIDSPACE));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(OptionDlgTest, ValuesTypedOnAPageSurviveAVisitElsewhere) {
    RunOptions([](COptionDlg& dlg) {
        dlg.m_pCurPage->SetDlgItemText(IDC_OPT_DATADIR, "typed");
        // The detour to page 4 is the point of the test: the text typed on page 1 must be handed
        // over on leaving and shown again on return.
        Show(dlg, 4);
        CMyOptionDialog* p = Show(dlg, 1);
        EXPECT_EQ(CString("typed"), Text(p, IDC_OPT_DATADIR));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(OptionDlgTest, FoldersShowInThePlatformsFormAndComeBackInTheProgramsSpelling) {
    // 表 ends in the byte 0x5C: it must stay one character, never a separator.
    theApp.m_strDataDir = "\\srv\\share\\表\\DATA";
    // The drive letter is not displayed: this folder appears as /文書, from which C: cannot be
    // recovered. OK can therefore not simply convert what the field shows; a field the user left
    // alone has to leave the setting as it was.
    theApp.m_strDocDir = "C:\\文書";
    RunOptions([](COptionDlg& dlg) {
        CMyOptionDialog* p = dlg.m_pCurPage;
        EXPECT_EQ(CString("/srv/share/表/DATA"), Text(p, IDC_OPT_DATADIR));
        EXPECT_EQ(CString("/文書"), Text(p, IDC_OPT_DOCDIR));
        EXPECT_EQ(UserPath(theApp.m_strOtherDir), Text(p, IDC_OPT_OTHERDIR));
        EXPECT_EQ(-1, Text(p, IDC_OPT_OTHERDIR).Find('\\'));
        // A typed folder goes the other way: its slashes become backslashes, and 表 comes through
        // whole although its second byte equals a backslash.
        p->SetDlgItemText(IDC_OPT_TEMPLATEDIR, "/mnt/ひな形/表");
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(CString("\\srv\\share\\表\\DATA"), theApp.m_strDataDir);
    EXPECT_EQ(CString("\\mnt\\ひな形\\表"), theApp.m_strTemplateDir);
    EXPECT_EQ(CString("C:\\文書"), theApp.m_strDocDir)
        << "a folder left as shown keeps its spelling";
}

TEST_F(OptionDlgTest, CancelLeavesTheApplicationTheProfileAndTheFilesUntouched) {
    // Taken before the run, so the comparison does not depend on the bits chosen in SetUp.
    const DWORD dwOptions = theApp.m_env.m_dwOptions, dwOptions2 = theApp.m_env.m_dwOptions2;
    RunOptions([](COptionDlg& dlg) {
        EditEveryPage(dlg);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(CString("DATA0"), theApp.m_strDataDir);
    EXPECT_EQ(dwOptions, theApp.m_env.m_dwOptions);
    EXPECT_EQ(dwOptions2, theApp.m_env.m_dwOptions2);
    EXPECT_EQ(0, theApp.m_nMySetting);
    EXPECT_EQ(0, theApp.m_bMyPrint);
    EXPECT_EQ(5, theApp.m_nTimeWait);
    EXPECT_EQ(CString("通信2"), theApp.m_env.m_strInvoiceMsg[1]);
    EXPECT_EQ(12, theApp.m_nGridPoint);
    // The folder is new for each test and the profile was removed in SetUp, so the presence of one
    // of these files would mean that Cancel had written it.
    EXPECT_FALSE(Exists(m_osOther + "/user.env"));
    EXPECT_FALSE(Exists(m_osOther + "/COSTITEM.TXT"));
    EXPECT_FALSE(Exists(m_osOther + "/EMPLOYEE.TXT"));
    EXPECT_FALSE(Exists(ProfilePath()));
}

TEST_F(OptionDlgTest, OkCarriesEveryPagesValuesBack) {
    RunOptions([](COptionDlg& dlg) {
        EditEveryPage(dlg);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(CString("DATA1"), theApp.m_strDataDir);
    EXPECT_EQ(CString("TEMPLATE1"), theApp.m_strTemplateDir);
    EXPECT_EQ(CString("DOC1"), theApp.m_strDocDir);
    // Reads the file again through a separate CProfile, which shows that the values were written
    // out and not just kept in theApp.
    CProfile profile(ProfilePath());
    EXPECT_EQ(CString("DATA1"), profile.GetString("env", "DATA"));
    EXPECT_EQ(16u, profile.GetInt("env", "GridPoint", 0));
    EXPECT_EQ(1u, profile.GetInt("env", "StartMax", 0));
    // Bits 8-10: method 4; rounding 1; fee bits 25 and 27; date style 2; statement 0x10000;
    // the list mode 0x30 and the partial-settlement bit stay.
    EXPECT_EQ(0x30u | 0x500 | 0x100000 | 0xA000000 | 0x10000000 | 0x2 | 0x10000,
              theApp.m_env.m_dwOptions);
    // The word began as 0x60. It loses 0x20 and gains 0x10, 0x200 and 0x2, in step with one box
    // cleared (IDC_OPT_ANDROID) and three set (IDC_OPT_DUEDEBIT, IDC_OPT_OWNERFB and
    // IDC_OPT_NORENEWALRENT); 0x40 is not edited and stays. IDC_OPT_NOVERCHECK and IDC_OPT_MYPRINT
    // go to members of their own, checked below.
    EXPECT_EQ(0x40u | 0x10 | 0x200 | 0x2, theApp.m_env.m_dwOptions2);
    EXPECT_EQ(8, theApp.m_env.m_nTaxRate);
    EXPECT_EQ(20, theApp.m_env.m_nArrearsDays);
    EXPECT_EQ(4, theApp.m_env.m_nBuildingDigits);
    EXPECT_EQ(1, theApp.m_nMySetting);
    EXPECT_EQ(1, theApp.m_bMyPrint);
    EXPECT_EQ(2, theApp.m_nTimeWait);
    EXPECT_EQ(CString("新しい通信"), theApp.m_env.m_strInvoiceMsg[1]);
    EXPECT_EQ(16, theApp.m_nGridPoint);
    EXPECT_TRUE(theApp.m_bStartMax);
    EXPECT_TRUE(Exists(m_osOther + "/user.env"));
    // An empty line between items is an item in memory, but never a line of the file.
    ASSERT_EQ(3, theApp.m_maintMaster.m_arrCostItems.GetSize());
    EXPECT_EQ("A\r\nB\r\n", TestSupport::ReadFileBytes(m_osOther + "/COSTITEM.TXT"));
    // The last name was typed without a line break, yet its line in the file gets one.
    EXPECT_EQ(std::string("山田\r\n佐藤\r\n"),
              TestSupport::ReadFileBytes(m_osOther + "/EMPLOYEE.TXT"));
}

TEST_F(OptionDlgTest, AnOutOfRangeEntryIsReportedAndNeverStored) {
    RunOptions([](COptionDlg& dlg) {
        CMyOptionDialog* p = Show(dlg, 4);
        p->SetDlgItemText(IDC_OPT_BLDDIGITS, "9");
        // Page 4 is left with 9 in a field that takes 3 to 4, and page 6 is still open with 99 in
        // a field that takes 0 to 30 when OK comes. The two messages are expected in that order.
        Show(dlg, 6)->SetDlgItemText(IDC_OPT_TAXRATE, "99");
        dlg.EndDialog(IDOK);
    });
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("3 から 4 までの整数を入力してください。"), shown[0].text);
    EXPECT_EQ(CString("0 から 30 までの整数を入力してください。"), shown[1].text);
    // The copies keep the values from before the entry.
    EXPECT_EQ(3, theApp.m_env.m_nBuildingDigits);
    EXPECT_EQ(10, theApp.m_env.m_nTaxRate);
}

// Runs the complaint template dialog once with the texts given, ending with OK.
void AnswerTemplate(const char* subject, const char* content) {
    // Each call queues one answer, and the dialogs take the answers in the order they were queued.
    // Only the pointers are captured, so the texts must live until the dialog has run; string
    // literals do.
    AfxGetDialogDriver().OnDialog(IDD_CLEMEITEM, [subject, content](CDialog& dialog) {
        dialog.SetDlgItemText(IDC_CLEME_SUBJECT, subject);
        dialog.SetDlgItemText(IDC_CLEME_CONTENT, content);
        dialog.SendMessage(WM_COMMAND, IDOK);
    });
}

TEST_F(OptionDlgTest, ComplaintTemplatesAreEditedOnCopiesAndWrittenOnOkWhenChanged) {
    const std::string path = m_osOther + "/CLEMEITEM.TXT";
    CStringArray subjects, contents;
    subjects.Add("水漏れ");
    contents.Add("台所の水漏れ");
    subjects.Add("騒音");
    contents.Add("上階の足音");
    ASSERT_TRUE(CMaintMaster::WriteClemeItems(ProgramPath(path), subjects, contents));
    const std::string before = TestSupport::ReadFileBytes(path);
    // The file is dated far back because a rewrite with the same content, within the same second,
    // would otherwise go unnoticed.
    struct utimbuf old = {1000000000, 1000000000};
    ASSERT_EQ(0, utime(path.c_str(), &old));

    // Looking without changing writes nothing, even on OK.
    RunOptions([](COptionDlg& dlg) {
        auto* p = static_cast<COptionClemeItem*>(Show(dlg, 12));
        // The grid counts its header row, so two templates make three rows.
        EXPECT_EQ(3, p->m_grid.m_nRows);
        dlg.EndDialog(IDOK);
    });
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(1000000000, st.st_mtime);

    // Edits before Cancel reach neither the file nor the application.
    AnswerTemplate("鍵", "鍵の紛失");
    RunOptions([](COptionDlg& dlg) {
        Click(Show(dlg, 12), IDC_OPT_ADD);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(before, TestSupport::ReadFileBytes(path));
    // Neither the unchanged OK before nor this Cancel has put a list into theApp.
    EXPECT_EQ(0, theApp.m_maintMaster.m_arrClemeSubjects.GetSize());

    // Edit the second, delete the first, add one; 修正 with no row clicked does nothing.
    AnswerTemplate("騒音（夜間）", "深夜の騒音");
    AnswerTemplate("鍵", "鍵の紛失");
    AfxGetScriptedMessageBox().Answer(IDYES);
    RunOptions([](COptionDlg& dlg) {
        auto* p = static_cast<COptionClemeItem*>(Show(dlg, 12));
        // No row has been clicked yet, so this must not open the dialog. If it did, it would use
        // up the answer meant for row 2 and the later answers would go to the wrong dialogs.
        Click(p, IDC_OPT_EDIT);
        p->m_grid.m_nMouseRow = 2;
        Click(p, IDC_OPT_EDIT);
        p->m_grid.m_nMouseRow = 1;
        Click(p, IDC_OPT_DELETE);
        Click(p, IDC_OPT_ADD);
        // Three rows with the header, two after the deletion, three again after the addition.
        EXPECT_EQ(3, p->m_grid.m_nRows);
        dlg.EndDialog(IDOK);
    });
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("件名'水漏れ'を削除してもよろしいですか？"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    // The arrays still hold the two templates written at the start. A size of 2 afterwards
    // therefore also shows that reading replaces their content and does not append to it.
    ASSERT_EQ(CMaintMaster::readDone,
              CMaintMaster::ReadClemeItems(ProgramPath(path), subjects, contents));
    ASSERT_EQ(2, subjects.GetSize());
    EXPECT_EQ(CString("騒音（夜間）"), subjects[0]);
    EXPECT_EQ(CString("深夜の騒音"), contents[0]);
    EXPECT_EQ(CString("鍵"), subjects[1]);
    EXPECT_EQ(2, theApp.m_maintMaster.m_arrClemeSubjects.GetSize());
}

// Runs the vendor detail dialog once: checks what it shows, then types and ends it.
void AnswerVendor(const std::function<void(CDialog&)>& script, int nEnd = IDOK) {
    // The dialog is ended by a command message, so its own OK or Cancel handling runs as for a
    // user. With IDCANCEL the script still types first, which lets a test show that the typed text
    // is dropped.
    AfxGetDialogDriver().OnDialog(IDD_OUTSOURCEINFO, [script, nEnd](CDialog& dialog) {
        script(dialog);
        dialog.SendMessage(WM_COMMAND, nEnd);
    });
}

TEST_F(OptionDlgTest, VendorsAreEditedOnACopyAndWrittenOnOkOnly) {
    // Vendors from an earlier test are removed, since the check after Cancel expects theApp to
    // hold none.
    CMaintMaster::DeleteOutSources(theApp.m_maintMaster.m_arrOutSources);
    const std::string path = m_osOther + "/OUTSOURCE.DAT";
    {
        CMaintMaster master;
        COutSource* p = new COutSource;
        p->m_strName = "株式会社ミズノ設備";
        p->m_strField = "防水工事";
        p->m_strTel = "03-1234-5678";
        p->m_nFeeMode = COutSource::feeFixed;
        p->m_nFeeFixed = 500;
        master.m_arrOutSources.Add(p);
        p = new COutSource;
        // No fee mode is set for this vendor. The dialog later shows it with IDC_OPT_RADIO1
        // checked, and it is saved as feeRatio, while the first vendor covers the fixed fee.
        p->m_strName = "山田電気";
        p->m_strField = "電気工事";
        master.m_arrOutSources.Add(p);
        ASSERT_TRUE(master.SaveOutSources(ProgramPath(m_osOther)));
    }
    const std::string before = TestSupport::ReadFileBytes(path);

    // The dialog shows the vendor; an edit and an addition before Cancel reach nothing.
    AnswerVendor([](CDialog& d) {
        EXPECT_EQ(CString("株式会社ミズノ設備"), Text(&d, IDC_OS_NAME));
        EXPECT_EQ(CString("防水工事"), Text(&d, IDC_OS_FIELD));
        EXPECT_EQ(CString("500"), Text(&d, IDC_OS_FEEFIXED));
        EXPECT_EQ(1u, d.IsDlgButtonChecked(IDC_OPT_RADIO2));
        EXPECT_FALSE(d.GetDlgItem(IDC_OS_FEERATIO)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_OS_FEEFIXED)->IsWindowEnabled());
        // The fixed ten categories, then the one typed for a listed vendor.
        EXPECT_EQ(11, Combo(&d, IDC_OS_FIELD)->GetCount());
        d.SetDlgItemText(IDC_OS_TEL, "03-9999-0000");
    });
    AnswerVendor([](CDialog& d) { d.SetDlgItemText(IDC_OS_NAME, "新しい業者"); });
    RunOptions([](COptionDlg& dlg) {
        auto* p = static_cast<COptionOutSource*>(Show(dlg, 11));
        ASSERT_NE(nullptr, p);
        // A header and two vendors; the addition below makes four rows, though only in the
        // dialog's copy.
        EXPECT_EQ(3, p->m_grid.m_nRows);
        p->m_grid.m_nMouseRow = 1;
        Click(p, IDC_OPT_EDIT);
        Click(p, IDC_OPT_ADD);
        EXPECT_EQ(4, p->m_grid.m_nRows);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(before, TestSupport::ReadFileBytes(path));
    EXPECT_EQ(0, theApp.m_maintMaster.m_arrOutSources.GetSize());

    // Edit the second, delete the first, add one; 修正 and 削除 with no row clicked do
    // nothing, and a cancelled detail dialog changes nothing.
    AnswerVendor([](CDialog& d) { d.SetDlgItemText(IDC_OS_NAME, "捨てる名前"); }, IDCANCEL);
    // Three answers are queued for the run below: one cancelled, one that edits the vendor in row
    // 2 and one that fills in the new vendor. Their order must match the order of the clicks.
    AnswerVendor([](CDialog& d) {
        EXPECT_EQ(1u, d.IsDlgButtonChecked(IDC_OPT_RADIO1));
        d.SetDlgItemText(IDC_OS_FEERATIO, "10.5");
        d.SetDlgItemText(IDC_OS_MOBILE, "090-1111-2222");
    });
    AnswerVendor([](CDialog& d) {
        d.SetDlgItemText(IDC_OS_NAME, "ガラスの森");
        d.SetDlgItemText(IDC_OS_FIELD, "ガラス工事");
        d.CheckDlgButton(IDC_OPT_RADIO1, 0);
        d.CheckDlgButton(IDC_OPT_RADIO2, 1);
        // The radio buttons were set by program, which notifies nobody. This message lets the
        // dialog switch the fee fields over, as the next check expects.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_RADIO2, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(IDC_OPT_RADIO2)->GetSafeHwnd()));
        EXPECT_FALSE(d.GetDlgItem(IDC_OS_FEERATIO)->IsWindowEnabled());
        // The thousands separator must be accepted; the file is expected to hold 1200.
        d.SetDlgItemText(IDC_OS_FEEFIXED, "1,200");
    });
    AfxGetScriptedMessageBox().Answer(IDYES);
    RunOptions([](COptionDlg& dlg) {
        auto* p = static_cast<COptionOutSource*>(Show(dlg, 11));
        // With no row clicked, neither button may open a dialog or ask a question. The queued
        // answers stay untouched, and the single message box expected below is the one for row 1.
        Click(p, IDC_OPT_EDIT);
        Click(p, IDC_OPT_DELETE);
        p->m_grid.m_nMouseRow = 2;
        // The first click on row 2 meets the cancelled answer, the second the real edit. The name
        // 捨てる名前 must not turn up, which is why the saved vendor is still expected to be 山田電気.
        Click(p, IDC_OPT_EDIT);
        Click(p, IDC_OPT_EDIT);
        p->m_grid.m_nMouseRow = 1;
        Click(p, IDC_OPT_DELETE);
        Click(p, IDC_OPT_ADD);
        EXPECT_EQ(3, p->m_grid.m_nRows);
        dlg.EndDialog(IDOK);
    });
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("'株式会社ミズノ設備'を削除してもよろしいですか？"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    EXPECT_FALSE(Exists(path + ".tmp"));
    // A fresh object loads the file, so the checks below speak about the disk and not about the
    // dialog's copy or theApp. The edited vendor is now at index 0 because the one before it was
    // deleted.
    CMaintMaster reread;
    ASSERT_TRUE(reread.LoadOutSources(ProgramPath(m_osOther)));
    ASSERT_EQ(2, reread.m_arrOutSources.GetSize());
    const COutSource& edited = *reread.m_arrOutSources[0];
    EXPECT_EQ(CString("山田電気"), edited.m_strName);
    EXPECT_EQ(CString("090-1111-2222"), edited.m_strMobile);
    EXPECT_DOUBLE_EQ(10.5, edited.m_dFeeRatio);
    EXPECT_EQ(COutSource::feeRatio, edited.m_nFeeMode);
    const COutSource& added = *reread.m_arrOutSources[1];
    EXPECT_EQ(CString("ガラスの森"), added.m_strName);
    EXPECT_EQ(CString("ガラス工事"), added.m_strField);
    EXPECT_EQ(COutSource::feeFixed, added.m_nFeeMode);
    EXPECT_EQ(1200, added.m_nFeeFixed);
    EXPECT_EQ(2, theApp.m_maintMaster.m_arrOutSources.GetSize());
}

// A line break ends an item; it does not separate two. So "A\r\n\r\nB\r\n" gives three items with
// an empty one in the middle, a last line without a break still counts, a lone break is one empty
// item and an empty text gives none.
TEST(OptionListLines, EveryLineIsAnItem) {
    struct {
        const char* text;
        std::vector<CString> items;
    } cases[] = {
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"A\r\nB", {"A", "B"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        CStringArray arr;
        SplitListLines(c.text, arr);
        // Stops the test on a wrong count, since the loop below would otherwise index past the end
        // of the array.
        ASSERT_EQ(static_cast<INT_PTR>(c.items.size()), arr.GetSize()) << c.text;
        for (size_t i = 0; i < c.items.size(); i++)
            EXPECT_EQ(c.items[i], arr[static_cast<INT_PTR>(i)]) << c.text;
    }
}

// A list file another PC holds while the pages read it: each list page says so, offers
// nothing to edit, and OK writes none of those files, so the lists on disk stay whole.
TEST_F(OptionDlgTest, ListsThatCannotBeReadAreNeitherEditedNorWritten) {
    const char* files[] = {"EMPLOYEE.TXT", "COSTITEM.TXT", "CLEMEITEM.TXT", "OUTSOURCE.DAT"};
    // The open files are held by pointer, so the vector can grow without moving a CFile, and
    // clearing it closes them all.
    std::vector<std::unique_ptr<CFile>> holders;
    for (const char* file : files) {
        const std::string path = m_osOther + "/" + file;
        // The length 7 is given because the bytes include zeros, at which a plain conversion would
        // stop. The literal is split before AB because those letters are hex digits and would be
        // read as part of the \x02 escape.
        TestSupport::WriteFileBytes(path, std::string("\x01\x00\x00\x00\x02"
                                                      "AB",
                                                      7));
        holders.push_back(std::make_unique<CFile>());
        ASSERT_TRUE(
            holders.back()->Open(ProgramPath(path), CFile::modeReadWrite | CFile::shareExclusive));
    }
    RunOptions([](COptionDlg& dlg) {
        EXPECT_FALSE(Show(dlg, 10)->GetDlgItem(IDC_OPT_EMPLOYEES)->IsWindowEnabled());
        EXPECT_FALSE(Show(dlg, 8)->GetDlgItem(IDC_OPT_COSTITEMS)->IsWindowEnabled());
        for (int nPage : {11, 12}) {
            CMyOptionDialog* p = Show(dlg, nPage);
            for (int nID : {IDC_OPT_EDIT, IDC_OPT_ADD, IDC_OPT_DELETE})
                EXPECT_FALSE(p->GetDlgItem(nID)->IsWindowEnabled()) << nPage << " " << nID;
        }
        dlg.EndDialog(IDOK);
    });
    // The files are opened for exclusive use, so they have to be released before their bytes are
    // read back below.
    holders.clear();
    // One message for each of the four files.
    EXPECT_EQ(4u, AfxGetScriptedMessageBox().GetShown().size());
    for (const char* file : files)
        EXPECT_EQ(std::string("\x01\x00\x00\x00\x02"
                              "AB",
                              7),
                  TestSupport::ReadFileBytes(m_osOther + "/" + file))
            << file;
}

// The picture sets of the program's web server, served from a local folder.
class OptionAppearanceTest : public OptionDlgTest {
protected:
    void SetUp() override {
        OptionDlgTest::SetUp();
        m_osSite = TestSupport::MakeTempSubdir("site");
        mkdir((m_osSite + "/tavelin_kv").c_str(), 0755);
        Site("images.csv", "\"日本の諺集\",\"VQ\"\r\n"
                           "\"動物\",AB\r\n"
                           "\"悪い\",../../evil\r\n"
                           "\"空っぽ\",NONE\r\n"
                           "\"日本の諺集（新）\",VQ\r\n"
                           "\r\n"
                           "\"後ろ\",ZZ\r\n");
        // The three sets give three outcomes: VQ has all five pictures, AB stops after the third,
        // and NONE has no picture at all.
        for (int n = 1; n <= 5; n++)
            Site("VQ_IMAGE" + std::to_string(n) + ".JPG", "jpeg" + std::to_string(n));
        for (int n = 1; n <= 3; n++)
            Site("AB_IMAGE" + std::to_string(n) + ".GIF", "gif" + std::to_string(n));
        // The server must be running before the variable is set, because its address is known only
        // then.
        m_server.reset(new CLocalHttpServer(m_osSite));
        m_env.reset(new TestSupport::ScopedEnv("TAVELIN_WEB_SERVER", m_server->Base().c_str()));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the variable, the server, then the base fixture.
        m_env.reset();
        m_server.reset();
        OptionDlgTest::TearDown();
    }
    void Site(const std::string& name, const std::string& bytes) {
        TestSupport::WriteFileBytes(m_osSite + "/tavelin_kv/" + name, bytes);
    }
    // The local server's log of requests, used to check what was sent and in which order.
    std::string Requests() { return TestSupport::ReadFileBytes(m_osSite + "/requests.log"); }
    static std::vector<CString> Shown() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    // Shows "見栄え", lets the script act on it and closes the dialog with OK.
    static void OnAppearance(const std::function<void(COptionAppearance&)>& script) {
        // Ends with OK even when a test only looks, so the page is stored after every script. The
        // cast relies on entry 18 being the appearance page.
        RunOptions([script](COptionDlg& dlg) {
            script(*static_cast<COptionAppearance*>(Show(dlg, 18)));
            dlg.EndDialog(IDOK);
        });
    }

    std::string m_osSite;
    std::unique_ptr<CLocalHttpServer> m_server;
    std::unique_ptr<TestSupport::ScopedEnv> m_env;
};

TEST_F(OptionAppearanceTest, TheListOffersOnlySetsWithSafeCodesUpToTheFirstEmptyLine) {
    OnAppearance([](COptionAppearance& page) {
        // Of the five rows before the empty line, the one whose code contains a path is dropped.
        // VQ, AB, NONE and VQ remain at 0 to 3, and ZZ after the empty line is not reached. The
        // codes run parallel to the rows of the combo box.
        ASSERT_EQ(4, page.m_cbImageSet.GetCount());
        ASSERT_EQ(4, page.m_arrCodes.GetSize());
        EXPECT_EQ(CString("AB"), page.m_arrCodes[1]);
        EXPECT_EQ(CString("NONE"), page.m_arrCodes[2]);
        // The later of two rows of the current code is selected.
        EXPECT_EQ(3, page.m_cbImageSet.GetCurSel());
    });
    EXPECT_TRUE(Exists(m_osOther + "/images.csv"));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OptionAppearanceTest, UpdatingRequestsTheLastUpdatedSetAndDownloadsTheChosenOne) {
    OnAppearance([](COptionAppearance& page) {
        // Selecting by program sends no notification, so the page has to read the chosen row when
        // the button is pressed.
        page.m_cbImageSet.SetCurSel(1);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
        page.m_cbImageSet.SetCurSel(0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
    });
    // AB has three pictures: the third must be there whole and the fourth must leave no file.
    EXPECT_EQ("gif3", TestSupport::ReadFileBytes(m_osOther + "/AB_IMAGE3.GIF"));
    EXPECT_FALSE(Exists(m_osOther + "/AB_IMAGE4.GIF"));
    for (int n = 1; n <= 5; n++)
        EXPECT_EQ("jpeg" + std::to_string(n),
                  TestSupport::ReadFileBytes(m_osOther + "/VQ_IMAGE" + std::to_string(n) + ".JPG"));
    // The first request names the set loaded with the page, the second the set updated
    // at the first.
    const std::string log = Requests();
    // The code sent is the one in use before the press, not the one chosen: choosing AB sends VQ,
    // and choosing VQ next sends AB.
    const size_t nFirst = log.find("POST /tavelin_kv/update.php?P=VQ\n");
    const size_t nSecond = log.find("POST /tavelin_kv/update.php?P=AB\n");
    ASSERT_NE(std::string::npos, nFirst);
    ASSERT_NE(std::string::npos, nSecond);
    EXPECT_LT(nFirst, nSecond);
    const std::vector<CString> shown = Shown();
    ASSERT_EQ(2u, shown.size());
    // Three of five: the user learns how many came.
    EXPECT_EQ(0, shown[0].Find("画像を3枚更新しました。4枚目はダウンロードできませんでした。"));
    EXPECT_EQ(CString("画像を更新しました"), shown[1]);
    EXPECT_EQ(CString("VQ"), theApp.m_strImagePrefix);
}

TEST_F(OptionAppearanceTest, StoringThePageTakesTheChosenSet) {
    // The update button is not pressed: OK alone takes over the code, with no message.
    OnAppearance([](COptionAppearance& page) { page.m_cbImageSet.SetCurSel(1); });
    EXPECT_EQ(CString("AB"), theApp.m_strImagePrefix);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OptionAppearanceTest, ASetWithoutPicturesIsReportedAsAFailure) {
    OnAppearance([](COptionAppearance& page) {
        // Row 2 is NONE, whose first picture is already missing. The message is then the plain
        // failure, not the one that counts the pictures received.
        page.m_cbImageSet.SetCurSel(2);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
    });
    const std::vector<CString> shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(0, shown[0].Find("画像をダウンロードできませんでした。"));
}

TEST_F(OptionAppearanceTest, AHostileCodeFromTheProfileIsNeverSent) {
    theApp.m_strImagePrefix = "../x";
    OnAppearance([](COptionAppearance& page) {
        // The stored code matches none of the rows offered, so nothing is selected, and the update
        // button can only ask for a choice.
        EXPECT_EQ(-1, page.m_cbImageSet.GetCurSel());
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
    });
    const std::vector<CString> shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("画像セットを選んでください"), shown[0]);
    EXPECT_EQ(std::string::npos, Requests().find("update.php"));
    // Storing the page with no set chosen keeps the code as it was.
    EXPECT_EQ(CString("../x"), theApp.m_strImagePrefix);
}

TEST_F(OptionAppearanceTest, AnUnreachableServerLeavesTheDefaultSetAndSaysSo) {
    // The variable still names the address of the stopped server. This is a server that does not
    // answer, as distinct from having none configured, which the last test covers.
    m_server.reset();
    OnAppearance([](COptionAppearance& page) {
        ASSERT_EQ(1, page.m_cbImageSet.GetCount());
        EXPECT_EQ(CString("VQ"), page.m_arrCodes[0]);
        EXPECT_EQ(-1, page.m_cbImageSet.GetCurSel());
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
    });
    const std::vector<CString> shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(CString("画像を更新しました"), shown[0]);
    EXPECT_FALSE(Exists(m_osOther + "/VQ_IMAGE1.JPG"));
}

// Files a download left beside the pictures (its temporary files), "" for none.
std::string Leftovers(const std::string& folder) {
    // Looks for .part anywhere in a name, since the rest of a temporary name may vary. A folder
    // that cannot be opened also gives an empty string.
    std::string names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strstr(e->d_name, ".part"))
                names += std::string(e->d_name) + " ";
        }
        closedir(d);
    }
    return names;
}

// A server that drips, promises 2 GiB or never ends is given up within the profile's
// bounds, and nothing of the picture is left.
TEST_F(OptionAppearanceTest, HostilePicturesEndWithinTheBoundsAndLeaveNoFile) {
    // The bounds are set low to keep each case within the 6000 milliseconds checked below, and
    // they must be in the profile before the download starts. They do not reach the next test,
    // whose SetUp removes the profile.
    theApp.WriteProfileInt("Server", "UpdateTimeLimit", 4);
    theApp.WriteProfileInt("Server", "UpdateMinRate", 1024);
    theApp.WriteProfileInt("Server", "UpdateRateWindow", 2);
    theApp.WriteProfileInt("Server", "UpdateMaxMegabytes", 1);
    for (const char* how : {"drip", "huge", "endless"}) {
        SCOPED_TRACE(how);
        // Message boxes add up over the whole test, so they are cleared each round to make the
        // count of one hold for this case alone.
        AfxGetScriptedMessageBox().ClearShown();
        // A file with the suffix .hostile tells the local server to misbehave for the picture of
        // that name, in the way its content says.
        Site("VQ_IMAGE1.JPG.hostile", how);
        unsigned long long nElapsed = 0;
        OnAppearance([&nElapsed](COptionAppearance& page) {
            page.m_cbImageSet.SetCurSel(0);
            // Times the button press alone; opening the page and fetching the list are left out.
            const unsigned long long nStart = GetTickCount64();
            page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
            nElapsed = GetTickCount64() - nStart;
            EXPECT_EQ(nullptr, page.m_pProgress);
        });
        EXPECT_LT(nElapsed, 6000u);
        EXPECT_FALSE(Exists(m_osOther + "/VQ_IMAGE1.JPG"));
        EXPECT_EQ("", Leftovers(m_osOther));
        const std::vector<CString> shown = Shown();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(0, shown[0].Find("画像をダウンロードできませんでした。")) << shown[0];
    }
}

// The screen as the user meets it while a picture drips in: the progress box is up, and
// its Cancel ends the download within a second.
class CCancellingPump : public CScreenPump {
public:
    explicit CCancellingPump(COptionAppearance& page) : m_page(page) {}
    // Called again and again while the download waits. It remembers when the progress box was
    // first seen, lets more than 700 milliseconds pass so that the drip is under way, and then
    // presses Cancel once. A time of 0 stands for not yet.
    void PumpScreen() override {
        AfxDispatchPostedUntilQuit();
        CProcessDlg* pBox = m_page.m_pProgress;
        if (!pBox || m_nClicked)
            return;
        if (!m_nSeen) {
            m_nSeen = GetTickCount64();
        } else if (GetTickCount64() - m_nSeen > 700) {
            // What the box shows is read before Cancel, as it may be gone afterwards. The time is
            // also noted first: SendMessage returns only after the handler has run, and a nested
            // call of this method must not press Cancel again.
            m_bVisible = pBox->IsWindowVisible();
            pBox->GetDlgItemText(IDC_PROCESS_TEXT, m_strText);
            m_nClicked = GetTickCount64();
            pBox->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        }
    }
    COptionAppearance& m_page;
    unsigned long long m_nSeen = 0;
    unsigned long long m_nClicked = 0;
    BOOL m_bVisible = FALSE;
    CString m_strText;
};

TEST_F(OptionAppearanceTest, CancelInTheProgressBoxEndsADripWithinASecond) {
    // Only the second picture drips. The first can arrive whole, which is why the closing message
    // speaks of one picture updated.
    Site("VQ_IMAGE2.JPG.hostile", "drip");
    OnAppearance([](COptionAppearance& page) {
        page.m_cbImageSet.SetCurSel(0);
        CCancellingPump pump(page);
        CScreenPump* pOld = AfxSetScreenPump(&pump);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
        const unsigned long long nEnded = GetTickCount64();
        // The pump is a local object, so the old one goes back before the script ends, and before
        // the ASSERT below, which may leave the script early. The end time is taken first, right
        // after the download returns.
        AfxSetScreenPump(pOld);
        // Tells a Cancel that was never pressed from a slow one; with a click time of 0 the
        // difference below would mean nothing.
        ASSERT_NE(0u, pump.m_nClicked);
        EXPECT_LT(nEnded - pump.m_nClicked, 1000u);
        EXPECT_TRUE(pump.m_bVisible);
        EXPECT_EQ(CString("画像をダウンロードしています・・・"), pump.m_strText);
        EXPECT_EQ(nullptr, page.m_pProgress);
    });
    // The first picture came whole; the second, cancelled, left nothing.
    EXPECT_EQ("jpeg1", TestSupport::ReadFileBytes(m_osOther + "/VQ_IMAGE1.JPG"));
    EXPECT_FALSE(Exists(m_osOther + "/VQ_IMAGE2.JPG"));
    EXPECT_EQ("", Leftovers(m_osOther));
    const std::vector<CString> shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("画像のダウンロードを中止しました。（1枚更新済み）"), shown[0]);
}

} // namespace

namespace {

// Without a server in the profile (and none for the tests) nothing is fetched or sent.
TEST_F(OptionAppearanceTest, WithoutAServerNothingIsFetchedOrSent) {
    m_env.reset(new TestSupport::ScopedEnv("TAVELIN_WEB_SERVER", ""));
    OnAppearance([](COptionAppearance& page) {
        EXPECT_EQ(1, page.m_cbImageSet.GetCount()) << "only the built-in set";
        // With a set chosen, the request to choose one is out of the way and the missing server is
        // what gets reported.
        page.m_cbImageSet.SetCurSel(0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPT_UPDATEIMAGES, BN_CLICKED));
    });
    // The local server is still running, so a request for the list or a picture sent to it would
    // show up in its log.
    EXPECT_EQ("", Requests());
    std::vector<CString> shown = Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("画像の配信サーバーが設定されていません。"), shown[0]);
}

} // namespace
