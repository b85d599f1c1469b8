/*
 * Produces the tenant roster on paper or as a CSV file, and brings archived slips back into the
 * building and its tenancies. Both roster outputs ask for the columns first and then take each
 * cell from GetRosterValue, which leaves the alignment and the amount of that cell in two members.
 * The slip return handles the building first and the tenancies after it, each under the lock of
 * its own archive file. In both, slips are put into the live record, the record is written, and
 * only then are they dropped from the archive. A failed write therefore leaves them archived, and
 * the pointers are taken out of the live lists again.
 */
#include "editors/MenuDocBld.h"

#include "model/TextFile.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/CustArchive.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/PaymentArchive.h"
#include "model/RecordFile.h"
#include "model/Res.h"
#include "model/SharedList.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "print/CsvFile.h"
#include "print/PageSetupPrinter.h"
#include "print/RuledList.h"
#include "resources/tavelin/printout_ids.h"
#include "search/SelectPrintItem.h"
#include "toolkit/PrintFit.h"

IMPLEMENT_DYNAMIC(CMenuDocBld, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuDocBld, "tavelin")

BEGIN_MESSAGE_MAP(CMenuDocBld, CMenuPage)
ON_BN_CLICKED(IDC_DOCBLD_ROSTER_PRINT, OnPrintRoster)
ON_BN_CLICKED(IDC_DOCBLD_ROSTER_CSV, OnRosterCsv)
ON_BN_CLICKED(IDC_DOCBLD_RESTORE_SLIPS, OnRestoreSlips)
END_MESSAGE_MAP()

const char* const CMenuDocBld::s_pszRosterColumns[] = {
    "室番号",   "入居者",   "読み",   "電話番号", "携帯電話", "勤務先", "勤務先電話番号",
    "生年月日", "年齢",     "契約日", "賃料",     "月額",     "未収額", "口座",
    "水道料金", "下水料金", "電気代", "ガス代",   "備考",     nullptr};

namespace {

// The values index s_pszRosterColumns, so both must keep the same order. GetRosterValue also
// relies on the utility columns standing from colWater onwards.
enum RosterColumn {
    colRoom,
    colName,
    colReading,
    colTel,
    colMobile,
    colWork,
    colWorkTel,
    colBirth,
    colAge,
    colContract,
    colRent,
    colMonthly,
    colUnpaid,
    colAccount,
    colWater,
    colSewer,
    colElec,
    colGas,
    colNote
};

// alignRight does double duty: the printed roster totals exactly the cells that carry it.
enum { alignLeft = 0, alignRight = 1, alignCenter = 3 };

// The spaces keep the text off the ruled lines. Empty text stays empty, so the CSV can leave the
// field out instead of writing two spaces.
CString Framed(const CString& strText) {
    return strText.IsEmpty() ? CString() : " " + strText + " ";
}

CString Yen(int nAmount, LPCSTR lpszAfter) {
    return CString(" ") + FormatMoney(nAmount) + lpszAfter;
}

// Exchange sort, as the lists have always been put in order: equal keys may change places.
template <class TList, class TLess> void ExchangeSort(TList& list, TLess less) {
    // After each outer pass slot i holds the smallest of the remaining entries: 3, 1, 2 becomes 1,
    // 3, 2 and then 1, 2, 3.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        for (INT_PTR j = i + 1; j < list.GetSize(); ++j)
            if (less(list[j], list[i])) {
                // Only pointers change places; the slips themselves are neither copied nor freed.
                auto* p = list[i];
                list[i] = list[j];
                list[j] = p;
            }
}

// Oldest month first.
void SortBills(CBillMonthArray& list) {
    ExchangeSort(list, [](const CBillMonth* a, const CBillMonth* b) {
        return a->m_dateMonth.IsBefore(b->m_dateMonth);
    });
}

// Earliest entry time first.
void SortReceipts(CObventionArray& list) {
    ExchangeSort(list, [](const CObvention* a, const CObvention* b) {
        return a->m_timeEntered < b->m_timeEntered;
    });
}

// Puts the archived slips at the front of a list, in their order, and notes them so that a
// failed write can take them out again.
template <class TList>
void PrependList(TList& target, const TList& source, std::set<CObject*>& moved) {
    // Runs backwards because each slip goes in at the very front: with A, B in the archive and X
    // in the record, the list becomes B, X and then A, B, X.
    for (INT_PTR i = source.GetSize() - 1; i >= 0; --i) {
        target.InsertAt(0, source[i]);
        moved.insert(source[i]);
    }
}

// Takes returned slips out of a record again when it could not be written: they stay in
// the archive, which still owns them.
template <class TList> void TakeBack(TList& list, const std::set<CObject*>& moved) {
    // Runs backwards so that a removal shifts only entries already looked at.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i)
        if (moved.count(list[i]))
            list.RemoveAt(i);
}

} // namespace

CMenuDocBld::CMenuDocBld(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_DOC_BLD, pHost), m_pBuilding(nullptr), m_nAlign(0), m_nAmount(0) {}

BOOL CMenuDocBld::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("建物全体に関する印刷物を作成します。");
    m_pBuilding = m_pHost ? m_pHost->m_pBuilding : nullptr;
    return TRUE;
}

// The text is the result; m_nAlign and m_nAmount are side results that hold until the next call. A
// caller that needs them must read them right away.
CString CMenuDocBld::GetRosterValue(int nColumn, const CCust& cust) {
    m_nAlign = alignLeft;
    m_nAmount = 0;
    // An uncontracted room still shows its number, rent and monthly sum, which come from the room,
    // while everything about the tenant is left empty.
    const BOOL bOccupied = cust.m_bContracted != 0;
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    switch (nColumn) {
    case colRoom:
        m_nAlign = alignCenter;
        return Framed(cust.m_res.m_strRoomNo);
    case colRent:
        m_nAlign = alignRight;
        // The rent is the first monthly item. Without items the cell is empty and counts as 0 in
        // the total.
        if (items.GetSize() == 0)
            return CString();
        m_nAmount = items[0]->m_nAmount;
        return Yen(m_nAmount, "円 ");
    case colMonthly:
        m_nAlign = alignRight;
        // Adds up the whole list, rent included: 80,000 and 5,000 give 85,000. An empty list shows
        // as 0 yen, unlike the rent column.
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            m_nAmount += items[i]->m_nAmount;
        return Yen(m_nAmount, "円");
    case colNote:
        return "　　　　　　　　　　";
    default:
        break;
    }
    if (!bOccupied) {
        // A vacant room's empty amount cells keep the right alignment, because that is what marks
        // the cell as totalled. colNote also lies beyond colWater but has already returned above.
        if (nColumn == colUnpaid || nColumn >= colWater)
            m_nAlign = alignRight;
        return CString();
    }
    switch (nColumn) {
    case colName:
        return Framed(cust.m_strName);
    case colReading:
        return Framed(cust.m_strReading);
    case colTel:
        return Framed(cust.m_strTel);
    case colMobile:
        return Framed(cust.m_strMobile);
    case colWork:
        return Framed(cust.m_corp.m_strName);
    case colWorkTel:
        return Framed(cust.m_corp.m_strTel);
    case colBirth:
        return Framed(FormatDateText(cust.m_dateBirth, FALSE));
    case colAge:
        return Framed(GetAgeText(cust.m_dateBirth));
    case colContract:
        return Framed(FormatDateText(cust.m_dateStart, FALSE));
    case colUnpaid: {
        m_nAlign = alignRight;
        // Sums the unpaid months, each without its arrears, since the earlier open months are
        // added on their own. The deposit balance is then taken off: two open months of 80,000 and
        // a balance of 30,000 give 130,000. A balance larger than the debt makes the amount
        // negative.
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            const CBillMonth* pBill = cust.m_arrBills[i];
            if (!(pBill->m_nState & CBillMonth::statePaid))
                m_nAmount += pBill->GetTotal(CBillMonth::totalWithoutArrears);
        }
        m_nAmount -= cust.m_nDepositBalance;
        return Yen(m_nAmount, "円 ");
    }
    case colAccount: {
        const CAccount& a = cust.m_account;
        // A branch name or account type alone does not count as an account. Once there is one, all
        // five parts are joined, so an empty part leaves two spaces in a row.
        if (a.m_strBankName.IsEmpty() && a.m_strAccountNo.IsEmpty() && a.m_strHolder.IsEmpty())
            return CString();
        return " " + a.m_strBankName + " " + a.m_strBranchName + " " + a.m_strAccountType + " " +
               a.m_strAccountNo + " " + a.m_strHolder + " ";
    }
    case colWater:
    case colSewer:
    case colElec:
    case colGas: {
        m_nAlign = alignRight;
        const CRes& res = cust.m_res;
        // Water and sewer share one mode, so they appear or stay empty together. Mode 0 leaves the
        // cell empty and the amount 0, whatever charge the record holds.
        const short nMode = nColumn == colElec  ? res.m_nElecMode
                            : nColumn == colGas ? res.m_nGasMode
                                                : res.m_nWaterMode;
        if (nMode == 0)
            return CString();
        m_nAmount = nColumn == colWater   ? cust.m_nWaterCharge
                    : nColumn == colSewer ? cust.m_nSewerCharge
                    : nColumn == colElec  ? cust.m_nElecCharge
                                          : cust.m_nGasCharge;
        return Yen(m_nAmount, "円 ");
    }
    default:
        return CString();
    }
}

BOOL CMenuDocBld::PrintRoster(CDC* pDC, const int* pColumns, int nColumns) {
    if (!pDC || !m_pBuilding || nColumns <= 0)
        return FALSE;
    // The list class is local to the call and borrows the page and the column array, both of which
    // outlive the printing.
    class CRoster : public CRuledList {
    public:
        CRoster(CMenuDocBld& page, const int* pColumns) : m_page(page), m_pColumns(pColumns) {
            m_bHeaderInWidths = false;
            CBuilding& building = *page.m_pBuilding;
            // The tenants must be loaded before the array is read. Empty slots are skipped, so a
            // row number of the list is not an index into m_arrTenants.
            building.LoadTenants();
            for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i)
                if (const CCust* pCust = building.m_arrTenants[i])
                    m_rows.push_back(pCust);
        }
        int GetRowCount() override { return static_cast<int>(m_rows.size()); }
        CString GetHeader(int nColumn) override { return s_pszRosterColumns[m_pColumns[nColumn]]; }
        CString GetCell(int nRow, int nColumn, int& nAlign, bool& bTotalled,
                        long long& nValue) override {
            const CString str =
                m_page.GetRosterValue(m_pColumns[nColumn], *m_rows[static_cast<size_t>(nRow)]);
            // The three values below belong to the cell just fetched, so GetRosterValue has to run
            // before them.
            nAlign = m_page.m_nAlign;
            bTotalled = nAlign == alignRight;
            nValue = m_page.m_nAmount;
            return str;
        }
        // The title, the building's name and its address open the first page.
        int DrawTitle(CDC* pDC, int x0, int nWidth, int y0, int nRow) override {
            // Heights are counted downwards from the top while the device's y axis points up,
            // hence the minus sign. The old font is selected back before the local one is
            // destroyed, as a selected font must not be deleted.
            auto drawText = [&](int x, int y, const CString& str, int nPoints) {
                CFont font;
                font.CreatePointFont(nPoints, "ＭＳ 明朝", pDC);
                CFont* pOld = pDC->SelectObject(&font);
                pDC->TextOut(x, -y, str);
                pDC->SelectObject(pOld);
            };
            {
                CFont font;
                font.CreatePointFont(200, "ＭＳ 明朝", pDC);
                CFont* pOld = pDC->SelectObject(&font);
                const CString strTitle = "入居者名簿";
                // Centred by the width measured with the title font, so the font must be selected
                // before the measuring.
                pDC->TextOut(x0 + (nWidth - pDC->GetTextExtent(strTitle).cx) / 2, -y0, strTitle);
                pDC->SelectObject(pOld);
            }
            const CRes& res = m_page.m_pBuilding->m_res;
            // With y0 = 0 and rows of 100, the name stands at 200, the address at 350, and the
            // returned start of the table is 600.
            int y = y0 + 2 * nRow;
            drawText(x0, y, "名称：　" + res.m_strBuildingName, 120);
            y += nRow * 3 / 2;
            drawText(x0, y, "所在地：" + res.m_strAddress, 120);
            return y + nRow + nRow * 3 / 2;
        }

    protected:
        int GetLowerLimit(int nPaperHeight, int nTopOffset, int y0) override {
            return nPaperHeight - nTopOffset - kRuledListMargin - y0;
        }

    private:
        CMenuDocBld& m_page;
        const int* m_pColumns;
        std::vector<const CCust*> m_rows;
    };
    CRoster roster(*this, pColumns);
    return roster.Print(pDC, nColumns, "Velquist：一覧印刷");
}

// Needs a building, which the caller has checked. The cells carry the same text as on paper,
// padding and 円 included. The first line that cannot be written ends the export with FALSE, and
// what was written before it is not removed here.
BOOL CMenuDocBld::WriteRosterCsv(LPCSTR lpszPath, const int* pColumns, int nColumns) {
    CCsvWriter file;
    if (!file.Open(lpszPath))
        return FALSE;
    CString strLine;
    for (int k = 0; k < nColumns; ++k)
        strLine += (k ? "," : "") + QuoteCsvField(s_pszRosterColumns[pColumns[k]]);
    if (!file.WriteLine(strLine))
        return FALSE;
    m_pBuilding->LoadTenants();
    for (INT_PTR i = 0; i < m_pBuilding->m_arrTenants.GetSize(); ++i) {
        const CCust* pCust = m_pBuilding->m_arrTenants[i];
        if (!pCust)
            continue;
        strLine.Empty();
        for (int k = 0; k < nColumns; ++k) {
            const CString str = GetRosterValue(pColumns[k], *pCust);
            if (k)
                strLine += ",";
            // An empty value leaves nothing between its commas, and the comma is written all the
            // same, so the columns stay in step with the heading.
            if (!str.IsEmpty())
                strLine += QuoteCsvField(str);
        }
        if (!file.WriteLine(strLine))
            return FALSE;
    }
    // The result of closing counts too, since buffered output may fail only at that point.
    return file.Close();
}

// pColumns must have room for CSelectPrintItem::kMaxSelected entries. A cancelled dialog or an
// empty choice returns FALSE and leaves both outputs untouched.
BOOL CMenuDocBld::ChooseColumns(int* pColumns, int& nColumns) {
    CSelectPrintItem dlg(this);
    dlg.m_ppszItems = s_pszRosterColumns;
    if (dlg.DoModal() != IDOK || dlg.m_nSelected <= 0)
        return FALSE;
    nColumns = dlg.m_nSelected;
    std::copy(dlg.m_arrSelected, dlg.m_arrSelected + nColumns, pColumns);
    return TRUE;
}

void CMenuDocBld::OnPrintRoster() {
    int columns[CSelectPrintItem::kMaxSelected];
    int nColumns = 0;
    if (!m_pBuilding || !ChooseColumns(columns, nColumns))
        return;
    // The printer is asked for only after the columns are chosen; without a device context nothing
    // is printed.
    std::unique_ptr<CPrinterDC> pDC(GetPageSetupPrinterDC(this));
    if (!pDC)
        return;
    PrintRoster(pDC.get(), columns, nColumns);
}

void CMenuDocBld::OnRosterCsv() {
    int columns[CSelectPrintItem::kMaxSelected];
    int nColumns = 0;
    if (!m_pBuilding || !ChooseColumns(columns, nColumns))
        return;
    CFileDialog dlg(FALSE, "csv", "result.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "CSVファイル (*.csv)|*.csv||", this);
    if (dlg.DoModal() != IDOK)
        return;
    WriteRosterCsv(dlg.GetPathName(), columns, nColumns);
}

void CMenuDocBld::OnRestoreSlips() {
    CWaitCursor wait;
    if (RestoreSlips())
        AfxMessageBox("書庫から処理済みの伝票を元に戻しました", MB_OK);
}

BOOL CMenuDocBld::RestoreSlips() {
    if (!m_pBuilding)
        return FALSE;
    if (m_pBuilding->m_bReadOnly) {
        // Slips returned to a building that is never written would be gone from the archive.
        AfxMessageBox("この建物は読み取り専用で開いているため、書庫内の伝票を元に戻せません",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The tenancies are tried only if the building's part succeeded. That part stays done even if
    // the tenancies fail afterwards.
    return RestoreBuildingSlips() && RestoreTenancySlips();
}

BOOL CMenuDocBld::RestoreBuildingSlips() {
    // Lives until the function returns, so the archive stays locked from its loading through the
    // building's save to its own save.
    CSharedListLock lock;
    if (!LockArchiveFile("ARCHIVE.DAT", lock))
        return FALSE;
    CBuildingArchive archive;
    if (!archive.Load())
        return FALSE;
    CBuilding& b = *m_pBuilding;
    std::set<CObject*> moved;
    std::vector<CPayBuilding*> entries;
    for (INT_PTR i = 0; i < archive.m_arrBuildings.GetSize(); ++i) {
        CPayBuilding* pPay = archive.m_arrBuildings[i];
        if (pPay->m_nBuildingId != b.m_nBuildingId)
            continue;
        // Several archive entries may carry the same building number. All are remembered, because
        // each must be emptied after the save.
        entries.push_back(pPay);
        PrependList(b.m_arrFeeSlips, pPay->m_arrFeeSlips, moved);
        PrependList(b.m_arrOwnerSlips, pPay->m_arrOwnerSlips, moved);
        PrependList(b.m_arrSettlementReceipts, pPay->m_arrSettlementReceipts, moved);
        PrependList(b.m_arrRemittances, pPay->m_arrRemittances, moved);
        PrependList(b.m_arrDeductionSlips, pPay->m_arrDeductionSlips, moved);
        PrependList(b.m_arrSettlements, pPay->m_arrSettlements, moved);
    }
    // Nothing archived for this building counts as success, so the tenancies still get their turn
    // and neither file is written.
    if (moved.empty())
        return TRUE;
    b.m_dwFlags |= RECORD_MODIFIED;
    // Later archive entries were put in front of earlier ones, so the joined lists need sorting
    // even if each part was in order.
    SortBills(b.m_arrSettlements);
    SortBills(b.m_arrDeductionSlips);
    SortBills(b.m_arrFeeSlips);
    SortBills(b.m_arrOwnerSlips);
    SortReceipts(b.m_arrSettlementReceipts);
    SortReceipts(b.m_arrRemittances);
    // The building holds the slips on the disk before the archive lets them go.
    CString strError;
    // A result of 0 means the building was not written. The returned slips must then leave its
    // lists, or both it and the archive would hold the same objects.
    if (SaveBuildingUnderItsLock(&b, strError) == 0) {
        TakeBack(b.m_arrSettlements, moved);
        TakeBack(b.m_arrDeductionSlips, moved);
        TakeBack(b.m_arrFeeSlips, moved);
        TakeBack(b.m_arrOwnerSlips, moved);
        TakeBack(b.m_arrSettlementReceipts, moved);
        TakeBack(b.m_arrRemittances, moved);
        CString strText;
        strText.Format("建物[%s]のファイルに書き込めませんでした。伝票は書庫に残してあります。\n%s",
                       (LPCSTR)b.m_res.m_strBuildingName, (LPCSTR)strError);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The building is now the only holder of the slips. The entries drop their pointers so that
    // the archive neither saves the slips again nor remains their owner.
    for (CPayBuilding* pPay : entries) {
        pPay->m_arrFeeSlips.RemoveAll();
        pPay->m_arrOwnerSlips.RemoveAll();
        pPay->m_arrSettlementReceipts.RemoveAll();
        pPay->m_arrRemittances.RemoveAll();
        pPay->m_arrDeductionSlips.RemoveAll();
        pPay->m_arrSettlements.RemoveAll();
    }
    // A failed save leaves the slips in the archive as well as in the building; the save
    // has said so.
    return archive.Save();
}

// Each tenancy succeeds or is skipped on its own, and the archive is written once at the end. TRUE
// therefore does not mean that every slip came back: those of a tenancy that could not be locked
// or written stay archived.
BOOL CMenuDocBld::RestoreTenancySlips() {
    CSharedListLock lock;
    if (!LockArchiveFile("ARCHIVE.CUT", lock))
        return FALSE;
    CCustArchive archive;
    if (!archive.Load())
        return FALSE;
    CBuilding& b = *m_pBuilding;
    b.LoadTenants();
    BOOL bChanged = FALSE;
    for (INT_PTR i = 0; i < b.m_arrTenants.GetSize(); ++i) {
        // Serves only to find matching archive entries by number. The changes go to the record
        // that LockTenant returns.
        const CCust* pCached = b.m_arrTenants[i];
        if (!pCached)
            continue;
        std::vector<CPayCust*> entries;
        // Entries without bills and receipts are passed over, so a tenancy with nothing to bring
        // back is never locked.
        for (INT_PTR k = 0; k < archive.m_arrCusts.GetSize(); ++k)
            if (archive.m_arrCusts[k]->m_nCustId == pCached->m_nCustId &&
                (archive.m_arrCusts[k]->m_arrBills.GetSize() ||
                 archive.m_arrCusts[k]->m_arrReceipts.GetSize()))
                entries.push_back(archive.m_arrCusts[k]);
        if (entries.empty())
            continue;
        CCust* pCust = b.LockTenant(static_cast<int>(i));
        // A tenancy that cannot be locked keeps its slips in the archive, and the loop goes on
        // with the next.
        if (!pCust)
            continue;
        if (pCust->m_bReadOnly) {
            // Another PC holds it: it would never be written, so its slips stay archived.
            b.UnlockTenant(pCust);
            continue;
        }
        std::set<CObject*> moved;
        for (CPayCust* pPay : entries) {
            PrependList(pCust->m_arrBills, pPay->m_arrBills, moved);
            PrependList(pCust->m_arrReceipts, pPay->m_arrReceipts, moved);
        }
        SortBills(pCust->m_arrBills);
        SortReceipts(pCust->m_arrReceipts);
        // Set before the unlock, which writes a modified record and clears the mark. If the mark
        // is still there afterwards, the write failed.
        pCust->m_dwFlags |= RECORD_MODIFIED;
        b.UnlockTenant(pCust);
        if (pCust->m_dwFlags & RECORD_MODIFIED) {
            // Not written (the unlock has said so): the slips stay with the archive only.
            TakeBack(pCust->m_arrBills, moved);
            TakeBack(pCust->m_arrReceipts, moved);
            continue;
        }
        // Reached only once the tenancy is written. From here its record alone holds these slips,
        // and the archive will be saved without them.
        for (CPayCust* pPay : entries) {
            pPay->m_arrBills.RemoveAll();
            pPay->m_arrReceipts.RemoveAll();
        }
        bChanged = TRUE;
    }
    // With no tenancy changed the archive file is left as it is, and that also counts as success.
    return !bChanged || archive.Save();
}
