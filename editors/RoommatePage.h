#pragma once
// The page "同居人" of the tenant tab host and its dialog "同居人の情報": the people living in
// the room with the tenant, kept in step with the tenant's own row ("本人"), and two
// histories shown for reading only (what is typed there is never stored). Unlike the other
// tenant pages, every add, edit and delete goes into the record at once; leaving the page
// only marks the record, and only for an operator who may change tenants.
//
// Asks the running agency (model/Agency.h) for the operator rights (`m_nRights`)
// and the grid's font size (`m_nGridPoint`).
#include "editors/MenuHost.h"
#include "model/Corp.h"
#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/FlxGrid.h"
#include "toolkit/KanjiEdit.h"

class CBuilding;
class CCust;
class CRoommate;

// "同居人の情報": one co-resident. The caller fills the members (and the workplace) before
// it opens and reads them after OK; OK checks nothing.
class CRoommateInfo : public CDialog {
    DECLARE_DYNAMIC(CRoommateInfo)
public:
    explicit CRoommateInfo(CWnd* pParent = nullptr);

    // The relations the combo offers, in order.
    static const char* const kRelations[];
    static const int kRelationCount;

    // The members from a co-resident (the birth date as its full date text), and back.
    void FromRoommate(const CRoommate& roommate);
    // The birth date goes through the date reader, with its message when bShowError is set.
    void ToRoommate(CRoommate& roommate, BOOL bShowError) const;

    CString m_strName;
    CString m_strKana;
    CString m_strRelation;
    CString m_strBirthDate;
    CString m_strAge;
    CString m_strWorkplace;
    CString m_strMobile;
    CString m_strRemarks;
    // The dialog's own copy: the tenancy changes only when the page stores the dialog.
    CCorp m_corp;
    CKanjiEdit m_editName;
    CBitmap m_bmpCalendar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBirthDateButton();
    afx_msg void OnKillFocusBirthDate();
    afx_msg void OnWorkplace();
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};

class CMenuCustRoommate : public CMenuPage {
    DECLARE_DYNAMIC(CMenuCustRoommate)
public:
    explicit CMenuCustRoommate(CMenuHost* pHost = nullptr);

    // Reads the controls and marks the record modified, for an operator who may change
    // tenants (0x4); without the right nothing is marked.
    void SaveData() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Refills the grid from the co-residents, with an empty last row.
    void FillList();

    // Full years between the birth date and today; "" when the year is unset or the age is
    // under one.
    static CString AgeText(const CDate& dateBirth);
    // The exchanges and complaints the building keeps for this room number.
    static CString BuildClaimsText(const CBuilding& building, const CString& strRoomNo);

    CCust* m_pCust;
    CFlxGrid m_grid;
    CString m_strHistory;
    CString m_strClaims;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListRClick();

    DECLARE_MESSAGE_MAP()

private:
    // The co-resident of the last clicked row, or -1 for the header, the empty last row and
    // no click.
    int ClickedRoommate() const;
    // The tenant's own row: a tenancy with a tenant and no co-residents gets one, and a lone
    // co-resident is always the tenant.
    void KeepTenantRow();
};
