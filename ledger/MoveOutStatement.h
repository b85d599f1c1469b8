#pragma once
// The move-out settlement statement of a tenancy: the rows of its settlement record that are
// made from the tenancy and the move-out conditions (deposits, write-off, pro-rated rent,
// unpaid bills, last utility bills), the rows and total the page's list shows, and the
// confirmation, withdrawal and completion of the move-out around the ledger's slips.
//
// Generated rows are found again by their exact name (the write-off row by its head
// "敷金の償却", whose percentage changes; an unpaid bill's row by the bill number in its memo),
// so that 家賃 and 家賃補助, or two bills of one title, keep rows of their own.
#include <vector>

#include "model/Date.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

class CBillMonth;
class CCust;
class CItem;

// The conditions of the move-out page the generated rows depend on.
struct MOVEOUT_TERMS {
    CDate dateMoveOut;
    BOOL bRefundProRata = FALSE;
    BOOL bChargeProRata = FALSE;
    BOOL bWriteOff = FALSE;
    CString strWriteOffPercent; // as typed
    int nWriteOff = 0;          // yen, charged
};

class CMoveOutStatement {
public:
    enum RowKind { rowHeader, rowItem, rowSection, rowTotal };
    struct Row {
        RowKind nKind;
        CString strName, strAmount, strTax, strMemo;
        int nItem;  // index in the settlement's items, -1 for the other rows
        BOOL bGrey; // an item of a non-zero kind
    };

    explicit CMoveOutStatement(CCust& cust);

    // Creates or updates the generated rows. FALSE, with nothing changed, when the move-out
    // date is empty or before today: a passed move-out is no longer regenerated.
    BOOL BuildRows(const MOVEOUT_TERMS& terms, const CDate& today);
    // The cost items of the master list as rows of 0 yen, each unless a row has its name.
    void AddCostItems(const CStringArray& arrNames);

    // The row of that exact name, or NULL; its index through pnIndex.
    CItem* FindItem(LPCSTR lpszName, int* pnIndex = nullptr) const;
    // The write-off row "敷金の償却(…%)", or NULL.
    CItem* FindWriteOffRow(int* pnIndex = nullptr) const;
    // The row of an unpaid bill (its number in the memo), or NULL.
    CItem* FindBillRow(const CBillMonth& bill, int* pnIndex = nullptr) const;

    // The list as the page shows it: header, refund rows, section, cost rows, total.
    std::vector<Row> GetRows() const;
    // What is paid back to the tenant (negative: owed by the tenant), tax included.
    int GetNetTotal() const;
    // The tax shown for a row: on its magnitude, when the row adds tax.
    static int RowTax(const CItem& item);
    // The leading whole percentage of a write-off row's name ("敷金の償却(12.5%)" gives 12).
    static int WriteOffPercent(const CString& strName);
    // The write-off of that percentage of the deposits held, yen cut.
    int WriteOffAmount(double dPercent) const;

    // At the confirmation: the tenancy's figures (move-in date, rent, deposits held, common
    // and parking fees, workplace) copied into the settlement, and the leaving tenant's
    // contact into the contact fields the clerk left empty.
    void TakeSnapshot();
    // The tenant's data kept in the remarks, the refund account from the debit account and
    // the ledger's move-out slips made; the room becomes vacant the day after the move-out.
    void ConfirmCancellation();
    // Back as before the confirmation: debit account from the refund account, the settlement
    // emptied and the slips removed.
    void WithdrawCancellation();
    // The slips settled and the payment recorded; the move-out stays confirmed.
    void CompletePayment();

private:
    void RemoveWhere(BOOL (*pfnMatch)(const CString& strName));
    void PutBillRow(const CBillMonth& bill);
    void RemoveBillRow(const CBillMonth& bill);

    CCust& m_cust;
};
