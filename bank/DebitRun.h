#pragma once
// The direct-debit request of one billing month without its dialogs: the bill of every
// tenancy that pays by direct debit through the chosen account of the agency, made where it
// is missing, collected into a bank file (CFbFile) or a postal file (CFbYubinFile); and,
// once the dialog has written that file, bit 2 on exactly the bills whose records went out.
#include <vector>

#include "bank/DebitFacts.h"
#include "bank/FbFile.h"
#include "bank/FbYubinFile.h"
#include "model/Account.h"
#include "model/Date.h"
#include "platform/core/StringArray.h"

class CBillMonth;
class CBuilding;
class CBuildingStore;
class CCust;
class CEnv;
class CJobProgress;

class CDebitRun {
public:
    // period: the billing month. account: the agency's account the money goes to (a postal
    // one makes a postal file). env: the settings (options, postal codes, the agency's
    // accounts); reloaded when changed on the disk.
    CDebitRun(CBuildingStore& store, const CDate& period, const CAccount& account, CEnv& env,
              CJobProgress* pProgress = nullptr);

    // Fill an empty file. FALSE, with m_strError, when there is nothing to debit, the
    // account is unfit for the header, or the progress seam stopped the run; the bills made
    // on the way stay. Warnings about single tenancies go to m_arrMessages; a tenancy left
    // out is always named there.
    BOOL Build(CFbFile& file);
    BOOL BuildPostal(CFbYubinFile& file);
    // The tenancies are read through one walk and each building's given back once past it
    // (those held before stay); the records carry copies (CDebitFacts), never the records.
    // After the file was written: bit 2 on the bill of every record flagged written, each
    // tenancy under its lock, read again for it. Returns the number of bills marked; tenancies that could not
    // be locked are named in m_arrMessages.
    int MarkWritten(const CFbFile& file);
    int MarkWritten(const CFbYubinFile& file);

    // One file for every bank: the chosen account's debit code and the contract number
    // as they are go into the customer codes (an agency setting; off unless set).
    BOOL m_bOneFile;
    CDate m_dateDebit; // the debit date of the last build
    CString m_strError;
    CStringArray m_arrMessages;

private:
    // A tenancy to debit, copied while the run held it: the run gives the tenancies back
    // building by building and builds the file from these.
    struct Candidate {
        CDebitFacts facts; // identity and what the list shows
        CString strName;
        CString strRoomNo;
        CString strBuildingName; // the building's own name, for the messages
        CAccount account;        // the tenancy's debit account
        CString strDebitConsignor;
        BYTE nBillState;
        int nAmountAll;    // the whole bill, when arrears are debited too
        int nAmountBank;   // without arrears and fees, for a bank file
        int nAmountPostal; // likewise, for a postal file
    };

    // The bills of the period of every debit tenancy, made where missing, and the earliest
    // due date among those still to be debited. FALSE with m_strError as Build.
    BOOL Collect();
    // The amount to debit for a candidate; 0 or less when nothing is.
    int GetAmount(const Candidate& c, BOOL bPostal) const;
    // The amount of a bill without its arrears and fees, the later months collected with it
    // added and the money held taken off.
    int AmountWithoutArrears(const CCust& cust, const CBillMonth& bill, BOOL bPostal) const;
    void CollectBuilding(CBuilding& building, const CDate& today);
    void ReleaseCandidates();
    int MarkBuilding(CBuilding& building, const std::vector<const CDebitFacts*>& marked);
    int MarkBills(const std::vector<const CDebitFacts*>& marked);

    CBuildingStore& m_store;
    CDate m_period;
    CAccount m_account;
    CEnv& m_env;
    CJobProgress* m_pProgress;
    std::vector<Candidate> m_arrCandidates;
    CDate m_dateEarliest;
};
