/*
 * Splits the caller's candidate string, offers the pieces in a combo box and hands back the chosen
 * one unmasked. OnInitDialog fills m_arrCandidates and the combo in one loop, so the index that
 * the data exchange brings into m_nChosen also finds the full text in OnOK. That holds only while
 * the combo keeps its insertion order.
 */
#include "documents/SelectBox.h"

#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/genchoice_ids.h"
#include "toolkit/InputSelect.h"

IMPLEMENT_DYNAMIC(CSelectBox, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectBox, "tavelin")

CString MaskCandidateText(const CString& strText) {
    CString strLine = strText;
    int nBreak = strLine.Find('\r');
    if (nBreak >= 0)
        strLine = strLine.Left(nBreak);
    CString strShown;
    for (int i = 0; i < strLine.GetLength(); ++i) {
        BYTE c = static_cast<BYTE>(strLine[i]);
        // Both bytes of a double-byte character are copied together, because a trail byte can lie
        // in the ASCII range and would be starred if tested alone. For example, "A (12)" is shown
        // as "* (**)".
        if (IsDBCSLeadByte(c) && i + 1 < strLine.GetLength()) {
            strShown += strLine.Mid(i, 2);
            ++i;
        } else if (c > ' ' && c < 0x80 && c != '(' && c != ')') {
            strShown += '*';
        } else {
            strShown += static_cast<char>(c);
        }
    }
    return strShown;
}

CSelectBox::CSelectBox(CWnd* pParent) : CDialog(IDD_SELECT_BOX, pParent), m_nChosen(-1) {}

void CSelectBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_COMBO, m_combo);
    DDX_Text(pDX, IDC_SELECT_PROMPT, m_strPrompt);
    DDX_CBIndex(pDX, IDC_SELECT_COMBO, m_nChosen);
}

BOOL CSelectBox::OnInitDialog() {
    CDialog::OnInitDialog();
    m_combo.ResetContent();
    m_arrCandidates.RemoveAll();
    CStringArray parts;
    SplitCandidates(m_strCandidates, parts);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        CString candidate = parts[i];
        ExpandNewlineEscapes(candidate);
        m_arrCandidates.Add(candidate);
        m_combo.AddString(MaskCandidateText(candidate));
    }
    m_combo.SetCurSel(0);
    return TRUE;
}

void CSelectBox::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // With nothing selected the index is -1; the dialog then stays open and m_strChosen is left
    // untouched.
    if (m_nChosen < 0 || m_nChosen >= m_arrCandidates.GetSize()) {
        AfxMessageBox("選択してください", MB_OK);
        return;
    }
    m_strChosen = m_arrCandidates[m_nChosen];
    EndDialog(IDOK);
}
