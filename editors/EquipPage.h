#pragma once
// The equipment pages of a room (tab "設備・備品" of the room tab host) and of a building (the
// same tab of the building tab host): how water, sewage, electricity and gas reach the
// property with the charge formula of each, the equipment check boxes, a free equipment text,
// and through "さらに指定する" the condition sheet with its further search attributes. Both
// pages work alike on the terms record `CRes`; CEquipmentPage is what they share, and each
// page says which record it edits and how its store flags a change.
//
// Asks the running agency (model/Agency.h) for the operator's rights and the formula store.
#include "editors/EquipTables.h"
#include "editors/MenuHost.h"

class CRes;
class CCondPage;

class CEquipmentPage : public CMenuPage {
    DECLARE_DYNAMIC(CEquipmentPage)
public:
    CEquipmentPage(UINT nIDTemplate, CMenuHost* pHost, BOOL bBuildingPage);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnWaterMeterCloseup();
    afx_msg void OnElectricMeterCloseup();
    afx_msg void OnGasMeterCloseup();
    afx_msg void OnMoreConditions();

    // Whether the page shows this equipment box (the building page has no water purifier).
    BOOL HasEquipCheck(int nRow) const;

    // Meter kinds and the sewer kind: list indexes (0 unknown, 1 own, 2 sub-meter, 3 shared).
    int m_nWaterMeter;
    int m_nWaterBore;
    int m_nSewerKind;
    int m_nElectricMeter;
    int m_nAmpere;
    int m_nGasMeter;
    CString m_strWaterFormula;
    CString m_strSewerFormula;
    CString m_strElectricFormula;
    CString m_strGasFormula;
    int m_arrEquip[COND_MAX_BOXES]; // by the row of kEquipChecks
    CString m_strOtherEquipment;
    // Carried for the condition sheet only.
    DWORD m_arrAttrBits[12];
    int m_bParking;
    int m_bInstrumentsOk;
    int m_bWomenOnly;
    int m_nPets;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const BOOL m_bBuildingPage;
    // The terms the page edits; NULL when the host holds no record.
    virtual CRes* GetRes() = 0;
    virtual int GetPropertyClass() = 0;
    virtual LPCSTR GetGuideText() const = 0;

    void LoadFrom(const CRes& res);
    // Compares and copies every field into the terms; TRUE when one differed. The billed
    // flags follow the meter kinds and alone are no change.
    BOOL CopyTo(CRes& res) const;

    // The values of the condition sheet's boxes from the page, and back.
    int GetCondValue(const COND_BOX& box) const;
    void SetCondValue(const COND_BOX& box, int nValue);

    void FillLists();
    // Formula lists offer the store's functions; a stored name the store does not hold (an
    // older or missing store) stays as an entry of its own, so opening and leaving the page
    // keeps it.
    void ExchangeFormula(CDataExchange* pDX, UINT nID, CString& strName);
    void ExchangeKind(CDataExchange* pDX, UINT nID, int& nKind);
    void EnableWater(BOOL bEnable);
    void EnableElectric(BOOL bEnable);
    void EnableGas(BOOL bEnable);

    DECLARE_MESSAGE_MAP()
};

// The room's page (dialog 374): the terms of the tenancy record.
class CMenuResEquipment : public CEquipmentPage {
    DECLARE_DYNAMIC(CMenuResEquipment)
public:
    explicit CMenuResEquipment(CMenuHost* pHost = nullptr);
    // Without rights bit 0x1 nothing is stored and nothing said. A change sets the listing
    // change EDIT with all its portal bits and the modified bit.
    void SaveData() override;

protected:
    CRes* GetRes() override;
    int GetPropertyClass() override;
    LPCSTR GetGuideText() const override { return "物件の設備を指定してください"; }
};
