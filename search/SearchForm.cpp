/*
 * Runs the tabbed search dialog and turns what was entered into a search condition. One child page
 * exists at a time: opening the form makes the first, a tab change replaces it, and closing
 * removes it. m_nTab and m_pPage must agree, because the tab number alone decides which class the
 * page is cast to when its values are read. OnOK pulls the controls into the page's members,
 * copies them to the inherited condition members and ends the dialog.
 */
#include "search/SearchForm.h"

#include "model/Money.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/search_ids.h"
#include "search/SearchBld.h"
#include "search/SearchCust.h"
#include "search/SearchRes.h"

IMPLEMENT_DYNAMIC(CSearchForm, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSearchForm, "tavelin")

BEGIN_MESSAGE_MAP(CSearchForm, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_SEARCH_TAB, OnTabChange)
END_MESSAGE_MAP()

const UINT CSearchForm::kPageIds[3] = {IDD_SEARCH_RES, IDD_SEARCH_CUST, IDD_SEARCH_BLD};

namespace {
// Same order as kPageIds and as the cases in CreatePage and OnOK; a tab's position is its only
// link to its page.
const char* const kTabCaptions[3] = {"空き物件", "入居者", "建物"};
}

CSearchForm::CSearchForm() : CDialog(IDD_SEARCH_FORM, nullptr), m_nTab(0), m_pPage(nullptr) {}

// Covers a page that DestroyWindow did not remove; after DestroyPage the pointer is null and the
// delete does nothing.
CSearchForm::~CSearchForm() {
    delete m_pPage;
}

void CSearchForm::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEARCH_TAB, m_tab);
}

// The base call comes first because its data exchange attaches m_tab, which the inserts need.
BOOL CSearchForm::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        m_tab.InsertItem(i, kTabCaptions[i]);
    // Selecting a tab from code sends no TCN_SELCHANGE, so the first page has to be created
    // explicitly.
    m_tab.SetCurSel(m_nTab);
    CreatePage();
    return TRUE;
}

void CSearchForm::CreatePage() {
    switch (m_nTab) {
    case 0:
        m_pPage = new CSearchRes(this);
        break;
    case 1:
        m_pPage = new CSearchCust(this);
        break;
    default:
        m_pPage = new CSearchBld(this);
        break;
    }
    // On failure m_pPage goes back to null, the state in which OnOK and DestroyPage do nothing.
    if (!m_pPage->Create(kPageIds[m_nTab], this)) {
        delete m_pPage;
        m_pPage = nullptr;
        return;
    }
    // The hidden frame inside the tab says where a page goes.
    GetDlgItem(IDC_SEARCH_PAGE_FRAME)->GetWindowRect(&m_rectPage);
    // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates.
    ScreenToClient(&m_rectPage);
    m_pPage->MoveWindow(&m_rectPage, TRUE);
    m_pPage->ShowWindow(SW_SHOW);
}

void CSearchForm::DestroyPage() {
    if (!m_pPage)
        return;
    m_pPage->DestroyWindow();
    delete m_pPage;
    m_pPage = nullptr;
}

void CSearchForm::OnTabChange(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nSel = m_tab.GetCurSel();
    if (nSel < 0 || nSel >= 3 || nSel == m_nTab)
        return;
    // The old page goes before m_nTab changes, so the number never describes a page of another
    // class.
    DestroyPage();
    m_nTab = nSel;
    CreatePage();
}

BOOL CSearchForm::DestroyWindow() {
    DestroyPage();
    return CDialog::DestroyWindow();
}

void CSearchForm::OnOK() {
    if (!m_pPage)
        return;
    m_pPage->UpdateData(TRUE);
    switch (m_nTab) {
    case 0: {
        const CSearchRes& page = *static_cast<CSearchRes*>(m_pPage);
        m_strMoveInDate = page.m_strMoveInDate;
        m_strArea = page.m_strArea;
        m_strBuildingType = page.m_strBuildingType;
        m_strFeature = page.m_strFeature;
        // Text becomes a number here; the evaluation applies a ceiling only when it is above 0.
        m_nRentCeiling = ParseAmountText(page.m_strRentCeiling);
        for (int i = 0; i < equipCount; ++i)
            m_bEquip[i] = page.m_bEquip[i];
        break;
    }
    case 1: {
        const CSearchCust& page = *static_cast<CSearchCust*>(m_pPage);
        m_nSubKind = page.m_nSubKind;
        m_strName = page.m_strName;
        m_nRenewalMonth = page.m_nRenewalMonth;
        m_bSpecifiedMonth = page.m_bSpecifiedMonth;
        m_bFixedTermOnly = page.m_bFixedTermOnly;
        m_nMoveOutMonth = page.m_nMoveOutMonth;
        m_strGuarantor = page.m_strGuarantor;
        m_nArrearsTarget = page.m_nArrearsTarget;
        m_strDebitBank = page.m_strDebitBank;
        m_strExcludeBank = page.m_strExcludeBank;
        m_strInsurer = page.m_strInsurer;
        m_nInsuranceMonth = page.m_nInsuranceMonth;
        m_nCartridgeMonth = page.m_nCartridgeMonth;
        m_strAccountNo = page.m_strAccountNo;
        m_strBirthFrom = page.m_strBirthFrom;
        m_strBirthTo = page.m_strBirthTo;
        m_bWithFamily = page.m_bWithFamily;
        m_strPhone = page.m_strPhone;
        m_nHalfYearMonth = page.m_nHalfYearMonth;
        break;
    }
    default: {
        const CSearchBld& page = *static_cast<CSearchBld*>(m_pPage);
        m_nSubKind = page.m_nSubKind;
        m_strName = page.m_strName;
        m_strOwnerName = page.m_strOwnerName;
        break;
    }
    }
    // The tab position is stored as the search kind, so tab order and the kind values in
    // CSearchCond must stay in step.
    m_nKind = m_nTab;
    EndDialog(IDOK);
}
