/*
 * Turns a row of a fixed table into one line of script text. The row chosen in the combo is used
 * directly as the index into kDirectives, so the list must keep the table's order. When the list
 * closes, the row's captions decide which of the four argument fields take input, and its help
 * text is shown; OK then joins those same fields behind the directive word. Null captions mark the
 * unused arguments, as the table holds no separate count.
 */
#include "toolkit/AddScript.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/dialogs_ids.h"

IMPLEMENT_DYNAMIC(CAddScript, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CAddScript, "tavelin")

BEGIN_MESSAGE_MAP(CAddScript, CDialog)
    ON_CBN_CLOSEUP(IDC_SCRIPT_DIRECTIVE, OnDirectiveCloseUp)
END_MESSAGE_MAP()

const CAddScript::Directive CAddScript::kDirectives[] = {
    {"置換え", "#REPLACE", {"文書中の文字列", "置換文字列", nullptr, nullptr},
     "文書中の任意の文字列を指定した置換文字列として扱います"},
    {"単純入力", "#INPUT_STR", {"置換用の文字列", "質問文章", "初期値", nullptr},
     "単純な文字列の入力です。初期値も指定できます。"},
    {"候補付入力", "#INPUT_STR", {"置換用の文字列", "質問文章", "初期値", nullptr},
     "初期値として複数の候補が指定できます。初期値の候補は'|'で区切ってください"},
    {"数値入力", "#INPUT_NUM", {"置換用の文字列", "質問文章", "初期値", nullptr},
     "数値の入力です。初期値も指定できます。"},
    {"単純選択", "#SELECT", {"置換用の文字列", "質問文書", "候補", nullptr},
     "複数の候補の中からひとつを選択します。候補は'|'で区切ってください。"},
    {"連続選択", "#SEL_REPLACE", {"置換用の文字列", "質問文書", "回答", "置換規則"},
     "回答結果によって複雑な置換を実行します。詳しくはヘルプをご覧ください。"},
    {"複数選択", "#MULTI", {"置換用の文字列", "質問文章", "候補", nullptr},
     "候補の中から複数を選択できます。候補は、'|'で区切ってください。"},
    {"事前確認", "#IN_DOC", {"確認用置換文字列", nullptr, nullptr, nullptr},
     "スクリプトを実行する前に指定した置換文字列が文書中にあるか調べます。なければ、画面に質問を出しません。"},
    {"置換禁止指定", "#IGNORE", {"置換禁止文字列", nullptr, nullptr, nullptr},
     "文書中で置換したくない単語を指定します。複数ある場合は、','で区切ります。"},
    {"自動日付", "#LAST_DATE", {"置換用の文字列", "経過時間", "全角変換", nullptr},
     "最後に入力した文字列（日付）から指定した時間が経過した日付で置換えます。全角変換に'1'を指定すると日付を全角文字に変換します。"},
    {"集計期間", "#TERM", {"集計開始日", "集計終了日", nullptr, nullptr},
     "集計期間を開始日・終了日で指定します"},
    {"締日選択", "#CLOSE_DATE", {nullptr, nullptr, nullptr, nullptr},
     "清算書の集計の日を選びます"},
    {"集計月選択", "#SHUKEI_MONTH", {nullptr, nullptr, nullptr, nullptr},
     "集計月を指定します。"},
};
const int CAddScript::kDirectiveCount = sizeof(kDirectives) / sizeof(kDirectives[0]);

namespace {

// Index i stands for the same argument here, in kArgIds, in Directive::captions and in args of
// OnOK; the four must stay in step.
const UINT kCaptionIds[4] = {IDC_SCRIPT_CAPTION1, IDC_SCRIPT_CAPTION2, IDC_SCRIPT_CAPTION3,
                             IDC_SCRIPT_CAPTION4};
const UINT kArgIds[4] = {IDC_SCRIPT_ARG1, IDC_SCRIPT_ARG2, IDC_SCRIPT_ARG3, IDC_SCRIPT_ARG4};

} // namespace

CAddScript::CAddScript(CWnd* pParent) : CDialog(IDD_ADD_SCRIPT, pParent) {}

void CAddScript::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCRIPT_DIRECTIVE, m_cboDirective);
    DDX_Text(pDX, IDC_SCRIPT_ARG1, m_strArg1);
    DDX_Text(pDX, IDC_SCRIPT_ARG2, m_strArg2);
    DDX_Text(pDX, IDC_SCRIPT_ARG3, m_strArg3);
    DDX_Text(pDX, IDC_SCRIPT_ARG4, m_strArg4);
    DDX_Text(pDX, IDC_SCRIPT_HELP, m_strHelp);
}

BOOL CAddScript::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_cboDirective, so the list can be filled
    // only after it.
    CDialog::OnInitDialog();
    m_cboDirective.ResetContent();
    for (int i = 0; i < kDirectiveCount; ++i)
        m_cboDirective.AddString(kDirectives[i].label);
    // No line can be built before a directive is chosen.
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(FALSE);
    return TRUE;
}

void CAddScript::OnDirectiveCloseUp()
{
    // A list closed without a choice gives -1, and the dialog then stays as it was.
    int row = m_cboDirective.GetCurSel();
    if (row < 0 || row >= kDirectiveCount)
        return;
    const Directive& d = kDirectives[row];
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(kCaptionIds[i], d.captions[i] ? d.captions[i] : "");
        if (CWnd* pArg = GetDlgItem(kArgIds[i]))
            pArg->EnableWindow(d.captions[i] != nullptr);
    }
    // The fields keep what was typed, also those now disabled; the exchange below writes
    // back what it reads first.
    UpdateData(TRUE);
    // Set between the two exchanges: any earlier, UpdateData(TRUE) would overwrite it with the
    // help text still on the screen.
    m_strHelp = d.help;
    UpdateData(FALSE);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(TRUE);
}

void CAddScript::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    int row = m_cboDirective.GetCurSel();
    if (row < 0 || row >= kDirectiveCount) {
        AfxMessageBox("追加する命令を選択してください。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const Directive& d = kDirectives[row];
    const CString* args[4] = {&m_strArg1, &m_strArg2, &m_strArg3, &m_strArg4};
    m_strLine = CString(d.directive) + " ";
    BOOL bFirst = TRUE;
    for (int i = 0; i < 4; ++i) {
        // An unused field may still hold text typed for an earlier directive, so the caption
        // decides, not the content.
        if (!d.captions[i])
            continue;
        if (!bFirst)
            m_strLine += ",";
        // An empty field is written as "" and keeps its place in the line. Row 0 with A and B
        // typed gives #REPLACE "A","B"; a row without captions gives just the directive word and a
        // space.
        m_strLine += "\"" + *args[i] + "\"";
        bFirst = FALSE;
    }
    EndDialog(IDOK);
}
