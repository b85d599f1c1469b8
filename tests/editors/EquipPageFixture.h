#pragma once
// Opens the equipment pages inside their real windows: the room processing window on the
// room's "設備・備品" tab and the building menu window on the building's, with a formula store
// of the test's own in a temporary settings folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldEquipPage.h"
#include "editors/BldMenu.h"
#include "editors/CondPages.h"
#include "editors/EquipPage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/equip_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

namespace EquipTest {

inline std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_nSavedRights = theApp.m_nRights;
        theApp.m_nRights = 1023;
        theApp.m_arrMenuImages.RemoveAll();
        m_savedOther = theApp.m_strOtherDir;
        m_osOther = TestSupport::MakeTempSubdir("other");
        theApp.m_strOtherDir = CString(m_osOther.c_str());
        theApp.m_calcData.SetFolder(theApp.m_strOtherDir);
        SetFormulas({});
    }
    void TearDown() override {
        theApp.m_nRights = m_nSavedRights;
        theApp.m_strOtherDir = m_savedOther;
        SetFormulas({}, false);
        AfxGetResources().Clear();
    }

    // The formula store: its file "CALC.DAT" holds these functions; without bSave there is no
    // file at all. The store in memory starts empty either way, as on a PC that never read it.
    void SetFormulas(std::vector<const char*> names, bool bSave = true) {
        CCalcData& calc = theApp.m_calcData;
        for (INT_PTR i = 0; i < calc.m_arrRules.GetSize(); ++i)
            delete calc.m_arrRules[i];
        calc.m_arrRules.RemoveAll();
        unlink((m_osOther + "/CALC.DAT").c_str()); // may not exist
        if (!bSave)
            return;
        for (const char* name : names) {
            CCalcRule* pRule = new CCalcRule;
            pRule->m_strFuncName = name;
            calc.m_arrRules.Add(pRule);
        }
        ASSERT_TRUE(calc.Save());
        // Another PC's save: the page reads the file again.
        for (INT_PTR i = 0; i < calc.m_arrRules.GetSize(); ++i)
            delete calc.m_arrRules[i];
        calc.m_arrRules.RemoveAll();
        calc.m_timeFile = CTime(1971, 1, 1, 0, 0, 0);
    }

    static BOOL Click(CWnd& w, UINT nID) {
        return static_cast<CButton*>(w.GetDlgItem(static_cast<int>(nID)))->Click();
    }
    static CComboBox* List(CWnd& w, UINT nID) {
        return static_cast<CComboBox*>(w.GetDlgItem(static_cast<int>(nID)));
    }
    static CString Selected(CWnd& w, UINT nID) {
        CComboBox* p = List(w, nID);
        CString s;
        if (p->GetCurSel() >= 0)
            p->GetLBText(p->GetCurSel(), s);
        return s;
    }
    static std::vector<CString> Items(CWnd& w, UINT nID) {
        std::vector<CString> items;
        CComboBox* p = List(w, nID);
        for (int i = 0; i < p->GetCount(); ++i) {
            CString s;
            p->GetLBText(i, s);
            items.push_back(s);
        }
        return items;
    }
    static BOOL Enabled(CWnd& w, UINT nID) {
        return w.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled();
    }
    static const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    // The room window on the equipment tab; the script works on the page, then the window
    // closes with "閉じる" (storing the page) or, with bCancel, as Esc does.
    void RunRoom(CCust& cust, std::function<void(CMenuResEquipment&)> script,
                 bool bCancel = false) {
        CDlgMenu dlg;
        dlg.m_pCust = &cust;
        dlg.m_bStartGiven = TRUE;
        dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
        dlg.m_nStartTab = 2;
        bool bRan = false;
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
            CDlgMenu& w = static_cast<CDlgMenu&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            CMenuResEquipment* pPage =
                dynamic_cast<CMenuResEquipment*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            bRan = true;
            m_strGuide = w.m_guide.m_strText;
            script(*pPage);
            if (bCancel)
                d.SendMessage(WM_CLOSE);
            else
                Click(d, IDOK);
        });
        dlg.DoModal();
        EXPECT_TRUE(bRan);
    }

    // The building window on its equipment tab; returns the window's change bits.
    DWORD RunBuilding(CBuilding& building, std::function<void(CMenuBldEquipment&)> script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &building;
        bool bRan = false;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            CBldMenu& w = static_cast<CBldMenu&>(d);
            ASSERT_NE(nullptr, w.m_pHost);
            ASSERT_TRUE(w.m_pHost->m_tab.SelectByUser(2));
            // Leaving the basic page first may have told of a missing right: only this
            // page's own messages count.
            AfxGetScriptedMessageBox().ClearShown();
            CMenuBldEquipment* pPage =
                dynamic_cast<CMenuBldEquipment*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            bRan = true;
            m_strGuide = w.m_guide.m_strText;
            script(*pPage);
            Click(d, IDOK);
        });
        dlg.DoModal();
        EXPECT_TRUE(bRan);
        m_bChanged = dlg.m_bChanged;
        return dlg.m_dwChangeBits;
    }

    // Presses "さらに指定する" and runs the script on the condition sheet; the script ends the
    // sheet itself.
    static void RunSheet(CEquipmentPage& page, std::function<void(CPropertySheet&)> script) {
        bool bRan = false;
        AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
            bRan = true;
            script(static_cast<CPropertySheet&>(d));
        });
        Click(page, IDC_EQUIP_MORE);
        EXPECT_TRUE(bRan);
    }
    // The condition page n (0-3) of a running sheet, shown.
    static CCondPage& ShowPage(CPropertySheet& sheet, int nPage) {
        EXPECT_TRUE(sheet.SetActivePage(nPage));
        return *static_cast<CCondPage*>(sheet.GetPage(nPage));
    }

    std::string m_osOther;
    int m_nSavedRights = 0;
    CString m_savedOther;
    CString m_strGuide;
    int m_bChanged = -1;
};

} // namespace EquipTest
