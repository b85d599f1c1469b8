#pragma once
// What the tests of the two basic pages share: the program's resources, an application with
// its own settings folder (owner list, a small postal dictionary), no web server, and small
// helpers to read and work the controls of a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/owner_ids.h"
#include "search/PostCodeBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

namespace BasicPages {

inline std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// A row of the national postal list in its published layout.
inline std::string PostRow(const char* city, const char* code, const char* pref, const char* name,
                           const char* town) {
    CString row;
    row.Format("%s,\"%.5s\",\"%s\",\"ｹﾝ\",\"ｼ\",\"ﾁｮｳ\",\"%s\",\"%s\",\"%s\",0,0,0,0,0,0\r\n", city,
               code, code, pref, name, town);
    return row.str();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        unsetenv("TAVELIN_WEB_SERVER");
        m_other = TestSupport::MakeTempSubdir("other");
        theApp.m_strOtherDir = ProgramPath(m_other);
        theApp.m_dwModified = 0;
        theApp.m_nRights = 1023;
        // The owner list starts empty, read from its (missing) file.
        ClearOwners();
        theApp.m_ownerList.Read();
        // Two owners listed, numbers 1 and 2, so that the list file exists.
        for (const char* name : {"青木一郎", "北山花子"}) {
            COwner owner;
            owner.m_strName = name;
            ASSERT_NE(nullptr, theApp.m_ownerList.AddAndSave(owner));
        }
        CPostCodeBuilder builder;
        std::string csv = PostRow("13113", "1500002", "東京都", "渋谷区", "渋谷") +
                          PostRow("13113", "1500001", "東京都", "渋谷区", "神宮前") +
                          PostRow("27127", "5300001", "大阪府", "大阪市北区", "梅田");
        ASSERT_TRUE(builder.AddCsv(csv)) << builder.GetError();
        ASSERT_TRUE(builder.WriteFiles(ProgramPath(m_other) + "\\PostCode.IDX"))
            << builder.GetError();
        ASSERT_TRUE(theApp.m_postCodeBook.Open(ProgramPath(m_other + "/PostCode.IDX")));
    }
    void TearDown() override {
        ClearOwners();
        theApp.m_nRights = 1023;
        theApp.m_dwModified = 0;
        AfxGetResources().Clear();
    }

    static void ClearOwners() {
        while (theApp.m_ownerList.GetSize() > 0) {
            delete theApp.m_ownerList[0];
            theApp.m_ownerList.RemoveAt(0);
        }
    }
    static CString Text(CWnd& w, UINT nID) {
        CString s;
        w.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    static void SetText(CWnd& w, UINT nID, LPCSTR lpszText) {
        w.SetDlgItemText(static_cast<int>(nID), lpszText);
    }
    static BOOL Click(CWnd& w, UINT nID) {
        auto* pButton = static_cast<CButton*>(w.GetDlgItem(static_cast<int>(nID)));
        return pButton && pButton->Click();
    }
    static BOOL Enabled(CWnd& w, UINT nID) {
        return w.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled();
    }
    static std::vector<CString> Entries(CWnd& w, UINT nID) {
        auto* pCombo = static_cast<CComboBox*>(w.GetDlgItem(static_cast<int>(nID)));
        std::vector<CString> entries;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString s;
            pCombo->GetLBText(i, s);
            entries.push_back(s);
        }
        return entries;
    }
    // Moves the focus into the control and out again to the next one.
    static void Leave(CWnd& w, UINT nID, UINT nNext) {
        w.GetDlgItem(static_cast<int>(nID))->SetFocus();
        w.GetDlgItem(static_cast<int>(nNext))->SetFocus();
    }
    // Picks the owner of that name in the open owner choice.
    static void PickOwner(CDialog& d, LPCSTR lpszName) {
        auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_OWNER_LIST));
        ASSERT_NE(nullptr, pList);
        int n = pList->FindString(-1, lpszName);
        ASSERT_GE(n, 0) << lpszName;
        pList->SetCurSel(n);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OWNER_LIST, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
    }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    std::string m_other;
};

} // namespace BasicPages
