#pragma once
// The tables of building-level documents ("明細表" names with a building in context): one
// block per family of tables, each in a file of its own, and the helpers they share.
// Every block gives 0 with the rendered table (markup) and 1 with a plain text, as its
// names say; a name it does not know leaves the value empty and gives 0.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CBillMonth;
class CBuilding;
class CCust;
class CObvention;
class CReplaceDoc;

// The dispatch of the names to the blocks (StatementTables.cpp).
int GetBuildingStatementTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                              CBuilding* pBuilding);

// The blocks, by file.
#define TAVELIN_STATEMENT_BLOCK(name)                                                              \
    int name(CReplaceDoc& doc, const CString& strName, CString& strValue, CBuilding* pBuilding)
TAVELIN_STATEMENT_BLOCK(GetOwnerIncomeTables); // OwnerIncomeTables.cpp: 収支/経費のタイプ１
TAVELIN_STATEMENT_BLOCK(GetCollectionTables);  // CollectionTables.cpp: 支払のタイプ３/４
TAVELIN_STATEMENT_BLOCK(GetPaymentSummaryTable);   // PaymentSummaryTable.cpp: 支払総括
TAVELIN_STATEMENT_BLOCK(GetBillingByRoomTable);    // BillingByRoomTable.cpp: 請求のタイプ２
TAVELIN_STATEMENT_BLOCK(GetOwnerPaymentTable);     // OwnerPaymentTable.cpp: 支払のタイプ２
TAVELIN_STATEMENT_BLOCK(GetFixedIncomeStatements); // FixedIncomeStatements.cpp: 収支Ｂ５-Ｇ５
TAVELIN_STATEMENT_BLOCK(GetFixedIncomeLists); // FixedIncomeLists.cpp: 収入Ｂ４-Ｇ４, Ｆ５
TAVELIN_STATEMENT_BLOCK(GetBillingLedgerTables); // BillingLedgerTables.cpp: 請求台帳, 請求建物
TAVELIN_STATEMENT_BLOCK(GetReceiptListTables); // ReceiptListTables.cpp: 入金のタイプ１/２
TAVELIN_STATEMENT_BLOCK(GetReceiptPaymentTables); // ReceiptPaymentTables.cpp: 入金３/４, 支払１
TAVELIN_STATEMENT_BLOCK(GetIncomeDetailTables);     // IncomeDetailTables.cpp: 収入明細 …
TAVELIN_STATEMENT_BLOCK(GetBillingStatementTables); // BillingStatementTables.cpp: 請求１/３/４
TAVELIN_STATEMENT_BLOCK(GetWaterTables); // WaterTables.cpp: 水道料金合計, 単価, 検針
TAVELIN_STATEMENT_BLOCK(GetPaymentDetailTables); // PaymentDetailTables.cpp: 支払明細, 月別
TAVELIN_STATEMENT_BLOCK(GetArrearsSummaryTables); // ArrearsSummaryTables.cpp: 延滞, 過入金, 総括
TAVELIN_STATEMENT_BLOCK(GetSubrogationTables); // SubrogationTables.cpp: 代弁請求
#undef TAVELIN_STATEMENT_BLOCK

// Shared by the statement tables (StatementHelpers.cpp).
// Folds the refunds of a move-out settlement into the items they pay back, in memory only.
void MergeStatementRefunds(CBuilding& building);
// The owner slips' total of the "|"-separated names, leaving out closed slips and those the
// owner collected himself.
int SumAgencyCollectedItems(CBuilding* pBuilding, const char* pszNames);
// Adds the positive lines of a slip into the eleven income columns; the slip's positive total.
int AddIncomeColumns(CBillMonth* pSlip, int* pSums, BOOL bDepositWithGuarantee);

// Shared with the totals and the reports (StatementRows.cpp).
// Writes a caption and the agency-collected total of the names into the row of the current
// table; the total.
int FillRowWithTotal(CReplaceDoc& doc, int nRow, const char* pszCaption, const char* pszNames,
                     CBuilding* pBuilding, BOOL bNoSpacing, int nSpacing);
CBillMonth* FindFeeSlipByNumber(CBuilding* pBuilding, const char* pszSlipNumber);
CBillMonth* FindMonthItemByName(CBuilding* pBuilding, const char* pszSlipNumber);
// Asks for the report period when the generator has none (m_script.m_dateFrom year 0).
void EnsureTermSelected(CReplaceDoc& doc);

// Shared with the billing tables (ArrearsClassify.cpp).
// A copy of the first receipt whose bill-number list holds the bill's number (as text), with
// the receipts applied to no bill from the bill's month on added as partial payments (or
// the first of those alone); NULL when there is neither. The caller deletes it.
CObvention* CollectBillPayment(CCust* pCust, CBillMonth* pBill);
// Adds each line of the bill into one of 21 slots by kind and name.
void ClassifySubject(CReplaceDoc& doc, CCust* pCust, CBillMonth* pBill, int* pSlots);
void ClassifyMonthItems(CReplaceDoc& doc, CCust* pCust, const char* pszBillNumber, int* pSlots);
