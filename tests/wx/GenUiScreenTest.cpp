// A definition's question on the real screen: the candidate dialog opens with its prompt
// and this month preset, and OK takes it.
#include <gtest/gtest.h>

#include <string>

#include "app/TavelinApp.h"
#include "documents/MyScript.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/dialogs_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

class GenUiScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        theApp.m_env = CEnv();
    }

    // The question on the screen: the newest top-level dialog with an input field.
    static CDialog* OpenQuestion() {
        const auto& top = AfxGetUiState().topLevel;
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandle(*it));
            if (pDlg && !pDlg->IsEnded() && pDlg->GetDlgItem(IDC_INPUT_TEXT))
                return pDlg;
        }
        return nullptr;
    }

    // What the open question shows; then OK.
    struct Seen {
        CString caption, prompt, text;
    };
    void Answer(Seen& seen, const char* shot) {
        Wx().After(300, [this, &seen, shot] {
            Wx().Sync();
            CDialog* pDlg = OpenQuestion();
            if (!pDlg)
                return;
            pDlg->GetWindowText(seen.caption);
            seen.prompt = Wx().GetWidgetText(pDlg->GetDlgItem(IDC_INPUT_PROMPT)->GetSafeHwnd());
            HWND hField = pDlg->GetDlgItem(IDC_INPUT_TEXT)->GetSafeHwnd();
            seen.text = Wx().GetWidgetText(hField);
            std::string png = TestSupport::MakeTempSubdir("shots") + "/" + shot + ".png";
            if (Wx().SaveWindowPng(pDlg->GetSafeHwnd(), png))
                TestSupport::SaveArtifact(png, shot);
            Wx().ClickButton(pDlg->GetDlgItem(IDOK)->GetSafeHwnd());
        });
        // A question left open must not hang the run.
        Wx().After(30000, [] {
            if (CDialog* pDlg = OpenQuestion())
                pDlg->EndDialog(-2);
        });
    }
};

TEST_F(GenUiScreenTest, MonthQuestionShowsItsPromptAndThisMonth) {
    CMyScript script;
    Seen month;
    Answer(month, "genui-month");
    EXPECT_EQ(1, script.ExecuteLine("#SHUKEI_MONTH"));
    EXPECT_EQ(CString("入力（候補付）"), month.caption);
    EXPECT_EQ(CString("集計月を選択してください"), month.prompt);
    EXPECT_EQ(CString("6月"), month.text) << "opens on this month";
    EXPECT_EQ(1, script.m_bMonthAsked);
    EXPECT_EQ(6, script.m_dateReport.GetMonth());
}

} // namespace
