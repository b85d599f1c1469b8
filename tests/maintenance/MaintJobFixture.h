/*
 * Puts the shared TestSupport::Agency() into a known state, opens a building under lock, and gives
 * tests the means to act as the user of modal dialogs. A test queues scripts with OnDialog before
 * the call that opens the dialog; the scripts then work the controls through the static helpers.
 * Agency outlives each test, so the folder and flag replaced in SetUp are saved first and put back
 * in TearDown. TearDown also reports scripts that never ran.
 */
#pragma once
// A data folder with the building コーポ桜 (rooms 101 let to 山田太郎, 102 vacant), locked as
// the main view holds it while its menu window is open, and a settings folder of its own
// with two staff names and two vendors. The application's vendor payments start empty and
// are emptied again after each test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bank/ManagePayOutSource.h"
#include "model/BuildingStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/UiState.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace MaintTest {

// The building id is followed by its room ids. A room's id is also the id under which its tenant
// is loaded, as SetUp does with kSakura101.
const DWORD kSakura = 0x5E000020, kSakura101 = 0x5E000021, kSakura102 = 0x5E000022;

class Fixture : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        Box().ClearShown();
        AfxGetDialogDriver().SetStrict(TRUE);
        m_osOther = TestSupport::MakeTempSubdir("other");
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        TestSupport::Agency().m_strOtherDir = ProgramPath(m_osOther);
        m_savedModified = TestSupport::Agency().m_dwModified;
        TestSupport::Agency().m_dwModified = 0;
        CMaintMaster& master = TestSupport::Agency().GetMaintMaster();
        // The staff names are put only in memory; SetUp writes no staff file. The vendors below
        // are both held in memory and saved.
        master.m_arrEmployees.RemoveAll();
        master.m_arrEmployees.Add("佐藤　花子");
        master.m_arrEmployees.Add("鈴木　一郎");
        master.m_arrClemeSubjects.RemoveAll();
        master.m_arrClemeContents.RemoveAll();
        master.m_arrCleanItems.RemoveAll();
        master.m_arrChangeItems.RemoveAll();
        CMaintMaster::DeleteOutSources(master.m_arrOutSources);
        AddVendor("青葉設備工業", "水道");
        AddVendor("みどり清掃サービス", "清掃");
        // Saving has to follow both the switch of m_strOtherDir to the temporary folder and the
        // two AddVendor calls, or the file would land elsewhere or lack the vendors.
        ASSERT_TRUE(master.SaveOutSources(TestSupport::Agency().m_strOtherDir));
        ClearPayments();

        MakeBuilding(kSakura, "コーポ桜", "7",
                     {{kSakura101, "101", "山田太郎"}, {kSakura102, "102", ""}});
        // The phone numbers go through the tenant's own file, and before LoadAll and LoadTenants,
        // so that the building locked below is loaded with them.
        CCust cust;
        cust.m_nCustId = kSakura101;
        ASSERT_TRUE(cust.LoadFromFile());
        cust.m_strTel = "022-111-2222";
        cust.m_strMobile = "090-1111-2222";
        ASSERT_TRUE(cust.SaveToFile());
        m_store.LoadAll();
        m_pBuilding = m_store.LockBuilding(0, TRUE, FALSE);
        ASSERT_TRUE(m_pBuilding);
        m_pBuilding->LoadTenants();
        // The owner is set on the locked object after loading, so these values start out in memory
        // and not in the building's file.
        m_pBuilding->m_owner.m_strName = "桜井　家主";
        m_pBuilding->m_owner.m_strTel = "022-999-0000";
    }
    void TearDown() override {
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts())
            << "a dialog the test expected never opened";
        // The pointer is null when SetUp stopped before the lock, or when a test has ended the
        // lock itself. Such a test must set m_pBuilding to nullptr, or the building would be
        // unlocked twice.
        if (m_pBuilding)
            m_store.UnlockBuilding(m_pBuilding);
        // This comes before the folder is restored, because ClearPayments may point m_strOtherDir
        // at its flush folder and does not put it back.
        ClearPayments();
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        TestSupport::Agency().m_dwModified = m_savedModified;
        CMaintMaster::DeleteOutSources(TestSupport::Agency().GetMaintMaster().m_arrOutSources);
        StoreTest::Fixture::TearDown();
    }
    static void AddVendor(const char* name, const char* field) {
        COutSource* pVendor = new COutSource;
        pVendor->m_strName = name;
        pVendor->m_strField = field;
        TestSupport::Agency().GetMaintMaster().m_arrOutSources.Add(pVendor);
    }
    // The book as a fresh start leaves it: nothing pending, nothing unsaved.
    void ClearPayments() {
        CManagePayOutSource& book = TestSupport::Agency().GetPayOutSource();
        if (book.HasUnsavedChanges()) {
            // Unsaved payments are saved into a throwaway folder, which keeps them out of the
            // folder the test works with.
            TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("flush"));
            book.SavePayments();
        }
        // The array holds plain pointers, so the payments are deleted one by one before the slots
        // are removed.
        for (INT_PTR i = 0; i < book.m_arrPending.GetSize(); ++i)
            delete book.m_arrPending[i];
        book.m_arrPending.RemoveAll();
    }

    // The user of the next dialog with this id; a dialog the script leaves open is cancelled.
    static void OnDialog(UINT nID, const std::function<void(CDialog&)>& script) {
        // The script is captured by value because it runs later, when the dialog opens, and the
        // caller's function object may be gone by then. A failed ASSERT inside a script only
        // returns from that script; the cancel below still ends the dialog, so the modal call
        // returns.
        AfxGetDialogDriver().OnDialog(nID, [script](CDialog& d) {
            script(d);
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
    }
    static void Click(CWnd& d, int nID) {
        auto* pButton = static_cast<CButton*>(d.GetDlgItem(nID));
        ASSERT_TRUE(pButton);
        ASSERT_TRUE(pButton->Click()) << "button " << nID << " did not take the click";
    }
    static void Type(CWnd& d, int nID, const char* text) { d.GetDlgItem(nID)->SetWindowText(text); }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    // The index counts from 0 in the list as shown: with 全て, 水道 and 清掃 in the field filter, 1
    // picks 水道.
    static void Pick(CWnd& d, int nID, int nIndex) {
        ASSERT_TRUE(static_cast<CComboBox*>(d.GetDlgItem(nID))->SelectByUser(nIndex));
    }
    static BOOL Enabled(CWnd& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }

    CBuildingStore m_store;
    CBuilding* m_pBuilding = nullptr;
    std::string m_osOther;
    CString m_savedOther;
    DWORD m_savedModified = 0;
};

} // namespace MaintTest
