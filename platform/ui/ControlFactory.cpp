// The objects the model makes for controls of dialog templates, and the default processing
// each kind of control gives its messages.
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/TabCtrl.h"

// Makes the C++ object that matches a window class name, compared without regard to case, as
// Windows does with class names. The object has no window yet and no pointer to it is kept here,
// so the caller must take charge of it.
CWnd* AfxCreateControlObject(LPCSTR lpszClass)
{
    CString cls(lpszClass);
    if (cls.CompareNoCase("Edit") == 0)
        return new CEdit;
    if (cls.CompareNoCase("Button") == 0)
        return new CButton;
    if (cls.CompareNoCase("Static") == 0)
        return new CStatic;
    if (cls.CompareNoCase("ComboBox") == 0)
        return new CComboBox;
    if (cls.CompareNoCase("ListBox") == 0)
        return new CListBox;
    if (cls.CompareNoCase("SysListView32") == 0)
        return new CListCtrl;
    if (cls.CompareNoCase("SysTreeView32") == 0)
        return new CTreeCtrl;
    if (cls.CompareNoCase("msctls_updown32") == 0)
        return new CSpinButtonCtrl;
    if (cls.CompareNoCase("msctls_progress32") == 0)
        return new CProgressCtrl;
    if (cls.CompareNoCase("SysTabControl32") == 0)
        return new CTabCtrl;
    if (cls.CompareNoCase("SysHeader32") == 0)
        return new CHeaderCtrl;
    if (cls.CompareNoCase("ScrollBar") == 0)
        return new CScrollBar;
    // A class not listed above still gets a usable plain window object, so the result is not null
    // for an unknown name.
    return new CWnd;
}

// Picks the default processing by the window's class, not by its C++ object, so it also works for
// a window whose object is of another type. h is dereferenced at once and must not be null.
BOOL AfxControlDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (h->IsClass("Edit"))
        return AfxEditDefProc(h, message, wParam, lParam, pResult);
    if (h->IsClass("Button"))
        return AfxButtonDefProc(h, message, wParam, lParam, pResult);
    if (h->IsClass("ComboBox"))
        return AfxComboDefProc(h, message, wParam, lParam, pResult);
    if (h->IsClass("ListBox"))
        return AfxListBoxDefProc(h, message, wParam, lParam, pResult);
    if (h->IsClass("SysListView32"))
        return AfxListDefProc(h, message, wParam, lParam, pResult);
    // Classes without a branch here, such as "Static" or "SysTreeView32", report FALSE and leave
    // *pResult untouched.
    return FALSE;
}
