#pragma once
// "候補の選択": a list of earlier texts to pick one from. The caller fills the candidates
// (and the label when it has one); after OK m_strChosen is the picked text, empty when
// nothing was picked.
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"

class CSelectKouho : public CDialog {
    DECLARE_DYNAMIC(CSelectKouho)
public:
    explicit CSelectKouho(CWnd* pParent = nullptr);

    CStringArray m_arrCandidates;
    CString m_strChosen;
    CString m_strLabel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
