#include <cstdlib>

#include "bank/BankInfo.h"
#include "bank/FbFile.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Agency.h"
#include "model/DateText.h"
#include "model/Owner.h"
#include "model/OwnerList.h"

namespace {

enum { kLeft = 0, kRight = 1, kCentre = 3 };
enum { kCols = 8 };
const BYTE kThick = 0x11; // single, 30 twips
const BYTE kDotted = 0x05;

// Within the 9,638 twips an A4 page in portrait gives between margins of 20 mm, as the list's
// starter prints it: a wider table ran its account numbers, holders and amounts off the page.
const UINT kColumnRight[kCols] = {900, 2500, 3900, 5300, 5900, 7150, 8400, 9600};
const char* const kCaptions[kCols] = {"オーナー", "",         "銀　行",     "支　店",
                                      "種別",     "口座番号", "口座名義人", "振込金額"};

LPCSTR AccountTypeText(BYTE nType) {
    return nType == 1 ? "普通" : "当座";
}

// The bank master is read again when another PC changed it since.
CBankInfo* FreshBankInfo() {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return nullptr;
    CBankInfo& banks = pAgency->GetBankInfo();
    banks.LoadIfChanged();
    return &banks;
}

void Put(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetText(lpszText);
    t.SetAlign(nAlign);
}

void PutAmount(CTableItem& t, int nCol, int nRow, LONGLONG nAmount) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetNumber(nAmount, nullptr, 0);
    t.SetAlign(kRight);
}

// One row per transfer between a caption row and a totals row; thick lines close the
// caption and the transfers, dotted lines part the transfers, and no line stands upright.
void RenderTransferList(CReplaceDoc& doc, const CFbFile& file) {
    CTableItem& t = doc.m_tableItem;
    const int nCount = static_cast<int>(file.m_arrRecords.GetSize());
    const int nRows = nCount + 2;
    const int nLast = nRows - 1;

    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    t.SetDefaultFontSize(20);
    if (doc.m_nDefaultFont >= 0)
        t.m_nDefFont = static_cast<short>(doc.m_nDefaultFont);
    t.Create(kCols, nRows);
    for (int c = 0; c < kCols; ++c)
        t.SetColumnRight(c, kColumnRight[c]);
    for (int c = 0; c < kCols; ++c)
        Put(t, c, 0, kCaptions[c], kLeft);

    CAgency* pAgency = GetAgency();
    COwnerList* pOwners = pAgency ? &pAgency->GetOwnerList() : nullptr;
    if (pOwners)
        pOwners->Load();
    const CBankInfo* pBanks = FreshBankInfo();

    LONGLONG nTotal = 0;
    for (int i = 0; i < nCount; ++i) {
        const CFbDataRecord& rec = *file.m_arrRecords[i];
        const int r = i + 1;
        const long nOwner = std::atol(rec.m_strCustomerCode1);
        CString strOwnerNo, strOwnerName;
        if (nOwner != 0) {
            strOwnerNo.Format("%ld", nOwner);
            if (const COwner* pOwner = pOwners ? pOwners->FindByNumber(nOwner) : nullptr)
                strOwnerName = pOwner->m_strName;
        }
        Put(t, 0, r, strOwnerNo, kLeft);
        Put(t, 1, r, strOwnerName, kLeft);
        Put(t, 2, r, pBanks ? pBanks->GetBankName(rec.m_strBankCode) : CString(), kLeft);
        Put(t, 3, r,
            pBanks ? pBanks->GetBranchName(rec.m_strBankCode, rec.m_strBranchCode) : CString(),
            kLeft);
        Put(t, 4, r, AccountTypeText(rec.m_nAccountType), kLeft);
        Put(t, 5, r, rec.m_strAccountNumber, kRight);
        Put(t, 6, r, rec.m_strName, kLeft);
        PutAmount(t, 7, r, rec.m_nAmount);
        nTotal += rec.m_nAmount;
    }

    CString strCount;
    strCount.Format("%d", nCount);
    for (int c = 0; c < kCols; ++c) {
        if (c == 3)
            Put(t, c, nLast, "** 合計件数 **", kLeft);
        else if (c == 5)
            Put(t, c, nLast, strCount, kRight);
        else if (c == 6)
            Put(t, c, nLast, "** 合計金額 **", kCentre);
        else if (c == 7)
            PutAmount(t, c, nLast, nTotal);
        else
            Put(t, c, nLast, "", kLeft);
    }

    // The line above row r: thick round the caption and the transfers, dotted between two
    // transfers; none under the totals.
    auto lineAbove = [&](int r) -> BYTE {
        if (r <= 1 || r == nLast)
            return kThick;
        return r > nLast ? 0 : kDotted;
    };
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            CCellItem& cell = *t.GetCell(c, r);
            cell.m_nTop = lineAbove(r);
            cell.m_nBottom = lineAbove(r + 1);
            cell.m_nLeft = cell.m_nRight = 0;
        }
    }

    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    if (doc.m_nOutputKind == CReplaceDoc::kXlsx)
        t.CloseXlsxBook();
}

} // namespace

// The transfer file comes as the typed record of the bank-transfer dialog; the untyped
// pointer of the generator is not trusted to be one.
int CPlaceholderValues::GetRemittanceValue(CReplaceDoc& doc, const CString& strName,
                                           CString& strValue, void* /*pTransferData*/) {
    CAgency* pAgency = GetAgency();
    const CFbFile* pFile = pAgency ? pAgency->DocRecordAs<CFbFile>(docRecordTransferList) : nullptr;
    if (!pFile)
        return 1;
    const CFbHeaderRecord& head = pFile->m_header;
    if (strName == "振込の指定日")
        strValue = FormatDateText(head.m_date, FALSE);
    else if (strName == "振込の口座の銀行コード")
        strValue = head.m_strBankCode;
    else if (strName == "振込の口座の銀行名") {
        if (const CBankInfo* pBanks = FreshBankInfo())
            strValue = pBanks->GetBankName(head.m_strBankCode);
    } else if (strName == "振込の口座の銀行読み")
        strValue = head.m_strBankName;
    else if (strName == "振込の口座の支店コード")
        strValue = head.m_strBranchCode;
    else if (strName == "振込の口座の支店名") {
        if (const CBankInfo* pBanks = FreshBankInfo())
            strValue = pBanks->GetBranchName(head.m_strBankCode, head.m_strBranchCode);
    } else if (strName == "振込の口座の支店読み")
        strValue = head.m_strBranchName;
    else if (strName == "振込の口座の種別")
        strValue = AccountTypeText(head.m_nAccountType);
    else if (strName == "振込の口座の番号")
        strValue = head.m_strAccountNumber;
    else if (strName == "振込の口座の名義")
        strValue = head.m_strRequesterName;
    else if (strName == "振込の口座の委託者コード" || strName == "振込の口座の委託コード")
        // Templates spell it as the vocabulary walks it; the shorter form is taken too.
        strValue = head.m_strRequesterCode;
    else if (strName == "振込のデータ一覧") {
        RenderTransferList(doc, *pFile);
        strValue = doc.m_strTableText;
        return 0;
    }
    return 1;
}
