#pragma once
// "PCと検針端末間のデータコピー": whether the meter-reading file is to be made before the
// rounds (0) or read back after them (1).
#include "platform/ui/Dialog.h"

class CPocketDir : public CDialog {
    DECLARE_DYNAMIC(CPocketDir)
public:
    enum { IDD = 466 };
    explicit CPocketDir(CWnd* pParent = nullptr);

    int m_nChoice;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
