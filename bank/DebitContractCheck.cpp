/*
 * Collects the direct-debit tenancies of the store into one list and builds the report from it in
 * two passes, missing numbers before shared ones. The second pass handles tenancies by their
 * position in that list, which carries the store's order into the report.
 * CheckDebitContractNumbers shows the result.
 */
#include "bank/DebitContractCheck.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"

CString BuildDebitContractReport(const CBuildingStore& store) {
    std::vector<const CCust*> debtors;
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        const CBuilding* pBuilding = store.m_arrBuildings[b];
        if (!pBuilding)
            continue;
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            const CCust* pCust = pBuilding->m_arrTenants[t];
            if (pCust && pCust->m_account.m_bDebit)
                debtors.push_back(pCust);
        }
    }

    CString strReport;
    for (const CCust* pCust : debtors)
        if (pCust->m_account.m_strCustomerNo.IsEmpty())
            strReport.AppendFormat("%s(%s)%sの契約者番号が未記入です\n",
                                   (LPCSTR)pCust->m_res.m_strBuildingName,
                                   (LPCSTR)pCust->m_res.m_strRoomNo, (LPCSTR)pCust->m_strName);

    // Each number's tenancies in order, so every pair is found without comparing every
    // tenancy with every other one; walking the tenancies in order keeps the report's order.
    std::unordered_map<std::string, std::vector<size_t>> byNumber;
    // Numbers are grouped as exact text, so "0012" and "12" count as different. Positions are
    // added in ascending order, which keeps each group sorted.
    for (size_t i = 0; i < debtors.size(); ++i) {
        const CString& strNumber = debtors[i]->m_account.m_strCustomerNo;
        if (!strNumber.IsEmpty())
            byNumber[std::string(strNumber)].push_back(i);
    }
    for (size_t a = 0; a < debtors.size(); ++a) {
        const CCust* pA = debtors[a];
        const CString& strNumber = pA->m_account.m_strCustomerNo;
        if (strNumber.IsEmpty())
            continue;
        const std::vector<size_t>& same = byNumber[std::string(strNumber)];
        for (size_t b : same) {
            // Only later positions are paired, so a tenancy never meets itself and a pair appears
            // once: positions 0, 2 and 5 with one number give 0-2, 0-5 and 2-5.
            if (b <= a)
                continue;
            const CCust* pB = debtors[b];
            strReport.AppendFormat(
                "%s(%s):%sと%s(%s):%sの契約者番号%sが同じ\n", (LPCSTR)pA->m_res.m_strBuildingName,
                (LPCSTR)pA->m_res.m_strRoomNo, (LPCSTR)pA->m_strName,
                (LPCSTR)pB->m_res.m_strBuildingName, (LPCSTR)pB->m_res.m_strRoomNo,
                (LPCSTR)pB->m_strName, (LPCSTR)strNumber);
        }
    }
    return strReport;
}

void CheckDebitContractNumbers(const CBuildingStore& store) {
    CString strReport;
    {
        // The inner block ends the wait cursor before the message box waits for the user.
        CWaitCursor wait;
        strReport = BuildDebitContractReport(store);
    }
    AfxMessageBox(strReport.IsEmpty() ? CString("二重登録はありません") : strReport, MB_OK);
}
