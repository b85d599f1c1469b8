#pragma once
// The window back end keeps the screen in step with the model. Rather than read every
// window again after each event (slow for lists of thousands of rows), it hears from the
// model what changed: every change of a window's text, style, place, state or items is
// reported here, with the item when only one item changed.
#include "platform/ui/Messages.h"

#define WNDCHG_WINDOW 0x0001u // text, style (shown, enabled ...), place or size
#define WNDCHG_STATE 0x0002u  // the control's own state: check, selection, position, buttons ...
#define WNDCHG_ITEMS 0x0004u  // items or columns: nItem the one item, or -1
#define WNDCHG_PAINT 0x0008u  // the window is to be painted again
#define WNDCHG_TREE 0x0010u   // made, destroyed, or given other children

class CWindowObserver {
public:
    virtual ~CWindowObserver() = default;
    virtual void OnWindowChanged(HWND hWnd, UINT nWhat, int nItem) = 0;
};

// Returns the previous observer; NULL: nobody listens (headless).
CWindowObserver* AfxSetWindowObserver(CWindowObserver* pObserver);
CWindowObserver* AfxGetWindowObserver();

inline void AfxNoteWindowChange(HWND hWnd, UINT nWhat, int nItem = -1)
{
    if (CWindowObserver* p = AfxGetWindowObserver())
        p->OnWindowChanged(hWnd, nWhat, nItem);
}
