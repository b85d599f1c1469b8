/*
 * Drives two search dialogs, the jump to a building or room and the building picker, over a small
 * store of three buildings. SetUp loads the real resource script and fills the store. Each test
 * registers a callback for a dialog's ID, and DoModal runs it: the callback types, clicks and
 * checks while the dialog is open. The outcome is read from the dialog object after DoModal
 * returns.
 */
#include <gtest/gtest.h>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/picker_ids.h"
#include "search/JumpCond.h"

namespace {

class JumpCondTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The project root is cut out of this source file's own path, so the resource script is
        // found from any working directory as long as that path is absolute.
        std::string root = __FILE__;
        root = root.substr(0, root.rfind("/tests/"));
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        // 青葉 stands in two building names and also in the tenant name 青葉花子, so one word shows
        // which kind of match wins. The order of these calls gives the building indexes 0, 1 and 2
        // that the tests expect.
        Add("メゾン青葉", "0012", {{"101", "山田太郎", "やまだたろう"}, {"102", "", ""}});
        Add("コーポ緑", "0034", {{"201", "青葉花子", "あおばはなこ"}, {"202", "佐藤一", "さとうはじめ"}});
        Add("青葉ハイツ", "0056", {});
    }
    void TearDown() override { AfxGetResources().Clear(); }

    struct RoomSpec {
        const char* roomNo;
        const char* tenant;
        const char* reading;
    };
    void Add(const char* name, const char* mgmtNo, std::initializer_list<RoomSpec> rooms) {
        CBuilding* pBuilding = new CBuilding;
        pBuilding->m_res.m_strBuildingName = name;
        pBuilding->m_strMgmtNo = mgmtNo;
        // Room and tenant are added in step, so one index means the same room in both arrays. The
        // tenant carries the building name and room number as well.
        for (const RoomSpec& spec : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_strRoomNo = spec.roomNo;
            pBuilding->m_arrRooms.Add(pRoom);
            CCust* pCust = new CCust;
            pCust->m_res.m_strBuildingName = name;
            pCust->m_res.m_strRoomNo = spec.roomNo;
            pCust->m_strName = spec.tenant;
            pCust->m_strReading = spec.reading;
            pBuilding->m_arrTenants.Add(pCust);
        }
        store.m_arrBuildings.Add(pBuilding);
    }
    static std::vector<CString> Lines(CDialog& d) {
        auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_FIND_LIST));
        std::vector<CString> lines;
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString s;
            pList->GetText(i, s);
            lines.push_back(s);
        }
        return lines;
    }
    static void Click(CDialog& d, UINT nID) {
        static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)))->Click();
    }

    CBuildingStore store;
};

} // namespace

TEST_F(JumpCondTest, BuildingsFirstThenRoomsAndTheChosenLineIsReturned) {
    // さとう is found through the reading さとうはじめ, yet the line shows the stored name 佐藤一 after the
    // building and room.
    const struct {
        const char* text;
        std::vector<CString> lines;
    } cases[] = {
        // A building match hides the tenants who match too.
        {"青葉", {"メゾン青葉(0012)", "青葉ハイツ(0056)"}},
        // Full-width digits find the management number; the line keeps the stored text.
        {"００３４", {"コーポ緑(0034)"}},
        {"さとう", {"コーポ緑(202)佐藤一"}},
        {"該当なし", {}},
    };
    for (const auto& c : cases) {
        CJumpCond dlg;
        dlg.m_pStore = &store;
        AfxGetDialogDriver().OnDialog(IDD_JUMP_COND, [&](CDialog& d) {
            d.SetDlgItemText(IDC_FIND_TEXT, c.text);
            // IDOK searches and keeps the dialog open; a jump through IDC_JUMP_GO is what ends it
            // with IDOK.
            Click(d, IDOK);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(c.lines, Lines(d)) << c.text;
            // Nothing selected: the jump does nothing.
            Click(d, IDC_JUMP_GO);
            EXPECT_FALSE(d.IsEnded());
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }

    CJumpCond dlg;
    dlg.m_pStore = &store;
    AfxGetDialogDriver().OnDialog(IDD_JUMP_COND, [&](CDialog& d) {
        Click(d, IDOK);
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ("管理番号・建物名・入居者名の一部を入力してください",
                  AfxGetScriptedMessageBox().GetShown()[0].text);
        d.SetDlgItemText(IDC_FIND_TEXT, "はなこ");
        Click(d, IDOK);
        static_cast<CListBox*>(d.GetDlgItem(IDC_FIND_LIST))->SetCurSel(0);
        Click(d, IDC_JUMP_GO);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // はなこ is part of the reading あおばはなこ, the tenant of the first room in the second building
    // added, hence building 1 and room 0.
    EXPECT_EQ(1, dlg.m_nBuilding);
    EXPECT_EQ(0, dlg.m_nRoom);
}

TEST_F(JumpCondTest, TheBuildingPickerReturnsASingleMatchAtOnce) {
    CSelectBuild dlg;
    dlg.m_pStore = &store;
    AfxGetDialogDriver().OnDialog(IDD_SELECT_BUILD, [&](CDialog& d) {
        d.SetDlgItemText(IDC_FIND_TEXT, "青葉");
        Click(d, IDC_BUILD_SEARCH);
        EXPECT_FALSE(d.IsEnded());
        // Two matches leave the choice to the user, and the lines carry no management number here.
        // The search for 0034 further down has one match and ends the dialog without a selection.
        EXPECT_EQ((std::vector<CString>{"メゾン青葉", "青葉ハイツ"}), Lines(d));
        d.SetDlgItemText(IDC_FIND_TEXT, "ない");
        Click(d, IDC_BUILD_SEARCH);
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ("指定された物件が見つかりません", AfxGetScriptedMessageBox().GetShown()[0].text);
        d.SetDlgItemText(IDC_FIND_TEXT, "0034");
        Click(d, IDC_BUILD_SEARCH);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("コーポ緑", dlg.m_strSelected);
    // A negative index must stop the test here, because the next line uses it to reach into the
    // store.
    ASSERT_GE(dlg.m_nSelected, 0);
    EXPECT_EQ("コーポ緑", store.m_arrBuildings[dlg.m_nSelected]->m_res.m_strBuildingName);
}
