#include "toolkit/NumEdit.h"

#include <climits>
#include <cmath>

#include "model/Agency.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/WidthFold.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageMap.h"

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
    // Amounts are typed as plain figures, so the input method goes off, unless the user
    // chose to switch it by hand. Selecting the whole text lets the user type over the old
    // amount at once. The field closes it even when it reads closed: a field the program
    // never switched reads closed while the desktop's input method may well be on.
    if (!(GetAppEnv().m_dwOptions & ENV_KEEP_IME)) {
        if (HIMC hIMC = ImmGetContext(m_hWnd)) {
            ImmSetOpenStatus(hIMC, FALSE);
            ImmReleaseContext(m_hWnd, hIMC);
        }
    }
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
