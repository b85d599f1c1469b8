/*
 * Turns a word of right bits into one check box per right and back. The caller runs SetRights
 * before DoModal and GetRights after IDOK, since the boxes reach the members only through the data
 * exchange. The table of bits, box ids and captions is handed out separately.
 */
#include "app/Tantousha.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/app_ids.h"

IMPLEMENT_DYNAMIC(CTantousha, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CTantousha, "tavelin")

namespace {

// SetRights, GetRights and the data exchange don't read this table but repeat its bits and ids, so
// a new right has to be added in all four places.
const OperationRight kRights[] = {
    {0x1, IDC_RIGHT_BUILDING, "物件情報変更"},
    {0x2, IDC_RIGHT_PICTURE, "間取図・写真登録・セールスポイント変更等"},
    {0x4, IDC_RIGHT_TENANT, "入居者情報変更"},
    {0x8, IDC_RIGHT_CONTRACT, "契約時処理"},
    {0x10, IDC_RIGHT_METER, "水道検針結果の入力"},
    {0x20, IDC_RIGHT_BILLING, "請求処理"},
    {0x40, IDC_RIGHT_RECEIPT, "入金処理"},
    {0x80, IDC_RIGHT_BANKFILE, "パソコン・バンキング（FB）処理"},
    {0x100, IDC_RIGHT_MOVEOUT, "退去処理"},
    {0x200, IDC_RIGHT_LISTING, "物件送信機能"},
    {0x2000, IDC_RIGHT_FORCEOPEN, "強制的に開く（Velquist３のみ）"},
};

} // namespace

// Writes the count without a null test, so pnCount must be valid. The array is static: callers
// never free it.
const OperationRight* GetOperationRights(int* pnCount) {
    *pnCount = static_cast<int>(sizeof kRights / sizeof kRights[0]);
    return kRights;
}

CTantousha::CTantousha(CWnd* pParent)
    : CDialog(IDD_TANTOUSHA, pParent), m_bBuilding(FALSE), m_bPicture(FALSE), m_bTenant(FALSE),
      m_bContract(FALSE), m_bMeter(FALSE), m_bBilling(FALSE), m_bReceipt(FALSE), m_bMoveOut(FALSE),
      m_bBankFile(FALSE), m_bListing(FALSE), m_bForceOpen(FALSE) {}

// The comparison with 0 makes each member 0 or 1, the values a check box takes; 0x2000 itself
// would not do. A word of 1023 (0x3FF) ticks every box but m_bForceOpen.
void CTantousha::SetRights(int nRights) {
    m_bBuilding = (nRights & 0x1) != 0;
    m_bPicture = (nRights & 0x2) != 0;
    m_bTenant = (nRights & 0x4) != 0;
    m_bContract = (nRights & 0x8) != 0;
    m_bMeter = (nRights & 0x10) != 0;
    m_bBilling = (nRights & 0x20) != 0;
    m_bReceipt = (nRights & 0x40) != 0;
    m_bBankFile = (nRights & 0x80) != 0;
    m_bMoveOut = (nRights & 0x100) != 0;
    m_bListing = (nRights & 0x200) != 0;
    m_bForceOpen = (nRights & 0x2000) != 0;
}

// For example, 0x2405 put in through SetRights comes back as 0x2005, because 0x400 has no box.
int CTantousha::GetRights() const {
    // Only the ticked boxes: every other bit of the word is cleared.
    return (m_bBuilding ? 0x1 : 0) | (m_bPicture ? 0x2 : 0) | (m_bTenant ? 0x4 : 0) |
           (m_bContract ? 0x8 : 0) | (m_bMeter ? 0x10 : 0) | (m_bBilling ? 0x20 : 0) |
           (m_bReceipt ? 0x40 : 0) | (m_bBankFile ? 0x80 : 0) | (m_bMoveOut ? 0x100 : 0) |
           (m_bListing ? 0x200 : 0) | (m_bForceOpen ? 0x2000 : 0);
}

void CTantousha::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TANTOU_NAME, m_strName);
    DDX_Check(pDX, IDC_RIGHT_BUILDING, m_bBuilding);
    DDX_Check(pDX, IDC_RIGHT_PICTURE, m_bPicture);
    DDX_Check(pDX, IDC_RIGHT_TENANT, m_bTenant);
    DDX_Check(pDX, IDC_RIGHT_CONTRACT, m_bContract);
    DDX_Check(pDX, IDC_RIGHT_METER, m_bMeter);
    DDX_Check(pDX, IDC_RIGHT_BILLING, m_bBilling);
    DDX_Check(pDX, IDC_RIGHT_RECEIPT, m_bReceipt);
    DDX_Check(pDX, IDC_RIGHT_MOVEOUT, m_bMoveOut);
    DDX_Check(pDX, IDC_RIGHT_BANKFILE, m_bBankFile);
    DDX_Check(pDX, IDC_RIGHT_LISTING, m_bListing);
    DDX_Check(pDX, IDC_RIGHT_FORCEOPEN, m_bForceOpen);
}
