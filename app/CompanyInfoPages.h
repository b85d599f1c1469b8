#pragma once
// The pages of the sheet "会社情報" over the application's live settings record: the company
// data, the licensed transaction managers and the agency's own accounts with the postal
// transfer options. The pages touch no data but the CEnv they are given (and "user.env" for
// the postal options); the command that runs the sheet saves or restores the record.
#include "editors/AddressFields.h"
#include "model/Env.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertyPage.h"
#include "toolkit/FlxGrid.h"

// "会社情報": the company texts and the listing service's number, copied into the record only by the sheet's OK.
class CUserPage1 : public CPropertyPage {
    DECLARE_DYNAMIC(CUserPage1)
public:
    CUserPage1();

    // Set by the caller before the sheet runs.
    CEnv* m_pEnv;
    CString m_strCompany;
    CString m_strRepresentative;
    CString m_strLicenseNo;
    CString m_strLicenseDate;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strTel;
    CString m_strFax;
    CString m_strSupportMail;
    // The agency at the listing service: its number there and its web address, both sent
    // with every listing.
    int m_nCustomerNo;
    CString m_strWebAddress;
    CAddressPickerHost m_picker;

    BOOL OnInitDialog() override;
    // The sheet's OK: every text into the record, and the company data marked changed.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnFindPostCode();
    afx_msg void OnKillFocusPostCode();
    afx_msg void OnAddressButton();
    afx_msg void OnPickerChosen();
    afx_msg void OnPickerClosed();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// "宅地建物取引主任者": one manager's name and registration text.
class CUserLeader : public CDialog {
    DECLARE_DYNAMIC(CUserLeader)
public:
    explicit CUserLeader(CWnd* pParent = nullptr);

    CString m_strName;
    CString m_strLicenseNo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "宅地建物取引主任者" page: the managers in a grid whose last, empty row stands for a new
// one. Edits go straight into the record; the page's Cancel puts back the whole record as
// it was when the page was first shown.
class CUserPage2 : public CPropertyPage {
    DECLARE_DYNAMIC(CUserPage2)
public:
    CUserPage2();

    BOOL OnInitDialog() override;
    virtual void FillGrid();
    void OnOK() override;
    void OnCancel() override;

    CEnv* m_pEnv;
    // The record as it was when the page was first shown.
    CEnv m_envSaved;
    CFlxGrid m_grid;

protected:
    explicit CUserPage2(UINT nIDTemplate);
    void DoDataExchange(CDataExchange* pDX) override;
    // The grid's geometry and colours; the header row of nCols columns.
    void SetUpGrid(const CFlxColumn* pColumns, int nCols);
    // The entry of the row last clicked: 0-based, -1 for the header, nEntries for the
    // empty last row, -2 when no row was clicked.
    int ClickedEntry(int nEntries) const;

    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    // A right click on the grid of page 2 or page 3: the page's commands at the mouse.
    afx_msg void OnRClickList();

    DECLARE_MESSAGE_MAP()

private:
    void EditLeader(int nEntry);
};

// "口座情報" page: the agency's accounts and the postal transfer options.
class CUserPage3 : public CUserPage2 {
    DECLARE_DYNAMIC(CUserPage3)
public:
    CUserPage3();

    BOOL OnInitDialog() override;
    void FillGrid() override;
    void OnOK() override;

    // The record as the sheet found it (the command's copy for Cancel), from which the
    // postal options alone are saved; NULL saves them over this page's copy instead.
    CEnv* m_pEnvAtOpening;

protected:
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    // Button "郵便局": the postal transfer options, saved at once.
    afx_msg void OnPostalOptions();
    DECLARE_MESSAGE_MAP()

private:
    // The account dialog in its company mode over account nEntry; past the last one a new
    // account, appended on OK.
    void EditAccount(int nEntry);
};

// The postal transfer options of one record into another.
void CopyYubinOptions(CEnv& to, const CEnv& from);
