#pragma once
// Finds the tenancy a bank record stands for: by the bank code and the contract number
// (契約者番号) of its debit account, else by the holder's reading. The indexes are built once
// over every tenancy of the store, so that a result file of thousands of records does not
// walk every tenancy for each record. They keep copies of what a match weighs, read through
// one walk that gives each building's tenancies back once indexed: whoever acts on a
// tenancy found reads it again under its lock.
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CBuildingStore;
class CCust;

// The key both sides of a match by name are folded to: no spaces, half-width, small kana as
// their full-size forms. The direct-debit files carry half-width readings while a tenancy
// may hold its reading in full width.
CString FoldHolderReading(LPCSTR lpszReading);
// What the tenancy still owes: the bills without the paid bit (without arrears and office
// fees) less the deposit balance.
int GetUnpaidForMatch(const CCust& cust);

class CResultMatcher {
public:
    // What a match weighs of one live tenancy, copied while the walk held it.
    struct Tenancy {
        int nBuilding; // in the store
        int nTenancy;  // its slot there
        DWORD nCustId;
        CString strCustomerNo; // the debit account's contract number
        int nUnpaid;           // GetUnpaidForMatch
        // The day number and amount of each direct-debit receipt standing in it.
        std::vector<std::pair<long, int>> debitReceipts;
    };

    // Indexes the tenancies of the store, read through one walk; each building's are given
    // back once indexed (a building held before keeps its own). pfnEach, when given, sees each
    // building first with its tenancies in memory (the poster reloads it); FALSE from it stops
    // the indexing, and Stopped() says so. Build again after the buildings were reloaded with
    // other rooms.
    explicit CResultMatcher(CBuildingStore& store,
                            const std::function<BOOL(CBuilding&, int)>& pfnEach = nullptr);
    BOOL Stopped() const { return m_bStopped; }

    // The tenancy of a record, with its building's index in the store and its slot there;
    // NULL when none fits. Messages for the user (a contract number held by several
    // tenancies) are appended to *pMessages.
    const Tenancy* FindTenancy(LPCSTR lpszName, LPCSTR lpszBankCode, LPCSTR lpszCustomerNo,
                               int nAmount, int& nBuilding, int& nTenancy,
                               CStringArray* pMessages) const;
    // Every tenancy a record may have been matched to by any reading of its file: those of
    // its contract number and those of its holder reading, in every building, each once.
    // Which one FindTenancy picks depends on what each owes, which a posting changes, so a
    // receipt made by an earlier reading is looked for among all of them.
    struct Candidate {
        const Tenancy* pTenancy;
        int nBuilding;
        int nTenancy;
    };
    void FindCandidates(LPCSTR lpszName, LPCSTR lpszBankCode, LPCSTR lpszCustomerNo,
                        std::vector<Candidate>& found) const;
    // A record matched to the tenancy will pay it nAmount: a later record of the same name
    // is weighed against what the tenancy owes once that payment is in.
    void NotePayment(const Tenancy* pTenancy, int nAmount);

private:
    typedef size_t Slot; // in m_tenancies
    const Tenancy* At(Slot slot) const { return &m_tenancies[slot]; }
    void Index(const CBuilding& building, int nBuilding);
    void ByNumber(const CString& strGiven, LPCSTR lpszBankCode, std::vector<Slot>& found) const;
    const Tenancy* ByName(const CString& strKey, int nAmount, int& nBuilding,
                          int& nTenancy) const;

    BOOL m_bStopped = FALSE;
    std::vector<Tenancy> m_tenancies;
    // "<bank code as a number>/<contract number without leading zeros>" -> debit tenancies.
    std::unordered_map<std::string, std::vector<Slot>> m_byNumber;
    // Folded holder reading -> debit tenancies; and every live tenancy for the tie-break.
    std::unordered_map<std::string, std::vector<Slot>> m_byName;
    std::unordered_map<std::string, std::vector<Slot>> m_byNameAll;
    // Money of this run's earlier records, per tenancy, not yet in its cached bills.
    std::unordered_map<const Tenancy*, long long> m_noted;
};
