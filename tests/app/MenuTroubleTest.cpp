// The dispute page inside its host over a tenancy in memory: the definition files of the
// template folder grouped by the category of their first line, what a choice shows, and the
// two texts on the course of the dispute stored into the tenancy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MenuTrouble.h"
#include "app/MenuTroubleBasic.h"
#include "app/TavelinApp.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/trouble_ids.h"
#include "tests/app/OneCategoryWindow.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/TestEnvironment.h"

// Drives the dispute page through its modal host window, with the fixture's temporary template
// folder standing in the application and a queued script playing the user. Run is the road each
// test takes: it opens the window over the fixture's tenancy, checks the single tab, hands the
// visible page to the script and closes with OK or the close box. The tenancy and the folder
// outlive a run, so a test can open the window again and see what the last run stored. The
// application object is shared with other tests, so whatever is set on it here has to be put back.
extern CTavelinApp theApp;

namespace {

using CTroubleTestWindow = COneCategoryWindow<CMenuTrouble>;

// Reads the rows from the list box itself in display order, so a comparison covers the order as
// well as the texts. An empty list gives an empty vector.
std::vector<CString> Lines(CListBox& list) {
    std::vector<CString> lines;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString s;
        list.GetText(i, s);
        lines.push_back(s);
    }
    return lines;
}

class MenuTroubleTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        // The resource script is found from the path this source was compiled under: all before
        // the last "/tests/", then the resources folder. The path must contain "/tests/", since
        // otherwise substr keeps the whole file name.
        std::string file = __FILE__;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        // Saved before the folder is replaced, because TearDown writes this value back.
        m_savedTemplateDir = theApp.m_strTemplateDir;
        m_osTemplates = TestSupport::MakeTempSubdir("TEMPLATE");
        // The tests write files through m_osTemplates; the program gets the same folder in its own
        // path form.
        theApp.m_strTemplateDir = ProgramPath(m_osTemplates);
        m_cust.m_strArrearsNote = "6月分から未納";
        m_cust.m_strTroubleNote = "";
    }
    void TearDown() override {
        theApp.m_strTemplateDir = m_savedTemplateDir;
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    // A definition file whose first line is given (CP932, as the files are written).
    void Definition(const char* name, const char* firstLine) {
        // The bytes go out as given. A body line always follows, so an empty firstLine makes a
        // file with a blank first line, not an empty file.
        TestSupport::WriteFileBytes(m_osTemplates + "/" + name,
                                    std::string(firstLine) + "\r\n#本文\r\n");
    }
    // Opens the host on its page; the script plays the user; bOk closes with OK.
    void Run(const std::function<void(CMenuTroubleBasic&)>& script, bool bOk = true) {
        CTroubleTestWindow dlg;
        dlg.m_pCust = &m_cust;
        // Queued before DoModal, which plays it while the window is open. The captures by
        // reference hold because DoModal returns before Run does.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CTroubleTestWindow&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            ASSERT_EQ(1, w.m_pHost->GetTabCount());
            EXPECT_EQ(CString("書類作成"), CString(w.m_pHost->GetTab(0).pszCaption));
            auto* pPage = dynamic_cast<CMenuTroubleBasic*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            if (bOk)
                static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            else
                d.SendMessage(WM_CLOSE);
        });
        dlg.DoModal();
    }

    std::string m_osTemplates;
    CString m_savedTemplateDir;
    CCust m_cust;
};

// Seven files leave two kinds of two documents. A1 and A3 come together although A2 lies between
// them, and A2 joins A5; A4, A6 and NOTE.DOC drop out.
TEST_F(MenuTroubleTest, DefinitionsAreGroupedByTheCategoryOfTheirFirstLine) {
    // The fields in order: kind, document title, template, the remark shown as hint, then the
    // numbers read below as m_nFullWidth and m_nVertical.
    Definition("A1.TXT", "賃料滞納,督促状,TOKUSOKU.RTF,1回目の督促,1,0");
    Definition("A2.TXT", "近隣トラブル,注意書,CHUI.RTF,騒音などの注意,0,0");
    Definition("A3.TXT", "賃料滞納,催告書,SAIKOKU.RTF,契約解除の予告,2,1");
    Definition("A4.TXT", "賃料滞納,最終通知,SAISHU.RTF,,0,0"); // no remark: left out
    // The two numbers may be missing: 警告書 is still listed under its kind below.
    Definition("A5.TXT", "近隣トラブル,警告書,KEIKOKU.DOCX,再三の注意の後に"); // no numbers
    Definition("A6.txt", "");                                                  // empty line
    Definition("NOTE.DOC", "賃料滞納,別物,X.RTF,拡張子が違う,0,0");
    Run([](CMenuTroubleBasic& p) {
        EXPECT_EQ((std::vector<CString>{"賃料滞納", "近隣トラブル"}), Lines(p.m_listKinds));
        // Nothing is chosen on opening, so no documents are listed and the button that makes one
        // is off.
        EXPECT_TRUE(Lines(p.m_listDocs).empty());
        CString hint;
        p.GetDlgItemText(IDC_TROUBLE_HINT, hint);
        EXPECT_EQ(CString("トラブルの種類を選択してください"), hint);
        EXPECT_FALSE(p.GetDlgItem(IDC_TROUBLE_MAKE)->IsWindowEnabled());

        ASSERT_TRUE(p.m_listKinds.ClickItem(0));
        EXPECT_EQ((std::vector<CString>{"督促状", "催告書"}), Lines(p.m_listDocs));
        ASSERT_TRUE(p.m_listDocs.ClickItem(1));
        p.GetDlgItemText(IDC_TROUBLE_HINT, hint);
        EXPECT_EQ(CString("契約解除の予告"), hint);
        // Row 1 of each list is index 1 of the array behind it. A3.TXT ends in 2,1, two different
        // values, so swapped fields would show.
        const CDocSub& sub = *p.m_arrKinds[0]->m_arrDocs[1];
        EXPECT_EQ(CString("SAIKOKU.RTF"), sub.m_strTemplate);
        EXPECT_EQ(CString("A3.TXT"), sub.m_strDefFile);
        EXPECT_EQ(2, sub.m_nFullWidth);
        EXPECT_EQ(1, sub.m_nVertical);

        ASSERT_TRUE(p.m_listKinds.ClickItem(1));
        EXPECT_EQ((std::vector<CString>{"注意書", "警告書"}), Lines(p.m_listDocs));
        // A new kind chosen: no document of it yet.
        EXPECT_FALSE(p.GetDlgItem(IDC_TROUBLE_MAKE)->IsWindowEnabled());
        ASSERT_TRUE(p.m_listDocs.ClickItem(0));
        EXPECT_TRUE(p.GetDlgItem(IDC_TROUBLE_MAKE)->IsWindowEnabled());
    });
}

TEST_F(MenuTroubleTest, AnEmptyTemplateFolderGivesEmptyLists) {
    // A folder that was not created: the page must still open.
    theApp.m_strTemplateDir = ProgramPath(m_osTemplates + "/none");
    Run([](CMenuTroubleBasic& p) {
        EXPECT_EQ(0, p.m_listKinds.GetCount());
        EXPECT_EQ(0, p.m_listDocs.GetCount());
    });
}

// Three runs over one tenancy: OK with nothing typed, OK with both texts changed, and a change
// given up with the close box.
TEST_F(MenuTroubleTest, TheTwoTextsAreStoredInTheTenancyOnlyWhenChanged) {
    Run([](CMenuTroubleBasic& p) {
        CString text;
        p.GetDlgItemText(IDC_TROUBLE_ARREARS, text);
        EXPECT_EQ(CString("6月分から未納"), text);
    });
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED) << "nothing typed, nothing to write";

    Run([](CMenuTroubleBasic& p) {
        p.SetDlgItemText(IDC_TROUBLE_ARREARS, "6月分から未納\r\n7月1日 電話で督促");
        p.SetDlgItemText(IDC_TROUBLE_OTHER, "夜間の騒音で苦情2件");
    });
    EXPECT_EQ(CString("6月分から未納\r\n7月1日 電話で督促"), m_cust.m_strArrearsNote);
    EXPECT_EQ(CString("夜間の騒音で苦情2件"), m_cust.m_strTroubleNote);
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);

    // Cleared first, or the mark left by the second run would hide whether the third one sets it.
    m_cust.m_dwFlags &= ~RECORD_MODIFIED;
    Run([](CMenuTroubleBasic& p) { p.SetDlgItemText(IDC_TROUBLE_OTHER, "取り消される"); }, false);
    EXPECT_EQ(CString("夜間の騒音で苦情2件"), m_cust.m_strTroubleNote) << "closed without OK";
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED);
}

// 書類作成 runs the chosen definition for the tenancy, without the buttons' catalogue: the
// document is written and opened, noted in the tenancy's history, with the course of the
// dispute as typed on the page.
TEST_F(MenuTroubleTest, TheChosenDocumentIsMadeForTheTenancyAndNoted) {
    Definition("A1.TXT", "賃料滞納,督促状,TOKUSOKU.rtf,1回目の督促,0,0");
    // The template must exist here, as the button really makes a document from it.
    TestSupport::WriteFileBytes(m_osTemplates + "/TOKUSOKU.rtf",
                                "{\\rtf1\\ansi\\ansicpg932 TOKUSOKU\\par}");
    const std::string osDoc = TestSupport::MakeTempSubdir("DOC");
    // Kept and restored within the test, since TearDown puts back only the template folder.
    const CString savedDoc = theApp.m_strDocDir;
    theApp.m_strDocDir = ProgramPath(osDoc);
    ScriptedDocShell shell;
    theApp.GetReplaceDoc().SetShell(&shell);
    Run([](CMenuTroubleBasic& p) {
        p.SetDlgItemText(IDC_TROUBLE_OTHER, "督促状を送付予定");
        ASSERT_TRUE(p.m_listKinds.ClickItem(0));
        ASSERT_TRUE(p.m_listDocs.ClickItem(0));
        static_cast<CButton*>(p.GetDlgItem(IDC_TROUBLE_MAKE))->Click();
        EXPECT_EQ(0, p.m_bResearch);
    });
    // The shell is a local variable, so the application must let go of its address before the test
    // ends.
    theApp.GetReplaceDoc().SetShell(nullptr);
    theApp.m_strDocDir = savedDoc;
    ASSERT_EQ(1u, shell.calls.size());
    EXPECT_EQ("open", shell.calls[0].what);
    // The document takes the template's file name, but lies in the document folder.
    EXPECT_EQ(osDoc + "/TOKUSOKU.rtf", OsPath(shell.calls[0].path.c_str()));
    EXPECT_NE(-1, m_cust.m_strHistory.Find("督促状を作成しました"));
    EXPECT_EQ(CString("督促状を送付予定"), m_cust.m_strTroubleNote);
}

} // namespace
