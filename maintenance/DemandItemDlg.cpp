/*
 * Runs the dialog for one invoice or estimate line. FromItem fills the members, OnInitDialog
 * reloads the goods list and shows them, and OnOK parses the typed texts into the numbers that
 * ToItem hands back. Picking a product fills unit and price, and leaving the quantity box works
 * out the amount, but both write straight to the controls; the members follow at OnOK. Registering
 * and correcting change the goods list in memory, and OnOK saves it. Combo positions serve as
 * indexes into that list, so the two must keep the same order.
 */
#include "maintenance/DemandItemDlg.h"

#include <climits>

#include "ledger/BillPreview.h"
#include "model/Agency.h"
#include "model/DemandItem.h"
#include "model/Money.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/demand_ids.h"

IMPLEMENT_DYNAMIC(CDemandItemDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDemandItemDlg, "tavelin")

BEGIN_MESSAGE_MAP(CDemandItemDlg, CDialog)
ON_CBN_CLOSEUP(IDC_DEMITEM_GOOD, OnGoodCloseUp)
ON_EN_KILLFOCUS(IDC_DEMITEM_QUANTITY, OnQuantityKillFocus)
ON_BN_CLICKED(IDC_DEMITEM_REGISTER, OnRegisterGood)
ON_BN_CLICKED(IDC_DEMITEM_CORRECT, OnCorrectGood)
END_MESSAGE_MAP()

namespace {

const char kBadQuantity[] = "数量は数字で入力してください（全角数字も使えます）";

} // namespace

CDemandItemDlg::CDemandItemDlg(CWnd* pParent)
    : CDialog(IDD_DEMAND_ITEM, pParent), m_nQuantity(0), m_nUnitPrice(0), m_nAmount(0),
      m_bGoodsReadable(FALSE) {
    if (CAgency* pAgency = GetAgency())
        m_strGoodsPath = pAgency->m_strOtherDir + "\\MASTER.DAT";
}

// Price and amount go in as text only; m_nUnitPrice and m_nAmount stay as they were until OnOK
// reads the boxes, so ToItem is for use after IDOK.
void CDemandItemDlg::FromItem(const CDemandItem& item) {
    m_strName = item.m_strProduct;
    m_nQuantity = item.m_nQuantity;
    m_strUnit = item.m_strUnit;
    m_strUnitPrice = FormatMoney(item.m_nUnitPrice);
    m_strAmount = FormatMoney(item.m_nAmount);
    m_strNote = item.m_strMemo;
}

void CDemandItemDlg::ToItem(CDemandItem& item) const {
    item.m_strProduct = m_strName;
    item.m_nQuantity = m_nQuantity;
    item.m_strUnit = m_strUnit;
    item.m_nUnitPrice = m_nUnitPrice;
    item.m_nAmount = m_nAmount;
    item.m_strMemo = m_strNote;
}

void CDemandItemDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DEMITEM_GOOD, m_strName);
    DDX_Text(pDX, IDC_DEMITEM_QUANTITY, m_strQuantity);
    DDX_Text(pDX, IDC_DEMITEM_UNIT, m_strUnit);
    DDX_Text(pDX, IDC_DEMITEM_PRICE, m_strUnitPrice);
    DDX_Text(pDX, IDC_DEMITEM_AMOUNT, m_strAmount);
    DDX_Text(pDX, IDC_DEMITEM_NOTE, m_strNote);
}

// Works on a copy folded to half width and trimmed. Commas are skipped wherever they stand, so
// "1,200" runs through 1, 12, 120, 1200. A minus sign or decimal point is refused, and nQuantity
// is written only on success.
BOOL CDemandItemDlg::ReadQuantity(const CString& strText, int& nQuantity) {
    CString strWork = strText;
    ToHalfWidthAlnum(strWork);
    strWork.Trim();
    long long nValue = 0;
    for (int i = 0; i < strWork.GetLength(); ++i) {
        const char ch = strWork.GetAt(i);
        if (ch == ',')
            continue;
        if (ch < '0' || ch > '9')
            return FALSE;
        nValue = nValue * 10 + (ch - '0');
        // Checked after each digit, so nValue is at most INT_MAX before the next multiplication
        // and the long long cannot overflow. 2147483647 passes; 2147483648 is refused at its last
        // digit.
        if (nValue > INT_MAX)
            return FALSE;
    }
    nQuantity = static_cast<int>(nValue);
    return TRUE;
}

void CDemandItemDlg::LoadGoods() {
    // Read at every opening: another PC may have registered goods since.
    const CMaintMaster::ReadResult result = m_goods.Load(m_strGoodsPath);
    // A missing file counts as readable: the list is then empty and the first registration can
    // start it.
    m_bGoodsReadable = result != CMaintMaster::readFailed;
    if (!m_bGoodsReadable)
        AfxMessageBox("商品マスター(MASTER.DAT)を読み込めませんでした。"
                      "今回は商品マスターの登録と訂正はできません",
                      MB_ICONEXCLAMATION);
}

BOOL CDemandItemDlg::SaveGoods() {
    return m_goods.Save(m_strGoodsPath);
}

BOOL CDemandItemDlg::OnInitDialog() {
    LoadGoods();
    // Filled before the base class runs the data exchange: ResetContent also clears the combo's
    // edit text, so a later fill would wipe the product name.
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_DEMITEM_GOOD))) {
        pCombo->ResetContent();
        for (INT_PTR i = 0; i < m_goods.m_arrGoods.GetSize(); ++i)
            pCombo->AddString(m_goods.m_arrGoods[i]->m_strName);
    }
    m_strQuantity.Empty();
    // A quantity of 0 shows as an empty box, which ReadQuantity reads back as 0.
    if (m_nQuantity != 0)
        m_strQuantity.Format("%d", m_nQuantity);
    return CDialog::OnInitDialog();
}

void CDemandItemDlg::OnGoodCloseUp() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_DEMITEM_GOOD));
    const int nSel = pCombo ? pCombo->GetCurSel() : -1;
    // -1 means no list entry is selected; a name typed by hand then leaves unit and price alone.
    if (nSel < 0 || nSel >= m_goods.m_arrGoods.GetSize())
        return;
    const CGood& good = *m_goods.m_arrGoods[nSel];
    SetDlgItemText(IDC_DEMITEM_UNIT, good.m_strUnit);
    SetDlgItemText(IDC_DEMITEM_PRICE, FormatMoney(good.m_nPrice));
}

void CDemandItemDlg::OnQuantityKillFocus() {
    CString strQuantity, strPrice;
    GetDlgItemText(IDC_DEMITEM_QUANTITY, strQuantity);
    GetDlgItemText(IDC_DEMITEM_PRICE, strPrice);
    int nQuantity = 0, nPrice = 0;
    // Text that is no number is left for OK to point out; leaving the box says nothing.
    if (!ReadQuantity(strQuantity, nQuantity) || !CBillPreview::ReadAmountText(strPrice, nPrice))
        return;
    // Multiplied as long long so that the range check sees the true product: 1,200 x 3 gives
    // 3,600, while 2,000,000 x 2,000 does not fit an int and leaves the amount box as it is.
    const long long nAmount = static_cast<long long>(nPrice) * nQuantity;
    if (nAmount > INT_MAX || nAmount < INT_MIN)
        return;
    SetDlgItemText(IDC_DEMITEM_AMOUNT, FormatMoney(nAmount));
}

BOOL CDemandItemDlg::ReadGoodBoxes(CString& strName, CString& strUnit, int& nPrice) {
    if (!m_bGoodsReadable) {
        AfxMessageBox("商品マスターを読み込めなかったため、登録と訂正はできません",
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Read from the controls, not through UpdateData, so registering or correcting leaves the
    // dialog's members untouched.
    GetDlgItemText(IDC_DEMITEM_GOOD, strName);
    GetDlgItemText(IDC_DEMITEM_UNIT, strUnit);
    if (strName.IsEmpty()) {
        AfxMessageBox("商品名を入力してください", MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString strPrice;
    GetDlgItemText(IDC_DEMITEM_PRICE, strPrice);
    if (!CBillPreview::ReadAmountText(strPrice, nPrice)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_DEMITEM_PRICE)->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CDemandItemDlg::OnRegisterGood() {
    CString strName, strUnit;
    int nPrice = 0;
    if (!ReadGoodBoxes(strName, strUnit, nPrice))
        return;
    // A new good goes to the end of the list, so the positions already in the combo still match;
    // the combo itself shows it at the next opening.
    if (!m_goods.Register(strName, strUnit, nPrice))
        AfxMessageBox("既に同一の名前で登録されています。商品名を変更してください");
}

void CDemandItemDlg::OnCorrectGood() {
    CString strName, strUnit;
    int nPrice = 0;
    if (!ReadGoodBoxes(strName, strUnit, nPrice))
        return;
    if (!m_goods.Correct(strName, strUnit, nPrice))
        AfxMessageBox("登録されていません。修正する商品名を選択してください。");
}

void CDemandItemDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // All three texts are parsed into locals first, so a refused one leaves the numeric members at
    // their earlier values.
    int nQuantity = 0, nPrice = 0, nAmount = 0;
    if (!ReadQuantity(m_strQuantity, nQuantity)) {
        AfxMessageBox(kBadQuantity, MB_ICONEXCLAMATION);
        GetDlgItem(IDC_DEMITEM_QUANTITY)->SetFocus();
        return;
    }
    if (!CBillPreview::ReadAmountText(m_strUnitPrice, nPrice)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_DEMITEM_PRICE)->SetFocus();
        return;
    }
    if (!CBillPreview::ReadAmountText(m_strAmount, nAmount)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_DEMITEM_AMOUNT)->SetFocus();
        return;
    }
    m_nQuantity = nQuantity;
    m_nUnitPrice = nPrice;
    m_nAmount = nAmount;
    // The line is taken whether or not the list could be written; the user is told.
    if (m_goods.IsChanged() && !SaveGoods())
        AfxMessageBox("商品マスターの保存に失敗しました", MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}
