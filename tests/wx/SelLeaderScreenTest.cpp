// The licensed-manager chooser on the real screen, asked by the agency values of a document:
// never shown for none or one manager, and for three the row the user picks with the keys is
// the manager the document names.
#include <gtest/gtest.h>

#include "app/TavelinApp.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/SelLeader.h"
#include "model/Leader.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/leader_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Replaces the program's list of managers with none, one or three of these names and asks for the
// manager's name as a document does. ManagerName runs the whole path: with several managers it
// blocks in the chooser, so the script that answers must be scheduled before the call. OpenChooser
// finds that dialog from within the script. The pick is remembered between calls, so SetUp and
// TearDown both clear it. SetManagers can fill at most as many managers as there are names here.
const char* const kNames[] = {"佐藤　花子", "鈴木　次郎", "高橋　三郎"};

class SelLeaderScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        PagesScreenFixture::SetUp();
        m_saved.Copy(theApp.m_env.m_arrLeaders);
        // RemoveAll drops the pointers without deleting the managers, which m_saved still holds.
        // SetManagers deletes whatever is in the list, so the program's own entries must be out of
        // it first.
        theApp.m_env.m_arrLeaders.RemoveAll();
        theApp.m_placeholderValues.SetUi(nullptr);
        CPlaceholderValues::ForgetPicks(theApp.GetReplaceDoc());
    }
    void TearDown() override {
        // Has to come before the Copy: afterwards it would delete the program's own managers and
        // not the test's.
        SetManagers(0);
        theApp.m_env.m_arrLeaders.Copy(m_saved);
        CPlaceholderValues::ForgetPicks(theApp.GetReplaceDoc());
        PagesScreenFixture::TearDown();
    }
    void SetManagers(int nCount) {
        CEnv& env = theApp.m_env;
        for (INT_PTR i = 0; i < env.m_arrLeaders.GetSize(); ++i)
            delete env.m_arrLeaders[i];
        env.m_arrLeaders.RemoveAll();
        for (int i = 0; i < nCount; ++i) {
            CLeader* p = new CLeader;
            p->m_strName = kNames[i];
            // The number is padded to six digits, so the first manager gets 宮城第001000号.
            p->m_strLicenseNo.Format("宮城第%06d号", 1000 + i);
            env.m_arrLeaders.Add(p);
        }
    }
    // Returns at once when nothing has to be asked. Otherwise it returns after the chooser closes,
    // or throws CDocumentCancelled when the user leaves it with Esc.
    static CString ManagerName() {
        CString strValue;
        theApp.GetReplaceDoc().GetPlaceholderValue("利用者の主任者の氏名", strValue, nullptr,
                                                   nullptr);
        return strValue;
    }
    static CSelLeader* OpenChooser() { return dynamic_cast<CSelLeader*>(TopDialog()); }
    CTypedPtrArray<CObArray, CLeader*> m_saved;
};

TEST_F(SelLeaderScreenTest, NoneOrOneManagerIsNeverAsked) {
    int nShown = 0;
    Wx().After(300, [&] {
        if (OpenChooser()) {
            ++nShown;
            // If a chooser did open, ManagerName would wait in it. This ends the wait, and nShown
            // records the fault.
            OpenChooser()->EndDialog(IDCANCEL);
        }
    });
    SetManagers(0);
    EXPECT_EQ(CString(), ManagerName());
    SetManagers(1);
    EXPECT_EQ(CString("佐藤　花子"), ManagerName());
    Wx().Sync();
    EXPECT_EQ(0, nShown);
}

TEST_F(SelLeaderScreenTest, ThreeManagersAreOfferedAndTheRowPickedIsNamed) {
    SetManagers(3);
    struct {
        CString caption, prompt;
        int nRows = 0;
        bool bShown = false;
    } seen;
    Wx().After(300, [&] {
        Wx().Sync();
        CSelLeader* pDlg = OpenChooser();
        if (!pDlg)
            return;
        seen.bShown = true;
        pDlg->GetWindowText(seen.caption);
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(IDC_SELLEADER_LIST));
        seen.nRows = pList->GetCount();
        Shot(*pDlg, "sel-leader-open");
        // The user goes down the list to the third manager and presses OK.
        for (int i = 0; i < 3; ++i)
            Wx().PressKey(pList->GetSafeHwnd(), VK_DOWN);
        // The list starts on its first row: two presses reach the third manager, and the last one
        // stays there. All are handled before the shot and OK.
        Wx().Sync();
        Shot(*pDlg, "sel-leader-chosen");
        Wx().ClickButton(pDlg->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    // The chooser is created inside ManagerName, so there is no dialog object to pass and the bare
    // form is used.
    Guard();
    EXPECT_EQ(CString("高橋　三郎"), ManagerName());
    EXPECT_TRUE(seen.bShown);
    EXPECT_EQ(CString("宅地建物取引主任者の選択"), seen.caption);
    EXPECT_EQ(3, seen.nRows);
    // The choice holds for the rest of the document: no second question.
    EXPECT_EQ(CString("高橋　三郎"), ManagerName());
}

// Esc names no one, and the next name asks again.
TEST_F(SelLeaderScreenTest, EscapeEndsTheDocumentAndTheNextDocumentAsksAgain) {
    SetManagers(3);
    int nAsked = 0;
    Wx().After(300, [&] {
        Wx().Sync();
        if (CSelLeader* pDlg = OpenChooser()) {
            ++nAsked;
            Wx().PressKey(pDlg->GetDlgItem(IDC_SELLEADER_LIST)->GetSafeHwnd(), VK_ESCAPE);
        }
    });
    Guard();
    EXPECT_THROW(ManagerName(), CDocumentCancelled);
    // Scheduled after the first question has ended, so this script meets the second chooser and
    // not the first.
    Wx().After(300, [&] {
        Wx().Sync();
        if (CSelLeader* pDlg = OpenChooser()) {
            ++nAsked;
            Wx().PressKey(pDlg->GetDlgItem(IDC_SELLEADER_LIST)->GetSafeHwnd(), VK_DOWN);
            Wx().Sync();
            Shot(*pDlg, "sel-leader-second");
            Wx().PressKey(pDlg->GetDlgItem(IDC_SELLEADER_LIST)->GetSafeHwnd(), VK_RETURN);
        }
    });
    Guard();
    // One press moves from the first row to the second, and Return accepts it.
    EXPECT_EQ(CString("鈴木　次郎"), ManagerName());
    EXPECT_EQ(2, nAsked);
}

} // namespace
