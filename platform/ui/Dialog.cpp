/*
 * Makes dialog windows from resource templates and runs them modeless or modally. Create,
 * CreateIndirect and DoModal all end in CreateFromTemplate, which makes the window, then its
 * controls, and then sends WM_INITDIALOG. EndDialog destroys nothing: it records the result, and
 * DoModalIndirect destroys the window after the modal handler returns. Enter and Esc become
 * WM_COMMAND messages in IsDialogMessage, so the keyboard, the buttons and the frame's close reach
 * OnOK and OnCancel by the same message map.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate)
{
}

BOOL CDialog::CreateFromTemplate(const CResDialog& tmpl, CWnd* pParentWnd, BOOL bModal)
{
    // One object holds one window at a time, so a second creation is refused while the first
    // window lives.
    if (m_hWnd)
        return FALSE;
    DWORD style = tmpl.dwStyle;
    // A modal dialog is forced to be a pop-up, even when its template describes a child.
    if (bModal)
        style = (style & ~WS_CHILD) | WS_POPUP;
    if (!(style & WS_CHILD) && !bModal && !pParentWnd)
        pParentWnd = AfxGetMainWnd();
    CRect r = tmpl.rect;
    DialogUnitsToPixels(&r);
    if (!(style & WS_CHILD) && pParentWnd && pParentWnd->GetSafeHwnd()) {
        // A pop-up's template position is relative to its owner's client area.
        CPoint origin(0, 0);
        pParentWnd->ClientToScreen(&origin);
        r.OffsetRect(origin);
    }
    HWND hParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // A child needs a parent window; without one the dialog becomes a top-level window.
    if ((style & WS_CHILD) && !hParent)
        style &= ~WS_CHILD;
    // The window starts hidden and gets WS_VISIBLE only after its controls exist.
    HWND h = CreateNode("#32770", tmpl.strCaption, style & ~WS_VISIBLE, tmpl.dwExStyle, r,
                        hParent, 0);
    h->pWnd = this;
    m_hWnd = h;
    // The state is reset for each creation. An m_bEnded left over from an earlier run would make
    // DoModalIndirect skip the modal handler.
    m_bModal = bModal;
    m_bEnded = FALSE;
    m_nModalResult = -1;
    m_nIDTemplate = tmpl.nID;
    CREATESTRUCT cs{};
    cs.hwndParent = hParent;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = tmpl.strCaption;
    cs.cx = r.Width();
    cs.cy = r.Height();
    // A WM_CREATE handler can veto the dialog with -1, before any control is made.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    for (const CResControl& c : tmpl.controls) {
        CRect cr = c.rect;
        DialogUnitsToPixels(&cr);
        HWND hCtl =
            CreateNode(c.strClass, c.strText, c.dwStyle | WS_CHILD, c.dwExStyle, cr, h, c.nID);
        // Every control has its object from the start: the screen hands clicks and keys to a
        // control the dialog's code never touched.
        FromHandle(hCtl);
        // If several buttons carry the default style, the last one wins. With none, m_nDefID keeps
        // its value, at first 1 (IDOK).
        if (c.strClass.CompareNoCase("Button") == 0 &&
            (c.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_nDefID = c.nID;
    }
    if (style & WS_VISIBLE || bModal) {
        h->dwStyle |= WS_VISIBLE;
        AfxNoteWindowChange(h, WNDCHG_WINDOW);
    }
    SendMessage(WM_INITDIALOG);
    // OnInitDialog may have destroyed the window, so the handle is tested again here.
    return m_hWnd != nullptr;
}

BOOL CDialog::CreateIndirect(const CResDialog& dialogTemplate, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(dialogTemplate, pParentWnd, FALSE);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    const CResDialog* t = AfxGetResources().FindDialog(nIDTemplate);
    if (!t)
        return FALSE;
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(*t, pParentWnd, FALSE);
}

INT_PTR CDialog::DoModal()
{
    const CResDialog* t = AfxGetResources().FindDialog(m_nIDTemplate);
    if (!t)
        return -1;
    return DoModalIndirect(*t);
}

INT_PTR CDialog::DoModalIndirect(const CResDialog& tmpl)
{
    // The top-level window is taken as owner, so that a parent which is itself a child has its
    // whole frame disabled, not just itself.
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    if (pOwner && !pOwner->GetSafeHwnd())
        pOwner = nullptr;
    CUiState& ui = AfxGetUiState();
    HWND hOldFocus = ui.hFocus;
    // The owner is remembered by handle, so that IsWindow can test it after the run, when pOwner
    // may no longer be valid.
    HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    // The owner takes no input while the dialog runs.
    BOOL bReenable = pOwner && pOwner->IsWindowEnabled();
    // Only an owner that was enabled is disabled and later enabled again; one already disabled by
    // an outer dialog stays so.
    if (bReenable)
        pOwner->EnableWindow(FALSE);
    INT_PTR result = -1;
    // OnInitDialog may already have called EndDialog. The handler is then skipped and that result
    // is returned.
    if (CreateFromTemplate(tmpl, pOwner, TRUE)) {
        if (!m_bEnded && m_hWnd)
            AfxGetModalHandler()->RunModal(this);
        result = m_nModalResult;
        if (m_hWnd)
            DestroyWindow();
    }
    if (bReenable && IsWindow(hOwner))
        CWnd::FromHandle(hOwner)->EnableWindow(TRUE);
    // This comes after the owner is enabled again, because the old focus may lie inside it.
    if (IsWindow(hOldFocus))
        CWnd::FromHandle(hOldFocus)->SetFocus();
    return result;
}

void CDialog::EndDialog(int nResult)
{
    m_bEnded = TRUE;
    m_nModalResult = nResult;
    // A modeless dialog is only hidden here; destroying it is left to the code that created it.
    if (!m_bModal && m_hWnd)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange leaves the dialog open, with the focus on the control at fault.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::PumpPosted() { AfxPumpPostedMessages(); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This is taken before the message map is searched. A TRUE from OnInitDialog puts the focus on
    // the first tab item; an override that sets the focus itself returns FALSE.
    if (message == WM_INITDIALOG) {
        BOOL bFocus = OnInitDialog();
        if (bFocus && m_hWnd && !m_bEnded) {
            if (CWnd* first = GetNextDlgTabItem(nullptr))
                first->SetFocus();
        }
        return bFocus;
    }
    LRESULT lResult = 0;
    if (OnWndMsg(message, wParam, lParam, &lResult))
        return lResult;
    if (message == WM_CLOSE) {
        // Closing a dialog from its frame is its cancel command.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        return 0;
    }
    return DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // A dialog inside another window leaves the keyboard to the dialog that holds it.
    if (GetStyle() & WS_CHILD)
        return FALSE;
    return IsDialogMessage(pMsg);
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg)
{
    if (!m_hWnd || lpMsg->message != WM_KEYDOWN)
        return FALSE;
    CWnd* pTarget = CWnd::FromHandle(lpMsg->hwnd);
    if (!pTarget || (pTarget != this && !IsChild(pTarget)))
        return FALSE;
    switch (lpMsg->wParam) {
    case VK_RETURN: {
        HWND hTarget = lpMsg->hwnd;
        if (hTarget->IsClass("Edit") && (hTarget->dwStyle & ES_MULTILINE) &&
            (hTarget->dwStyle & ES_WANTRETURN))
            return FALSE;
        // Enter presses the push button that has the focus, otherwise the default one. Check boxes
        // and radio buttons share the "Button" class but not these two styles, so they leave the
        // default in force.
        UINT nID = m_nDefID;
        if (hTarget->IsClass("Button")) {
            DWORD kind = hTarget->dwStyle & BS_TYPEMASK;
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)
                nID = hTarget->nID;
        }
        CWnd* pButton = GetDlgItem(static_cast<int>(nID));
        // A disabled button swallows the key. If the dialog has no control with this id, the
        // command is still sent, with a null handle.
        if (pButton && !pButton->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pButton ? pButton->GetSafeHwnd() : nullptr));
        return TRUE;
    }
    case VK_ESCAPE: {
        CWnd* pButton = GetDlgItem(IDCANCEL);
        if (pButton && !pButton->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pButton ? pButton->GetSafeHwnd() : nullptr));
        return TRUE;
    }
    case VK_TAB:
        NextDlgCtrl();
        return TRUE;
    default:
        return FALSE;
    }
}
