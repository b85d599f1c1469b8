// The estimate window's 書類作成 on the real screen: the documents it offers are made with the
// estimate as the boxes show it handed over as their record, and the record is taken back
// once they are made, whatever became of them.
#include <gtest/gtest.h>

#include <vector>

#include "app/TavelinApp.h"
#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "maintenance/DemandDlg.h"
#include "model/Building.h"
#include "model/Demand.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Messages.h"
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
        if (const CDemand* p = theApp.DocRecordAs<CDemand>(docRecordEstimate)) {
            addressee = p->m_strAddressee;
            nTotal = p->m_nTotal;
        }
        return IDCANCEL;
    }
    BOOL IsControlHeld() override { return FALSE; }
    std::vector<CString> offered;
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

} // namespace
