#pragma once
// One bank of the bank master with its branches in file order.
#include "bank/BranchItem.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

class CBankItem : public CObject {
public:
    CBankItem() = default;
    ~CBankItem() override; // deletes the branches

    BYTE m_nVersion = 1;
    CString m_strName; // 銀行名
    CString m_strKana; // reading, half-width kana once read from the file
    CString m_strCode; // 銀行コード as text; compared as a number
    CTypedPtrArray<CObArray, CBranchItem*> m_arrBranches; // owned
};
