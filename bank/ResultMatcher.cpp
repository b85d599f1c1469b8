/*
 * Indexes the live tenancies of a store once and then answers, from copied data, which of them a
 * bank record belongs to. The constructor loads each building, lets the callback see it, indexes
 * it and gives it back. Index files each copy under its folded holder reading and, for auto-debit
 * tenancies, under bank and contract number. FindTenancy tries the number first and turns to the
 * name when the number is zero or shared. NotePayment lowers what later name matches see as owed,
 * so a caller posting several records notes each one before searching for the next.
 */
#include "bank/ResultMatcher.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Obvention.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"

namespace {

// The top bit of the flags marks a deleted tenancy, and it shows as the sign of the value.
BOOL IsLive(const CCust& cust) {
    return static_cast<int>(cust.m_dwFlags) >= 0;
}

// The text's leading decimal number, as the bank codes and contract numbers are compared.
long long DecimalValue(const CString& strText) {
    // Reading stops at the first character that is not a digit, and text without a leading number
    // gives 0. So "0005" and "5" are the same bank, and a blank contract number equals zero.
    return std::atoll(strText);
}

CString WithoutLeadingZeros(CString strText) {
    strText.TrimLeft('0');
    return strText;
}

// Bank "0005" with number "0000123" gives "5/123". The number stays text after its zeros are cut,
// so differently padded numbers share a key and ByNumber has to tell them apart.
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
    // Can go below zero: unpaid bills of 50000 and a deposit balance of 60000 give -10000.
    return nUnpaid - cust.m_nDepositBalance;
}

CResultMatcher::CResultMatcher(CBuildingStore& store,
                               const std::function<BOOL(CBuilding&, int)>& pfnEach) {
    // The reaper outlives the walk: every record handed over is deleted before the end.
    CTenancyReaper reaper;
    CTenancyWalk walk(store.m_arrBuildings, CTenancyWalk::readEmpty);
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        // A skipped building still uses up its index, so b stays the position in the store that
        // callers use to reach the building.
        if (!pBuilding)
            continue;
        walk.Load(b);
        // The callback runs before indexing, so what it changes in the building is what gets
        // copied. On FALSE this building is left out, while those before it remain indexed.
        if (pfnEach && !pfnEach(*pBuilding, static_cast<int>(b))) {
            m_bStopped = TRUE;
            break;
        }
        // Must come before GiveBack, since it reads the tenants and their bills and receipts from
        // memory.
        Index(*pBuilding, static_cast<int>(b));
        walk.GiveBack(b, &reaper);
    }
}

void CResultMatcher::Index(const CBuilding& building, int nBuilding) {
    for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t) {
        const CCust* pCust = building.m_arrTenants[t];
        if (!pCust || !IsLive(*pCust))
            continue;
        // The slot is the position in the tenant array, deleted and empty entries included, so it
        // can be used directly on the building.
        Tenancy tenancy{nBuilding, static_cast<int>(t), pCust->m_nCustId,
                        pCust->m_account.m_strCustomerNo, GetUnpaidForMatch(*pCust), {}};
        for (INT_PTR r = 0; r < pCust->m_arrReceipts.GetSize(); ++r) {
            const CObvention& receipt = *pCust->m_arrReceipts[r];
            if (receipt.m_nMethod == CObvention::methodDebit)
                tenancy.debitReceipts.emplace_back(receipt.m_dateReceived.GetDayNumber(),
                                                   receipt.m_nAmount);
        }
        // An index rather than a pointer, because the vector may move its elements while it grows.
        const Slot slot = m_tenancies.size();
        m_tenancies.push_back(std::move(tenancy));
        const std::string strName(FoldHolderReading(pCust->m_account.m_strHolderKana));
        // Filed before the auto-debit test, so each name in m_byName is also in m_byNameAll;
        // ByName relies on that.
        m_byNameAll[strName].push_back(slot);
        if (!pCust->m_res.m_bAutoDebit)
            continue;
        m_byName[strName].push_back(slot);
        const CString& strNumber = pCust->m_account.m_strCustomerNo;
        if (!strNumber.IsEmpty())
            m_byNumber[NumberKey(pCust->m_account.m_strBankCode, strNumber)].push_back(slot);
    }
}

void CResultMatcher::NotePayment(const Tenancy* pTenancy, int nAmount) {
    // Keyed by the address of an element in m_tenancies, so the pointer must come from this
    // matcher. The addresses hold because nothing is added after construction. Amounts for one
    // tenancy add up.
    m_noted[pTenancy] += nAmount;
}

const CResultMatcher::Tenancy* CResultMatcher::FindTenancy(LPCSTR lpszName, LPCSTR lpszBankCode,
                                                           LPCSTR lpszCustomerNo, int nAmount,
                                                           int& nBuilding, int& nTenancy,
                                                           CStringArray* pMessages) const {
    const CString strGiven = lpszCustomerNo ? lpszCustomerNo : "";
    if (DecimalValue(strGiven) != 0) {
        std::vector<Slot> found;
        ByNumber(strGiven, lpszBankCode, found);
        if (found.size() == 1) {
            nBuilding = At(found[0])->nBuilding;
            nTenancy = At(found[0])->nTenancy;
            return At(found[0]);
        }
        // A number that nobody holds ends the search: the name is not tried, so the record cannot
        // land on a namesake.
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
    // After a shared number the name search covers every auto-debit tenancy of that reading, not
    // just the holders of the number.
    return ByName(FoldHolderReading(lpszName), nAmount, nBuilding, nTenancy);
}

void CResultMatcher::ByNumber(const CString& strGiven, LPCSTR lpszBankCode,
                              std::vector<Slot>& found) const {
    // The key ignores leading zeros and only narrows the choice; the comparison below decides.
    auto it = m_byNumber.find(NumberKey(lpszBankCode ? lpszBankCode : "", strGiven));
    if (it == m_byNumber.end())
        return;
    for (const Slot& slot : it->second) {
        // Padded to the given width it must be the given text exactly: "123" is
        // "0000000123", but "0123" of another width is not "123".
        CString strOwn = At(slot)->strCustomerNo;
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
    // An empty reading is not looked up, or it would bring in all tenancies whose own reading is
    // empty.
    if (!key.empty() && it != m_byNameAll.end())
        slots.insert(slots.end(), it->second.begin(), it->second.end());
    for (const Slot& slot : slots) {
        const Tenancy* pTenancy = At(slot);
        BOOL bSeen = FALSE;
        // A tenancy found by number is often found by name as well; it keeps its earlier place, so
        // number matches come first.
        for (const Candidate& c : found)
            bSeen = bSeen || c.pTenancy == pTenancy;
        if (!bSeen)
            found.push_back({pTenancy, pTenancy->nBuilding, pTenancy->nTenancy});
    }
}

const CResultMatcher::Tenancy* CResultMatcher::ByName(const CString& strKey, int nAmount,
                                                      int& nBuilding, int& nTenancy) const {
    const std::string key(strKey);
    auto it = m_byName.find(key);
    if (key.empty() || it == m_byName.end() || it->second.empty())
        return nullptr;
    // A single auto-debit tenancy of that name is taken whatever it owes; the amount matters only
    // between several.
    if (it->second.size() == 1) {
        nBuilding = At(it->second[0])->nBuilding;
        nTenancy = At(it->second[0])->nTenancy;
        return At(it->second[0]);
    }
    // Several of that name: the one whose unpaid amount is nearest the record's, the first
    // of equals. What a tenancy owes is taken as it will stand when this record is posted,
    // after the earlier records of the run: two transfers of one family pay two rooms.
    const Tenancy* pBest = nullptr;
    // Also a limit: a tenancy whose difference is not below this is not chosen, and if none is
    // below it the result is NULL with both indexes untouched.
    long long nBestDiff = 999999999;
    // Goes over all live tenancies of the name, including those without auto-debit. The entry
    // exists because Index fills this map first.
    for (const Slot& slot : m_byNameAll.at(key)) {
        const Tenancy* pTenancy = At(slot);
        const auto noted = m_noted.find(pTenancy);
        // Rooms owing 50000 and 52000, two records of 50000: the first record picks the first
        // room, at a difference of 0. Once that is noted the rooms owe 0 and 52000, the
        // differences are 50000 and 2000, and the second record goes to the second room.
        const long long nOwed = static_cast<long long>(pTenancy->nUnpaid) -
                                (noted == m_noted.end() ? 0 : noted->second);
        long long nDiff = nOwed - nAmount;
        if (nDiff < 0)
            nDiff = -nDiff;
        if (nDiff < nBestDiff) {
            nBestDiff = nDiff;
            pBest = pTenancy;
            nBuilding = pTenancy->nBuilding;
            nTenancy = pTenancy->nTenancy;
        }
    }
    return pBest;
}
