#pragma once
// The building page "差引費用": the deduction items that start every month's deductions on
// the owner's settlement statement, the months of regular cleaning and the whole building's
// water meter and charge. Only a user with the right to change the property changes them.
#include "editors/ItemGrid.h"
#include "editors/MenuHost.h"

class CBuilding;

class CMenuBldCommon : public CMenuPage {
    DECLARE_DYNAMIC(CMenuBldCommon)
public:
    explicit CMenuBldCommon(CMenuHost* pHost = nullptr);

    void SaveData() override;
    void FillList();

    int m_bWater;
    int m_bElectric;
    int m_bGas;
    int m_bFeeTax;
    int m_bWaterFee;
    int m_bParkingFee;
    CString m_strReadingDate;
    CString m_strReadingPrev;
    CString m_strReadingNow;
    CString m_strUsage;
    CString m_strWaterCharge;
    int m_bWaterAdjust;
    CItemGrid m_grid;

    // Whether a name is that of a special management fee: "水道料金の管理手数料", or one that
    // begins with "駐車" and ends with "管理手数料".
    static BOOL IsSpecialFeeName(const CString& strName);
    static BOOL IsParkingFeeName(const CString& strName);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CBuilding& Building();
    CItemArray& Items();
    BOOL RefuseWithoutRight();
    // The boxes as the list stands.
    void CheckBoxesFromList();
    // Modify on an item (NULL: a new item from the deduction-item dialog).
    void EditItem(CItem* pItem);

    afx_msg void OnModify();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnListRClick();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnWater();
    afx_msg void OnElectric();
    afx_msg void OnGas();
    afx_msg void OnFeeTax();
    afx_msg void OnWaterFee();
    afx_msg void OnParkingFee();
    afx_msg void OnReadingKillFocus();

    DECLARE_MESSAGE_MAP()

private:
    // One box of the table: appends its item when set and none exists, deletes the first
    // when cleared; nKind < 0 finds the item by its exact name.
    void ToggleItem(int nBox, int bSet, const CItem& model, int nKind);
};
