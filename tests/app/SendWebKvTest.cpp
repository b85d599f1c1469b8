// The listing upload command on a started program: the operator right, the dialog's room
// list and its 送信 button, and the records the upload changed saved afterwards under their
// locks, on top of what another PC saved meanwhile.
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/SendWebKv.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "platform/io/Profile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/listing_ids.h"
#include "resources/tavelin/main_ids.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

const DWORD kKeyaki = 0x5F000010, k101 = 0x5F000011, k102 = 0x5F000012, k103 = 0x5F000013;

class SendWebKvTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        MakeBuilding(kKeyaki, "ケヤキ荘", "1",
                     {{k101, "101", ""}, {k102, "102", "山田太郎"}, {k103, "103", ""}});
        // 101 and 103 are vacant and listable; 102 is let.
        for (DWORD id : {k101, k102, k103})
            EditTenancy(id, [](CCust& c) {
                c.m_res.m_strPropertyKind = "アパート";
                c.m_res.m_arrMonthlyItems[0]->m_nAmount = 50000;
            });
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        ASSERT_TRUE(theApp.InitInstance());
        Box().ClearShown();
    }
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    void Command(UINT nID) { theApp.m_pMainWnd->SendMessage(WM_COMMAND, nID, 0); }
    CBuildingStore& Store() { return theApp.GetTavelinDoc()->m_buildingStore; }
};

} // namespace

TEST_F(SendWebKvTest, TheDialogListsTheVacantRoomsAndSendsOnlyWithAnAccount) {
    for (const char* account : {"", "kv4711@kv.example.jp"}) {
        theApp.m_env.m_strListingAccount = account;
        std::vector<CString> rows;
        BOOL bSend = TRUE;
        AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
            CListBox& list = *static_cast<CListBox*>(d.GetDlgItem(IDC_SENDWEB_ROOMS));
            for (int i = 0; i < list.GetCount(); ++i) {
                CString text;
                list.GetText(i, text);
                rows.push_back(text);
            }
            bSend = d.GetDlgItem(IDC_SENDWEB_SEND)->IsWindowEnabled();
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        Command(ID_LISTING_SEND);
        EXPECT_EQ((std::vector<CString>{"ケヤキ荘 101", "ケヤキ荘 103"}), rows);
        EXPECT_EQ(*account != 0, bSend != FALSE) << account;
    }
}

TEST_F(SendWebKvTest, WithoutTheRightNothingOpens) {
    theApp.m_nRights = 0x1FF;
    bool bOpened = false;
    AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
        bOpened = true;
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Command(ID_LISTING_SEND);
    EXPECT_FALSE(bOpened);
    ASSERT_EQ(1u, Box().GetShown().size());
    EXPECT_EQ(CString("操作許可がありません"), Box().GetShown()[0].text);
    theApp.m_nRights = 1023;
}

TEST_F(SendWebKvTest, ChangedRecordsAreSavedUnderTheirLocksOverAnotherPcsSave) {
    CBuilding* pBuilding = Store().m_arrBuildings[0];
    pBuilding->LoadTenants();
    CCust* p101 = pBuilding->m_arrTenants[0];
    CCust* p103 = pBuilding->m_arrTenants[2];
    // As after an accepted mail for 101 and a refused one for 103.
    p101->m_dwFlags |= CCust::LISTED | RECORD_MODIFIED;
    p103->m_dwFlags |= CCust::ADD;
    pBuilding->m_res.m_strLatitude = "34.70";
    pBuilding->m_res.m_strLongitude = "135.49";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    // Meanwhile another PC saved both records.
    EditTenancy(k101, [](CCust& c) { c.m_strNote = "他のPCの変更"; });
    EditBuilding(kKeyaki, [](CBuilding& b) { b.m_res.m_strAccess = "バス"; });

    SaveListingChanges(Store());

    auto saved101 = Tenancy(k101);
    EXPECT_EQ(CCust::LISTED, saved101->m_dwFlags & 0xF000);
    EXPECT_EQ(CString("他のPCの変更"), saved101->m_strNote);
    EXPECT_EQ(0u, Tenancy(k103)->m_dwFlags & 0xF000);
    auto building = Building(kKeyaki);
    EXPECT_EQ(CString("135.49"), building->m_res.m_strLongitude);
    EXPECT_EQ(CString("34.70"), building->m_res.m_strLatitude);
    EXPECT_EQ(CString("バス"), building->m_res.m_strAccess);
    EXPECT_TRUE(LockIsFree("5F000010.BLD"));
}
