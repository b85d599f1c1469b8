#pragma once
// One charge item (科目): a named amount billed to the tenant, what the money is, and how
// the agency's management fee on it is reckoned.
#include "platform/core/FixedAlloc.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CItem : public CObject {
    DECLARE_SERIAL(CItem)
    DECLARE_FIXED_ALLOC(CItem)
public:
    // Metering kind, low four bits of m_nKind.
    enum { kindPlain = 0, kindWater = 1, kindElectricity = 2, kindGas = 3 };
    // Nature of the money, low four bits of m_nNature, and its flags.
    enum {
        natureAgencySales = 0,
        natureToOwner = 1,
        natureHidden = 2,
        natureAgencyHeld = 3,
        natureOwnerHeld = 4,
        natureNotOnContractBill = 0x10,
        natureCancelNotOnContractBill = 0x20,
        natureSeparateTransfer = 0x40
    };

    CItem();
    explicit CItem(LPCSTR lpszName);
    ~CItem() override;
    CItem& operator=(const CItem& other);

    void Serialize(CArchive& ar) override;

    // Bit 0x10 counts only while 0x20 is clear.
    BOOL IsNotBilledOnContract() const { return (m_nNature & 0x30) == 0x10; }
    // The amount with consumption tax added when the item is taxed, at the settings' rate.
    int GetAmountWithTax() const;

    // Declared so that the small fields pack together; Serialize keeps the file's order
    // (name, amount, kind, tax, nature, fee mode, ratio, fixed fee, memo).
    BYTE m_nVersion;
    BYTE m_nKind;
    BYTE m_nNature;
    BYTE m_nFeeMode; // 0 a fixed fee, any other value a ratio
    int m_nAmount;
    BOOL m_bAddTax;
    int m_nFixedFee;
    double m_dRatio; // percent
    CString m_strName;
    CString m_strMemo;
};
