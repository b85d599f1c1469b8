#pragma once
// The window itself, as the model keeps it: the tree, the common state and a slot for the
// state of one kind of control. A CWnd object is attached to it (the HWND is a pointer to
// this), so a member object can take over a control made from a dialog template without
// copying anything, the way subclassing does.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/String.h"
#include "platform/gdi/Rect.h"
#include "platform/ui/Messages.h"

class CWnd;
class CFont;
class CMenu;

// The state of one kind of control (items, selection, check ...), kept with the window.
struct CWndExtra {
    virtual ~CWndExtra() = default;
};

struct HWND__ {
    CWnd* pWnd = nullptr;                 // object that takes the messages
    std::unique_ptr<CWnd> pDefaultWnd;    // the object made for a control nobody subclassed
    HWND__* pParent = nullptr;
    HWND__* pOwner = nullptr;
    std::vector<HWND__*> children;       // in creation order, which is the tab order
    CString strClass;                    // "Edit", "Button", "ComboBox" ...
    CString strText;
    UINT nID = 0;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    CRect rect;                          // pixels, in the parent's client area (screen for tops)
    CRect rcDesktopPlace;                // screen pixels a top window fills (empty: none)
    BOOL bRedraw = TRUE;
    BOOL bInvalid = FALSE;
    CRect rcInvalid;                     // client pixels waiting to be painted (empty: none)
    int nPaints = 0;                     // WM_PAINT messages handled so far
    BOOL bDestroying = FALSE;
    CFont* pFont = nullptr;
    HMENU hMenu = nullptr;
    HICON hIcon[2] = {nullptr, nullptr}; // small, big (CWnd::SetIcon)
    std::shared_ptr<CMenu> pSystemMenu;   // made by GetSystemMenu; the screen offers its items
    int nImeOpen = -1;                   // input method on (1), off (0), or as the user left it
    std::map<UINT_PTR, UINT> timers;    // id -> elapse in ms
    std::unique_ptr<CWndExtra> extra;

    // The kind-specific state, made on first use.
    template <class T> T& Extra()
    {
        T* p = dynamic_cast<T*>(extra.get());
        if (!p) {
            p = new T;
            extra.reset(p);
        }
        return *p;
    }

    BOOL IsClass(LPCSTR lpszClass) const { return strClass.CompareNoCase(lpszClass) == 0; }
};
