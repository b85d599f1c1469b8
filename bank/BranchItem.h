#pragma once
// One branch of a bank in the bank master.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CBranchItem : public CObject {
public:
    CBranchItem() = default;
    ~CBranchItem() override;

    BYTE m_nVersion = 1;
    CString m_strName; // 支店名
    CString m_strKana; // reading, half-width kana once read from the file
    CString m_strCode; // 支店番号 as text; compared as a number
};
