#pragma once
// The rent-and-conditions pages of a room (tab 1 of the room tab host) and of a building (its
// twin, editors/BldRentPage.h): the three charge-item lists in one grid, edited through the
// charge-item editor, the metered water, electricity and gas items, and the recruitment
// conditions. List edits go into the record at once; the boxes and texts only through the
// store routine. CRentTermsPage holds what both pages share; each page says which record it
// edits and how a change is noted.
#include "editors/ItemDetail.h"
#include "editors/ItemGrid.h"
#include "editors/MenuHost.h"

class CRentTermsPage : public CMenuPage {
    DECLARE_DYNAMIC(CRentTermsPage)
public:
    CRentTermsPage(UINT nIDTemplate, CMenuHost* pHost);

    // Redraws the grid from the three lists.
    void FillList();

    int m_nPets;
    CString m_strMainConditions;
    int m_bWomenOnly;
    int m_bStudentsOnly;
    int m_bWaterBilled;
    int m_bElectricBilled;
    int m_bGasBilled;
    int m_bMonthly;
    int m_bDoubleType;
    CString m_strMinRentalPeriod;
    CString m_strOtherConditions;
    CItemGrid m_grid;

protected:
    // The terms record the page edits and the name of the owner that the editor's warning
    // looks at.
    virtual CRes* GetRes() = 0;
    virtual CString GetOwnerName() = 0;
    // A list edit (modify, add, delete, move) took effect in the record.
    virtual void NoteListChange() = 0;
    // A metered-item box changed the monthly list (bChanged) or found nothing to do.
    virtual void NoteMeteredChange(BOOL bChanged) = 0;
    // The first entry of the pet list: "未定" on a room, "不明" on a building.
    virtual LPCSTR GetPetsUnknownText() const = 0;

    static BOOL HasEditRight();
    // Record and page in both directions for the fields both pages have.
    void LoadCommonFields(const CRes& res);
    // The fields whose page value differs are copied; TRUE when one was.
    BOOL StoreCommonFields(CRes& res, BOOL bPetsAsPair);
    // Raises the meter kinds below 2 of the set boxes; TRUE when one was raised.
    BOOL RaiseMeterKinds(CRes& res) const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The parking item of a room with parking and no parking item; not a change of the record.
    void AddParkingItem(CRes& res);
    void EnableMonthlyFields();
    void EnableMainConditions();
    CItemArray& ListOf(int nList);
    void ListSizes(int nSizes[3]);
    // Appends a new item to its list; the 101st renewal item is refused (and deleted).
    BOOL AppendItem(int nList, CItem* pItem);
    // The editor on an item (NULL: a new one) of a list; TRUE when it ended with IDOK.
    BOOL EditItem(CItem* pItem, int nList, CItemDetail& dlg);
    void ShowContextMenu(BOOL bBuildingTexts);
    void MoveItem(int nStep);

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
    afx_msg void OnMonthly();
    afx_msg void OnPetCloseup();

    DECLARE_MESSAGE_MAP()

private:
    // One metered box: nKind 1-3 of the monthly list, the box's value and the meter kind.
    BOOL SetMeteredItem(int nKind, BOOL bWanted, int nMeterKind);
};

// The room page "賃料・条件" over the tenancy of the room processing window.
class CMenuResAttribute : public CRentTermsPage {
    DECLARE_DYNAMIC(CMenuResAttribute)
public:
    explicit CMenuResAttribute(CMenuHost* pHost = nullptr);

    void SaveData() override;

    int m_bInstrumentsOk;
    int m_bNoGarageCertificate;
    CString m_strRequiredInsurance;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CRes* GetRes() override;
    CString GetOwnerName() override;
    void NoteListChange() override { SetChangeBits(); }
    void NoteMeteredChange(BOOL) override {}
    LPCSTR GetPetsUnknownText() const override { return "未定"; }
    // The tenancy's modified bit and its listing change EDIT, always together.
    void SetChangeBits();
};
