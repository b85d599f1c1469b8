#pragma once
// One request to transfer a building's settled rent to its owner (振込依頼). It keeps its
// own copy of the owner's account, so later edits of the owner do not change it.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CFurikomiData : public CObject {
    DECLARE_SERIAL(CFurikomiData)
public:
    // Bits of m_nState.
    enum { stateChosen = 0x1, stateWritten = 0x2 };

    CFurikomiData();
    ~CFurikomiData() override;
    CFurikomiData& operator=(const CFurikomiData& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    BYTE m_nState;
    int m_nOwnerId;
    CString m_strOwnerName;
    int m_nAmount;
    CString m_strBankCode;
    CString m_strBankName;
    CString m_strBankKana;
    CString m_strBranchCode;
    CString m_strBranchName;
    CString m_strBranchKana;
    CString m_strAccountType;
    CString m_strAccountNo;
    CString m_strHolderKana;
    CString m_strOwnerCode;
    CString m_strExtraCode;
};
