#pragma once
// The tenant's own page "基本情報" of the tenant tab host: name and reading, the address bills
// go to when it is not the property's, telephones, e-mail, birth date, domicile, remarks, the
// workplace and debit-account dialogs and the room's two direct-debit terms. Storing it is
// also where a room becomes occupied or vacant for the listing feed: a tenant name entered
// or removed moves the record's listing state.
//
// Asks the running agency (model/Agency.h) for the operator rights (`m_nRights`)
// and the postal dictionary.
#include "editors/AddressFields.h"
#include "editors/MenuHost.h"
#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/KanjiEdit.h"

class CCorp;
class CCust;

class CMenuCustBasic : public CMenuPage {
    DECLARE_DYNAMIC(CMenuCustBasic)
public:
    explicit CMenuCustBasic(CMenuHost* pHost = nullptr);

    // Without the right to change tenants (0x4) every edit of the page is dropped without a
    // word; otherwise only what differs is copied and the record marked modified.
    void SaveData() override;
    BOOL DestroyWindow() override;
    void OnOK() override {}
    void OnCancel() override {}

    // The message for a birth date after today, which is never stored.
    static const char kFutureBirth[];
    // TRUE when the text reads as a whole date after today (the date in *pDate).
    static BOOL IsFutureBirth(const CString& strText, CDate* pDate = nullptr);

    // The debit-day entries the combo offers, in order.
    static const char* const kDebitDays[];
    static const int kDebitDayCount;

    CCust* m_pCust;
    CCorp* m_pCorp;
    CKanjiEdit m_editName;
    CAddressPickerHost m_picker;
    CBitmap m_bmpCalendar;

    CString m_strName;
    CString m_strKana;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strTel;
    CString m_strMobile;
    CString m_strMail;
    CString m_strBirthDate;
    CString m_strDomicile;
    CString m_strWorkplace;
    CString m_strAccount;
    int m_bAutoDebit;
    CString m_strDebitDay;
    CString m_strRemarks;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPostCodeButton();
    afx_msg void OnAddressButton();
    afx_msg void OnKillFocusPostCode();
    afx_msg void OnPickerClosed();
    afx_msg void OnPickerChosen();
    afx_msg void OnBirthDateButton();
    afx_msg void OnKillFocusBirth();
    void TellFutureBirth(const CString& strText);
    afx_msg void OnWorkplace();
    afx_msg void OnBankAccount();
    afx_msg void OnDestroy();
    afx_msg void OnMakeDocument();

    DECLARE_MESSAGE_MAP()

private:
    // The window may change a field of the record behind the page between two stores (the
    // contract category fills an empty billing address). A field the user left as the page
    // last showed it then keeps the record's new value instead of the page's old one.
    enum { kTextFields = 11 };
    struct TextField {
        CString* pShown;
        CString* pRecord;
    };
    void GetTextFields(TextField* pFields);
    // Remembers the record and the page as they agree after opening and after a store.
    void RememberSynced();
    // Takes into the page each field the record changed and the user did not.
    void TakeChangesBehindPage();

    CString m_arrSyncedShown[kTextFields];
    CString m_arrSyncedRecord[kTextFields];
    CString m_strSyncedBirthShown;
    CDate m_syncedBirth;
    int m_bSyncedAutoDebitShown;
    BOOL m_bSyncedAutoDebit;
};
