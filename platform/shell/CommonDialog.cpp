#include "platform/shell/CommonDialog.h"

#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

INT_PTR CCommonDialog::DoModalIndirect(const CResDialog& tmpl)
{
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    if (pOwner && !pOwner->GetSafeHwnd())
        pOwner = nullptr;
    CUiState& ui = AfxGetUiState();
    HWND hOldFocus = ui.hFocus;
    HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    BOOL bReenable = pOwner && pOwner->IsWindowEnabled();
    if (bReenable)
        pOwner->EnableWindow(FALSE);
    INT_PTR result = -1;
    if (CreateFromTemplate(tmpl, pOwner, TRUE)) {
        if (!m_bEnded && m_hWnd)
            AfxGetModalHandler()->RunModal(this);
        result = m_nModalResult;
        if (m_hWnd)
            DestroyWindow();
    }
    if (bReenable && IsWindow(hOwner))
        CWnd::FromHandle(hOwner)->EnableWindow(TRUE);
    if (IsWindow(hOldFocus))
        CWnd::FromHandle(hOldFocus)->SetFocus();
    return result;
}

void CCommonDialog::AddControl(CResDialog& tmpl, LPCSTR lpszClass, LPCSTR lpszText, UINT nID,
                               int x, int y, int cx, int cy, DWORD dwStyle)
{
    CResControl c;
    c.strClass = lpszClass;
    c.strText = lpszText;
    c.nID = nID;
    c.rect = CRect(x, y, x + cx, y + cy);
    c.dwStyle = dwStyle | WS_CHILD | WS_VISIBLE;
    tmpl.controls.push_back(c);
}
