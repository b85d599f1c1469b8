#include "bank/ResultMatcher.h"

#include <cstdlib>
#include <string>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/WidthFold.h"

namespace {

BOOL IsLive(const CCust& cust) {
    return static_cast<int>(cust.m_dwFlags) >= 0;
}

// The text's leading decimal number, as the bank codes and contract numbers are compared.
long long DecimalValue(const CString& strText) {
    return std::atoll(strText);
}

CString WithoutLeadingZeros(CString strText) {
    strText.TrimLeft('0');
    return strText;
}

std::string NumberKey(const CString& strBankCode, const CString& strNumber) {
    return std::to_string(DecimalValue(strBankCode)) + "/" +
           std::string(WithoutLeadingZeros(strNumber));
}

} // namespace

CString FoldHolderReading(LPCSTR lpszReading) {
    CString strKey = RemoveSpaces(lpszReading ? lpszReading : "");
    ToHalfWidthKana(strKey);
    FoldSmallKana(strKey);
    // Half-width conversion may leave the spaces it made of full-width ones.
    strKey = RemoveSpaces(strKey);
    return strKey;
}

int GetUnpaidForMatch(const CCust& cust) {
    int nUnpaid = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (!(bill.m_nState & CBillMonth::statePaid))
            nUnpaid += bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    }
    return nUnpaid - cust.m_nDepositBalance;
}

CResultMatcher::CResultMatcher(const CBuildingStore& store) : m_store(store) {
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        const CBuilding* pBuilding = store.m_arrBuildings[b];
        if (!pBuilding)
            continue;
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            const CCust* pCust = pBuilding->m_arrTenants[t];
            if (!pCust || !IsLive(*pCust))
                continue;
            const Slot slot = {static_cast<int>(b), static_cast<int>(t)};
            const std::string strName(FoldHolderReading(pCust->m_account.m_strHolderKana));
            m_byNameAll[strName].push_back(slot);
            if (!pCust->m_res.m_bAutoDebit)
                continue;
            m_byName[strName].push_back(slot);
            const CString& strNumber = pCust->m_account.m_strCustomerNo;
            if (!strNumber.IsEmpty())
                m_byNumber[NumberKey(pCust->m_account.m_strBankCode, strNumber)].push_back(slot);
        }
    }
}

void CResultMatcher::NotePayment(const CCust* pCust, int nAmount) {
    m_noted[pCust] += nAmount;
}

CCust* CResultMatcher::At(const Slot& slot) const {
    return m_store.m_arrBuildings[slot.nBuilding]->m_arrTenants[slot.nTenancy];
}

CCust* CResultMatcher::FindTenancy(LPCSTR lpszName, LPCSTR lpszBankCode, LPCSTR lpszCustomerNo,
                                   int nAmount, int& nBuilding, int& nTenancy,
                                   CStringArray* pMessages) const {
    const CString strGiven = lpszCustomerNo ? lpszCustomerNo : "";
    if (DecimalValue(strGiven) != 0) {
        std::vector<Slot> found;
        ByNumber(strGiven, lpszBankCode, found);
        if (found.size() == 1) {
            nBuilding = found[0].nBuilding;
            nTenancy = found[0].nTenancy;
            return At(found[0]);
        }
        if (found.empty())
            return nullptr;
        if (pMessages) {
            CString strMessage;
            strMessage.Format(
                "契約者番号'%s'の契約者が%d件登録されています。名前でマッチングします。",
                (LPCSTR)strGiven, static_cast<int>(found.size()));
            pMessages->Add(strMessage);
        }
    }
    return ByName(FoldHolderReading(lpszName), nAmount, nBuilding, nTenancy);
}

void CResultMatcher::ByNumber(const CString& strGiven, LPCSTR lpszBankCode,
                              std::vector<Slot>& found) const {
    auto it = m_byNumber.find(NumberKey(lpszBankCode ? lpszBankCode : "", strGiven));
    if (it == m_byNumber.end())
        return;
    for (const Slot& slot : it->second) {
        // Padded to the given width it must be the given text exactly: "123" is
        // "0000000123", but "0123" of another width is not "123".
        CString strOwn = At(slot)->m_account.m_strCustomerNo;
        if (strOwn.GetLength() < strGiven.GetLength())
            strOwn = CString('0', strGiven.GetLength() - strOwn.GetLength()) + strOwn;
        if (strOwn == strGiven)
            found.push_back(slot);
    }
}

void CResultMatcher::FindCandidates(LPCSTR lpszName, LPCSTR lpszBankCode, LPCSTR lpszCustomerNo,
                                    std::vector<Candidate>& found) const {
    found.clear();
    std::vector<Slot> slots;
    const CString strGiven = lpszCustomerNo ? lpszCustomerNo : "";
    if (DecimalValue(strGiven) != 0)
        ByNumber(strGiven, lpszBankCode, slots);
    const std::string key(FoldHolderReading(lpszName));
    auto it = m_byNameAll.find(key);
    if (!key.empty() && it != m_byNameAll.end())
        slots.insert(slots.end(), it->second.begin(), it->second.end());
    for (const Slot& slot : slots) {
        CCust* pCust = At(slot);
        BOOL bSeen = FALSE;
        for (const Candidate& c : found)
            bSeen = bSeen || c.pCust == pCust;
        if (!bSeen)
            found.push_back({pCust, slot.nBuilding, slot.nTenancy});
    }
}

CCust* CResultMatcher::ByName(const CString& strKey, int nAmount, int& nBuilding,
                              int& nTenancy) const {
    const std::string key(strKey);
    auto it = m_byName.find(key);
    if (key.empty() || it == m_byName.end() || it->second.empty())
        return nullptr;
    if (it->second.size() == 1) {
        nBuilding = it->second[0].nBuilding;
        nTenancy = it->second[0].nTenancy;
        return At(it->second[0]);
    }
    // Several of that name: the one whose unpaid amount is nearest the record's, the first
    // of equals. What a tenancy owes is taken as it will stand when this record is posted,
    // after the earlier records of the run: two transfers of one family pay two rooms.
    CCust* pBest = nullptr;
    long long nBestDiff = 999999999;
    for (const Slot& slot : m_byNameAll.at(key)) {
        CCust* pCust = At(slot);
        const auto noted = m_noted.find(pCust);
        const long long nOwed = static_cast<long long>(GetUnpaidForMatch(*pCust)) -
                                (noted == m_noted.end() ? 0 : noted->second);
        long long nDiff = nOwed - nAmount;
        if (nDiff < 0)
            nDiff = -nDiff;
        if (nDiff < nBestDiff) {
            nBestDiff = nDiff;
            pBest = pCust;
            nBuilding = slot.nBuilding;
            nTenancy = slot.nTenancy;
        }
    }
    return pBest;
}
