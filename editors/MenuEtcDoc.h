#pragma once
// "書類作成" of the その他 category: the catalogue as this building or room sees it, each row
// coloured by the list it comes from, and the building's (or the room's) own rows edited
// through the document dialog. Only the record in memory changes; the window that holds it
// writes it when it closes with OK.
//
// Asks the running agency (model/Agency.h) to rebuild the catalogue for this building and
// room.
#include "editors/MenuHost.h"
#include "resources/tavelin/assign_ids.h"
#include "model/Res.h"
#include "toolkit/FlxGrid.h"

class CGenItem;

class CMenuEtcDoc : public CMenuPage {
    DECLARE_DYNAMIC(CMenuEtcDoc)
public:
    enum { IDD = IDD_MENU_ETC_DOC };

    explicit CMenuEtcDoc(CMenuHost* pHost = nullptr);

    // Every change is in the record already.
    void SaveData() override {}

    BOOL m_bBuildingLevel;
    CBuilding* m_pBuilding;
    CCust* m_pCust;
    CFlxGrid m_grid;

    afx_msg void OnModify();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnRightClick();
    void FillGrid();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnDblClickGrid(NMHDR* pNMHDR, LRESULT* pResult);

    const CGenItem* ClickedEntry() const;
    // The list this page edits and the record that holds it.
    CGenItemArray& OwnList();
    void MarkModified();
    BYTE OwnLevel() const;

    DECLARE_MESSAGE_MAP()
};
