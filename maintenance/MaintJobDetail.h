#pragma once
// What the three job editors ("クレームの詳細", "清掃の詳細", "交換品の詳細") share: the
// building, the billed flag and invoice number of the job, the vendor with its field filter
// and detail dialog, the calendar buttons, the owner's charge voucher and the invoice. The
// caller fills the fields from a job before DoModal and reads them back after IDOK
// (EditMaintenanceJob); the editor never adds the job to the building itself.
//
// A voucher cannot be taken back, so the editor notes it (m_bVoucherMade, m_strVoucherNote)
// and the caller carries the billed flag and the note into the job even when the editor is
// cancelled: otherwise the job would read unbilled and a second voucher would charge the
// owner twice.
//
// Asks the running agency (model/Agency.h) for the master lists (m_maintMaster), the settings
// folder, the pending-save word (m_dwModified) and the vendor payments (m_payOutSource).
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CBuilding;
class CComboBox;

class CMaintJobDetail : public CDialog {
    DECLARE_DYNAMIC(CMaintJobDetail)
public:
    CMaintJobDetail(UINT nIDTemplate, CWnd* pParent);

    CBuilding* m_pBuilding;
    int m_bBilled;
    CString m_strDemandNo;
    CString m_strVendor;
    CString m_strField;
    // Set by a voucher made in this opening; the lines it appended to the job's text.
    BOOL m_bVoucherMade;
    CString m_strVoucherNote;

    // One date field of the editor: its control, its caption for messages, its text.
    struct DateField {
        UINT nID;
        LPCSTR pszCaption;
        CString* pText;
    };

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // What the editors differ in.
    virtual UINT VendorComboId() const = 0;
    // The room or place and the content the payment dialog starts with; FALSE (told) when
    // the editor cannot make a voucher yet (no room chosen).
    virtual BOOL VoucherPlace(CString& strPlace, CString& strContent) = 0;
    virtual LPCSTR NoVendorMessage() const { return "業者が選択されていません"; }
    // The job text the voucher's line is appended to.
    virtual CString& VoucherNoteField() = 0;
    virtual CString DemandAddressee() const = 0;
    // The date fields checked before OK closes the editor.
    virtual int GetDateFields(DateField* pFields, int nMax) = 0;
    // The vendor detail of the cleaning editor reloads the vendors first.
    virtual BOOL ReloadVendorsForDetail() const { return FALSE; }

    // Every date field must be empty or one real day: else the field is named, gets the
    // focus, and FALSE.
    BOOL CheckDates();
    // Fills a combo with the staff names, selecting the last one equal to strSelect.
    static void FillStaffCombo(CComboBox* pCombo, const CString& strSelect);
    // Fills a combo with strings in order, selecting the last one equal to strSelect.
    static void FillCombo(CComboBox* pCombo, const class CStringArray& arr,
                          const CString& strSelect);
    // The field filter "全て" + each vendor field once, and the vendor combo.
    void FillVendorLists();
    // Puts the calendar picture on the buttons.
    void SetCalendarButtons(const UINT* pIDs, int nCount);
    // The room combo: every room's number, then "家主"; the index of the room whose number
    // is strRoom, -1 when none is (a new job or the owner).
    int FillRoomCombo(UINT nID, const CString& strRoom);
    int RoomCount() const;
    // The person of the chosen room: the tenancy's name, telephone and mobile ("不明" when it
    // is held elsewhere), or the owner's name and telephone for "家主". FALSE for no choice.
    BOOL ReadRoomPerson(int nRoom, CString& strName, CString& strTel, CString* pMobile,
                        CString* pRoomNo);
    // The calendar button pattern on one field.
    void PickDate(CString& strDate);

    afx_msg void OnFieldCloseUp();
    afx_msg void OnOutSourceDetail();
    afx_msg void OnChargeVoucher();
    afx_msg void OnDemand();
    afx_msg void OnDestroy();

    CBitmap m_bmpCalendar;

    DECLARE_MESSAGE_MAP()
};
