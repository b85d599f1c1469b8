/*
 * Prints the addresses picked in a list, either as label sheets on a printer or as one filled RTF
 * document per address handed to the shell; the method of the chosen paper decides. The papers can
 * be edited here too: a change goes into m_papers, is saved at once, and the combo box is filled
 * again. Positions in the combo box and the list box serve directly as indexes into the papers and
 * the address rows, so both boxes must keep the order of insertion. OnOK reads the controls,
 * checks them and takes one of the two ways; a failure there leaves the dialog open.
 */
#include "documents/Atena.h"

#include <algorithm>
#include <memory>
#include <string>

#include "documents/AtenaRtf.h"
#include "documents/DocPackage.h"
#include "documents/DocShell.h"
#include "documents/PaperDefine.h"
#include "documents/ReplaceDoc.h"
#include "documents/WholeFile.h"
#include "model/Agency.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "platform/shell/PrinterDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "print/LabelSheet.h"
#include "print/PageSetupPrinter.h"
#include "resources/tavelin/printout_ids.h"

IMPLEMENT_DYNAMIC(CAtena, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CAtena, "tavelin")

BEGIN_MESSAGE_MAP(CAtena, CDialog)
ON_BN_CLICKED(IDC_ATENA_DETAILS, OnPaperDetails)
ON_BN_CLICKED(IDC_ATENA_NEW_PAPER, OnNewPaper)
ON_BN_CLICKED(IDC_ATENA_DELETE_PAPER, OnDeletePaper)
ON_BN_CLICKED(IDC_ATENA_SELECT_ALL, OnSelectAll)
ON_BN_CLICKED(IDC_ATENA_TYPE1, OnSelectType1)
ON_BN_CLICKED(IDC_ATENA_TYPE2, OnSelectType2)
ON_BN_CLICKED(IDC_ATENA_TYPE3, OnSelectType1)
END_MESSAGE_MAP()

namespace {

// A whole number typed in half- or full-width digits with blanks around it; FALSE otherwise.
BOOL ReadCount(CString strText, int& nValue) {
    CString strPlain;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        const unsigned char d =
            i + 1 < strText.GetLength() ? static_cast<unsigned char>(strText[i + 1]) : 0;
        // Full-width digits are the byte pairs 82 4F to 82 58 in code page 932. The bytes 82 51 82
        // 4F give '2' and '0', so the text reads as 20.
        if (c == 0x82 && d >= 0x4F && d <= 0x58) {
            strPlain += static_cast<char>('0' + (d - 0x4F));
            ++i;
        } else {
            strPlain += static_cast<char>(c);
        }
    }
    strPlain.Trim();
    // Six digits at most keep the value within 999999, so atoi cannot overflow. Leading zeros
    // count towards the six, and nValue stays untouched on failure.
    if (strPlain.IsEmpty() || strPlain.GetLength() > 6)
        return FALSE;
    for (int i = 0; i < strPlain.GetLength(); ++i)
        if (strPlain[i] < '0' || strPlain[i] > '9')
            return FALSE;
    nValue = atoi(strPlain);
    return TRUE;
}

// The file of the template folder; a separator only where the folder lacks one at its end
// (a trail byte 0x5C of a double-byte character is not one).
CString InTemplateFolder(LPCSTR lpszName) {
    CString strFolder = GetAgency() ? GetAgency()->m_strTemplateDir : CString();
    bool bEndsInSeparator = false;
    // Whether a byte is a trail byte can be told only by walking from the front. A folder ending
    // in 表 (95 5C) leaves the flag FALSE at 95 and skips 5C, so a separator is added.
    for (int i = 0; i < strFolder.GetLength(); ++i) {
        const BYTE ch = static_cast<BYTE>(strFolder[i]);
        bEndsInSeparator = ch == '\\';
        if (IsDBCSLeadByte(ch) && i + 1 < strFolder.GetLength())
            ++i;
    }
    return bEndsInSeparator ? strFolder + lpszName : strFolder + "\\" + lpszName;
}

// The dialog of papers allows no longer wait; a list written elsewhere is held to it.
constexpr LONG kMaxWaitSeconds = 9999;

} // namespace

// The rows are held by pointer, not copied: the caller's array must outlive the dialog.
CAtena::CAtena(const CAddressArray* pRows, LPCSTR lpszType1, LPCSTR lpszType2, LPCSTR lpszType3,
               BOOL bTypeButtons, CWnd* pParent)
    : CDialog(IDD_ATENA, pParent), m_pRows(pRows), m_bTypeButtons(bTypeButtons), m_nPaper(-1),
      m_strStartRow("1"), m_strCopies("1"), m_nType(0), m_nWaitSeconds(0) {
    m_strType[0] = lpszType1;
    m_strType[1] = lpszType2;
    m_strType[2] = lpszType3;
}

// Start row and copies travel as text, so that ReadCount can accept full-width digits and OnOK can
// give its own messages.
void CAtena::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ATENA_PAPER, m_comboPaper);
    DDX_Control(pDX, IDC_ATENA_LIST, m_list);
    DDX_CBIndex(pDX, IDC_ATENA_PAPER, m_nPaper);
    DDX_Text(pDX, IDC_ATENA_START_ROW, m_strStartRow);
    DDX_Text(pDX, IDC_ATENA_COPIES, m_strCopies);
    DDX_Radio(pDX, IDC_ATENA_TYPE1, m_nType);
}

BOOL CAtena::OnInitDialog() {
    // The order matters: the base call runs the first data exchange, which attaches m_comboPaper
    // and m_list. Filling either box before it would have no window to work on.
    LoadPapers();
    m_nPaper = m_papers.m_arrPapers.GetSize() ? 0 : -1;
    CDialog::OnInitDialog();
    FillPapers(m_nPaper);
    for (INT_PTR i = 0; i < RowCount(); ++i)
        m_list.AddString(Row(i)->m_strName);
    static const int kTypes[] = {IDC_ATENA_TYPE1, IDC_ATENA_TYPE2, IDC_ATENA_TYPE3};
    for (int i = 0; i < 3; ++i) {
        CWnd* pButton = GetDlgItem(kTypes[i]);
        if (m_bTypeButtons)
            pButton->SetWindowText(m_strType[i]);
        else
            pButton->EnableWindow(FALSE);
    }
    return TRUE;
}

// Emptying the box drops its selection, so the position is set again in both the member and the
// control. With -1 no paper is chosen, and OnOK then asks for one.
void CAtena::FillPapers(int nSelect) {
    m_comboPaper.ResetContent();
    for (INT_PTR i = 0; i < m_papers.m_arrPapers.GetSize(); ++i)
        m_comboPaper.AddString(m_papers.m_arrPapers[i]->m_strName);
    m_nPaper = nSelect;
    m_comboPaper.SetCurSel(nSelect);
}

std::vector<const CAddress*> CAtena::GetSelectedRows() const {
    std::vector<const CAddress*> rows;
    for (int i = 0; i < m_list.GetCount() && i < RowCount(); ++i)
        if (m_list.GetSel(i) > 0)
            rows.push_back(Row(i));
    return rows;
}

void CAtena::OnPaperDetails() {
    // The box is asked directly, because m_nPaper follows a choice of the user only at the next
    // UpdateData.
    const int nPaper = m_comboPaper.GetCurSel();
    if (nPaper < 0 || nPaper >= m_papers.m_arrPapers.GetSize()) {
        AfxMessageBox("詳細をみたい用紙を選んでください", MB_OK);
        return;
    }
    CLabel* pPaper = m_papers.m_arrPapers[nPaper];
    // The dialog works on its own values; the paper in the list changes only after OK.
    CPaperDefine dlg(this);
    dlg.FromLabel(*pPaper);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.ToLabel(*pPaper);
    SavePapers();
    FillPapers(nPaper);
}

void CAtena::OnNewPaper() {
    CPaperDefine dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // The label is created after OK, so a cancelled dialog leaves nothing to free. From Add on it
    // belongs to the list until OnDeletePaper deletes it.
    CLabel* pPaper = new CLabel;
    dlg.ToLabel(*pPaper);
    m_papers.m_arrPapers.Add(pPaper);
    SavePapers();
    FillPapers(static_cast<int>(m_papers.m_arrPapers.GetSize() - 1));
}

void CAtena::OnDeletePaper() {
    const int nPaper = m_comboPaper.GetCurSel();
    if (nPaper < 0 || nPaper >= m_papers.m_arrPapers.GetSize()) {
        AfxMessageBox("削除したい用紙定義を選んでください", MB_OK);
        return;
    }
    CLabel* pPaper = m_papers.m_arrPapers[nPaper];
    if (AfxMessageBox(pPaper->m_strName + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    // The pointer leaves the list before the label is deleted, so neither SavePapers nor
    // FillPapers meets a dead entry.
    m_papers.m_arrPapers.RemoveAt(nPaper);
    delete pPaper;
    SavePapers();
    FillPapers(-1);
}

void CAtena::OnSelectAll() {
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.SetSel(i, TRUE);
}

// Replaces the selection rather than adding to it: rows of another type are deselected. SetSel
// needs a list box with multiple selection.
void CAtena::SelectType(BYTE byType) {
    for (int i = 0; i < m_list.GetCount() && i < RowCount(); ++i)
        m_list.SetSel(i, Row(i)->m_byType == byType);
}

void CAtena::OnSelectType1() {
    SelectType(1);
}

void CAtena::OnSelectType2() {
    SelectType(2);
}

// A FALSE result means the user has already seen a message, so OnOK just returns.
BOOL CAtena::PrintLabelsDirect(CDC* pDC, const CLabel& paper, int nStartRow, int nCopies) {
    const std::vector<const CAddress*> rows = GetSelectedRows();
    if (rows.empty())
        return TRUE;
    // The printable area in hundredths of an inch.
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    // The product is formed in 64 bits and rounded down: 4960 pixels at 600 dpi give 826. A device
    // that reports no resolution counts as having no area instead of causing a division by zero.
    const int nWidth = dpiX > 0 ? static_cast<int>(pDC->GetDeviceCaps(HORZRES) * 100LL / dpiX) : 0;
    const int nHeight = dpiY > 0 ? static_cast<int>(pDC->GetDeviceCaps(VERTRES) * 100LL / dpiY) : 0;
    CLabelSheet sheet;
    CString strError;
    // CheckStart runs only after a successful Layout, so strError holds the reason of whichever
    // step failed first.
    if (!sheet.Layout(paper, nWidth, nHeight, strError) ||
        !sheet.CheckStart(nStartRow, nCopies, strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!sheet.Print(pDC, paper, rows, nStartRow, nCopies)) {
        AfxMessageBox("宛名ラベルの印刷が中断されました", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Each check that fails leaves its reason in strWhy; an empty strWhy at the end means success.
// strText is set only when the file has been read.
BOOL CAtena::ReadTemplate(const CLabel& paper, CString& strText) {
    const CString strPath = InTemplateFolder(paper.m_strTemplate);
    CString strWhy;
    // PrintWithTemplate writes its filled document under this name in the same folder, so a
    // template of that name would be overwritten by the first address.
    if (IsAtenaDocumentName(paper.m_strTemplate)) {
        strWhy = ATENA_DOCUMENT_NAME "は印刷のたびに書き換えられるため雛形にはできません";
    } else if (!paper.m_strTemplate.IsEmpty() && !IsPlainTemplateFolderName(paper.m_strTemplate)) {
        // The name comes from a shared list: it may only name a file of the template folder.
        strWhy.Format("雛形のRTFファイル名「%s」はテンプレートフォルダの中のファイル名ではない"
                      "ため使えません",
                      (LPCSTR)paper.m_strTemplate);
    } else {
        CFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) {
            strWhy = "ﾃﾝﾌﾟﾚｰﾄが見つかりません。環境設定で確認してください";
        } else {
            try {
                const ULONGLONG nSize = file.GetLength();
                // The size is tested before the buffer is made and before it is narrowed to UINT.
                if (nSize > kMaxWholeFile) {
                    strWhy = "ﾒﾓﾘｰが足りなくて印刷できません";
                } else {
                    std::string bytes(static_cast<size_t>(nSize), '\0');
                    const UINT nRead = nSize ? file.Read(&bytes[0], static_cast<UINT>(nSize)) : 0;
                    // A read may return less than the size asked for; the unread zero bytes must
                    // not reach the text.
                    bytes.resize(nRead);
                    strText = CString(bytes);
                }
            } catch (CException* e) {
                // The message is copied first, since Delete may free the exception object.
                strWhy = e->GetMessage();
                e->Delete();
            }
        }
    }
    if (strWhy.IsEmpty())
        return TRUE;
    AfxMessageBox(strWhy, MB_OK | MB_ICONEXCLAMATION);
    AfxMessageBox("RTFファイル" + UserPath(strPath) + "を読み込めません",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CAtena::PrintWithTemplate(const CLabel& paper) {
    m_nWaitSeconds = std::min(paper.m_nWaitSeconds, kMaxWaitSeconds);
    // Stands in when there is no agency. It is declared outside the loop because the reference
    // below may refer to it for the whole run.
    CPlatformDocShell desktop;
    IDocShell& shell = GetAgency() ? GetAgency()->GetReplaceDoc().Shell() : desktop;
    // One file serves all addresses and is rewritten on each pass. The wait at the end of a pass
    // is the time the started program has before the next address replaces the document.
    CString strOut = InTemplateFolder(ATENA_DOCUMENT_NAME);
    for (const CAddress* pRow : GetSelectedRows()) {
        CWaitCursor wait;
        if (!CheckTempDiskSpace())
            return FALSE;
        CString strText;
        // Read anew for each address, because filling replaces the placeholders in strText itself.
        if (!ReadTemplate(paper, strText))
            return FALSE;
        FillAtenaTemplate(strText, *pRow);
        if (!WriteTextFile(strOut, strText))
            return FALSE;
        CString strReason;
        const int nCode = shell.Execute(TRUE, strOut, strReason);
        // Codes follow ShellExecute, where a value above 32 means success. Addresses before the
        // failing one have already been handed over, and another OK starts again from the first
        // selected row.
        if (nCode <= 32) {
            CString strMessage;
            strMessage.Format("ワードの起動に失敗しました。(%d)", nCode);
            // The desktop names what is missing (no word processor) better than a number.
            if (!strReason.IsEmpty())
                strMessage += "\n" + strReason;
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // A zero or negative wait means no pause. The longest, 9999 seconds, is 9,999,000
        // milliseconds and fits a DWORD.
        if (m_nWaitSeconds > 0)
            shell.Pause(static_cast<DWORD>(m_nWaitSeconds) * 1000u);
    }
    return TRUE;
}

void CAtena::OnOK() {
    // Brings m_nPaper and the two text fields up to date; the checks below rely on them.
    if (!UpdateData(TRUE))
        return;
    if (m_nPaper < 0 || m_nPaper >= m_papers.m_arrPapers.GetSize()) {
        AfxMessageBox("使用する用紙を選んでください", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CLabel& paper = *m_papers.m_arrPapers[m_nPaper];
    if (paper.m_nMethod == CLabel::methodTemplate) {
        // Start row and copies belong to label sheets; an envelope takes one address.
        if (!PrintWithTemplate(paper))
            return;
        CDialog::OnOK();
        return;
    }
    int nStartRow = 0, nCopies = 0;
    if (!ReadCount(m_strStartRow, nStartRow)) {
        AfxMessageBox("印刷開始行には数字を入力してください", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_ATENA_START_ROW)->SetFocus();
        return;
    }
    if (!ReadCount(m_strCopies, nCopies)) {
        AfxMessageBox("個数には数字を入力してください", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_ATENA_COPIES)->SetFocus();
        return;
    }
    // With nothing selected the dialog closes as if printed, before a printer is asked for.
    if (GetSelectedRows().empty()) {
        CDialog::OnOK();
        return;
    }
    // The paper is checked on the sheet size before anyone is asked for a printer only when
    // it is plainly unusable; the start row needs the printer's page.
    CLabelSheet sheet;
    CString strError;
    // A page of 1000 by 1000 inches: a paper that fails even here fits no printer.
    // PrintLabelsDirect lays it out again on the real page.
    if (!sheet.Layout(paper, 100000, 100000, strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::unique_ptr<CPrinterDC> pDC(GetPageSetupPrinterDC(this));
    // Without a printer context nothing is printed, and the dialog stays open with its selection.
    if (!pDC)
        return;
    CWaitCursor wait;
    if (!PrintLabelsDirect(pDC.get(), paper, nStartRow, nCopies))
        return;
    CDialog::OnOK();
}
