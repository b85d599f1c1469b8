/*
 * Drives dialogs from scripts instead of a user: a test registers a function with the dialog
 * driver, calls DoModal, and the driver runs the function while the dialog is open. The function
 * clicks, types and looks at the controls, and the test then checks the result code and the
 * members. CTestDialog fills its lists in OnInitDialog and moves values both ways in
 * DoDataExchange. Message boxes are recorded rather than shown, and Shown() gives them back.
 * Scripts must be registered before DoModal, since a dialog without one ends as cancelled.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/WinThread.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/platform/ui/resources/resource.h"

namespace {

class CTestDialog : public CDialog {
    // Together with IMPLEMENT_DYNAMIC this gives the class a run-time name of its own, distinct
    // from that of CDialog.
    DECLARE_DYNAMIC(CTestDialog)
public:
    CTestDialog() : CDialog(IDD_TEST) {}

    CString m_strName;
    // The tests for refused input rely on the defaults 30 and 1.5 as the old values that must
    // survive.
    int m_nAge = 30;
    double m_dRate = 1.5;
    int m_bMember = 0;
    // Zero-based position in the radio group that starts at IDC_KIND1, so 2 means IDC_KIND3.
    int m_nKind = 1;
    CString m_strCity;
    // -1 means that no list entry is selected.
    int m_nList = -1;
    CString m_strNote;
    CComboBox m_comboCity;
    int m_nClears = 0;
    int m_nNameChanges = 0;
    int m_nInits = 0;

protected:
    BOOL OnInitDialog() override
    {
        // Counts the calls so that a test can prove the dialog is initialised once per DoModal.
        ++m_nInits;
        // Controls bound with DDX_Control are live before the first exchange fills them.
        CDataExchange dx(this, FALSE);
        // DoDataExchange binds the same combo box again on each exchange, so DDX_Control has to
        // accept a member that is already bound.
        DDX_Control(&dx, IDC_CITY, m_comboCity);
        // The entries must be in place before the base class runs, because its first exchange
        // selects the city and the list index among them.
        m_comboCity.AddString("東京");
        m_comboCity.AddString("大阪");
        m_comboCity.AddString("名古屋");
        CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
        list->AddString("一");
        list->AddString("二");
        // The base class copies the members into the controls, so this call comes last.
        return CDialog::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        // Each DDV check directly follows the DDX call for its field, as a failure is charged to
        // the field exchanged last. The limit counts bytes: six kana take 12 and are refused
        // although they are fewer than 10 characters.
        DDV_MaxChars(pDX, m_strName, 10);
        DDX_Text(pDX, IDC_AGE, m_nAge);
        DDV_MinMaxInt(pDX, m_nAge, 0, 150);
        DDX_Text(pDX, IDC_RATE, m_dRate);
        DDX_Check(pDX, IDC_MEMBER, m_bMember);
        DDX_Radio(pDX, IDC_KIND1, m_nKind);
        DDX_Control(pDX, IDC_CITY, m_comboCity);
        DDX_CBString(pDX, IDC_CITY, m_strCity);
        DDX_LBIndex(pDX, IDC_LIST, m_nList);
        DDX_Text(pDX, IDC_NOTE, m_strNote);
    }

    afx_msg void OnClear()
    {
        ++m_nClears;
        // Changing the text notifies the dialog, so OnNameChange runs before this handler returns.
        SetDlgItemText(IDC_NAME, "");
    }
    afx_msg void OnNameChange() { ++m_nNameChanges; }

    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CTestDialog, CDialog)

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_BN_CLICKED(IDC_CLEAR, OnClear)
    ON_EN_CHANGE(IDC_NAME, OnNameChange)
END_MESSAGE_MAP()

CButton* Button(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id)); }
// The cast is unchecked, so the id must be that of an edit control.
CEdit* Edit(CDialog& d, int id) { return static_cast<CEdit*>(d.GetDlgItem(id)); }

class DialogTest : public UiTest::UiFixture {};

// Takes one dialog through the full round trip: members to controls on opening, user input, and
// controls back to members on OK.
TEST_F(DialogTest, ModalDialogShowsMembersAndReadsThemBackOnOk)
{
    CTestDialog dlg;
    dlg.m_strName = "山田太郎";
    dlg.m_nAge = 42;
    dlg.m_bMember = 1;
    dlg.m_nKind = 2;
    // Only the beginning of an entry: the exchange finds it by prefix and selects "大阪", which the
    // script checks.
    dlg.m_strCity = "大";
    // The function runs inside DoModal further down, not here.
    AfxGetDialogDriver().OnDialog(IDD_TEST, [](CDialog& d) {
        // What the dialog shows when it opens
        CString s;
        d.GetWindowText(s);
        EXPECT_EQ(s, "テスト");
        d.GetDlgItemText(IDC_NAME, s);
        EXPECT_EQ(s, "山田太郎");
        EXPECT_EQ(d.GetDlgItemInt(IDC_AGE), 42u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MEMBER), 1u);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_KIND1, IDC_KIND3), IDC_KIND3);
        CComboBox* city = static_cast<CComboBox*>(d.GetDlgItem(IDC_CITY));
        city->GetLBText(city->GetCurSel(), s);
        EXPECT_EQ(s, "大阪");
        // The dialog opens with the focus on the name field.
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_NAME));

        // What the user does
        d.SetDlgItemText(IDC_NAME, "鈴木");
        d.SetDlgItemInt(IDC_AGE, 7);
        // Blanks around a number are accepted; the member must become 2.25.
        d.SetDlgItemText(IDC_RATE, " 2.25 ");
        // The box started checked, so one click clears it and the member ends as 0.
        Button(d, IDC_MEMBER)->Click();
        Button(d, IDC_KIND1)->Click();
        city->SelectByUser(city->FindStringExact(-1, "東京"));
        // Index 1 is the second entry, which m_nList must report after OK.
        static_cast<CListBox*>(d.GetDlgItem(IDC_LIST))->ClickItem(1);
        Button(d, IDOK)->Click();
    });

    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "鈴木");
    EXPECT_EQ(dlg.m_nAge, 7);
    EXPECT_DOUBLE_EQ(dlg.m_dRate, 2.25);
    EXPECT_EQ(dlg.m_bMember, 0);
    EXPECT_EQ(dlg.m_nKind, 0);
    EXPECT_EQ(dlg.m_strCity, "東京");
    EXPECT_EQ(dlg.m_nList, 1);
    EXPECT_EQ(dlg.m_nInits, 1);
    // Once DoModal has returned, both the dialog and the combo box member have lost their windows,
    // so results can be read from plain members only.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_comboCity.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(AfxGetDialogDriver().GetOpened().size(), 1u);
    EXPECT_EQ(AfxGetDialogDriver().GetOpened()[0].nResult, IDOK);
}

TEST_F(DialogTest, BadNumbersAreRefusedWithTheirMessageAndKeepTheOldValue)
{
    struct Case {
        int field;
        const char* typed;
        const char* message;
    };
    // The first four rows are no valid int: letters, nothing, a trailing letter, and 11 digits
    // that overflow 32 bits. 151 and -1 are numbers but lie outside 0 to 150. "inf" is refused
    // too, although C library parsing would take it as a floating-point value.
    const Case cases[] = {
        {IDC_AGE, "abc", "整数を入力してください。"},
        {IDC_AGE, "", "整数を入力してください。"},
        {IDC_AGE, "12x", "整数を入力してください。"},
        {IDC_AGE, "99999999999", "整数を入力してください。"},
        {IDC_AGE, "151", "0 から 150 までの整数を入力してください。"},
        {IDC_AGE, "-1", "0 から 150 までの整数を入力してください。"},
        {IDC_RATE, "1.2.3", "数値を入力してください。"},
        {IDC_RATE, "inf", "数値を入力してください。"},
        {IDC_NAME, "あいうえおか", "10 文字以内で入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorded boxes outlast one pass of the loop; without clearing, the check for exactly
        // one message would fail from the second row on.
        AfxGetScriptedMessageBox().ClearShown();
        CTestDialog dlg;
        dlg.m_strName = "元";
        bool stayedOpen = false;
        AfxGetDialogDriver().OnDialog(IDD_TEST, [&](CDialog& d) {
            d.SetDlgItemText(c.field, c.typed);
            Button(d, IDOK)->Click();
            // Kept outside the lambda so that the test also fails if the script never ran.
            stayedOpen = !d.IsEnded();
            // The focus is on the field at fault, its text selected.
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.field));
            int a = -1, b = -1;
            Edit(d, c.field)->GetSel(a, b);
            EXPECT_EQ(a, 0);
            // The selection runs from 0 to the text's length; for the empty row both ends are 0.
            EXPECT_EQ(b, CString(c.typed).GetLength());
            // The refused OK left the dialog open, so the script has to end it, and Cancel does so
            // without another exchange.
            Button(d, IDCANCEL)->Click();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        // Exactly one box, because the exchange stops at the first fault.
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].text, c.message);
        // The old values must also survive a failed DDV check, which runs only after DDX_Text has
        // read the typed value.
        EXPECT_EQ(dlg.m_nAge, 30);
        EXPECT_DOUBLE_EQ(dlg.m_dRate, 1.5);
        EXPECT_EQ(dlg.m_strName, "元");
    }
}

TEST_F(DialogTest, CommandHandlersAndKeysRunInTheDialog)
{
    CTestDialog dlg;
    dlg.m_strName = "x";
    AfxGetDialogDriver().OnDialog(IDD_TEST, [&](CDialog& d) {
        CTestDialog& t = static_cast<CTestDialog&>(d);
        // The first exchange may already have counted a change, so the test compares with this
        // starting value instead of 0.
        int changesBefore = t.m_nNameChanges;
        Button(d, IDC_CLEAR)->Click();
        EXPECT_EQ(t.m_nClears, 1);
        // Clearing the name is a change of the edit, seen by the dialog's own handler.
        EXPECT_EQ(t.m_nNameChanges, changesBefore + 1);
        // Esc in a field is the cancel button.
        AfxSendKey(d.GetDlgItem(IDC_NAME), VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    CTestDialog second;
    // A script by class wins over one by template id; a base class's name does not match.
    AfxGetDialogDriver().OnDialog(IDD_TEST, [](CDialog&) { FAIL() << "the class script comes first"; });
    // CTestDialog derives from CDialog, but the name is compared with the dialog's own class only.
    AfxGetDialogDriver().OnDialog("CDialog", [](CDialog&) { FAIL() << "not this class"; });
    AfxGetDialogDriver().OnDialog("CTestDialog", [](CDialog& d) {
        d.SetDlgItemText(IDC_AGE, "5");
        AfxSendKey(d.GetDlgItem(IDC_AGE), VK_RETURN); // Enter: the default button, OK
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.m_nAge, 5);
    // The first script was used up by the first dialog and the class script by the second; the two
    // that call FAIL are still waiting.
    EXPECT_EQ(AfxGetDialogDriver().PendingScripts(), 2u);
}

TEST_F(DialogTest, EveryControlHasItsObjectBeforeTheFirstMessageReachesIt)
{
    CTestDialog dlg;
    int nControls = 0;
    AfxGetDialogDriver().OnDialog(IDD_TEST, [&nControls](CDialog& d) {
        // Walks the window structures directly, because looking a control up with GetDlgItem could
        // itself create the object being checked for.
        for (HWND h : d.GetSafeHwnd()->children) {
            ++nControls;
            EXPECT_NE(h->pWnd, nullptr) << h->nID;
        }
        // An untouched control is nobody's own object until code takes it.
        HWND hAge = d.GetDlgItem(IDC_AGE)->GetSafeHwnd();
        EXPECT_EQ(CWnd::FromHandlePermanent(hAge), nullptr);
        CEdit edit;
        // Attach makes the local edit the permanent object of the existing window, replacing the
        // temporary one.
        EXPECT_TRUE(edit.Attach(hAge));
        EXPECT_EQ(CWnd::FromHandlePermanent(hAge), &edit);
        EXPECT_EQ(hAge->pWnd, &edit);
        edit.SetWindowText("41");
        // Detaching before edit leaves scope matters, since the destructor of an attached CWnd
        // would destroy the control.
        EXPECT_EQ(edit.Detach(), hAge);
        // The text belongs to the window, so the two characters of "41" are still there once the
        // object has let go.
        EXPECT_EQ(CWnd::FromHandle(hAge)->GetWindowTextLength(), 2);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Guards against a loop that passed because it found no controls, or a script that did not
    // run.
    EXPECT_GT(nControls, 5);
}

TEST_F(DialogTest, DialogWithoutScriptEndsAsCancelledAndMissingTemplateFails)
{
    CTestDialog dlg;
    // With no script registered DoModal returns at once as cancelled, yet the opening is still
    // recorded with its caption.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(AfxGetDialogDriver().GetOpened().size(), 1u);
    EXPECT_EQ(AfxGetDialogDriver().GetOpened()[0].strCaption, "テスト");

    CDialog missing(999);
    // -1 tells a dialog that could not be created from one that was cancelled.
    EXPECT_EQ(missing.DoModal(), -1);
}

// Shares the template of CTestDialog, so a script registered for IDD_TEST drives it as well.
class CEnterMovesOn : public CTestDialog {
protected:
    // An editor where Enter goes to the next field instead of closing.
    void OnOK() override { NextDlgCtrl(); }
};

TEST_F(DialogTest, OverriddenOkIgnoresEnter)
{
    CEnterMovesOn dlg;
    AfxGetDialogDriver().OnDialog(IDD_TEST, [](CDialog& d) {
        AfxSendKey(d.GetDlgItem(IDC_NAME), VK_RETURN);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_AGE));
        // OnOK no longer closes this dialog, so the script must end it directly.
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(DialogTest, ModelessChildDialogLivesInsideItsHost)
{
    CTestDialog host;
    AfxGetDialogDriver().OnDialog(IDD_TEST, [](CDialog& d) {
        // The page lives on the script's stack and is gone before DoModal returns, so it never
        // outlasts its host.
        CDialog page;
        ASSERT_TRUE(page.Create(IDD_PAGE1, &d));
        EXPECT_EQ(page.GetParent(), &d);
        EXPECT_TRUE(page.GetStyle() & WS_CHILD);
        page.SetDlgItemText(IDC_PAGE1_EDIT, "中");
        CString s;
        page.GetDlgItemText(IDC_PAGE1_EDIT, s);
        EXPECT_EQ(s, "中");
        // A child dialog leaves Enter to the dialog that holds it.
        d.SetDlgItemText(IDC_AGE, "8");
        // The key goes to a control of the page, but the host's default button answers it and ends
        // the host with IDOK.
        AfxSendKey(page.GetDlgItem(IDC_PAGE1_EDIT), VK_RETURN);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(host.DoModal(), IDOK);
}

} // namespace
