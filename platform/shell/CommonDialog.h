#pragma once
// A dialog of the system's own (print, page set-up) rather than of the program's
// resources: it lays out its template in code and runs through the same modal handler as
// every other dialog, so tests script it by class name and the screen shows it like any.
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd = nullptr) : CDialog(0, pParentWnd) {}

protected:
    // Template helpers: a control at a place in dialog units.
    static void AddControl(CResDialog& tmpl, LPCSTR lpszClass, LPCSTR lpszText, UINT nID,
                           int x, int y, int cx, int cy, DWORD dwStyle);
};
