#include "toolkit/CalcDetail.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/formula_ids.h"
#include "toolkit/CalcHayami.h"
#include "toolkit/CalcTest.h"
#include "toolkit/HayamiOption.h"
#include "toolkit/Parser.h"

#ifndef EM_SETTABSTOPS
#define EM_SETTABSTOPS 0x00CB
#endif

IMPLEMENT_DYNAMIC(CCalcDetail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CCalcDetail, "tavelin")

BEGIN_MESSAGE_MAP(CCalcDetail, CDialog)
ON_BN_CLICKED(IDC_CALC_CHECK, OnCheck)
ON_BN_CLICKED(IDC_CALC_TO_HAYAMI, OnToHayami)
END_MESSAGE_MAP()

CCalcDetail::CCalcDetail(CWnd* pParent) : CDialog(IDD_CALC_DETAIL, pParent) {}

void CCalcDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CALC_SOURCE, m_edtSource);
    DDX_Text(pDX, IDC_CALC_FUNCNAME, m_strFuncName);
    DDX_Text(pDX, IDC_CALC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_CALC_SOURCE, m_strSource);
}

BOOL CCalcDetail::OnInitDialog() {
    CDialog::OnInitDialog();
    // Formulas are indented with tabs; one stop of 16 dialog units keeps them narrow.
    int nTabStop = 16;
    m_edtSource.SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&nTabStop));
    return TRUE;
}

void CCalcDetail::OnCheck() {
    UpdateData(TRUE);
    CCalcTest test(this);
    test.m_strFuncName = m_strFuncName;
    test.m_strSource = m_strSource;
    test.m_nUsage = 30;
    test.m_nDiameter = 13;
    test.DoModal();
}

BOOL CCalcDetail::BuildQuickTable(const CString& strSource, const CString& strFuncName,
                                  int nLastUsage, int nDiameter, CDWordArray& arrTable) {
    arrTable.RemoveAll();
    if (strSource.IsEmpty()) {
        for (int u = 0; u <= nLastUsage; ++u)
            arrTable.Add(0);
        return TRUE;
    }
    CParser parser;
    parser.SetSource(strSource);
    // A formula that does not compile or run would fail the same way for every usage: the
    // user hears it once, and no table is made of what the failed runs left behind.
    if (!parser.Compile())
        return FALSE;
    // A run that complains but completes (a division by zero at usage 0) still gives its
    // entry, which the user can correct in the table; each fault is told once, not once per
    // usage. Only a run that fails stops the conversion.
    parser.SetShowEachErrorOnce(TRUE);
    for (int u = 0; u <= nLastUsage; ++u) {
        parser.SetArg(1, 0, u);
        parser.SetArg(2, 0, nDiameter);
        if (!parser.Execute(strFuncName)) {
            arrTable.RemoveAll();
            return FALSE;
        }
        arrTable.Add(static_cast<DWORD>(parser.m_nResult));
    }
    return TRUE;
}

void CCalcDetail::OnToHayami() {
    UpdateData(TRUE);
    CHayamiOption option(this);
    option.m_nLastUsage = 100;
    option.m_nDiameter = 13;
    if (option.DoModal() != IDOK)
        return;

    CCalcHayami hayami(this);
    if (!BuildQuickTable(m_strSource, m_strFuncName, option.m_nLastUsage, option.m_nDiameter,
                         hayami.m_arrQuickTable))
        return;
    hayami.m_strFuncName = m_strFuncName;
    hayami.m_strDescription = m_strDescription;
    if (hayami.DoModal() != IDOK)
        return;
    if (AfxMessageBox("早見表形式で保存しますか？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_arrQuickTable.Copy(hayami.m_arrQuickTable);
    // The name and description the user saw last, in the table editor, are the ones saved.
    m_strFuncName = hayami.m_strFuncName;
    m_strDescription = hayami.m_strDescription;
    EndDialog(IDC_CALC_TO_HAYAMI);
}
