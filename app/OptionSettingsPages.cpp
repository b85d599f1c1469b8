/*
 * Holds the options pages for plain settings: folders, daily proration, date style, miscellaneous
 * options, statements, invoice messages and renewals. They share one pattern: LoadPage copies
 * values from the options dialog into the page's members and UpdateData(FALSE) shows them, while
 * StorePage reads the controls with UpdateData(TRUE) and copies the members back. Pages with
 * number fields also force the values into range when that exchange fails. A new setting therefore
 * needs its line in DoDataExchange, LoadPage and StorePage alike.
 */
#include "app/OptionSettingsPages.h"

#include "app/OptionDlg.h"
#include "app/TavelinApp.h"
#include "model/Date.h"
#include "model/DateText.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/options_ids.h"
#include "toolkit/MyFolderDialog.h"

IMPLEMENT_DYNAMIC(COptionDir, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionHiwari, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionDate, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionInit, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionSeisan, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionInformation, CMyOptionDialog)
IMPLEMENT_DYNAMIC(COptionUpdate, CMyOptionDialog)
IMPLEMENT_DIALOG_RESOURCES(COptionDir, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionHiwari, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionDate, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionInit, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionSeisan, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionInformation, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(COptionUpdate, "tavelin")

namespace {

// Both limits are included: Clamp(7, 3, 4) gives 4 and Clamp(2, 3, 4) gives 3. The lower limit
// must not exceed the upper.
template <class T> T Clamp(T value, T lo, T hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

} // namespace

// "フォルダ"

BEGIN_MESSAGE_MAP(COptionDir, CMyOptionDialog)
ON_BN_CLICKED(IDC_OPT_BROWSE_DATA, OnBrowseData)
ON_BN_CLICKED(IDC_OPT_BROWSE_TEMPLATE, OnBrowseTemplate)
ON_BN_CLICKED(IDC_OPT_BROWSE_OTHER, OnBrowseOther)
ON_BN_CLICKED(IDC_OPT_BROWSE_DOC, OnBrowseDoc)
END_MESSAGE_MAP()

COptionDir::COptionDir() : CMyOptionDialog(IDD_OPTION_DIR) {}

namespace {

// A folder field shows the path as the user knows it ("/srv/share/DATA"); the settings keep
// the program's own spelling of what the user typed or chose.
void DDX_FolderText(CDataExchange* pDX, int nIDC, CString& strFolder) {
    // Worked out from the stored folder in both directions. When saving, this is the text the
    // field was filled with, so a difference means that the user changed it.
    const CString strWas = UserPath(strFolder);
    CString strShown = strWas;
    DDX_Text(pDX, nIDC, strShown);
    // A path left as it was shown keeps its spelling to the letter.
    if (pDX->m_bSaveAndValidate && strShown != strWas)
        strFolder = strShown.IsEmpty() ? CString() : ProgramPath(OsPath(strShown));
}

} // namespace

void COptionDir::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_FolderText(pDX, IDC_OPT_DATADIR, m_strDataDir);
    DDX_FolderText(pDX, IDC_OPT_TEMPLATEDIR, m_strTemplateDir);
    DDX_FolderText(pDX, IDC_OPT_OTHERDIR, m_strOtherDir);
    DDX_FolderText(pDX, IDC_OPT_DOCDIR, m_strDocDir);
}

void COptionDir::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    m_strDataDir = pDlg->m_strDataDir;
    m_strTemplateDir = pDlg->m_strTemplateDir;
    m_strOtherDir = pDlg->m_strOtherDir;
    m_strDocDir = pDlg->m_strDocDir;
    UpdateData(FALSE);
}

void COptionDir::StorePage() {
    UpdateData(TRUE);
    COptionDlg* pDlg = GetOptionDlg();
    pDlg->m_strDataDir = m_strDataDir;
    pDlg->m_strTemplateDir = m_strTemplateDir;
    pDlg->m_strOtherDir = m_strOtherDir;
    pDlg->m_strDocDir = m_strDocDir;
}

// strFolder is one of the page's own four members, passed by reference. All fields are read first,
// because the closing UpdateData(FALSE) rewrites all of them and would otherwise undo what the
// user had typed but not yet stored.
void COptionDir::BrowseFolder(CString& strFolder, LPCSTR lpszPattern) {
    UpdateData(TRUE);
    CMyFolderDialog dlg(strFolder, 0, this, lpszPattern);
    // Cancel or an empty choice keeps the folder as it is.
    if (dlg.DoModal() != IDOK || dlg.m_strFolder.IsEmpty())
        return;
    CString strChosen = dlg.m_strFolder;
    while (strChosen.GetLength() > 1 && strChosen.Right(1) == "\\")
        strChosen = strChosen.Left(strChosen.GetLength() - 1);
    strFolder = strChosen;
    UpdateData(FALSE);
}

// The four handlers differ only in the member they fill and the file pattern given to the folder
// dialog.
void COptionDir::OnBrowseData() {
    BrowseFolder(m_strDataDir, "*.BLD");
}

void COptionDir::OnBrowseTemplate() {
    BrowseFolder(m_strTemplateDir, "*.rtf");
}

void COptionDir::OnBrowseOther() {
    BrowseFolder(m_strOtherDir, "*.idx");
}

void COptionDir::OnBrowseDoc() {
    BrowseFolder(m_strDocDir, "*.rtf");
}

// "日割計算"

COptionHiwari::COptionHiwari()
    : CMyOptionDialog(IDD_OPTION_HIWARI), m_nProRataMethod(0), m_nRounding(0), m_nProRataFee(0) {}

// This runs during Create, before the dialog calls LoadPage, so the lists have their entries by
// the time LoadPage selects one by index.
BOOL COptionHiwari::OnInitDialog() {
    CMyOptionDialog::OnInitDialog();
    // The resource script carries no list items, so the page gives them.
    CComboBox* pRounding = static_cast<CComboBox*>(GetDlgItem(IDC_OPT_ROUNDING));
    // The position in the list is the value kept in m_nRounding: 0 leaves amounts as they are, 2
    // is the third entry. Reordering the entries would change the meaning of saved settings.
    for (LPCSTR item :
         {"そのまま", "10円未満は四捨五入", "10円未満切り捨て", "100円未満は切り捨て"})
        pRounding->AddString(item);
    CComboBox* pFee = static_cast<CComboBox*>(GetDlgItem(IDC_OPT_PRORATA_FEE));
    // Here too the index is the setting, 0 or 1.
    for (LPCSTR item : {"特になし", "入退去時の日割家賃等は管理手数料を徴収しない"})
        pFee->AddString(item);
    return TRUE;
}

void COptionHiwari::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    // The ID is that of the first button in the group; the member receives the zero-based position
    // of the checked one.
    DDX_Radio(pDX, IDC_OPT_RADIO1, m_nProRataMethod);
    DDX_CBIndex(pDX, IDC_OPT_ROUNDING, m_nRounding);
    DDX_CBIndex(pDX, IDC_OPT_PRORATA_FEE, m_nProRataFee);
}

void COptionHiwari::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    m_nProRataMethod = pDlg->m_nProRataMethod;
    m_nRounding = pDlg->m_nRounding;
    m_nProRataFee = pDlg->m_nProRataFee;
    UpdateData(FALSE);
}

// The three values are positions in the controls, so they go back as they are, without a range
// check.
void COptionHiwari::StorePage() {
    UpdateData(TRUE);
    COptionDlg* pDlg = GetOptionDlg();
    pDlg->m_nProRataMethod = m_nProRataMethod;
    pDlg->m_nRounding = m_nRounding;
    pDlg->m_nProRataFee = m_nProRataFee;
}

// "年号"

COptionDate::COptionDate() : CMyOptionDialog(IDD_OPTION_DATE), m_nDateStyle(0) {}

// Shows today's date in each of the three styles as a sample beside the choices, using the same
// formatter as the rest of the program.
BOOL COptionDate::OnInitDialog() {
    CMyOptionDialog::OnInitDialog();
    CDate today;
    today.SetToday();
    // The date formatter reads the style from the settings record; the record's own style
    // is put back at once.
    CEnv& env = static_cast<CTavelinApp*>(AfxGetApp())->m_env;
    // The style takes the low three bits; the others must survive. With options 0x29 the saved
    // style is 1, style 2 makes it 0x2A, and the last step brings back 0x29.
    const DWORD dwSaved = env.m_dwOptions & 0x7;
    // The position in this array is the style number written into the options.
    const int sampleIds[] = {IDC_OPT_SAMPLE1, IDC_OPT_SAMPLE2, IDC_OPT_SAMPLE3};
    for (DWORD style = 0; style < 3; style++) {
        env.m_dwOptions = (env.m_dwOptions & ~static_cast<DWORD>(0x7)) | style;
        SetDlgItemText(sampleIds[style], FormatDateText(today, FALSE));
    }
    // Without this the application would go on with style 2, the last one tried, even after
    // Cancel.
    env.m_dwOptions = (env.m_dwOptions & ~static_cast<DWORD>(0x7)) | dwSaved;
    return TRUE;
}

void COptionDate::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_OPT_RADIO1, m_nDateStyle);
}

void COptionDate::LoadPage() {
    m_nDateStyle = GetOptionDlg()->m_nDateStyle;
    UpdateData(FALSE);
}

void COptionDate::StorePage() {
    UpdateData(TRUE);
    GetOptionDlg()->m_nDateStyle = m_nDateStyle;
}

// "その他"

BEGIN_MESSAGE_MAP(COptionInit, CMyOptionDialog)
ON_BN_CLICKED(IDC_OPT_PARTIAL, OnSettlePartial)
END_MESSAGE_MAP()

COptionInit::COptionInit()
    : CMyOptionDialog(IDD_OPTION_INIT), m_nBuildingDigits(0), m_bDepositAmortization(FALSE),
      m_bSettlePartial(FALSE), m_bSettleFromTop(FALSE), m_bDebitArrears(FALSE),
      m_bMatchByHolder(FALSE), m_nArrearsDays(0), m_bRoundTax(FALSE), m_bOwnerFb(FALSE),
      m_bNoVersionCheck(FALSE), m_bWaterAndroid(FALSE), m_bExportBilled(FALSE), m_bMyPrint(FALSE),
      m_nTimeWait(0), m_bDueDebitDay(FALSE) {}

void COptionInit::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    // The boxes first: a number out of range stops the exchange, and the boxes are then
    // already read.
    DDX_Check(pDX, IDC_OPT_AMORTIZE, m_bDepositAmortization);
    // A check box cannot fail the exchange, which is why these may all stand before the numbers.
    DDX_Check(pDX, IDC_OPT_PARTIAL, m_bSettlePartial);
    DDX_Check(pDX, IDC_OPT_FROMTOP, m_bSettleFromTop);
    DDX_Check(pDX, IDC_OPT_DEBITARREARS, m_bDebitArrears);
    DDX_Check(pDX, IDC_OPT_BYHOLDER, m_bMatchByHolder);
    DDX_Check(pDX, IDC_OPT_ROUNDTAX, m_bRoundTax);
    DDX_Check(pDX, IDC_OPT_OWNERFB, m_bOwnerFb);
    DDX_Check(pDX, IDC_OPT_NOVERCHECK, m_bNoVersionCheck);
    DDX_Check(pDX, IDC_OPT_ANDROID, m_bWaterAndroid);
    DDX_Check(pDX, IDC_OPT_EXPORTBILLED, m_bExportBilled);
    DDX_Check(pDX, IDC_OPT_MYPRINT, m_bMyPrint);
    DDX_Check(pDX, IDC_OPT_DUEDEBIT, m_bDueDebitDay);
    DDX_Text(pDX, IDC_OPT_BLDDIGITS, m_nBuildingDigits);
    // A DDV call must directly follow the DDX call of its field, since on failure the focus goes
    // to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nBuildingDigits, 3, 4);
    DDX_Text(pDX, IDC_OPT_ARREARSDAYS, m_nArrearsDays);
    DDV_MinMaxUInt(pDX, m_nArrearsDays, 1, 31);
    DDX_Text(pDX, IDC_OPT_TIMEWAIT, m_nTimeWait);
    DDV_MinMaxLong(pDX, m_nTimeWait, 0, 10);
}

// The values come from the dialog's copies, not from the application, so edits from an earlier
// visit show up again.
void COptionInit::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    m_nBuildingDigits = pDlg->m_nBuildingDigits;
    m_bDepositAmortization = pDlg->m_bDepositAmortization;
    m_bSettlePartial = pDlg->m_bSettlePartial;
    m_bSettleFromTop = pDlg->m_bSettleFromTop;
    m_bDebitArrears = pDlg->m_bDebitArrears;
    m_bMatchByHolder = pDlg->m_bMatchByHolder;
    m_nArrearsDays = static_cast<UINT>(pDlg->m_nArrearsDays);
    m_bRoundTax = pDlg->m_bRoundTax;
    m_bOwnerFb = pDlg->m_bOwnerFb;
    m_bNoVersionCheck = pDlg->m_bNoVersionCheck;
    m_bWaterAndroid = pDlg->m_bWaterAndroid;
    m_bExportBilled = pDlg->m_bExportBilled;
    m_bMyPrint = pDlg->m_bMyPrint;
    m_nTimeWait = pDlg->m_nTimeWait;
    m_bDueDebitDay = pDlg->m_bDueDebitDay;
    UpdateData(FALSE);
    // The box depends on partial settlement; OnSettlePartial keeps it in step while the page is
    // open.
    GetDlgItem(IDC_OPT_FROMTOP)->EnableWindow(m_bSettlePartial);
}

// The page closes even when a number is refused, so the members are brought into range instead. A
// first number of 7 is already in m_nBuildingDigits when the check fails and becomes 4; the
// exchange stops there, so the two numbers after it keep the values of the last exchange and are
// clamped as well.
void COptionInit::StorePage() {
    if (!UpdateData(TRUE)) {
        // The user was told; a value out of range never reaches the copies.
        m_nBuildingDigits = Clamp(m_nBuildingDigits, 3, 4);
        // The type is named because the unsigned member and the int limits would not agree on one
        // T.
        m_nArrearsDays = Clamp<UINT>(m_nArrearsDays, 1, 31);
        m_nTimeWait = Clamp<long>(m_nTimeWait, 0, 10);
    }
    // Runs after a failed exchange too, so the check boxes read before the failure are stored.
    COptionDlg* pDlg = GetOptionDlg();
    pDlg->m_nBuildingDigits = m_nBuildingDigits;
    pDlg->m_bDepositAmortization = m_bDepositAmortization;
    pDlg->m_bSettlePartial = m_bSettlePartial;
    pDlg->m_bSettleFromTop = m_bSettleFromTop;
    pDlg->m_bDebitArrears = m_bDebitArrears;
    pDlg->m_bMatchByHolder = m_bMatchByHolder;
    pDlg->m_nArrearsDays = static_cast<int>(m_nArrearsDays);
    pDlg->m_bRoundTax = m_bRoundTax;
    pDlg->m_bOwnerFb = m_bOwnerFb;
    // Kept as copies like the rest: they reach the application, the profile and
    // "user.env" only through OK.
    pDlg->m_bNoVersionCheck = m_bNoVersionCheck;
    pDlg->m_bWaterAndroid = m_bWaterAndroid;
    pDlg->m_bExportBilled = m_bExportBilled;
    pDlg->m_bMyPrint = m_bMyPrint;
    pDlg->m_nTimeWait = m_nTimeWait;
    pDlg->m_bDueDebitDay = m_bDueDebitDay;
}

void COptionInit::OnSettlePartial() {
    UpdateData(TRUE);
    // The control itself is asked, so the state follows the click whatever the exchange above
    // returned.
    GetDlgItem(IDC_OPT_FROMTOP)->EnableWindow(IsDlgButtonChecked(IDC_OPT_PARTIAL) != 0);
}

// "設定" of "収支報告書"

COptionSeisan::COptionSeisan()
    : CMyOptionDialog(IDD_OPTION_SEISAN), m_nStatementAmount(0), m_nMoveOutEntry(0), m_nTaxRate(0) {
}

// Two radio groups, named by their first buttons; each member gets a position counted from 0
// within its own group. The tax rate comes last, so the radio buttons are already read if it is
// refused.
void COptionSeisan::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_OPT_RADIO1, m_nStatementAmount);
    DDX_Radio(pDX, IDC_OPT_RADIO3, m_nMoveOutEntry);
    DDX_Text(pDX, IDC_OPT_TAXRATE, m_nTaxRate);
    // Whole numbers from 0 to 30, both included.
    DDV_MinMaxUInt(pDX, m_nTaxRate, 0, 30);
}

void COptionSeisan::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    m_nStatementAmount = pDlg->m_nStatementAmount;
    m_nMoveOutEntry = pDlg->m_nMoveOutEntry;
    m_nTaxRate = static_cast<UINT>(pDlg->m_nTaxRate);
    UpdateData(FALSE);
}

// A refused rate of 45 is stored as 30; the page is closing and cannot send the user back to the
// field.
void COptionSeisan::StorePage() {
    if (!UpdateData(TRUE))
        m_nTaxRate = Clamp<UINT>(m_nTaxRate, 0, 30);
    COptionDlg* pDlg = GetOptionDlg();
    pDlg->m_nStatementAmount = m_nStatementAmount;
    pDlg->m_nMoveOutEntry = m_nMoveOutEntry;
    pDlg->m_nTaxRate = static_cast<int>(m_nTaxRate);
}

// "通信欄"

COptionInformation::COptionInformation() : CMyOptionDialog(IDD_OPTION_INFORMATION) {}

// Field n belongs to index n - 1, the same index as in the dialog's m_strInvoiceMsg.
void COptionInformation::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OPT_INFO1, m_strInfo[0]);
    DDX_Text(pDX, IDC_OPT_INFO2, m_strInfo[1]);
    DDX_Text(pDX, IDC_OPT_INFO3, m_strInfo[2]);
}

void COptionInformation::LoadPage() {
    // The three texts are copied in a loop; a fourth would need a larger array here and in the
    // dialog, and its own field.
    COptionDlg* pDlg = GetOptionDlg();
    for (int i = 0; i < 3; i++)
        m_strInfo[i] = pDlg->m_strInvoiceMsg[i];
    UpdateData(FALSE);
}

void COptionInformation::StorePage() {
    // Into the copies: the options command saves "user.env" on OK only.
    UpdateData(TRUE);
    COptionDlg* pDlg = GetOptionDlg();
    for (int i = 0; i < 3; i++)
        pDlg->m_strInvoiceMsg[i] = m_strInfo[i];
}

// "設定" of "更新処理"

COptionUpdate::COptionUpdate() : CMyOptionDialog(IDD_OPTION_UPDATE), m_bNoRenewalRent(FALSE) {}

// The page's single setting is a check box, which has no range to check.
void COptionUpdate::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OPT_NORENEWALRENT, m_bNoRenewalRent);
}

void COptionUpdate::LoadPage() {
    m_bNoRenewalRent = GetOptionDlg()->m_bNoRenewalRent;
    UpdateData(FALSE);
}

// With nothing that can be refused, the result of UpdateData needs no test here.
void COptionUpdate::StorePage() {
    UpdateData(TRUE);
    GetOptionDlg()->m_bNoRenewalRent = m_bNoRenewalRent;
}
