/*
 * Moves values between a dialog's controls and its variables, and checks them when saving.
 * UpdateData runs DoDataExchange with a CDataExchange, whose flag gives the direction: TRUE reads
 * the controls, FALSE fills them. A DDX_ call names the control and, for many types, records how
 * to undo its store; the DDV_ call for the same value must follow it directly, since it relies on
 * that undo and on the last control. A failure restores the value, shows a message and throws,
 * which ends the pass.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"

namespace {

// A short-lived object over a control's window, for the typed calls of the exchange
// whatever object the window has.
template <class T> class CTempControl {
public:
    explicit CTempControl(HWND h) { m_wnd.m_hWnd = h; }
    // The window is only borrowed. Clearing the handle first leaves the destructor of m_wnd with
    // no window to act on.
    ~CTempControl() { m_wnd.m_hWnd = nullptr; }
    T* operator->() { return &m_wnd; }

private:
    T m_wnd;
};

const char kParseInt[] = "整数を入力してください。";
const char kParseUInt[] = "正の整数を入力してください。";
const char kParseReal[] = "数値を入力してください。";

CString ExchangedText(CDataExchange* pDX, int nIDC)
{
    CString s;
    pDX->m_pDlgWnd->GetDlgItemText(nIDC, s);
    return s;
}

// Signed integers: optional blanks, an optional sign, digits, optional blanks.
bool ParseSigned(CString text, long long minVal, long long maxVal, long long& out)
{
    text.Trim();
    LPCSTR p = text;
    if (!*p)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject good input.
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(p, &end, 10);
    if (errno || end == p || *end || v < minVal || v > maxVal)
        return false;
    // strtoll skips leading white space by itself; this makes sure the text proper starts with a
    // sign or a digit.
    if (!(p[0] == '-' || p[0] == '+' || (p[0] >= '0' && p[0] <= '9')))
        return false;
    out = v;
    return true;
}

bool ParseUnsigned(CString text, unsigned long long maxVal, unsigned long long& out)
{
    text.Trim();
    LPCSTR p = text;
    // strtoull accepts a minus sign and wraps the result, so "-1" would become a huge number
    // instead of an error.
    if (!*p || *p == '-')
        return false;
    if (*p == '+')
        ++p;
    // After a skipped plus sign a digit must follow, which rejects "+-5" and "+" alone.
    if (*p < '0' || *p > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = strtoull(p, &end, 10);
    // errno catches numbers too large for 64 bits, maxVal those too large for the target type.
    if (errno || *end || v > maxVal)
        return false;
    out = v;
    return true;
}

bool ParseReal(CString text, double& out)
{
    text.Trim();
    LPCSTR p = text;
    if (!*p)
        return false;
    errno = 0;
    char* end = nullptr;
    double v = strtod(p, &end);
    if (end == p || *end || errno == ERANGE || !std::isfinite(v))
        return false;
    // Only plain decimal forms: no hexadecimal, infinities or names.
    for (LPCSTR q = p; q < end; ++q)
        if (!((*q >= '0' && *q <= '9') || *q == '.' || *q == '-' || *q == '+' || *q == 'e' ||
              *q == 'E'))
            return false;
    out = v;
    return true;
}

// Records how to put the old value back. The function holds the address of value and a copy of its
// content, so the variable must stay alive until the next PrepareCtrl drops the record. It is kept
// after a successful store, because a range check that follows may still need it.
template <class T> void Remember(CDataExchange* pDX, T& value)
{
    T old = value;
    T* p = &value;
    pDX->m_restoreLast = [p, old]() { *p = old; };
}

// Shared by the signed integer types; the limits passed in are those of T, so the narrowing cast
// loses nothing. For a short, "40000" is above 32767, FailWith throws and the assignment is not
// reached.
template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal)
{
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        long long v = 0;
        if (!ParseSigned(ExchangedText(pDX, nIDC), minVal, maxVal, v))
            pDX->FailWith(kParseInt);
        value = static_cast<T>(v);
    } else {
        CString s;
        // Widened to long long because the format reads a 64-bit argument whatever T is.
        s.Format("%I64d", static_cast<long long>(value));
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, s);
    }
}

// The unsigned counterpart: for a BYTE the limit is 255, so "256" and "-1" both fail with the same
// message.
template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxVal)
{
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        unsigned long long v = 0;
        if (!ParseUnsigned(ExchangedText(pDX, nIDC), maxVal, v))
            pDX->FailWith(kParseUInt);
        value = static_cast<T>(v);
    } else {
        CString s;
        s.Format("%I64u", static_cast<unsigned long long>(value));
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, s);
    }
}

void RangeFail(CDataExchange* pDX, const CString& lo, const CString& hi, BOOL bReal)
{
    CString message = bReal ? "%1 から %2 までの数値を入力してください。"
                            : "%1 から %2 までの整数を入力してください。";
    // Limits 1 and 100 replace %1 and %2. The inserted numbers contain no percent sign, so the
    // second replacement cannot hit the first one's text.
    message.Replace("%1", lo);
    message.Replace("%2", hi);
    pDX->FailWith(message);
}

template <class T> void RangeSigned(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    // Loading is not checked, so an out-of-range variable is still shown and is refused only when
    // saved.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi;
    lo.Format("%I64d", static_cast<long long>(minVal));
    hi.Format("%I64d", static_cast<long long>(maxVal));
    RangeFail(pDX, lo, hi, FALSE);
}

template <class T> void RangeUnsigned(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi;
    lo.Format("%I64u", static_cast<unsigned long long>(minVal));
    hi.Format("%I64u", static_cast<unsigned long long>(maxVal));
    RangeFail(pDX, lo, hi, FALSE);
}

template <class T> void RangeReal(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    // Written as an in-range test so that a NaN, which fails both comparisons, counts as out of
    // range.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi;
    lo.Format("%.15g", static_cast<double>(minVal));
    hi.Format("%.15g", static_cast<double>(maxVal));
    RangeFail(pDX, lo, hi, TRUE);
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // The undo of the previous field must go first, or a failure in this one would restore the
    // wrong variable.
    m_restoreLast = nullptr;
    // When a list is attached, it collects the control IDs in the order of the exchange.
    if (m_pProbeIds)
        m_pProbeIds->push_back(static_cast<UINT>(nIDC));
    CWnd* p = m_pDlgWnd->GetDlgItem(nIDC);
    // Recorded even if the control does not exist; Fail and DDV_MaxChars look the control up again
    // by this ID.
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return p ? p->GetSafeHwnd() : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return h;
}

// Does not return: it throws in both directions, and moves the focus only when saving. Code after
// a call to Fail or FailWith can rely on the input being good.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl) {
        // The user is taken to the field at fault, its text selected for retyping.
        if (CWnd* p = m_pDlgWnd->GetDlgItem(static_cast<int>(m_idLastControl))) {
            p->SetFocus();
            // The class is checked too, because DDX_Text sets the edit flag for whatever control
            // has the ID.
            if (m_bEditLastControl && p->GetSafeHwnd() && p->GetSafeHwnd()->IsClass("Edit")) {
                CTempControl<CEdit> edit(p->GetSafeHwnd());
                edit->SetSel(0, -1);
            }
        }
    }
    throw CDataExchangeFailure();
}

void CDataExchange::FailWith(LPCSTR lpszMessage)
{
    // Done before the message box opens, so the variable already has its old value while the
    // message is on screen.
    if (m_restoreLast)
        m_restoreLast();
    AfxMessageBox(lpszMessage, MB_ICONEXCLAMATION);
    Fail();
}

// Stops at the first bad field: fields exchanged before it keep their new values and later ones
// are not reached. Only CDataExchangeFailure becomes FALSE; other exceptions pass through to the
// caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

// ---- text -----------------------------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Text needs no parsing, but a DDV_MaxChars after this call can still fail and needs the
        // old string.
        Remember(pDX, value);
        value = ExchangedText(pDX, nIDC);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    // long keeps the 32-bit range of the stored records.
    TextSigned(pDX, nIDC, value, INT32_MIN, INT32_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextUnsigned(pDX, nIDC, value, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextUnsigned(pDX, nIDC, value, 255); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        double v = 0;
        if (!ParseReal(ExchangedText(pDX, nIDC), v))
            pDX->FailWith(kParseReal);
        value = v;
    } else {
        CString s;
        // 15 significant digits show 0.1 as 0.1, where 17 would show 0.10000000000000001.
        s.Format("%.15g", value);
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, s);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    double d = value;
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        // ParseReal accepts the whole range of double. The bound lies just under the largest
        // float, so "1e39" is refused here and the cast below cannot overflow.
        if (!ParseReal(ExchangedText(pDX, nIDC), d) || std::fabs(d) > 3.4e38)
            pDX->FailWith(kParseReal);
        value = static_cast<float>(d);
    } else {
        CString s;
        // A float holds about 7 significant digits; more would show 0.1 as 0.1000000015.
        s.Format("%.7g", d);
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, s);
    }
}

// ---- buttons --------------------------------------------------------------------------

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    // The value is the button's check state, not a plain yes or no: an indeterminate three-state
    // box gives 2.
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
    else
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, static_cast<UINT>(value));
}

// nIDC names the first button of a group, and value is the zero-based position among the group's
// radio buttons: with the second of three checked it is 1. The group is found by walking the
// parent's children in order, so that order must match the meaning of the values.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND first = pDX->PrepareCtrl(nIDC);
    if (!first || !first->pParent)
        return;
    const auto& ch = first->pParent->children;
    size_t i = 0;
    while (i < ch.size() && ch[i] != first)
        ++i;
    // Stays -1 when no button is checked, and also tells the loop below that no checked button has
    // been found yet.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (size_t k = i; k < ch.size(); ++k) {
        HWND h = ch[k];
        // The first button may carry WS_GROUP itself, so only a later one ends the group.
        if (k > i && (h->dwStyle & WS_GROUP))
            break;
        DWORD kind = h->dwStyle & BS_TYPEMASK;
        // Other controls between the radio buttons are passed over without using up an index.
        if (!h->IsClass("Button") || (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON))
            continue;
        CWnd* p = CWnd::FromHandle(h);
        if (pDX->m_bSaveAndValidate) {
            if (p->SendMessage(BM_GETCHECK) == BST_CHECKED && value < 0)
                value = index;
        } else {
            // Each button of the group is set or cleared, so a value of -1 leaves none checked.
            p->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

// ---- combo and list boxes -------------------------------------------------------------

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    CTempControl<CComboBox> combo(h);
    // The low two style bits hold the combo's kind. A drop-down list has no edit field, so its
    // value comes from the selected item instead of the window text.
    BOOL list = (h->dwStyle & 0x3u) == CBS_DROPDOWNLIST;
    if (pDX->m_bSaveAndValidate) {
        Remember(pDX, value);
        if (list) {
            int i = combo->GetCurSel();
            if (i >= 0)
                combo->GetLBText(i, value);
            else
                value.Empty();
        } else {
            value = h->strText;
        }
    } else {
        // A drop-down list selects the first item that starts with the text; a combo with
        // an edit field shows the text as it is.
        if (list) {
            // The search from -1 starts at the top. Without a match the selection is cleared, so
            // an earlier choice does not stay on show as if it were the value.
            if (combo->SelectString(-1, value) < 0)
                combo->SetCurSel(-1);
        } else {
            combo->SetWindowText(value);
        }
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Saving has no exact variant, as the text is read and not searched for; DDX_CBString
        // prepares the control again and records the undo.
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    CTempControl<CComboBox> combo(h);
    // The whole text must match: "AB" does not select "ABC", as the prefix search in DDX_CBString
    // could.
    int i = combo->FindStringExact(-1, value);
    if (i >= 0)
        combo->SetCurSel(i);
    else if ((h->dwStyle & 0x3u) != CBS_DROPDOWNLIST)
        combo->SetWindowText(value);
    else
        combo->SetCurSel(-1);
}

// Position -1 stands for no selection in both directions. A missing control leaves index
// unchanged.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    CTempControl<CComboBox> combo(h);
    if (pDX->m_bSaveAndValidate)
        index = combo->GetCurSel();
    else
        combo->SetCurSel(index);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    CTempControl<CListBox> list(h);
    if (pDX->m_bSaveAndValidate) {
        int i = list->GetCurSel();
        if (i >= 0)
            list->GetText(i, value);
        else
            value.Empty();
    } else {
        // As with the combo box, the first item starting with the text is selected, or none.
        if (list->SelectString(-1, value) < 0)
            list->SetCurSel(-1);
    }
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate) {
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    CTempControl<CListBox> list(h);
    // A failed search gives -1, which as a selection clears the list, so no separate case is
    // needed.
    list->SetCurSel(list->FindStringExact(-1, value));
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    CTempControl<CListBox> list(h);
    if (pDX->m_bSaveAndValidate)
        index = list->GetCurSel();
    else
        list->SetCurSel(index);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaching happens once: later passes in either direction find the window already there and
    // return before touching the last-control state.
    if (rControl.GetSafeHwnd())
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h)
        rControl.SubclassWindow(h);
}

// ---- validation -----------------------------------------------------------------------

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // Loading sets the edit's limit, so the user cannot type past it.
        if (pDX->m_bEditLastControl) {
            // The limit goes to the last prepared control, so this call must come right after the
            // DDX_Text of the same field.
            if (CWnd* p = pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(pDX->m_idLastControl)))
                p->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
        }
        return;
    }
    // The length is in bytes, so a double-byte character counts as two: three of them exceed a
    // limit of 5.
    if (value.GetLength() > nChars) {
        CString message;
        message.Format("%d 文字以内で入力してください。", nChars);
        pDX->FailWith(message);
    }
}

// Runs after the DDX_Text of the same value. With limits 1 and 100 and "150" typed, the exchange
// first stores 150; the check then fails, and FailWith puts the previous number back before the
// message appears.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    RangeSigned(pDX, value, minVal, maxVal);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    RangeSigned(pDX, value, minVal, maxVal);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    RangeSigned(pDX, value, minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    RangeUnsigned(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    RangeUnsigned(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    RangeUnsigned(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    RangeReal(pDX, value, minVal, maxVal);
}
// The limits are widened to double for the message, while the comparison itself is made in float.
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal)
{
    RangeReal(pDX, value, minVal, maxVal);
}
