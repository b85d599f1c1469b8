#pragma once
// "送金先の銀行の選択（複数選択可）": several lines of a list of banks chosen at once. The
// caller gives three parallel lists: the texts shown, a value per text that comes back
// unchanged, and a flag per text (non-zero = chosen) that OK writes back as 1 or 0.
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/Dialog.h"

class CSelectBank : public CDialog {
    DECLARE_DYNAMIC(CSelectBank)
public:
    explicit CSelectBank(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CStringArray m_arrNames;
    CUIntArray m_arrValues; // the bank codes as numbers, for the caller
    CUIntArray m_arrSelected;
};
