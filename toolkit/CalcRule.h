#pragma once
// One charge formula of the store: a function of the formula language with the name to run,
// or a quick table holding the charge for every whole usage from 0.
#include "platform/core/DWordArray.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"

class CCalcRule : public CObject {
    DECLARE_SERIAL(CCalcRule)
public:
    enum { VERSION = 3 };

    CCalcRule();
    ~CCalcRule() override;
    void Serialize(CArchive& ar) override;
    virtual void Copy(const CCalcRule& src);

    BYTE m_byVersion;
    CString m_strFuncName;       // 関数名: the key of the rule and the function run
    CString m_strDescription;    // 説明
    CString m_strSource;         // 計算式, lines ending with CR LF
    DWORD m_dwQuickTable;        // non-zero: the quick table is used, not the source
    CDWordArray m_arrQuickTable; // entry i: the charge in yen for a usage of i
    DWORD m_dwServerNo;          // number in the maker's formula list; 0 when not downloaded
    CTime m_timeAdded;           // when imported or downloaded; 0 when never
    DWORD m_dwPrice;             // yen, as the maker's list gave it
};
