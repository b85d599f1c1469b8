#pragma once
// "オーナーの選択": picks an owner of the agency's owner list, registers a new one
// through the sheet "新規オーナー登録", or deletes one. Additions and deletions are saved to
// the shared list at once, so that the other PCs see them and nothing is lost to a later
// save of theirs.
#include "model/Owner.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class COwnerList;

class CSelectOwner : public CDialog {
    DECLARE_DYNAMIC(CSelectOwner)
public:
    CSelectOwner(CWnd* pParent = nullptr);

    // The chosen owner of the list after OK; NULL when none.
    COwner* m_pOwner;
    CListBox m_list;
    CString m_strLine;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSelChange();
    afx_msg void OnNew();
    afx_msg void OnDelete();

    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // The 1-based list position that the selected line names; 0 when none.
    int SelectedPosition() const;
    static COwnerList& Owners();
};
