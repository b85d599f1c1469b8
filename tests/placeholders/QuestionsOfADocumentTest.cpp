// The questions a document asks while it is made, on the program's own dialogs: each is asked
// once for a document and once for a run, and leaving one (キャンセル or Escape) ends the
// document, or the run it is part of, with nothing written and nothing opened.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "documents/DocCatalog.h"
#include "documents/GenUiDialogs.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Cust.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/leader_ids.h"
#include "resources/tavelin/selectmonth_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using TestSupport::Agency;

// The program's question dialogs, with every document under the button chosen.
class DialogsChoosingAll : public CGenUiDialogs {
public:
    int ChooseDocuments(CDocSelection& sel) override {
        ++nChoices;
        sel.chosen.clear();
        for (int i = 0; i < nDocuments && i < sel.arrNames.GetSize(); ++i)
            sel.chosen.push_back(i);
        return IDOK;
    }
    BOOL IsControlHeld() override { return FALSE; }
    int nDocuments = 1;
    int nChoices = 0;
};

enum End { endOK, endCancelButton, endEscape };
enum Scope { oneDocument, runOfDocuments, runOfRooms };

struct Question {
    const char* caption;
    UINT nIDTemplate;
    std::vector<const char*> phrases; // the template's phrases that ask it
    UINT nList;                       // a list whose second line OK takes, or 0
    const char* written;              // what OK writes, or NULL: only the phrases are gone
};

const char kTenant[] = "処理/入居者情報/基本情報";

void NoQuestionsPause(DWORD) {}

class QuestionsOfADocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxGetResources().Clear();
        const std::string file = __FILE__;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        TestSupport::SetAgencySettings(Agency().m_env, 3, 3);
        Agency().m_env.m_dwOptions2 = 0;
        Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        Agency().m_strTemplateDir = ProgramPath(osTemplate);
        Agency().m_strDocDir = ProgramPath(osDoc);
        Agency().m_bMyPrint = 0;
        Agency().m_nTimeWait = 0;
        TestSupport::PlaceholdersAgency().m_values.SetUi(nullptr);
        m_oldPause = SetDocumentPauseHook(NoQuestionsPause);
        Doc().SetShell(&shell);
        Doc().m_script.m_pUi = &ui;
    }
    void TearDown() override {
        Doc().SetShell(nullptr);
        Doc().m_script.m_pUi = nullptr;
        Doc().m_bKeepSelection = 0;
        Doc().m_nKeptSelection = -1;
        SetDocumentPauseHook(m_oldPause);
        ClearDocItems(Agency().GetDocCatalog());
        AfxGetResources().Clear();
    }
    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }

    // Two documents under the tenant's 書類作成, both of one template holding the phrases.
    void Templates(const Question& q) {
        std::string body;
        for (const char* phrase : q.phrases)
            body += "\\pard " + std::string(EscapeRtfText(phrase)) + "\\par\r\n";
        TestSupport::WriteFileBytes(osTemplate + "/" + U("q.rtf"),
                                    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil"
                                    "\\fcharset128 Font;}}\r\n" +
                                        body + "}");
        for (const char* def : {"入居申込書.txt", "保証人承諾書.txt"}) {
            CString line;
            line.Format("賃貸,%s,q.rtf,備考,0,0\r\n", def);
            TestSupport::WriteFileBytes(osTemplate + "/" + U(def), line.str());
        }
    }
    // The user's answer to the question, by its dialog.
    void Answer(const Question& q, End end) {
        AfxGetDialogDriver().OnDialog(q.nIDTemplate, [q, end](CDialog& d) {
            if (end == endEscape) {
                MSG msg{d.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
                d.PreTranslateMessage(&msg);
                return;
            }
            const UINT nButton = end == endOK ? IDOK : IDCANCEL;
            auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nButton)));
            ASSERT_NE(nullptr, pButton) << "the dialog has its button " << nButton;
            if (end == endCancelButton) {
                CString strText;
                pButton->GetWindowText(strText);
                EXPECT_EQ(CString("キャンセル"), strText);
            }
            if (end == endOK && q.nList)
                static_cast<CListBox*>(d.GetDlgItem(static_cast<int>(q.nList)))->SetCurSel(1);
            pButton->Click();
        });
    }
    int Asked(const Question& q, size_t nFrom) const {
        int n = 0;
        const auto& opened = AfxGetDialogDriver().GetOpened();
        for (size_t i = nFrom; i < opened.size(); ++i)
            n += opened[i].nIDTemplate == q.nIDTemplate ? 1 : 0;
        return n;
    }
    std::vector<std::string> Written() const {
        std::vector<std::string> out;
        if (DIR* dir = opendir(osDoc.c_str())) {
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.')
                    out.push_back(e->d_name);
            closedir(dir);
        }
        return out;
    }
    static std::string U(const char* name) { return CStringToUtf8(CString(name)); }

    std::string osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
    std::string osDoc = TestSupport::MakeTempSubdir("DOC");
    ScriptedDocShell shell;
    DialogsChoosingAll ui;
    DocumentPauseHook m_oldPause = nullptr;
};

} // namespace

// Every question × every way to leave it × one document, two documents of one button, and a
// bulk run of three rooms: what is asked how often, what is opened and what is written.
TEST_F(QuestionsOfADocumentTest, EachQuestionIsAskedOnceAndLeavingItEndsTheRun) {
    const Question questions[] = {
        {"口座の選択",
         IDD_SEL_ACCOUNT,
         {"利用者の口座の銀行名", "利用者の口座の支店名", "利用者の口座の種別",
          "利用者の口座の番号", "利用者の口座の名義"},
         IDC_SELACCOUNT_LIST,
         "若葉信用金庫"},
        {"宅地建物取引主任者の選択",
         IDD_SEL_LEADER,
         {"利用者の主任者の氏名", "利用者の商号", "利用者の主任者の登録番号",
          "利用者の主任者の住所"},
         IDC_SELLEADER_LIST,
         "鈴木　次郎"},
        {"期間の設定", IDD_GET_TERM, {"集計の期間", "集計の年月", "集計の期間"}, 0, nullptr},
        {"集計月の選択", IDD_SELECT_MONTH, {"集計の集計年", "集計の集計月"}, 0, nullptr},
    };
    for (const Question& q : questions) {
        for (End end : {endOK, endCancelButton, endEscape}) {
            for (Scope scope : {oneDocument, runOfDocuments, runOfRooms}) {
                SCOPED_TRACE(testing::Message() << CStringToUtf8(CString(q.caption)) << " end "
                                                << end << " scope " << scope);
                Templates(q);
                for (const std::string& f : Written())
                    unlink((osDoc + "/" + f).c_str());
                shell.calls.clear();
                // As the runs start: a new period and month, the documents chosen afresh.
                Doc().m_script.m_dateFrom.m_nYear = 0;
                TestSupport::PlaceholdersAgency().m_values.m_nTotalsYear = 0;
                TestSupport::PlaceholdersAgency().m_values.m_nTotalsMonth = 0;
                Doc().m_nChiefIndex = Doc().m_nAccountIndex = -1;
                ui.nDocuments = scope == runOfDocuments ? 2 : 1;
                ui.nChoices = 0;
                const size_t nOpenedBefore = AfxGetDialogDriver().GetOpened().size();
                Answer(q, end);

                // Building level, as the reports that ask for a period or month are made.
                CCust rooms[3];
                int nMade = 0;
                if (scope == runOfRooms) {
                    // The bulk loop's run, as the program opens it.
                    CDocumentRun run(Doc(), TRUE);
                    for (CCust& cust : rooms) {
                        // A bulk loop stops at the first room that made nothing.
                        if (!Doc().GenerateForButton(kTenant, "書類作成", "*", nullptr, &cust, 0,
                                                     1))
                            break;
                        ++nMade;
                    }
                } else {
                    nMade =
                        Doc().GenerateForButton(kTenant, "書類作成", "*", nullptr, &rooms[0], 0, 1);
                }

                EXPECT_EQ(1, Asked(q, nOpenedBefore)) << "asked once";
                EXPECT_EQ(1, ui.nChoices) << "the documents are chosen once";
                const size_t nDocs = scope == oneDocument ? 1u : 3u - (scope == runOfDocuments);
                if (end == endOK) {
                    EXPECT_EQ(scope == runOfRooms ? 3 : 1, nMade);
                    EXPECT_EQ(nDocs, shell.calls.size()) << "every document opened";
                    ASSERT_FALSE(Written().empty());
                    for (const std::string& f : Written()) {
                        const std::string out = TestSupport::ReadFileBytes(osDoc + "/" + f);
                        for (const char* phrase : q.phrases)
                            EXPECT_EQ(std::string::npos, out.find(EscapeRtfText(phrase))) << phrase;
                        if (q.written)
                            EXPECT_NE(std::string::npos, out.find(EscapeRtfText(q.written)))
                                << "the answer serves every phrase";
                    }
                } else {
                    EXPECT_EQ(0, nMade);
                    EXPECT_TRUE(shell.calls.empty()) << "nothing opened";
                    EXPECT_TRUE(Written().empty()) << "nothing written";
                    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << "quietly";
                    EXPECT_EQ(-1, rooms[0].m_strHistory.Find("作成しました"));
                }
                AfxGetScriptedMessageBox().ClearShown();
            }
        }
    }
}
