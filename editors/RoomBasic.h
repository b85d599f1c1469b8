#pragma once
// The room page "基本情報" (dialog 372) of the room processing window: the room's own
// identity, structure and basic terms, beside the building's location and access, which it
// only shows. A stored change flags the room for the vacancy listings.
#include "editors/MenuHost.h"
#include "platform/gdi/Bitmap.h"

class CCust;

class CMenuResBasic : public CMenuPage {
    DECLARE_DYNAMIC(CMenuResBasic)
public:
    explicit CMenuResBasic(CMenuHost* pHost = nullptr);

    // Reads the controls and, with the right to change room data, copies what differs into
    // the tenancy; without it the edits are dropped without a word.
    void SaveData() override;

    CCust* m_pCust;

    CString m_strMgmtNo;
    CString m_strName;
    CString m_strOwner;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strLatitude;
    CString m_strLongitude;
    CString m_strAccess;
    CString m_strStation;
    CString m_strWalk;
    CString m_strStructure;
    CString m_strKind;
    CString m_strFloor;
    CString m_strRoomNo;
    CString m_strBuilt;
    CString m_strLayoutType;
    CString m_strLayoutDetail;
    CString m_strArea;
    CString m_strPeriod;
    BOOL m_bFixedTerm;
    BOOL m_bParking;
    CString m_strParkingFee;
    CString m_strParkingForm;
    CString m_strLighting;
    CString m_strParkingNote;
    CString m_strStaff;
    CString m_strVacant;
    CString m_strNote;
    CBitmap m_bmpDate;

    afx_msg void OnOwnerDetail();
    afx_msg void OnParking();
    afx_msg void OnVacantDate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter and Esc inside the page do nothing.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void FromRecord();
    void EnableParking();

    DECLARE_MESSAGE_MAP()
};
