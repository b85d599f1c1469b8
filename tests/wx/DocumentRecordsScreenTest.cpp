// 書類作成 of the estimate window and of the vendor payment schedule on the real screen: the
// estimate's documents get the estimate as the boxes show it, handed over as their record and
// taken back once they are made, whatever became of them; the schedule's documents get the
// vendor of the row chosen and its building.
#include <gtest/gtest.h>

#include <vector>

#include <new>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/ManagePayOutSource.h"
#include "bank/PayOutSourceTable.h"
#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "maintenance/DemandDlg.h"
#include "model/Building.h"
#include "model/Demand.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/demand_ids.h"
#include "tests/wx/PagesScreenFixture.h"

extern CTavelinApp theApp;

namespace {

// Notes the button's documents and the estimate handed over while they are chosen, and
// makes none.
class CNotingUi : public IGenUi {
public:
    BOOL AskText(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskNumber(const CString&, CString&) override { return FALSE; }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return FALSE; }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return FALSE; }
    BOOL AskTerm(CString&, CString&) override { return FALSE; }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return FALSE; }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return FALSE; }
    int ChooseDocuments(CDocSelection& sel) override {
        offered.push_back(sel.strScreen + "/" + sel.strButton + "/" + sel.strPattern);
        const CReplaceDoc& gen = theApp.GetReplaceDoc();
        vendors.push_back(gen.m_strVendorName + "@" +
                          (sel.pBuilding ? sel.pBuilding->m_res.m_strBuildingName : CString()) +
                          (gen.m_bBuildingLevel ? "/building" : ""));
        if (const CDemand* p = theApp.DocRecordAs<CDemand>(docRecordEstimate)) {
            addressee = p->m_strAddressee;
            nTotal = p->m_nTotal;
        }
        return IDCANCEL;
    }
    BOOL IsControlHeld() override { return FALSE; }
    std::vector<CString> offered, vendors;
    CString addressee;
    int nTotal = -1;
};

class DocumentRecordsScreenTest : public WxTest::PagesScreenFixture {};

TEST_F(DocumentRecordsScreenTest, EstimateDocumentsGetTheEstimateAsTheBoxesShowIt) {
    CBuilding building;
    CDemand* pRecord = new CDemand;
    pRecord->m_strNumber = "00000042";
    pRecord->m_strAddressee = "青葉太郎";
    building.m_arrDemands.Add(pRecord);
    CDemandDlg dlg;
    dlg.m_pBuilding = &building;
    dlg.m_strNumber = "42";
    CNotingUi ui;
    CReplaceDoc& gen = theApp.GetReplaceDoc();
    gen.m_script.m_pUi = &ui;
    CMessageBoxHandler* pSavedBox = AfxSetMessageBoxHandler(&AfxGetScriptedMessageBox());
    BYTE nKindAfter = 0xFF;
    Guard();
    Wx().After(400, [&] {
        Wx().Sync();
        // The user corrects the addressee and the total, then asks for the documents.
        dlg.GetDlgItem(IDC_DEMAND_ADDRESSEE)->SetWindowText("株式会社青葉管理");
        dlg.GetDlgItem(IDC_DEMAND_TOTAL)->SetWindowText("55,000");
        Wx().Sync();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEMAND_DOCUMENT, BN_CLICKED), 0);
        nKindAfter = theApp.m_nDocRecordKind;
        Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    dlg.DoModal();
    gen.m_script.m_pUi = nullptr;
    AfxSetMessageBoxHandler(pSavedBox);
    EXPECT_EQ(std::vector<CString>{"請求書または見積書作成/書類作成/管理*"}, ui.offered);
    EXPECT_EQ(CString("株式会社青葉管理"), ui.addressee);
    EXPECT_EQ(55000, ui.nTotal);
    EXPECT_EQ(docRecordNone, nKindAfter) << "the record is taken back";
    EXPECT_EQ(nullptr, theApp.m_pDocRecord);
}

// The user selects a payment of 山田電気 and one of 水野設備 and asks for documents, then
// leaves the choice of documents: the first vendor's choice is the only one asked.
TEST_F(DocumentRecordsScreenTest, VendorScheduleDocumentsNameTheVendorOfTheRowChosen) {
    theApp.m_payOutSource.~CManagePayOutSource();
    new (&theApp.m_payOutSource) CManagePayOutSource;
    const struct {
        const char* vendor;
        DWORD building;
    } payments[] = {{"水野設備", 3}, {"山田電気", 3}, {"水野設備", 9}};
    for (const auto& p : payments) {
        CPayOutSource* pPay = new CPayOutSource;
        pPay->m_dateBill = CDate(2025, 6, 3);
        pPay->m_strVendor = p.vendor;
        pPay->m_nBuildingId = p.building;
        theApp.m_payOutSource.AddPayment(pPay);
    }
    CTavelinDoc doc;
    CBuilding* pBuilding = new CBuilding;
    pBuilding->m_nBuildingId = 3;
    pBuilding->m_res.m_strBuildingName = "青葉荘";
    doc.m_buildingStore.m_arrBuildings.Add(pBuilding);
    CNotingUi ui;
    CReplaceDoc& gen = theApp.GetReplaceDoc();
    gen.m_script.m_pUi = &ui;
    CMessageBoxHandler* pSavedBox = AfxSetMessageBoxHandler(&AfxGetScriptedMessageBox());
    AfxGetScriptedMessageBox().Answer(IDOK);
    Guard();
    Wx().After(500, [&] {
        Wx().Sync();
        auto* pTable = dynamic_cast<CPayOutSourceTable*>(TopDialog());
        if (!pTable)
            return;
        // Nothing selected: the user is told to choose a vendor.
        pTable->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAYTABLE_DOCUMENTS, BN_CLICKED), 0);
        pTable->m_grid.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        pTable->m_grid.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        pTable->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAYTABLE_DOCUMENTS, BN_CLICKED), 0);
        pTable->EndDialog(IDCANCEL);
    });
    doc.OnVendorPaySchedule();
    gen.m_script.m_pUi = nullptr;
    const auto shown = AfxGetScriptedMessageBox().GetShown();
    AfxSetMessageBoxHandler(pSavedBox);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("書類を作成したい業者を選択してください"), shown[0].text);
    EXPECT_EQ(std::vector<CString>{"業者支払予定表/書類作成/業者*.*"}, ui.offered);
    EXPECT_EQ(std::vector<CString>{"山田電気@青葉荘/building"}, ui.vendors);
    EXPECT_EQ(0, gen.m_bKeepSelection) << "the run's one choice ends with the schedule";
    theApp.m_payOutSource.~CManagePayOutSource();
    new (&theApp.m_payOutSource) CManagePayOutSource;
}

} // namespace
