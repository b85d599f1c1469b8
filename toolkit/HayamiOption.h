#pragma once
// Asks for the range of a quick table made from a formula: the last usage and the pipe
// diameter to run the formula with.
#include "platform/ui/Dialog.h"

class CHayamiOption : public CDialog {
    DECLARE_DYNAMIC(CHayamiOption)
public:
    // A table row per usage: more would only hang the editor on a mistyped number.
    enum { MAX_LAST_USAGE = 99999 };

    CHayamiOption(CWnd* pParent = nullptr);

    int m_nLastUsage;
    int m_nDiameter;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
