/*
 * Moves a label paper between a CLabel and the dialog's text members, and checks the typed texts
 * before OK may close the dialog. FromLabel fills the members, DoDataExchange carries them to and
 * from the controls, OnOK tests them and ToLabel turns them back into numbers. OnOK and NumberOf
 * both go through ReadNumber, so a text that passed the check converts to the value that was
 * checked. ToLabel reports no errors of its own, so it belongs after a dialog closed with OK.
 */
#include "documents/PaperDefine.h"

#include <cmath>
#include <cstdlib>

#include "documents/AtenaRtf.h"
#include "documents/DocPackage.h"
#include "model/Agency.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "print/Label.h"
#include "resources/tavelin/printout_ids.h"

IMPLEMENT_DYNAMIC(CPaperDefine, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPaperDefine, "tavelin")

BEGIN_MESSAGE_MAP(CPaperDefine, CDialog)
ON_BN_CLICKED(IDC_PAPER_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

// The text with full-width digits and point in their half-width forms, blanks trimmed.
CString PlainNumber(const CString& strText) {
    // The text is handled as CP932 bytes: a full-width digit is 0x82 followed by 0x4F to 0x58, the
    // full-width point 0x81 0x44. The pair 0x82 0x51 gives '0' + 2, that is "2", and the extra ++i
    // steps over its second byte.
    CString strPlain;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        const unsigned char d =
            i + 1 < strText.GetLength() ? static_cast<unsigned char>(strText[i + 1]) : 0;
        if (c == 0x82 && d >= 0x4F && d <= 0x58) {
            strPlain += static_cast<char>('0' + (d - 0x4F));
            ++i;
        } else if (c == 0x81 && d == 0x44) {
            strPlain += '.';
            ++i;
        } else {
            strPlain += static_cast<char>(c);
        }
    }
    strPlain.Trim();
    return strPlain;
}

// Reads a whole text as a number of 0 or more (an empty text is 0). FALSE for anything else,
// so that a typo is shown rather than read as some other size.
bool ReadNumber(const CString& strText, bool bWhole, double& dValue) {
    // dValue stays 0 until every test has passed, so a refused text leaves no half-read number
    // behind.
    const CString strPlain = PlainNumber(strText);
    dValue = 0;
    if (strPlain.IsEmpty())
        return true;
    const char* p = strPlain;
    char* end = nullptr;
    const double d = strtod(p, &end);
    // strtod stops at the first character it cannot use, so "12mm" leaves end on the m and is
    // refused. It also reads "inf" and "nan", which isfinite turns away. 9999.9 passes, 10000 does
    // not.
    if (end == p || *end != '\0' || !std::isfinite(d) || d < 0 || d >= 10000)
        return false;
    if (bWhole && d != std::floor(d))
        return false;
    dValue = d;
    return true;
}

// Gives no sign of failure: a text that ReadNumber refuses goes to ParseNumberText instead.
double NumberOf(const CString& strText) {
    double d = 0;
    return ReadNumber(strText, false, d) ? d : ParseNumberText(strText);
}

} // namespace

CPaperDefine::CPaperDefine(CWnd* pParent) : CDialog(IDD_PAPER_DEFINE, pParent), m_nMethod(0) {}

void CPaperDefine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAPER_NAME, m_strName);
    // The radio buttons exchange as a 0-based index within their group, so their order must match
    // the method values of CLabel.
    DDX_Radio(pDX, IDC_PAPER_DIRECT, m_nMethod);
    DDX_Text(pDX, IDC_PAPER_WIDTH, m_strWidth);
    DDX_Text(pDX, IDC_PAPER_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_PAPER_GAP, m_strGap);
    DDX_Text(pDX, IDC_PAPER_TOP, m_strTop);
    DDX_Text(pDX, IDC_PAPER_SIDE, m_strSide);
    DDX_Text(pDX, IDC_PAPER_TEMPLATE, m_strTemplate);
    DDX_Text(pDX, IDC_PAPER_WAIT, m_strWait);
    DDX_Text(pDX, IDC_PAPER_BOTTOM_TEXT, m_strBottomText);
}

// Sets the members only; the controls show them at the next UpdateData(FALSE).
void CPaperDefine::FromLabel(const CLabel& label) {
    m_strName = label.m_strName;
    m_nMethod = label.m_nMethod;
    m_strWidth = FormatDecimal4(label.m_dWidth);
    m_strHeight = FormatDecimal4(label.m_dHeight);
    m_strGap = FormatDecimal4(label.m_dGap);
    m_strTop = FormatDecimal4(label.m_dTopMargin);
    m_strSide = FormatDecimal4(label.m_dSideMargin);
    m_strTemplate = label.m_strTemplate;
    m_strWait.Format("%ld", static_cast<long>(label.m_nWaitSeconds));
    m_strBottomText = label.m_strBottomText;
}

void CPaperDefine::ToLabel(CLabel& label) const {
    label.m_strName = m_strName;
    label.m_nMethod = m_nMethod;
    label.m_dWidth = NumberOf(m_strWidth);
    label.m_dHeight = NumberOf(m_strHeight);
    label.m_dGap = NumberOf(m_strGap);
    label.m_dTopMargin = NumberOf(m_strTop);
    label.m_dSideMargin = NumberOf(m_strSide);
    label.m_strTemplate = m_strTemplate;
    // The cast cuts off a fraction, but OnOK lets only whole numbers through for this field.
    label.m_nWaitSeconds = static_cast<LONG>(NumberOf(m_strWait));
    label.m_strBottomText = m_strBottomText;
}

// The members are refreshed from the controls first, since the checks read the members. A failed
// check returns without reaching CDialog::OnOK, which is what closes the dialog.
void CPaperDefine::OnOK() {
    if (!UpdateData(TRUE))
        return;
    struct Field {
        const CString& text;
        int nID;
        const char* pszName;
        bool bWhole;
    } fields[] = {
        {m_strWidth, IDC_PAPER_WIDTH, "幅", false},
        {m_strHeight, IDC_PAPER_HEIGHT, "高さ", false},
        {m_strGap, IDC_PAPER_GAP, "隙間", false},
        {m_strTop, IDC_PAPER_TOP, "上下余白", false},
        {m_strSide, IDC_PAPER_SIDE, "左右余白", false},
        {m_strWait, IDC_PAPER_WAIT, "印刷後の待ち時間", true},
    };
    // The sizes are checked for a template paper too, because ToLabel converts them whichever
    // method is chosen. An empty text passes here as 0.
    for (const Field& f : fields) {
        double d = 0;
        if (ReadNumber(f.text, f.bWhole, d))
            continue;
        CString strText;
        strText.Format(f.bWhole ? "%sには0以上の整数を入力してください"
                                : "%sには0以上の数（mm）を入力してください",
                       f.pszName);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(f.nID)->SetFocus();
        return;
    }
    if (m_nMethod == CLabel::methodTemplate) {
        // The template is looked for in the template folder alone; a typed folder would
        // only be refused when printing.
        if (!m_strTemplate.IsEmpty() && !IsPlainTemplateFolderName(m_strTemplate)) {
            AfxMessageBox("雛形にするRTFファイルはテンプレートフォルダの中のファイル名だけで"
                          "指定してください",
                          MB_OK | MB_ICONEXCLAMATION);
            GetDlgItem(IDC_PAPER_TEMPLATE)->SetFocus();
            return;
        }
        if (IsAtenaDocumentName(m_strTemplate)) {
            AfxMessageBox(ATENA_DOCUMENT_NAME "は印刷のたびに書き換えられるため雛形にはできません",
                          MB_OK | MB_ICONEXCLAMATION);
            GetDlgItem(IDC_PAPER_TEMPLATE)->SetFocus();
            return;
        }
        // An envelope is printed by the word processor: the label sizes are not used.
        CDialog::OnOK();
        return;
    }
    // A label narrower or lower than one hundredth of an inch cannot be laid out.
    if (NumberOf(m_strWidth) * 100.0 / 25.4 < 1 || NumberOf(m_strHeight) * 100.0 / 25.4 < 1) {
        // The exact limit is 0.254 mm, rounded up in the message: 0.25 gives 0.98 and is refused,
        // 0.3 gives 1.18. An empty width or height counts as 0 and stops here.
        AfxMessageBox("ラベルの幅と高さは0.3mm以上にしてください", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_PAPER_WIDTH)->SetFocus();
        return;
    }
    CDialog::OnOK();
}

void CPaperDefine::OnBrowse() {
    CFileDialog dlg(TRUE, "rtf", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "RTFファイル(*.rtf)|*.rtf||", this);
    CString strFolder;
    if (CAgency* pAgency = GetAgency())
        strFolder = pAgency->m_strTemplateDir;
    // The structure keeps only a pointer, so strFolder has to live until DoModal returns.
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    // Fetches what was typed in the other fields first; otherwise UpdateData(FALSE) would
    // overwrite it with the old members.
    UpdateData(TRUE);
    m_strTemplate = dlg.GetFileName();
    UpdateData(FALSE);
}
