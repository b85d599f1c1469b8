#pragma once
// "宅地建物取引主任者の選択": offers the names of the agency's licensed managers (CEnv
// m_arrLeaders, in list order) for a document to name. No row is chosen when it opens; OK
// without a choice gives -1. There is no Cancel button: Esc or the close box cancel and leave
// the chosen index as it was.
//
// Asks the running agency (model/Agency.h) for the settings record (m_env).
#include "platform/ui/Dialog.h"

class CSelLeader : public CDialog {
    DECLARE_DYNAMIC(CSelLeader)
public:
    explicit CSelLeader(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // The chosen row, an index of m_arrLeaders; -1 after OK without one.
    int m_nSel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
