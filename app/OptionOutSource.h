#pragma once
// "作業委託業者登録" of "クレーム処理": the vendors in a grid, each edited in the vendor
// detail dialog. The page edits the options dialog's copy of the list; OK writes
// "OUTSOURCE.DAT" once the page has been shown.
#include "app/MyOptionDialog.h"
#include "model/OutSource.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"
#include "toolkit/FlxGrid.h"

class COptionOutSource : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionOutSource)
public:
    COptionOutSource();
    void LoadPage() override;
    void StorePage() override;
    void FillGrid();

    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The vendor of the row last clicked, -1 when that is no vendor's row.
    int ClickedItem() const;
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDblClickGrid(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
