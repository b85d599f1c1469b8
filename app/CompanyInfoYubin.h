#pragma once
// "郵便局用振替データ作成設定": the options of the postal transfer file. The caller fills the
// five members before DoModal and reads them after OK; the days edit is open only while
// "する" is chosen.
#include "platform/ui/Dialog.h"

class CYubinOption : public CDialog {
    DECLARE_DYNAMIC(CYubinOption)
public:
    explicit CYubinOption(CWnd* pParent = nullptr);

    CString m_strCenterCode; // 受入事務センターコード, two digits or empty
    CString m_strKindCode;   // 契約種別コード, two digits or empty
    int m_nRetransfer;       // 0 "しない", 1 "する"
    int m_nDays;             // 再振替する場合は，n 日後
    CString m_strFile;       // 出力ファイルの初期値

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableDays();
    afx_msg void OnCloseUpRetransfer();
    DECLARE_MESSAGE_MAP()
};
