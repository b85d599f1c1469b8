#pragma once
// The options pages of the maintenance master lists kept as text, one entry per line:
// the move-out cost items and the employees. They edit the options dialog's copies of the
// lists; the files are written by the options command on OK.
#include "app/MyOptionDialog.h"
#include "platform/core/StringArray.h"

// Every item followed by CR LF.
CString JoinListLines(const CStringArray& arr);
// Every line one item, empty lines between items included; a final line break adds none.
void SplitListLines(CString strText, CStringArray& arr);

// "初期項目" of "退去".
class COptionCostItem : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionCostItem)
public:
    COptionCostItem();
    void LoadPage() override;
    void StorePage() override;

    CString m_strItems;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "従業員登録" of "クレーム処理".
class COptionEmployee : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionEmployee)
public:
    COptionEmployee();
    void LoadPage() override;
    void StorePage() override;

    CString m_strItems;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
