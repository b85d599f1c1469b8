#pragma once
// "選択": which kind of job a new record of the complaint list is, by the numbers the lists
// use (MAINT_KIND_CLEME, MAINT_KIND_CHANGE, MAINT_KIND_CLEANING). Only OK; Esc cancels.
#include "platform/ui/Dialog.h"

class CSelectClemeKind : public CDialog {
    DECLARE_DYNAMIC(CSelectClemeKind)
public:
    explicit CSelectClemeKind(CWnd* pParent = nullptr);

    int m_nKind;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
