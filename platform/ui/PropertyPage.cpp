/*
 * Moves a page's data at the moments its sheet calls it: members to controls when it becomes
 * active again, controls to members in OnKillActive, whose failure keeps the page in front.
 * OnApply transfers nothing itself and relies on OnKillActive having run before.
 */
#include "platform/ui/PropertyPage.h"

#include "platform/ui/CommandIds.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    m_psp = PROPSHEETPAGE{sizeof(PROPSHEETPAGE), PSP_DEFAULT, nullptr};
    if (nIDCaption) {
        AfxLoadString(nIDCaption, m_strCaption);
        m_psp.dwFlags |= PSP_USETITLE;
        // Points into m_strCaption, so a change of that string calls for setting pszTitle again.
        m_psp.pszTitle = m_strCaption;
    }
}

CString CPropertyPage::GetTabCaption() const
{
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle)
        return CString(m_psp.pszTitle);
    const CResDialog* t = AfxGetResources().FindDialog(m_nIDTemplate);
    return t ? t->strCaption : CString();
}

BOOL CPropertyPage::OnSetActive()
{
    // The first time the page was just filled by its OnInitDialog.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    // Set directly, not through SetModified, as the sheet disables the Apply button itself at the
    // end of ApplyAll.
    m_bChanged = FALSE;
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bChanged = bChanged;
    if (!m_pSheet || !m_pSheet->GetSafeHwnd())
        return;
    // Apply is enabled while any page holds changes.
    BOOL any = FALSE;
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
        any = any || m_pSheet->GetPage(i)->IsModified();
    if (CWnd* apply = m_pSheet->GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(any);
}
