/*
 * Lets the user build up an address by picking from a list or keying in a house number, each pick
 * going straight onto the end of m_strAddressText. Both pickers report by posting commands to
 * m_pOwner; the page decides what to show next and when to close them. m_strCandidates has to be
 * set before the list's window is created, since OnInitDialog splits it at once.
 */
#include "search/AddressChoice.h"

#include "platform/ui/Activation.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "resources/tavelin/picker_ids.h"

IMPLEMENT_DYNAMIC(CAddressChoice1Dlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CAddressChoice1Dlg, "tavelin")
IMPLEMENT_DYNAMIC(CAddressChoice2Dlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CAddressChoice2Dlg, "tavelin")

BEGIN_MESSAGE_MAP(CAddressChoice1Dlg, CDialog)
    ON_LBN_SELCHANGE(IDC_PICK_LIST, OnSelChangeList)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAddressChoice2Dlg, CDialog)
    ON_COMMAND_RANGE(IDC_KEY_0, IDC_KEY_BU, OnKey)
    ON_BN_CLICKED(IDC_PICK_CLOSE, OnCloseButton)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

void PlaceDialogBelow(CWnd* pPicker, const RECT& rect) {
    pPicker->SetWindowPos(nullptr, rect.left, rect.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

CAddressChoice1Dlg::CAddressChoice1Dlg(CWnd* pOwner)
    : CDialog(IDD_ADDRESS_CHOICE1, pOwner), m_pOwner(pOwner), m_bClosing(FALSE) {}

void CAddressChoice1Dlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICK_LIST, m_listCandidates);
}

// The base call comes first because it attaches m_listCandidates through DoDataExchange. FALSE
// keeps the focus that FillCandidates gave to the list; TRUE would move it to the first control.
BOOL CAddressChoice1Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillCandidates();
    return FALSE;
}

void CAddressChoice1Dlg::FillCandidates() {
    m_listCandidates.ResetContent();
    m_arrCandidates.RemoveAll();
    CString rest = m_strCandidates;
    while (!rest.IsEmpty()) {
        int nComma = rest.Find(',');
        if (nComma < 0) {
            m_arrCandidates.Add(rest);
            break;
        }
        m_arrCandidates.Add(rest.Left(nComma));
        rest = rest.Mid(nComma + 1);
    }
    // Row i of the list has to stay entry i of m_arrCandidates, since OnSelChangeList uses one
    // index for both; a sorting list box would break that.
    for (INT_PTR i = 0; i < m_arrCandidates.GetSize(); ++i)
        m_listCandidates.AddString(m_arrCandidates[i]);
    m_listCandidates.SetFocus();
}

void CAddressChoice1Dlg::OnSelChangeList() {
    int n = m_listCandidates.GetCurSel();
    if (n < 0 || n >= m_arrCandidates.GetSize())
        return;
    m_listCandidates.GetText(n, m_strSelection);
    m_strAddressText += m_arrCandidates[n];
    // Posted rather than sent, so this handler has returned before the page acts and perhaps
    // destroys the picker.
    m_pOwner->PostMessage(WM_COMMAND, IDC_PICK_CHOICE);
}

void CAddressChoice1Dlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    // A click anywhere else closes the list; not while it is going away already.
    if (nState == WA_INACTIVE && !m_bClosing)
        m_pOwner->PostMessage(WM_COMMAND, IDC_PICK_CLOSE);
}

BOOL CAddressChoice1Dlg::DestroyWindow() {
    // Losing the activation while going away must not ask the page to close us again.
    m_bClosing = TRUE;
    // PostNcDestroy runs inside this call and deletes the object, so nothing may touch a member
    // afterwards.
    return CDialog::DestroyWindow();
}

void CAddressChoice1Dlg::PostNcDestroy() {
    delete this;
}

CAddressChoice2Dlg::CAddressChoice2Dlg(CWnd* pOwner)
    : CDialog(IDD_ADDRESS_CHOICE2, pOwner), m_pOwner(pOwner) {}

void CAddressChoice2Dlg::OnKey(UINT nID) {
    static const struct {
        UINT nID;
        const char* pszText;
    } kWords[] = {
        {IDC_KEY_DASH, "-"},      {IDC_KEY_NO, "の"},       {IDC_KEY_CHOME, "丁目"},
        {IDC_KEY_BANCHI, "番地"}, {IDC_KEY_GO, "号"},       {IDC_KEY_CHIWARI, "地割"},
        {IDC_KEY_SEN, "線"},      {IDC_KEY_BAN, "番"},      {IDC_KEY_KU, "区"},
        {IDC_KEY_BU, "部"},
    };
    CString strKey;
    // Relies on the ten digit ids being consecutive: IDC_KEY_0 + 7 gives "7".
    if (nID >= IDC_KEY_0 && nID <= IDC_KEY_9)
        strKey = CString(static_cast<char>('0' + (nID - IDC_KEY_0)));
    for (const auto& w : kWords)
        if (w.nID == nID)
            strKey = w.pszText;
    // An id inside the mapped range without a digit or word has no effect.
    if (strKey.IsEmpty())
        return;
    m_strAddressText += strKey;
    m_pOwner->PostMessage(WM_COMMAND, IDC_PICK_CHOICE);
}

void CAddressChoice2Dlg::OnCloseButton() {
    m_pOwner->PostMessage(WM_COMMAND, IDC_PICK_CLOSE);
}

void CAddressChoice2Dlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    if (nState == WA_INACTIVE)
        m_pOwner->PostMessage(WM_COMMAND, IDC_PICK_CLOSE);
}

void CAddressChoice2Dlg::PostNcDestroy() {
    delete this;
}
