#pragma once
// "ARCHIVE.CUT" of the data folder: the invoices and receipts moved out of the tenancies,
// one group per tenancy they came from.
#include "model/BuildingArchive.h"

// The archived invoices and receipts of one tenancy.
class CPayCust : public CObject {
    DECLARE_SERIAL(CPayCust)
public:
    CPayCust();
    ~CPayCust() override;

    // The version byte is kept as read and written back.
    void Serialize(CArchive& ar) override;
    void RemoveAllLists();

    BYTE m_nVersion;
    DWORD m_nCustId;
    CBillMonthArray m_arrBills;
    CObventionArray m_arrReceipts;

private:
    CPayCust(const CPayCust&) = delete;
    CPayCust& operator=(const CPayCust&) = delete;
};

typedef CTypedPtrArray<CObArray, CPayCust*> CPayCustArray;

class CCustArchive : public CObject {
    DECLARE_SERIAL(CCustArchive)
public:
    CCustArchive();
    ~CCustArchive() override;

    // The version byte is kept as read and written back.
    void Serialize(CArchive& ar) override;
    void RemoveAll();

    // "ARCHIVE.CUT" of the data folder, with the results and the order of saving that
    // CBuildingArchive::Load and Save describe: an invoice or receipt leaves its tenancy
    // only after the archive holding it has been saved, and leaves the archive only after
    // the tenancy holding it again has been saved.
    BOOL Load();
    BOOL Save();

    BYTE m_nVersion;
    CPayCustArray m_arrCusts;

private:
    CCustArchive(const CCustArchive&) = delete;
    CCustArchive& operator=(const CCustArchive&) = delete;
};
