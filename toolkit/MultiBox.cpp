/*
 * Splits the candidates into m_arrItems and fills the list with their masked first lines. Each
 * change of the selection rebuilds m_strValue from the whole texts and shows it in the edit.
 */
#include "toolkit/MultiBox.h"

#include "model/TextFile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/dialogs_ids.h"
#include "toolkit/InputSelect.h"

IMPLEMENT_DYNAMIC(CMultiBox, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMultiBox, "tavelin")

BEGIN_MESSAGE_MAP(CMultiBox, CDialog)
    ON_LBN_SELCHANGE(IDC_MULTI_LIST, OnSelChange)
END_MESSAGE_MAP()

namespace {

const int kMaxShownBytes = 4095;
const int kMaxPicked = 100;

} // namespace

CMultiBox::CMultiBox(CWnd* pParent) : CDialog(IDD_MULTI_BOX, pParent) {}

CString CMultiBox::DisplayText(const CString& strItem)
{
    CString shown;
    for (int i = 0; i < strItem.GetLength() && strItem[i] != '\r'; ++i) {
        BYTE c = static_cast<BYTE>(strItem[i]);
        // A double-byte character is copied whole, since its second byte may lie in the ASCII
        // range and would be masked.
        if (IsDBCSLeadByte(c) && i + 1 < strItem.GetLength()) {
            // A longer first line is cut before the character that would pass the limit.
            if (shown.GetLength() + 2 > kMaxShownBytes)
                break;
            shown += strItem.Mid(i, 2);
            ++i;
            continue;
        }
        if (shown.GetLength() + 1 > kMaxShownBytes)
            break;
        // Blanks and round brackets stay readable: "(AB 12)" is shown as "(** **)".
        shown += (c >= 0x21 && c <= 0x7F && c != '(' && c != ')') ? '*' : static_cast<char>(c);
    }
    return shown;
}

void CMultiBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MULTI_LIST, m_list);
    DDX_Text(pDX, IDC_INPUT_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_INPUT_TEXT, m_strValue);
}

BOOL CMultiBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.ResetContent();
    CStringArray parts;
    SplitCandidates(m_strCandidates, parts);
    for (int i = 0; i < parts.GetSize(); ++i) {
        CString item = parts[i];
        ExpandNewlineEscapes(item);
        // Added together with its list row, because OnSelChange takes row i and entry i for the
        // same candidate.
        m_arrItems.Add(item);
        m_list.AddString(DisplayText(item));
    }
    return TRUE;
}

void CMultiBox::OnSelChange()
{
    // Rebuilt from nothing in list order, not in the order of clicking; picks after the first 100
    // are left out.
    m_strValue.Empty();
    int picked = 0;
    for (int i = 0; i < m_list.GetCount() && i < m_arrItems.GetSize() && picked < kMaxPicked;
         ++i) {
        if (m_list.GetSel(i) > 0) {
            m_strValue += m_arrItems[i] + "\r\n\r\n";
            ++picked;
        }
    }
    // Keeps the edit equal to the member, as the exchange on OK reads the edit back into it.
    SetDlgItemText(IDC_INPUT_TEXT, m_strValue);
}
