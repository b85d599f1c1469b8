/*
 * Turns a maintenance payment into two linked entries: a vendor payment in the payment book and a
 * charge line on the building's open deduction slip. Store first asks FindOpenSlip for a slip, and
 * only then changes the book and the slip. FormatNote and AppendNote are separate steps for the
 * caller, who passes on the write result from Store.
 */
#include "maintenance/ChargeVoucher.h"

#include "bank/ManagePayOutSource.h"
#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/PayOutSource.h"
#include "model/RecordFile.h"

// The first slip in list order without the paid bit wins, whatever its month. The building keeps
// ownership of the slip returned.
CBillMonth* CChargeVoucher::FindOpenSlip(CBuilding& building, const CDate& today) {
    // Making the current month's slip is tried once: when that month's slip exists and is
    // remitted, MakeDeductions adds nothing and a second look would find nothing either.
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
            CBillMonth* pSlip = building.m_arrSettlements[i];
            if ((pSlip->m_nState & CBillMonth::statePaid) == 0)
                return pSlip;
        }
        if (nPass == 0)
            building.MakeDeductions(today, today);
    }
    return nullptr;
}

CChargeVoucher::Result CChargeVoucher::Store(CBuilding& building, CManagePayOutSource& book,
                                             const CPayOutSource& payment, const CDate& today,
                                             BOOL* pbListWritten) {
    if (pbListWritten)
        *pbListWritten = FALSE;
    const INT_PTR nSlipsBefore = building.m_arrSettlements.GetSize();
    CBillMonth* pSlip = FindOpenSlip(building, today);
    if (!pSlip)
        return voucherNoSlip;
    // A different count means FindOpenSlip made a slip, so the building needs saving.
    if (building.m_arrSettlements.GetSize() != nSlipsBefore)
        building.m_dwFlags |= RECORD_MODIFIED;

    // Reloading comes before adding, so the new payment joins the current list.
    book.ReloadPaymentsIfChanged();
    CPayOutSource* pPayment = new CPayOutSource;
    *pPayment = payment;
    pPayment->m_nState = 0;
    pPayment->m_nBuildingId = building.m_nBuildingId;
    // The book takes over the allocated copy; it is not freed here.
    book.AddPayment(pPayment);
    // A failed write does not stop the voucher: the charge line is still added, and the caller
    // learns of it through pbListWritten, which may be NULL.
    const BOOL bWritten = book.SavePayments();
    if (pbListWritten)
        *pbListWritten = bWritten;

    CBill* pLine = new CBill;
    pLine->m_nKind = 6;
    pLine->m_strName = payment.m_strContent;
    pLine->m_nAmount = payment.m_nOwnerAmount;
    pLine->m_nTax = 0;
    pLine->m_strMemo = payment.m_strVendor;
    pSlip->m_arrLines.Add(pLine);
    building.m_dwFlags |= RECORD_MODIFIED;
    return voucherStored;
}

CString CChargeVoucher::FormatNote(const CDate& today, const CPayOutSource& payment,
                                   BOOL bListWritten) {
    CString strNote;
    strNote.Format("%sに%sの費用として%s円を請求する伝票を作成しました。\r\n",
                   FormatDateText(today, FALSE), static_cast<LPCSTR>(payment.m_strContent),
                   FormatMoney(payment.m_nOwnerAmount));
    if (!bListWritten)
        strNote += "（業者支払伝票はPAYMENT.LSTに書き込めませんでした。次に業者支払データを保存する"
                   "ときに書き込みます）\r\n";
    return strNote;
}

void CChargeVoucher::AppendNote(CString& strText, const CString& strNote) {
    // An empty text gets no leading break, and one that already ends in a line feed gets no second
    // one.
    if (!strText.IsEmpty() && strText.Right(1) != CString("\n"))
        strText += "\r\n";
    strText += strNote;
}
