#include <gtest/gtest.h>

#include <string>

#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/wx/WxBackend.h"
#include "tests/wx/resources/resource.h"

namespace {

// One back end for the whole run: the toolkit starts once per process.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "tests_wx";
        char* argv[] = {name, nullptr};
        CString error;
        ASSERT_TRUE(backend.Initialize(1, argv, &error)) << error;
    }
    CWxBackend backend;
};

WxEnvironment* g_env =
    static_cast<WxEnvironment*>(::testing::AddGlobalTestEnvironment(new WxEnvironment));

class CPersonDialog : public CDialog {
public:
    CPersonDialog() : CDialog(IDD_WX_PERSON) {}

    CString m_strName;
    CString m_strMemo;
    int m_bMember = 0;
    int m_nClears = 0;
    int m_nTicks = 0;

protected:
    BOOL OnInitDialog() override
    {
        CComboBox* pCity = static_cast<CComboBox*>(GetDlgItem(IDC_CITY));
        pCity->AddString("東京");
        pCity->AddString("大阪");
        pCity->SetCurSel(1);
        CDialog::OnInitDialog();
        SetTimer(7, 20);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_MEMO, m_strMemo);
        DDX_Check(pDX, IDC_MEMBER, m_bMember);
    }
    afx_msg void OnClear()
    {
        ++m_nClears;
        SetDlgItemText(IDC_NAME, "");
        SetDlgItemText(IDC_COUNT, "消去しました");
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent == 7)
            ++m_nTicks;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPersonDialog, CDialog)
    ON_BN_CLICKED(IDC_CLEAR, OnClear)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class WxBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetUiState();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind('/')) + "/resources/wx.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        // Resetting the model (here and in the test main) put the headless handlers back.
        Wx().InstallHandlers();
    }
    void TearDown() override
    {
        Wx().CancelAfter();
        AfxResetUiState();
    }

    CWxBackend& Wx() { return g_env->backend; }
};

// A user types into a real edit (ASCII through the keyboard, Japanese through the widget's
// input, as an input method delivers it) and clicks OK: the model holds the text.
TEST_F(WxBackendTest, TypedTextReachesTheModelAndOkEndsTheDialog)
{
    CPersonDialog dlg;
    CString shownName, shownCity;
    bool bRan = false;
    Wx().After(200, [&] {
        bRan = true;
        HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
        ASSERT_TRUE(Wx().HasWidget(hName));
        shownCity = Wx().GetWidgetText(dlg.GetDlgItem(IDC_CITY)->GetSafeHwnd());
        Wx().TypeKeys(hName, "Sato");
        Wx().InsertText(hName, " 花子");
        Wx().InsertText(dlg.GetDlgItem(IDC_MEMO)->GetSafeHwnd(), "角部屋希望");
        shownName = Wx().GetWidgetText(hName);
        Wx().ClickButton(dlg.GetDlgItem(IDC_MEMBER)->GetSafeHwnd());
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Wx().After(20000, [&] {
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2); // the run hangs otherwise
    });
    INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(bRan);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shownCity, "大阪");
    EXPECT_EQ(shownName, "Sato 花子");
    EXPECT_EQ(dlg.m_strName, "Sato 花子");
    EXPECT_EQ(dlg.m_strMemo, "角部屋希望");
    EXPECT_EQ(dlg.m_bMember, 1);
    EXPECT_GT(dlg.m_nTicks, 0); // the model's timer ran in the event loop
}

// What the dialog's code changes in the model shows on the screen; Cancel ends it.
TEST_F(WxBackendTest, ModelChangesShowAndCancelEnds)
{
    CPersonDialog dlg;
    dlg.m_strName = "山田";
    CString before, after, label;
    Wx().After(200, [&] {
        HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
        before = Wx().GetWidgetText(hName);
        Wx().ClickButton(dlg.GetDlgItem(IDC_CLEAR)->GetSafeHwnd());
        Wx().Pump();
        after = Wx().GetWidgetText(hName);
        label = Wx().GetWidgetText(dlg.GetDlgItem(IDC_COUNT)->GetSafeHwnd());
        Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    Wx().After(20000, [&] {
        if (dlg.GetSafeHwnd() && !dlg.IsEnded())
            dlg.EndDialog(-2);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(before, "山田");
    EXPECT_EQ(dlg.m_nClears, 1);
    EXPECT_EQ(after, "");
    EXPECT_EQ(label, "消去しました");
    EXPECT_EQ(dlg.m_strName, "山田"); // Cancel takes nothing from the controls
}

// A modeless dialog appears when the model shows it and goes when the model destroys it.
TEST_F(WxBackendTest, ModelessDialogFollowsTheModel)
{
    CPersonDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_WX_PERSON));
    Wx().Sync();
    EXPECT_FALSE(Wx().HasWidget(dlg.GetSafeHwnd())); // not visible yet
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    ASSERT_TRUE(Wx().HasWidget(dlg.GetSafeHwnd()));
    HWND hName = dlg.GetDlgItem(IDC_NAME)->GetSafeHwnd();
    dlg.SetDlgItemText(IDC_NAME, "更新");
    Wx().Sync();
    EXPECT_EQ(Wx().GetWidgetText(hName), "更新");
    HWND h = dlg.GetSafeHwnd();
    dlg.DestroyWindow();
    Wx().Sync();
    EXPECT_FALSE(Wx().HasWidget(h));
    EXPECT_FALSE(Wx().HasWidget(hName));
    Wx().Pump();
}

} // namespace
