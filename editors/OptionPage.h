#pragma once
// The option contracts page of the contract host: a fire insurance taken out through the
// agency, with a button that renews it by one period, and a water-purifier rental. The
// insurer is chosen from the agency's insurer list or typed.
#include "editors/MenuHost.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ComboBox.h"

class CCust;

class CMenuContractInsure : public CMenuPage {
    DECLARE_DYNAMIC(CMenuContractInsure)
public:
    explicit CMenuContractInsure(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    // Needs operator right 0x8 (contract data); without it stores nothing.
    void SaveData() override;

    CCust* m_pCust;
    CComboBox m_cmbInsurer;
    CBitmap m_bmpCalendar;
    int m_bFireInsurance;
    CString m_strInsurer;
    CString m_strKind;
    CString m_strStart;
    CString m_strPeriod;
    CString m_strEnd;
    int m_nPremium;
    int m_bPurifier;
    CString m_strCourse;
    CString m_strCycle;
    CString m_strCartridge;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The insurance from the day after its expiry for one more period; an empty expiry is
    // first filled from the contract date. Only the texts change until the page is stored.
    afx_msg void OnRenew();
    afx_msg void OnStartButton();
    afx_msg void OnEndButton();
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
