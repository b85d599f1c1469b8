#include "toolkit/NumEdit.h"

#include <climits>
#include <cmath>

#include "platform/ui/MessageMap.h"
#include "toolkit/Money.h"
#include "toolkit/WidthFold.h"

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CString CNumEdit::FormatTyped(const CString& strTyped)
{
    CString text = strTyped;
    ToHalfWidthAlnum(text);
    // The whole part, cut toward zero; it saturates at the 32-bit range rather than wrap,
    // so an absurd entry never turns into a different plausible amount.
    double value = std::trunc(ParseNumberText(text));
    if (value > INT_MAX)
        value = INT_MAX;
    else if (value < INT_MIN)
        value = INT_MIN;
    return FormatMoney(static_cast<int>(value));
}

void CNumEdit::OnSetFocus(CWnd* pOldWnd)
{
    // The input method cannot be switched from here on this platform; selecting the whole
    // text lets the user type over the old amount at once.
    SetSel(0, -1);
    Default();
}

void CNumEdit::OnKillFocus(CWnd* pNewWnd)
{
    CString text;
    GetWindowText(text);
    SetWindowText(FormatTyped(text));
    Default();
}
