#pragma once
// The page "オーナー情報": a person's identity, address, telephones, birth date and picture.
// It never touches a record: the caller fills the members before the sheet opens and takes
// them back after OK (FromOwner/ToOwner do both for a COwner).
#include "model/Owner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/PropertyPage.h"
#include "editors/AddressFields.h"
#include "toolkit/ImageBox.h"
#include "toolkit/KanjiEdit.h"

class COwnerPage : public CPropertyPage {
    DECLARE_DYNAMIC(COwnerPage)
public:
    COwnerPage();

    void FromOwner(const COwner& owner);
    // The birth date goes through the date reader, whose message a bad date shows.
    void ToOwner(COwner& owner) const;

    CString m_strName;
    CString m_strKana;
    CString m_strManagementNo;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strTel;
    CString m_strFax;
    CString m_strMobile;
    CString m_strBirthDate;
    CString m_strAge;
    CString m_strRemarks;
    CString m_strPictureFile;
    CKanjiEdit m_editName;
    CAddressPickerHost m_picker;
    CImageBox m_boxPicture;
    CBitmap m_bmpCalendar;

    // Enter walks to the next field in tab order instead of closing the sheet.
    BOOL OnApply() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFindPostCode();
    afx_msg void OnKillFocusPostCode();
    afx_msg void OnAddressPicker();
    afx_msg void OnPickerChoice();
    afx_msg void OnPickerClosed();
    afx_msg void OnDestroy();
    afx_msg void OnKillFocusBirth();
    afx_msg void OnBirthChoice();
    afx_msg void OnBrowsePicture();
    afx_msg void OnKillFocusPictureFile();

private:
    // An empty or unreadable name leaves the box empty without a word.
    void ShowPicture();

    DECLARE_MESSAGE_MAP()
};

// The apply step both pages share: while the focus is on a field of the page that has a
// next field, the focus moves there and the sheet stays open.
BOOL MoveFocusInsteadOfApply(CPropertyPage& page);
