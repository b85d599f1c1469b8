#pragma once
// The yearly income tab "収益計算" of the bulk-processing window: per building, what its
// owner was paid over last year or this year (ledger/YearlyIncome), from the buildings in
// memory and the settlement archive, loaded once in the page's life; the last row holds the
// sums over every building. A double click shows the year's remittances of a building with
// their slips; 書類作成 makes the page's documents for the selected buildings. The tab changes
// no stored data.
//
// Reaches up to the application object for the settlement archive and the grid font size.
#include <vector>

#include "app/BulkTabLayout.h"
#include "editors/MenuHost.h"
#include "ledger/YearlyIncome.h"
#include "model/BuildingArchive.h"
#include "platform/ui/ComboBox.h"
#include "toolkit/FlxGrid.h"

class CBuildingStore;

class CMenuPage3 : public CMenuPage {
    DECLARE_DYNAMIC(CMenuPage3)
public:
    explicit CMenuPage3(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void SaveData() override {}

    // Computes every row for the chosen year (0 last year, 1 this year).
    void Recalculate();
    // The calendar year of the choice.
    int YearOfChoice() const;
    void Arrange(int cx, int cy);

    CBuildingStore* m_pStore;
    int m_nYearChoice;
    BOOL m_bArchiveLoaded;
    CComboBox m_year;
    CFlxGrid m_grid;
    std::vector<CYearlyIncomeRow> m_arrRows; // as last computed, one per building
    CYearlyIncomeRow m_total;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYearChanged();
    afx_msg void OnShowRemittances(NMHDR* pNMHDR, LRESULT* pResult);
    // 書類作成: the page's documents for each selected building, chosen once.
    afx_msg void OnMakeDocuments();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CBuildingArchive& Archive();

    CBulkTabLayout m_layout;
    CBuildingArchive m_ownArchive; // when there is no application object
};
