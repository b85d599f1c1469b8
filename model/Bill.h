#pragma once
// One line of a bill or slip: kind, name, amount, consumption tax and memo. Its value is
// amount plus tax; negative values are credits and deductions.
#include "platform/core/FixedAlloc.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CBill : public CObject {
    DECLARE_SERIAL(CBill)
    DECLARE_FIXED_ALLOC(CBill)
public:
    enum {
        kindContract = 0,  // 契約
        kindMonthly = 1,   // 月額
        kindRenewal = 2,   // 更新
        kindMoveOut = 3,   // 退去
        kindArrears = 4,   // 滞納: carried from earlier bills as "滞納分"
        kindOfficeFee = 5, // 事務
        kindAdvance = 6    // 立替
    };

    CBill();
    ~CBill() override;
    CBill& operator=(const CBill& other);

    void Serialize(CArchive& ar) override;

    int GetValue() const { return m_nAmount + m_nTax; }

    BYTE m_nVersion;
    BYTE m_nKind;
    CString m_strName;
    int m_nAmount;
    int m_nTax;
    CString m_strMemo;
};
