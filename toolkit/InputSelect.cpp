#include "toolkit/InputSelect.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/dialogs_ids.h"

IMPLEMENT_DYNAMIC(CInputSelect, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CInputSelect, "tavelin")

void SplitCandidates(CString& strCandidates, CStringArray& arrParts)
{
    // "|" (0x7C) is also a trail byte of double-byte characters such as "ポ": only a "|"
    // that stands as a character of its own separates.
    int start = 0;
    for (int i = 0; i < strCandidates.GetLength(); ++i) {
        BYTE c = static_cast<BYTE>(strCandidates[i]);
        if (IsDBCSLeadByte(c) && i + 1 < strCandidates.GetLength()) {
            ++i;
            continue;
        }
        if (c == '|') {
            arrParts.Add(strCandidates.Mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < strCandidates.GetLength())
        arrParts.Add(strCandidates.Mid(start));
    strCandidates.Empty();
}

CInputSelect::CInputSelect(CWnd* pParent) : CDialog(IDD_INPUT_SELECT, pParent) {}

void CInputSelect::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPUT_TEXT, m_combo);
    DDX_Text(pDX, IDC_INPUT_PROMPT, m_strPrompt);
    DDX_CBString(pDX, IDC_INPUT_TEXT, m_strValue);
}

BOOL CInputSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Rebuilt after the first exchange, which leaves the text field empty.
    m_combo.ResetContent();
    m_combo.SetWindowText("");
    CStringArray parts;
    SplitCandidates(m_strCandidates, parts);
    for (int i = 0; i < parts.GetSize(); ++i)
        m_combo.AddString(parts[i]);
    return TRUE;
}
