#pragma once
// The amount edit: selects its whole text on entry and rewrites what was typed as an amount
// with thousands separators when it loses the focus. The parent still gets EN_SETFOCUS and
// EN_KILLFOCUS, after the edit has done its part.
#include "platform/ui/Edit.h"

class CNumEdit : public CEdit {
public:
    CNumEdit() = default;

    // The text an amount field shows for what was typed: full-width digits read as digits,
    // everything but digits, "." and "-" ignored, each "-" toggling the sign, the fraction
    // cut off, the amount held within 32 bits; "0" when the text holds no digit. Written as
    // FormatMoney writes amounts.
    static CString FormatTyped(const CString& strTyped);

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);

    DECLARE_MESSAGE_MAP()
};
