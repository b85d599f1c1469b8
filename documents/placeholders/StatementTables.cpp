/*
 * Turns the name of a building statement table into its content by looking it up in a fixed list
 * of names and block functions. The first entry whose name is equal supplies the block, which runs
 * while a tenancy loan on the building is held and writes its result into strValue. The block's
 * return value is passed back unchanged, so the caller learns from it whether strValue holds
 * markup or plain text.
 */
#include "documents/placeholders/StatementTables.h"

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/TenancyWalk.h"

namespace {

using Block = int (*)(CReplaceDoc&, const CString&, CString&, CBuilding*);

// The names in the order they are compared, each with the block that draws it.
const struct {
    // Matched as a whole and exactly, full-width digits and letters included: a name typed with a
    // half-width "1" finds no entry.
    const char* pszName;
    // Several names may share a block, so the block is handed the name again and picks the variant
    // itself. GetSubrogationTables, for one, draws a table for タイプ１ but gives a plain number for
    // 件数.
    Block pfnBlock;
} kStatementNames[] = {
    {"明細表の収支のタイプ１", GetOwnerIncomeTables},
    {"明細表の経費のタイプ１", GetOwnerIncomeTables},
    {"明細表の支払のタイプ３", GetCollectionTables},
    {"明細表の支払のタイプ４", GetCollectionTables},
    {"明細表の支払総括", GetPaymentSummaryTable},
    {"明細表の請求のタイプ２", GetBillingByRoomTable},
    {"明細表の支払のタイプ２", GetOwnerPaymentTable},
    {"明細表の収支Ｂ５", GetFixedIncomeStatements},
    {"明細表の収支Ｃ５", GetFixedIncomeStatements},
    {"明細表の収支Ｄ５", GetFixedIncomeStatements},
    {"明細表の収支Ｅ５", GetFixedIncomeStatements},
    {"明細表の収支Ｆ５", GetFixedIncomeStatements},
    {"明細表の収支Ｇ５", GetFixedIncomeStatements},
    {"明細表の収入Ｂ４", GetFixedIncomeLists},
    {"明細表の収入Ｅ４", GetFixedIncomeLists},
    {"明細表の収入Ｃ４", GetFixedIncomeLists},
    {"明細表の収入Ｆ４", GetFixedIncomeLists},
    {"明細表の収入Ｆ５", GetFixedIncomeLists},
    {"明細表の収入Ｄ４", GetFixedIncomeLists},
    {"明細表の収入Ｇ４", GetFixedIncomeLists},
    {"明細表の請求台帳", GetBillingLedgerTables},
    {"明細表の請求建物のタイプ１", GetBillingLedgerTables},
    {"明細表の入金のタイプ１", GetReceiptListTables},
    {"明細表の入金のタイプ２", GetReceiptListTables},
    {"明細表の入金のタイプ３", GetReceiptPaymentTables},
    {"明細表の入金のタイプ４", GetReceiptPaymentTables},
    {"明細表の支払のタイプ１", GetReceiptPaymentTables},
    {"明細表の収入明細", GetIncomeDetailTables},
    {"明細表の収支明細", GetIncomeDetailTables},
    {"明細表の収支内税", GetIncomeDetailTables},
    {"明細表の請求のタイプ１", GetBillingStatementTables},
    {"明細表の請求のタイプ３", GetBillingStatementTables},
    {"明細表の水道料金合計", GetWaterTables},
    {"明細表の請求のタイプ４", GetBillingStatementTables},
    {"明細表の水道単価", GetWaterTables},
    {"明細表の水道検針", GetWaterTables},
    {"明細表の支払明細", GetPaymentDetailTables},
    {"明細表の月別のタイプ１", GetPaymentDetailTables},
    {"明細表の延滞のタイプ１", GetArrearsSummaryTables},
    {"明細表の過入金のタイプ１", GetArrearsSummaryTables},
    {"明細表の総括のタイプ１", GetArrearsSummaryTables},
    {"明細表の代弁請求のタイプ１", GetSubrogationTables},
    {"明細表の代弁請求のタイプ２", GetSubrogationTables},
    {"明細表の代弁請求の件数", GetSubrogationTables},
    {"明細表の代弁請求の請求合計", GetSubrogationTables},
};

} // namespace

int GetBuildingStatementTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                              CBuilding* pBuilding) {
    // Cleared first, so that a name with no entry leaves an empty value and not the text of an
    // earlier placeholder.
    strValue.Empty();
    for (const auto& entry : kStatementNames)
        if (strName == entry.pszName) {
            // A bulk run makes a building's tables building after building: what a table
            // reads of tenancies that had been given back goes back once it is made.
            CTenancyLoan loan(pBuilding);
            // The block finishes before the loan is released, as the return value is worked out
            // before locals are destroyed. The result must be complete in strValue by then.
            return entry.pfnBlock(doc, strName, strValue, pBuilding);
        }
    // The tenancy tables of the vocabulary have nothing to show for a building.
    return 0;
}

// Uses no state of the object, so the free function gives the same result to callers that have no
// CPlaceholderValues.
int CPlaceholderValues::GetStatementTable(CReplaceDoc& doc, const CString& strName,
                                          CString& strValue, CBuilding* pBuilding) {
    return GetBuildingStatementTable(doc, strName, strValue, pBuilding);
}
