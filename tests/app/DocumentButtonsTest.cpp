// Every document button switched on: pressed on its page inside its host, it opens "書類の選択"
// with the documents its screen and button are assigned (the built-in ones, over the hand-worked
// tenancy of the ledger tests and its building); a button whose screen has none says so first.
// The complaint, estimate, debit and water entry windows offer theirs the same way, as does the
// tool bar's 管理報告書; the dispute page stays off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/Menu2Report.h"
#include "app/MenuAccounts.h"
#include "app/MenuEnding.h"
#include "app/MenuTrouble.h"
#include "app/MenuUpdate.h"
#include "app/PullDownDetail.h"
#include "app/PullDownYubin.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/FbFile.h"
#include "bank/FbYubinFile.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "editors/BldMenu.h"
#include "maintenance/ClemeDetail.h"
#include "maintenance/DemandDlg.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/contract_ids.h"
#include "resources/tavelin/debit_ids.h"
#include "resources/tavelin/demand_ids.h"
#include "resources/tavelin/maintenance_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/moveout_ids.h"
#include "resources/tavelin/picture_ids.h"
#include "resources/tavelin/remit_ids.h"
#include "resources/tavelin/renewal_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "resources/tavelin/trouble_ids.h"
#include "resources/tavelin/water_ids.h"
#include "tests/app/OneCategoryWindow.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "water/WaterHensoku2.h"
#include "water/WaterHensoku6.h"
#include "water/WaterIkkatsu.h"
#include "water/WaterWariate.h"

using namespace ledgertest;

namespace {

// The one host of a test, over the fixture's tenancy and, for the building's pages, its
// building.
template <class THost> class CDocButtonWindow : public COneCategoryWindow<THost> {
public:
    CBuilding* m_pBuilding = nullptr;

protected:
    CBuilding* GetHostBuilding() override { return m_pBuilding; }
};

struct Pressed {
    bool bEnabled = false;
    bool bOpened = false;
    std::vector<CString> offered;
};

class DocumentButtonsTest : public LedgerFixture {
public:
    void SetUp() override {
        LedgerFixture::SetUp();
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_nRights = theApp.m_nRights;
        theApp.m_nRights = 1023;
        m_strOther = theApp.m_strOtherDir;
        m_strTemplate = theApp.m_strTemplateDir;
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        theApp.m_strTemplateDir = ProgramPath(TestSupport::MakeTempSubdir("TEMPLATE"));
        m_dwOptions2 = theApp.m_env.m_dwOptions2;
        theApp.m_env.m_dwOptions2 = 0;
        theApp.GetReplaceDoc().m_script.m_pUi = nullptr;
        AddMonth("00000101", 5, 31);
        AddMonth("00000102", 6, 30);
    }
    void TearDown() override {
        theApp.m_nRights = m_nRights;
        theApp.m_strOtherDir = m_strOther;
        theApp.m_strTemplateDir = m_strTemplate;
        theApp.m_env.m_dwOptions2 = m_dwOptions2;
        theApp.LoadDocCatalog(nullptr, nullptr);
        AfxGetResources().Clear();
        AfxResetUiState();
        LedgerFixture::TearDown();
    }

    // Opens the host on tab nTab and presses the button; the selection, when it comes, is
    // read and cancelled.
    template <class THost> Pressed Press(int nTab, int nButton) {
        Pressed seen;
        CDocButtonWindow<THost> dlg;
        dlg.m_pCust = &m_cust;
        dlg.m_pBuilding = &m_building;
        dlg.m_nTab = nTab;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& w = static_cast<CDocButtonWindow<THost>&>(d);
            CWnd* pPage = w.m_pHost ? w.m_pHost->GetVisiblePage() : nullptr;
            ASSERT_NE(nullptr, pPage);
            auto* pButton = static_cast<CButton*>(pPage->GetDlgItem(nButton));
            ASSERT_NE(nullptr, pButton);
            seen.bEnabled = pButton->IsWindowEnabled() != FALSE;
            if (seen.bEnabled) {
                AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
                    seen.bOpened = true;
                    auto* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELDOC_LIST));
                    for (int i = 0; i < pList->GetCount(); ++i) {
                        CString strRow;
                        pList->GetText(i, strRow);
                        seen.offered.push_back(strRow);
                    }
                    static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
                });
                pButton->Click();
            }
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        return seen;
    }
    // Opens a window of its own and asks for its documents: with nCommand, through that
    // entry of the button's pop-up menu, which must be on.
    Pressed Open(CDialog& dlg, UINT nDialog, int nButton, UINT nCommand) {
        Pressed seen;
        AfxGetDialogDriver().OnDialog(nDialog, [&](CDialog& d) {
            auto* pButton = static_cast<CButton*>(d.GetDlgItem(nButton));
            ASSERT_NE(nullptr, pButton);
            seen.bEnabled = pButton->IsWindowEnabled() != FALSE;
            if (seen.bEnabled) {
                AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
                    seen.bOpened = true;
                    auto* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELDOC_LIST));
                    for (int i = 0; i < pList->GetCount(); ++i) {
                        CString strRow;
                        pList->GetText(i, strRow);
                        seen.offered.push_back(strRow);
                    }
                    static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
                });
                if (nCommand)
                    AfxGetPopupMenuDriver().Choose(nCommand);
                pButton->Click();
            }
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        return seen;
    }
    static std::vector<CString> Shown() {
        std::vector<CString> out;
        for (const auto& m : AfxGetScriptedMessageBox().GetShown())
            out.push_back(m.text);
        return out;
    }

    int m_nRights = 0;
    DWORD m_dwOptions2 = 0;
    CString m_strOther, m_strTemplate;
};

const CString kNone = "このボタンには、まだ書類が割り当てられていません。\n";

} // namespace

TEST_F(DocumentButtonsTest, EverySwitchedOnButtonOffersItsScreensDocuments) {
    ASSERT_TRUE(DocValuesBuilt(docValuesCore));
    const struct {
        const char* what;
        std::function<Pressed(DocumentButtonsTest&)> press;
        std::vector<CString> offered;
    } cases[] = {
        {"floor plan 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuRes>(3, IDC_MADORI_DOCUMENT); },
         {"チラシ画像付"}},
        {"tenant 書類作成 (1029)",
         [](DocumentButtonsTest& t) { return t.Press<CMenuCust>(0, IDC_TENANT_MAKE_DOC); },
         {"入居申込書", "保証人承諾書", "契約時必要書類"}},
        {"move-in 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuContract>(0, IDC_CONTRACT_DOCUMENTS); },
         {"入居時計算書"}},
        {"contract 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuContract>(1, IDC_CONTRACT_DOCUMENTS); },
         {"国交省ガイドライン準拠（賃貸住宅標準契約書.txt）",
          "国交省ガイドライン準拠（定期賃貸住宅標準契約書.txt）", "契約書表紙タイプ１",
          "重要事項説明書タイプ１", "契約時案内書", "定期借家契約の説明"}},
        {"rent account 請求書作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuAccounts>(0, IDC_ACC_ISSUE); },
         {"家賃請求書"}},
        // The rent ledger is made for a room beside its receipts.
        {"payment history 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuAccounts>(1, IDC_ACC_DOCUMENTS); },
         {"家賃台帳", "入金履歴"}},
        {"building 印刷...",
         [](DocumentButtonsTest& t) { return t.Press<CMenuBld>(0, IDC_BLDBASIC_OWNER_DOCS); },
         {"オーナーリスト"}},
        {"renewal 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuUpdate>(0, IDC_UPD_DOCUMENT); },
         {"更新条件の打ち合わせ", "入居者への更新のご案内", "保証人への更新の連絡", "更新の計算書",
          "火災保険更新のお知らせ", "火災保険期限切れのお知らせ",
          "定期借家契約終了についての通知"}},
        {"move-out 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuEnding>(0, IDC_END_DOCUMENTS); },
         {"敷金清算書", "解約時の手続き案内書", "解約チェック表"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        Pressed seen = c.press(*this);
        EXPECT_TRUE(seen.bEnabled);
        EXPECT_TRUE(seen.bOpened);
        EXPECT_EQ(c.offered, seen.offered);
        EXPECT_EQ(std::vector<CString>{}, Shown());
    }
}

TEST_F(DocumentButtonsTest, ButtonsWithoutBuiltInDocumentsSaySoAndStillOfferTheList) {
    const struct {
        const char* what;
        std::function<Pressed(DocumentButtonsTest&)> press;
    } cases[] = {
        {"rent account 書類作成",
         [](DocumentButtonsTest& t) { return t.Press<CMenuAccounts>(0, IDC_ACC_DOCUMENTS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        Pressed seen = c.press(*this);
        EXPECT_TRUE(seen.bEnabled);
        EXPECT_TRUE(seen.bOpened);
        EXPECT_TRUE(seen.offered.empty());
        EXPECT_EQ(std::vector<CString>{kNone}, Shown());
    }
}

// The tool bar's 管理報告書 offers the management reports of the catalogue, over no building.
TEST_F(DocumentButtonsTest, TheToolBarsManagementReportOffersTheReports) {
    ASSERT_TRUE(DocValuesBuilt(docValuesCore | docValuesReports));
    std::vector<CString> offered;
    AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
        auto* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELDOC_LIST));
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString strRow;
            pList->GetText(i, strRow);
            offered.push_back(strRow);
        }
        static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
    });
    CTavelinDoc doc;
    doc.OnManagementReport();
    EXPECT_EQ((std::vector<CString>{"月間管理報告書", "家賃管理報告書（家賃管理報告書.txt）",
                                    "家賃管理報告書（建物請求一覧表.txt）", "入金一覧表",
                                    "家賃支払総括表"}),
              offered);
    EXPECT_EQ(std::vector<CString>{}, Shown());
}

// The dispute page makes its documents from the definition chosen on it, a way in that is
// not built yet.
TEST_F(DocumentButtonsTest, TheDisputePageStaysOff) {
    Pressed seen = Press<CMenuTrouble>(0, IDC_TROUBLE_MAKE);
    EXPECT_FALSE(seen.bEnabled);
}

// The windows of a maintenance job and of the debit data are opened on their own, over the
// fixture's building; the debit list offers its documents as ワープロ出力 of 書類作成.
TEST_F(DocumentButtonsTest, TheComplaintEstimateAndDebitWindowsOfferTheirDocuments) {
    ASSERT_TRUE(DocValuesBuilt(docValuesCore | docValuesMaintenance | docValuesArrears));
    CBuildingStore store;
    CBuilding* pDebitBuilding = new CBuilding;
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = m_cust.m_nCustId;
    pRoom->m_strRoomNo = "101";
    pDebitBuilding->m_arrRooms.Add(pRoom);
    store.m_arrBuildings.Add(pDebitBuilding);
    CFbFile debits;
    debits.m_header.m_date = CDate(2025, 7, 28);
    CFbYubinFile postal;
    postal.m_header.m_dateDebit = CDate(2025, 7, 28);
    const struct {
        const char* what;
        std::function<Pressed(DocumentButtonsTest&)> press;
        std::vector<CString> offered;
    } cases[] = {
        {"complaint 書類作成",
         [&](DocumentButtonsTest& t) {
             CClemeDetail dlg;
             dlg.m_pBuilding = &m_building;
             return t.Open(dlg, IDD_CLEME_DETAIL, IDC_CLMD_DOCUMENT, 0);
         },
         {"クレーム処理手続き表"}},
        {"estimate 書類作成",
         [&](DocumentButtonsTest& t) {
             CDemandDlg dlg;
             dlg.m_pBuilding = &m_building;
             return t.Open(dlg, IDD_DEMAND, IDC_DEMAND_DOCUMENT, 0);
         },
         {"管理見積書", "管理請求書"}},
        {"debit list 書類作成 → ワープロ出力",
         [&](DocumentButtonsTest& t) {
             CPullDownDetail dlg;
             dlg.m_pFbFile = &debits;
             dlg.m_pStore = &store;
             return t.Open(dlg, IDD_PULLDOWN_DETAIL, IDC_PULL_DOCUMENTS, ID_PULL_WORD_OUTPUT);
         },
         {"口座引落リスト"}},
        {"postal debit list 書類作成 → ワープロ出力",
         [&](DocumentButtonsTest& t) {
             CPullDownYubin dlg;
             dlg.m_pYubinFile = &postal;
             dlg.m_pStore = &store;
             return t.Open(dlg, IDD_PULLDOWN_YUBIN, IDC_PULL_DOCUMENTS, ID_PULL_WORD_OUTPUT);
         },
         {"口座引落リスト"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        Pressed seen = c.press(*this);
        EXPECT_TRUE(seen.bEnabled);
        EXPECT_TRUE(seen.bOpened);
        EXPECT_EQ(c.offered, seen.offered);
        EXPECT_EQ(std::vector<CString>{}, Shown());
    }
}

// The water entry windows of the building offer its water lists; the two-monthly one has no
// built-in document and says so; the six-monthly one has none to make.
TEST_F(DocumentButtonsTest, TheWaterEntryWindowsOfferTheBuildingsWaterLists) {
    ASSERT_TRUE(DocValuesBuilt(docValuesCore | docValuesWater));
    // A building without rooms has no water list to make: the fixture's tenancy is its room.
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = m_cust.m_nCustId;
    pRoom->m_strRoomNo = "101";
    m_building.m_arrRooms.Add(pRoom);
    CCust* pCopy = new CCust;
    *pCopy = m_cust;
    m_building.m_arrTenants.Add(pCopy);
    CWaterIkkatsu monthly;
    CWaterWariate allocated;
    CWaterHensoku2 bimonthly;
    const struct {
        const char* what;
        CWaterEntryDlg* pDlg;
        UINT nDialog;
        std::vector<CString> offered;
    } cases[] = {
        {"monthly", &monthly, IDD_WATER_IKKATSU, {"水道検針一覧表"}},
        {"allocated", &allocated, IDD_WATER_WARIATE, {"水道検針一覧表(割当)"}},
        {"two-monthly", &bimonthly, IDD_WATER_HENSOKU2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        c.pDlg->m_pBuilding = &m_building;
        Pressed seen = Open(*c.pDlg, c.nDialog, IDC_WATER_DOCUMENTS, 0);
        EXPECT_TRUE(seen.bEnabled);
        EXPECT_TRUE(seen.bOpened);
        EXPECT_EQ(c.offered, seen.offered);
        EXPECT_EQ(c.offered.empty() ? std::vector<CString>{kNone} : std::vector<CString>{},
                  Shown());
    }
    CWaterHensoku6 fixed;
    fixed.m_pBuilding = &m_building;
    EXPECT_FALSE(Open(fixed, IDD_WATER_HENSOKU6, IDC_WATER_DOCUMENTS, 0).bEnabled);
}

// The payment statements print the building's statement documents: owner statements, remittance
// totals and billing tables, all built.
TEST_F(DocumentButtonsTest, ThePaymentStatementsPrintTheirDocuments) {
    ASSERT_TRUE(DocValuesBuilt(docValuesStatements));
    // 印刷 makes nothing for a building without rooms.
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = m_cust.m_nCustId;
    pRoom->m_strRoomNo = "101";
    m_building.m_arrRooms.Add(pRoom);
    CMenu2Report dlg;
    dlg.m_pBuilding = &m_building;
    Pressed seen = Open(dlg, IDD_MENU2_REPORT, IDC_M2R_PRINT, 0);
    EXPECT_TRUE(seen.bEnabled);
    EXPECT_TRUE(seen.bOpened);
    // Every document of the screen is offered; the pattern only guides the search for more.
    EXPECT_EQ((std::vector<CString>{"支払明細書", "清算書", "請求一覧表", "管理レポート"}),
              seen.offered);
}
