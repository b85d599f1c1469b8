#pragma once
// "選択": which kind of job a new entry of the complaint list is.
#include "platform/ui/Dialog.h"

class CSelectClemeKind : public CDialog {
    DECLARE_DYNAMIC(CSelectClemeKind)
public:
    explicit CSelectClemeKind(CWnd* pParent = nullptr);

    int m_nKind; // ClemeListKind

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
