#pragma once
// "新規登録の雛型" of "クレーム処理": the complaint templates in a grid, edited one at a
// time. The page edits the options dialog's copies; OK writes "CLEMEITEM.TXT" when the
// templates were changed.
#include "app/MyOptionDialog.h"
#include "toolkit/FlxGrid.h"

class COptionClemeItem : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionClemeItem)
public:
    COptionClemeItem();
    void LoadPage() override;
    void StorePage() override;
    void FillGrid();

    CFlxGrid m_grid;
    BOOL m_bModified;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The template of the row last clicked, -1 when that is no template's row.
    int ClickedItem() const;
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()
};
