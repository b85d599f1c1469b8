#pragma once
// The move-out of a tenancy: the dates, where the departing tenant can be reached, how the
// settlement money is paid, the lines of the deposit settlement statement, and a snapshot
// of the tenancy taken when the move-out is entered.
#include "model/Account.h"
#include "model/Corp.h"
#include "model/Date.h"
#include "model/Item.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CItem*> CItemArray;

class CSettlement : public CObject {
    DECLARE_SERIAL(CSettlement)
public:
    enum { payByTransfer = 0, payByHand = 1 };

    CSettlement();
    ~CSettlement() override;
    CSettlement& operator=(const CSettlement& other);

    void Serialize(CArchive& ar) override;
    void RemoveAllItems();
    // Empties the record for the next move-out; the move-out date and the workplace stay.
    void Clear();

    BYTE m_nVersion;
    CString m_strInspectionDate;
    CDate m_dateAvailable;
    BYTE m_nPayMethod;
    CAccount m_account;
    BOOL m_bPaid;
    CString m_strName;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strBuilding;
    CString m_strTel;
    CString m_strNote;
    CItemArray m_arrItems;
    BOOL m_bRefundProRata; // from version 2
    BOOL m_bChargeProRata; // from version 2
    CDate m_dateMoveOut;   // from version 3
    CDate m_dateNotice;    // from version 4
    CDate m_dateMovedIn;   // from version 4
    int m_nRent;           // from version 4
    int m_nDeposit;        // from version 4
    int m_nCommonFee;      // from version 5
    int m_nParkingFee;     // from version 5
    CString m_strMobile;   // from version 6
    CCorp m_corp;          // from version 6

private:
    CSettlement(const CSettlement&) = delete;
};
