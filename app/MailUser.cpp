#include "app/MailUser.h"

#include "app/MailAccount.h"
#include "app/MailUserSetting.h"
#include "app/PreviewMail.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TenancyWalk.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/usermail_ids.h"
#include "toolkit/BoxProgress.h"

IMPLEMENT_DYNAMIC(CMailUser, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMailUser, "tavelin")

BEGIN_MESSAGE_MAP(CMailUser, CDialog)
ON_CBN_CLOSEUP(IDC_TMAIL_RULE, OnRuleCloseUp)
ON_BN_CLICKED(IDC_TMAIL_VIEW_RULE, OnViewRule)
ON_BN_CLICKED(IDC_TMAIL_ADD_RULE, OnAddRule)
ON_BN_CLICKED(IDC_TMAIL_DELETE_RULE, OnDeleteRule)
ON_BN_CLICKED(IDC_TMAIL_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_TMAIL_ACCOUNT, OnMailAccount)
END_MESSAGE_MAP()

namespace {

// The window's changes of rules and account, for the command to save them.
const DWORD kMailSettingsModified = 0x800;
const BYTE kLeft = 1;
const BYTE kCentre = 4;
// At most this many failures are named one by one; a broken server fails them all.
const size_t kFailuresNamed = 15;

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

CManageUserMail& Settings() {
    return App().m_userMail;
}

// This PC's keeper of the account's password (app/MailAccount.h): the key ring's entry
// for the settings' server and account.
class CThisPcPasswordKeeper : public CMailPasswordKeeper {
public:
    CString LoadPassword(LPCSTR lpszServer, LPCSTR lpszAccount) override {
        return LoadUserMailPassword(lpszServer, lpszAccount);
    }
    BOOL KeepPassword(LPCSTR lpszServer, LPCSTR lpszAccount, LPCSTR lpszPassword) override {
        KeepUserMailPassword(lpszServer, lpszAccount, lpszPassword);
        return TRUE;
    }
};

void SetCell(CFlxGrid& grid, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
    grid.m_nRow = grid.m_nRowSel = nRow;
    grid.m_nCol = grid.m_nColSel = nCol;
    grid.SetColAlignment(nAlign);
    grid.SetText(lpszText);
}


} // namespace

CMailUser::CMailUser(CWnd* pParent)
    : CDialog(IDD_MAIL_USER, pParent), m_pDoc(nullptr), m_nRule(0),
      m_banks(CMailBankChoices::Load()) {}

void CMailUser::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TMAIL_LIST, m_grid);
    DDX_Control(pDX, IDC_TMAIL_RULE, m_comboRule);
    DDX_CBIndex(pDX, IDC_TMAIL_RULE, m_nRule);
}

CMailRule* CMailUser::Rule() const {
    const CMailRuleArray& rules = Settings().m_arrRules;
    return m_nRule >= 0 && m_nRule < rules.GetSize() ? rules[m_nRule] : nullptr;
}

void CMailUser::FillRuleCombo() {
    const CMailRuleArray& rules = Settings().m_arrRules;
    if (m_nRule >= rules.GetSize() || m_nRule < 0)
        m_nRule = 0;
    m_comboRule.ResetContent();
    for (INT_PTR i = 0; i < rules.GetSize(); ++i)
        m_comboRule.AddString(rules[i]->m_strSubject);
    m_comboRule.SetCurSel(m_nRule);
}

BOOL CMailUser::OnInitDialog() {
    CDialog::OnInitDialog();
    // Another PC saved newer rules since the command read them.
    Settings().ReloadIfNewer();
    if (Settings().m_arrRules.GetSize() == 0)
        Settings().SetDefaultRules();
    FillRuleCombo();

    // The address column is wider than the others need: an address cut short on the screen
    // cannot be checked before mail goes to it.
    static const CFlxColumn kColumns[] = {{3000, "物件名"},
                                          {1000, "部屋番号"},
                                          {1500, "入居者名"},
                                          {800, "状態"},
                                          {3200, "メールアドレス"}};
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(5);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.SetRowHeight(App().m_nGridPoint);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(kColumns, 5);
    m_grid.SetRedraw(TRUE);
    // Enter presses no button: "一斉送信" mails every tenant listed, only on a click.
    SetDefID(0);
    FillList();
    return TRUE;
}

LPCSTR CMailUser::StateText(const CTenantMailRow& row) const {
    return m_sent.IsSent(Rule(), row.key) ? "送信済" : "未送信";
}

const CTenantMailRow* CMailUser::RowAt(int nRow) const {
    return nRow >= 0 && nRow < RowCount() ? &m_rows[static_cast<size_t>(nRow)] : nullptr;
}

void CMailUser::FillList() {
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    m_rows.clear();
    if (const CMailRule* pRule = Rule()) {
        m_rows = ChooseTenantMailRows(m_pDoc->m_buildingStore, *pRule, m_banks, m_kind);
        m_kind = CTenancyWalk::readGivenBack;
    }
    const int nRows = RowCount();
    m_grid.SetRows(1);
    m_grid.SetRows(nRows + 1);
    for (int i = 0; i < nRows; ++i) {
        const CTenantMailRow& row = m_rows[static_cast<size_t>(i)];
        SetCell(m_grid, i + 1, 0, row.strBuilding, kLeft);
        SetCell(m_grid, i + 1, 1, row.strRoom, kCentre);
        SetCell(m_grid, i + 1, 2, row.strName, kLeft);
        SetCell(m_grid, i + 1, 3, StateText(row), kCentre);
        SetCell(m_grid, i + 1, 4, row.strMail, kLeft);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    GetDlgItem(IDC_TMAIL_PREVIEW)->EnableWindow(nRows > 0);
}

void CMailUser::OnTenantSent(void* pContext, const CTenancyKey& key) {
    CMailUser* pThis = static_cast<CMailUser*>(pContext);
    for (int i = 0; i < pThis->RowCount(); ++i) {
        if (pThis->m_rows[static_cast<size_t>(i)].key == key) {
            SetCell(pThis->m_grid, i + 1, 3, pThis->StateText(pThis->m_rows[static_cast<size_t>(i)]),
                    kCentre);
            pThis->m_grid.Invalidate();
            break;
        }
    }
}

void CMailUser::OnOK() {
    m_failures.clear();
    const CMailRule* pRule = Rule();
    if (!pRule) {
        EndDialog(IDOK);
        return;
    }
    CTenantMailRun run(*pRule, m_banks, m_sent);
    const int nToSend = run.CountToSend(m_pDoc->m_buildingStore);
    if (nToSend == 0) {
        EndDialog(IDOK);
        return;
    }
    if (pRule->m_strWorkBody.IsEmpty()) {
        AfxMessageBox("本文の記載がないので送信を中止します");
        return;
    }
    CString strAsk;
    strAsk.Format("%d人にメールを送信します。よろしいですか？", nToSend);
    const CString strUnsendable =
        TenantMailUnsendableNote(pRule->m_strWorkSubject, pRule->m_strWorkBody);
    if (!strUnsendable.IsEmpty())
        strAsk = strUnsendable + "\n" + strAsk;
    if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    CTenantMailSender sender(Settings());
    sender.m_pHost = &App();
    run.m_pfnSent = OnTenantSent;
    run.m_pContext = this;
    {
        CCancelProgress progress(this, "入居者に電子メールを送信しています", "一斉送信", TRUE);
        run.Run(m_pDoc->m_buildingStore, sender, &progress);
        progress.End();
    }
    m_failures = run.m_failures;
    if (m_failures.empty() && !run.m_bStopped) {
        CString strDone;
        strDone.Format("%d人に送信しました。", run.m_nSent);
        AfxMessageBox(strDone, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDOK);
        return;
    }
    CString strText;
    if (run.m_bStopped)
        strText.Format("送信を中止しました。（%d件送信済）", run.m_nSent);
    if (!m_failures.empty()) {
        CString strHead;
        strHead.Format("%d件の入居者に送信できませんでした。（%d件送信済）",
                       static_cast<int>(m_failures.size()), run.m_nSent);
        if (!strText.IsEmpty())
            strText += "\n";
        strText += strHead;
        for (size_t i = 0; i < m_failures.size() && i < kFailuresNamed; ++i)
            strText += "\n" + m_failures[i].strTenant + "：" + m_failures[i].strCause;
        if (m_failures.size() > kFailuresNamed) {
            CString strMore;
            strMore.Format("\nほか%d件", static_cast<int>(m_failures.size() - kFailuresNamed));
            strText += strMore;
        }
    }
    strText += "\n「未送信」の入居者には，もう一度「一斉送信」で送れます。";
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

void CMailUser::OnRuleCloseUp() {
    m_nRule = m_comboRule.GetCurSel();
    if (m_nRule < 0)
        m_nRule = 0;
    FillList();
}

void CMailUser::NoteChanged() {
    App().m_dwModified |= kMailSettingsModified;
}

void CMailUser::OnViewRule() {
    CMailRule* pRule = Rule();
    if (!pRule)
        return;
    CMailUserSetting dlg(this);
    dlg.m_banks = m_banks;
    dlg.m_nTarget = pRule->m_wTarget;
    dlg.m_nBank = pRule->m_wBank;
    dlg.m_nArrears = pRule->m_wArrears;
    dlg.m_strName = pRule->m_strSubject;
    dlg.m_strBody = pRule->m_strBody;
    if (dlg.DoModal() != IDOK)
        return;
    // A value the combo does not offer (a bank another PC's list had) shows no choice and
    // is kept as it was.
    auto keep = [](int nIndex, WORD wBefore) {
        return nIndex < 0 ? wBefore : static_cast<WORD>(nIndex);
    };
    CMailRule values(keep(dlg.m_nTarget, pRule->m_wTarget), keep(dlg.m_nBank, pRule->m_wBank),
                     keep(dlg.m_nArrears, pRule->m_wArrears), dlg.m_strName, dlg.m_strBody);
    Settings().ChangeRule(m_nRule, values);
    // What the user just wrote is what the next send should use, not an older template
    // of this run.
    pRule->ResetWork();
    NoteChanged();
    FillRuleCombo();
    FillList();
}

void CMailUser::OnAddRule() {
    CMailUserSetting dlg(this);
    dlg.m_banks = m_banks;
    if (dlg.DoModal() != IDOK)
        return;
    auto index = [](int nIndex) { return static_cast<WORD>(nIndex < 0 ? 0 : nIndex); };
    Settings().AddRule(CMailRule(index(dlg.m_nTarget), index(dlg.m_nBank), index(dlg.m_nArrears),
                                 dlg.m_strName, dlg.m_strBody));
    NoteChanged();
    // The new rule is the one the user wants to look at next.
    m_nRule = static_cast<int>(Settings().m_arrRules.GetSize() - 1);
    FillRuleCombo();
    FillList();
}

void CMailUser::OnDeleteRule() {
    CMailRule* pRule = Rule();
    if (!pRule)
        return;
    if (Settings().m_arrRules.GetSize() <= 1) {
        // The window always has a rule to show and send.
        AfxMessageBox("規則が一つしかないので削除できません。");
        return;
    }
    CString strText;
    strText.Format("規則'%s'を削除しますか？", (LPCSTR)pRule->m_strSubject);
    if (AfxMessageBox(strText, MB_YESNO) != IDYES)
        return;
    m_sent.ForgetRule(pRule);
    Settings().DeleteRule(m_nRule);
    NoteChanged();
    m_nRule = 0;
    FillRuleCombo();
    FillList();
}

void CMailUser::OnPreview() {
    CMailRule* pRule = Rule();
    const int nRow = m_grid.m_nMouseRow - 1 < 0 ? 0 : m_grid.m_nMouseRow - 1;
    const CTenantMailRow* pRow = RowAt(nRow);
    if (!pRule || !pRow)
        return;
    // The row's tenancy read again as it is now, and given back when the preview is done.
    const CTenantMailRow row = *pRow;
    CTenancyLoan loan(BuildingOfRow(m_pDoc->m_buildingStore, row));
    CCust* pCust = TenancyOfRow(m_pDoc->m_buildingStore, row);
    if (!pCust) {
        AfxMessageBox("入居者の記録が見つかりません。");
        return;
    }
    CString strFilled = pRule->m_strWorkBody;
    std::vector<CFilledSpan> spans;
    ExpandTenantMailPlaceholders(strFilled, *pCust, &spans);

    const CManageUserMail& settings = Settings();
    CPreviewMail dlg(this);
    dlg.m_strToText.Format("%s(%s)", (LPCSTR)pCust->m_strName, (LPCSTR)pCust->m_strMail);
    dlg.m_strFromText.Format("%s(%s)", (LPCSTR)settings.m_strFromName,
                             (LPCSTR)settings.m_strFromAddress);
    dlg.m_strTo = pCust->m_strMail;
    dlg.m_strTenant = TenantMailName(*pCust);
    dlg.m_strSubject = pRule->m_strWorkSubject;
    dlg.m_strBody = strFilled;
    dlg.m_pHost = &App();
    // What was typed for this tenant and sent with "送信" went to this tenant alone: only
    // "今回限りの雛型として利用" makes this run's template. The tenant has had this rule's
    // mail of this run: 一斉送信 passes over it.
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_bSent) {
        m_sent.MarkSent(pRule, row.key);
        OnTenantSent(this, row.key);
        return;
    }
    // The template of this run keeps its placeholders: the previewed tenant's figures
    // never go to the others.
    CString strTemplate;
    if (TemplateFromEditedText(strFilled, spans, dlg.m_strBody, strTemplate)) {
        pRule->m_strWorkSubject = dlg.m_strSubject;
        pRule->m_strWorkBody = strTemplate;
    } else {
        pRule->m_strWorkSubject = dlg.m_strSubject;
        AfxMessageBox("差し込まれた金額などを書き換えた本文は，この入居者だけのものなので"
                      "雛型にしません。件名だけを使います。",
                      MB_OK | MB_ICONINFORMATION);
    }
}

void CMailUser::OnMailAccount() {
    CManageUserMail& settings = Settings();
    CUserMailAccount dlg(this);
    dlg.m_strSmtpServer = settings.m_strServer;
    dlg.m_strMailAddress = settings.m_strFromAddress;
    dlg.m_strSenderName = settings.m_strFromName;
    dlg.m_strAccount = settings.m_strAccount;
    dlg.m_strPassword = settings.m_strPassword;
    dlg.m_bPort587 = settings.m_wPort == 587;
    if (dlg.DoModal() != IDOK)
        return;
    CUserMailAccountValues values;
    values.strServer = dlg.m_strSmtpServer;
    values.strFromAddress = dlg.m_strMailAddress;
    values.strFromName = dlg.m_strSenderName;
    values.strAccount = dlg.m_strAccount;
    values.strPassword = dlg.m_strPassword;
    values.wPort = dlg.m_bPort587 ? 587 : 25;
    settings.SetAccount(values);
    // The key ring is this PC's own: the password is kept now, and the user told at once
    // when it can be kept for this run only.
    KeepUserMailPassword(values.strServer, values.strAccount, values.strPassword);
    NoteChanged();
}

void RunTenantMailWindow(CTavelinDoc& doc, CWnd* pParent) {
    static CThisPcPasswordKeeper s_keeper;
    CManageUserMail::SetPasswordKeeper(&s_keeper);
    CManageUserMail& settings = Settings();
    if (!settings.Load() || settings.m_arrRules.GetSize() == 0)
        settings.SetDefaultRules();

    // Another PC may have changed a tenancy since it was read: the records in memory are
    // read again. The slots given back are left as they are (touching one would read it):
    // the window's walk reads them from their files.
    CBuildingStore& store = doc.m_buildingStore;
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        const CCustArray& cache = store.m_arrBuildings[b]->m_arrTenants.Raw();
        for (INT_PTR t = 0; t < cache.GetSize(); ++t)
            if (CCust* pCust = cache.GetAt(t))
                pCust->LoadFromFile();
    }

    {
        CMailUser dlg(pParent);
        dlg.m_pDoc = &doc;
        dlg.m_nRule = 0;
        dlg.DoModal();
    }
    // The choosing passes made and freed a building's records at a time.
    AfxGiveFreePagesBack();

    if (!(App().m_dwModified & kMailSettingsModified))
        return;
    while (!settings.Save()) {
        if (AfxMessageBox("電子メールの設定（mail.lst）を保存できませんでした。変更はこのPCに"
                          "残っていて，次に保存するときに書き込みます。\n"
                          "もう一度保存しますか？",
                          MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return;
    }
}
