#include "toolkit/NumEdit.h"

#include <climits>

#include "platform/ui/MessageMap.h"
#include "toolkit/WidthFold.h"

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CString CNumEdit::FormatTyped(const CString& strTyped)
{
    CString text = strTyped;
    ToHalfWidthAlnum(text);
    // Only the whole part counts; it saturates at the 32-bit range rather than wrap, so an
    // absurd entry never turns into a different plausible amount.
    long long whole = 0;
    bool negative = false, decimals = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < text.GetLength()) {
            ++i;
            continue;
        }
        if (c == '-')
            negative = !negative;
        else if (c == '.')
            decimals = true;
        else if (c >= '0' && c <= '9' && !decimals && whole <= INT_MAX)
            whole = whole * 10 + (c - '0');
    }
    long long value = negative ? -whole : whole;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;

    CString digits;
    digits.Format("%I64d", value < 0 ? -value : value);
    CString out;
    int n = digits.GetLength();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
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
