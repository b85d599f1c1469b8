/*
 * Lets the user choose one rule of the agency's calculation store, with a fitting one marked
 * beforehand. SelectCalcRule sets up the dialog and runs it; OnInitDialog looks for the first rule
 * that Matches accepts and adds the rules in store order. The list index thus serves as the index
 * into m_arrRules, and it comes back through DDX_LBIndex on OK to be turned into a pointer.
 */
#include "water/SelectCalc.h"

#include "model/Agency.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/formula_ids.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"

IMPLEMENT_DYNAMIC(CSelectCalc, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectCalc, "tavelin")

BEGIN_MESSAGE_MAP(CSelectCalc, CDialog)
ON_LBN_DBLCLK(IDC_SELCALC_LIST, OnDblClickList)
END_MESSAGE_MAP()

namespace {

CCalcData& Store() {
    return GetAgency()->GetCalcData();
}

BOOL ContainsAny(const CString& strText, std::initializer_list<LPCSTR> words) {
    for (LPCSTR pszWord : words) {
        if (strText.Find(pszWord) >= 0)
            return TRUE;
    }
    return FALSE;
}

} // namespace

CSelectCalc::CSelectCalc(CWnd* pParent)
    : CDialog(IDD_SELECT_CALC, pParent), m_nCycle(0), m_nSelect(0), m_bReload(TRUE) {}

void CSelectCalc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELCALC_LIST, m_list);
    DDX_Text(pDX, IDC_SELCALC_KIND, m_strKind);
    DDX_Text(pDX, IDC_SELCALC_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_SELCALC_BILLING, m_strBilling);
    DDX_LBIndex(pDX, IDC_SELCALC_LIST, m_nSelect);
}

CString CSelectCalc::TownOf(const CString& strDescription) {
    // "市" is looked for in the whole text before "町", so "町田市 上水道" gives "町田市" and not "町".
    // Everything ahead of the ending is kept, so for Matches any words before the town must stand
    // in the address too.
    for (LPCSTR pszEnd : {"市", "町", "村"}) {
        const int n = strDescription.Find(pszEnd);
        if (n >= 0)
            return strDescription.Left(n + static_cast<int>(strlen(pszEnd)));
    }
    return CString();
}

BOOL CSelectCalc::Matches(const CString& strDescription, const CString& strKind,
                          const CString& strAddress, int nCycle) {
    if (strDescription.Find(strKind) < 0)
        return FALSE;
    const CString strTown = TownOf(strDescription);
    if (strTown.IsEmpty() || strAddress.Find(strTown) < 0)
        return FALSE;
    // This must come before the next test, which would take -1 for a two-month cycle; with -1 no
    // formula is proposed.
    if (nCycle == -1)
        return FALSE;
    if (nCycle != 0)
        return ContainsAny(strDescription, {"2", "２", "隔"});
    return ContainsAny(strDescription, {"1", "１", "毎"});
}

BOOL CSelectCalc::OnInitDialog() {
    m_strBilling = m_nCycle == -1 || m_nCycle == 0 ? "毎月" : "隔月";
    CCalcData& store = Store();
    if (m_bReload)
        store.ReloadIfChanged();
    for (INT_PTR i = 0; i < store.m_arrRules.GetSize(); ++i) {
        // Only a selection of -1 is replaced, so the first match wins and an index set by the
        // caller stands.
        if (m_nSelect == -1 &&
            Matches(store.m_arrRules[i]->m_strDescription, m_strKind, m_strAddress, m_nCycle))
            m_nSelect = static_cast<int>(i);
    }
    // The list is filled before the data exchange shows the selection in it.
    CDialog::OnInitDialog();
    m_list.ResetContent();
    // Function names are short: the descriptions line up 40 dialog units in.
    m_list.SetTabStops(40);
    for (INT_PTR i = 0; i < store.m_arrRules.GetSize(); ++i) {
        const CCalcRule* pRule = store.m_arrRules[i];
        m_list.AddString(pRule->m_strFuncName + "\t" + pRule->m_strDescription);
    }
    // Selecting comes last, as ResetContent drops any selection; -1 leaves no line marked.
    m_list.SetCurSel(m_nSelect);
    return TRUE;
}

void CSelectCalc::OnDblClickList() {
    OnOK();
}

CCalcRule* SelectCalcRule(LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle) {
    CSelectCalc dlg(AfxGetMainWnd());
    dlg.m_nCycle = nCycle;
    dlg.m_strKind = lpszKind ? lpszKind : "";
    dlg.m_strAddress = lpszAddress ? lpszAddress : "";
    // Starting from no choice lets the fitting formula be proposed; the constructor's first
    // formula would otherwise always stand.
    dlg.m_nSelect = -1;
    dlg.m_bReload = FALSE;
    if (dlg.DoModal() != IDOK || dlg.m_nSelect < 0)
        return nullptr;
    CCalcData& store = Store();
    if (dlg.m_nSelect >= store.m_arrRules.GetSize())
        return nullptr;
    // The store still owns the rule returned: the caller must not delete it, and may use it only
    // while the store keeps it.
    return store.m_arrRules[dlg.m_nSelect];
}
