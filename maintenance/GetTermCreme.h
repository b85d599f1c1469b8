#pragma once
// "期間の設定" of the complaint list's export: the period, as the period dialog asks for it,
// and the kind of job to export.
#include "toolkit/GetTerm.h"

class CGetTermCreme : public CGetTerm {
    DECLARE_DYNAMIC(CGetTermCreme)
public:
    explicit CGetTermCreme(CWnd* pParent = nullptr);

    int m_nKind; // CLEME_CSV_CLEME, CLEME_CSV_CLEANING or CLEME_CSV_CHANGE

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
