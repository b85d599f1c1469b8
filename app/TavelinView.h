#pragma once
// The main view of the document template: the tree of buildings, each with its rooms.
// Until the view's own commands and start-up refresh join it, it shows one row per
// building (management number, name, rooms) and opens a building's rooms on a toggle.
#include "app/TreeListView.h"

class CBuilding;
class CCust;
class CTavelinDoc;

class CTavelinView : public CTreeListView {
    DECLARE_DYNCREATE(CTavelinView)
public:
    CTavelinView();

    CTavelinDoc* GetDocument() const;
    void OnInitialUpdate() override;
    // Builds the rows of every building of the store again.
    void BuildTree();
    void OnToggleItem(CTreeItem* pItem) override;
    // A room row opens the room processing window over the locked tenancy; a building row
    // toggles.
    void OnOpenItem(CTreeItem* pItem) override;
    // Runs the building menu window over a building the caller has locked, then carries the
    // changed building terms into its rooms.
    void OpenBuildingMenu(CBuilding* pBuilding);
    // The save road after the room processing window closed with OK.
    void StoreCustAfterMenu(CCust* pCust, CBuilding* pBuilding);

    // Restores and the rebuilding of a building file, on the current row
    // (app/TavelinViewBackup.cpp), and the next-job runner (app/NextJobRunner.cpp).
    void OnRestoreAutoBackup();
    void OnRestoreFromZip();
    void OnRebuildBuilding();
    void OnNextJob();
};
