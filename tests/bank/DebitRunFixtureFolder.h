#pragma once
// The written data fixture (tools/fixture) made ready for direct debit: every occupied
// tenancy pays by debit from an account at bank 0005 (every other one stored as "5"), with
// a contract number and a holder reading of its own, written back to its file. Shared by
// the end-to-end test and the posting benchmark; no test framework here.
#include <unordered_map>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"

namespace DebitFolder {

inline CString ContractOf(DWORD nCustId) {
    CString s;
    s.Format("%lu", static_cast<unsigned long>(nCustId & 0xFFFFFF));
    return s;
}

// The number of tenancies given an account; -1 when one could not be written.
inline int GiveDebitAccounts(CBuildingStore& store) {
    int n = 0;
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            CCust* pCust = pBuilding->m_arrTenants[t];
            if (!pCust || pCust->m_strName.IsEmpty())
                continue;
            pCust->m_res.m_bAutoDebit = 1;
            pCust->m_res.m_bBrokerageOnly = 0;
            CAccount& a = pCust->m_account;
            a.m_bDebit = 1;
            a.m_strBankCode = n % 2 ? "5" : "0005";
            a.m_strBankName = "三菱銀行";
            a.m_strBankKana = "ﾐﾂﾋﾞｼ";
            a.m_strBranchCode = "001";
            a.m_strBranchKana = "ﾎﾝﾃﾝ";
            a.m_strAccountType = "普通";
            a.m_strAccountNo.Format(
                "%07lu", static_cast<unsigned long>(1000000 + (pCust->m_nCustId & 0xFFFFF)));
            a.m_strHolderKana.Format("ｹｲﾔｸｼｬ %s", (LPCSTR)ContractOf(pCust->m_nCustId));
            a.m_strCustomerNo = ContractOf(pCust->m_nCustId);
            pCust->m_nDepositBalance = 0;
            if (!pCust->SaveToFile())
                return -1;
            ++n;
        }
    }
    return n;
}

// Lets the ledger find each tenancy's building in the store, through an index made once.
class CStoreFinder {
public:
    explicit CStoreFinder(CBuildingStore& store) {
        s_pIndex = &m_index;
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = store.m_arrBuildings[b];
            for (INT_PTR r = 0; r < pBuilding->m_arrRooms.GetSize(); ++r)
                m_index[pBuilding->m_arrRooms[r]->m_nCustId] = pBuilding;
        }
        CCust::s_pfnFindBuilding = [](const CCust& cust) -> CBuilding* {
            auto it = s_pIndex->find(cust.m_nCustId);
            return it == s_pIndex->end() ? nullptr : it->second;
        };
    }
    ~CStoreFinder() {
        CCust::s_pfnFindBuilding = nullptr;
        s_pIndex = nullptr;
    }

private:
    std::unordered_map<DWORD, CBuilding*> m_index;
    static inline std::unordered_map<DWORD, CBuilding*>* s_pIndex = nullptr;
};

} // namespace DebitFolder
