#pragma once
// The two pickers that open below an address field and complete the address from the postal
// dictionary: a list of next-level candidates, and a keypad for the house number once the
// dictionary has nothing further. Each pick is appended to m_strAddressText at once and the
// owning page is told by command 1062; command 1061 asks it to close the picker. Both are
// modeless and delete themselves once their window is gone.
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CAddressChoice1Dlg : public CDialog {
    DECLARE_DYNAMIC(CAddressChoice1Dlg)
public:
    explicit CAddressChoice1Dlg(CWnd* pOwner = nullptr);

    // Splits m_strCandidates at every "," into the list (an empty piece between two commas
    // stays, one after a final comma does not) and gives the list the focus.
    void FillCandidates();
    BOOL DestroyWindow() override;

    CWnd* m_pOwner;
    CString m_strCandidates;
    CString m_strAddressText;
    CStringArray m_arrCandidates;
    BOOL m_bClosing;
    CListBox m_listCandidates;
    CString m_strSelection;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    afx_msg void OnSelChangeList();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

    DECLARE_MESSAGE_MAP()
};

class CAddressChoice2Dlg : public CDialog {
    DECLARE_DYNAMIC(CAddressChoice2Dlg)
public:
    explicit CAddressChoice2Dlg(CWnd* pOwner = nullptr);

    CWnd* m_pOwner;
    CString m_strAddressText;

protected:
    void PostNcDestroy() override;
    afx_msg void OnKey(UINT nID);
    afx_msg void OnCloseButton();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

    DECLARE_MESSAGE_MAP()
};

// Moves the picker, keeping its size, so that its top-left corner is at the rectangle's
// bottom-left corner (screen coordinates).
void PlaceDialogBelow(CWnd* pPicker, const RECT& rect);
