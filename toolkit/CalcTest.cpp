/*
 * Compiles and runs the formula in a new CParser at every press of the run button, with the usage
 * as argument 1 and the diameter as argument 2, and shows the parser's result as money text.
 */
#include "toolkit/CalcTest.h"

#include "model/Money.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/formula_ids.h"
#include "toolkit/Parser.h"

IMPLEMENT_DYNAMIC(CCalcTest, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CCalcTest, "tavelin")

BEGIN_MESSAGE_MAP(CCalcTest, CDialog)
ON_BN_CLICKED(IDC_CALC_TEST_RUN, OnRun)
END_MESSAGE_MAP()

CCalcTest::CCalcTest(CWnd* pParent)
    : CDialog(IDD_CALC_TEST, pParent), m_nUsage(30), m_nDiameter(13) {}

void CCalcTest::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CALC_TEST_USAGE, m_nUsage);
    DDX_Text(pDX, IDC_CALC_DIAMETER, m_nDiameter);
    DDX_Text(pDX, IDC_CALC_TEST_RESULT, m_strResult);
}

void CCalcTest::OnRun() {
    // No run when the fields cannot be read as numbers.
    if (!UpdateData(TRUE))
        return;
    CParser parser;
    parser.SetSource(m_strSource);
    parser.Compile();
    parser.SetArg(1, 0, m_nUsage);
    parser.SetArg(2, 0, m_nDiameter);
    parser.Execute(m_strFuncName);
    m_strResult = FormatMoney(static_cast<UINT>(parser.m_nResult));
    // Writes the result control alone; the input fields stay as typed.
    SetDlgItemText(IDC_CALC_TEST_RESULT, m_strResult);
}
