#pragma once
// The templates the maker's server offers (dialog 353 "ダウンロード可能な書類"), filtered by
// the screen and button of the document catalogue they belong to; the user picks the ones
// to install. The dialog owns the offers in m_arrKouho and deletes them with itself; after
// IDOK the first m_nSelected entries of m_arrSelected index the chosen ones.
// Reads the agency's m_nGridPoint (model/Agency.h).
#include "net/Kouho.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CDownloadable : public CDialog {
    DECLARE_DYNAMIC(CDownloadable)
public:
    explicit CDownloadable(CWnd* pParent = nullptr);
    ~CDownloadable() override;

    CTypedPtrArray<CObArray, CKouho*> m_arrKouho;
    int m_nSelected;
    CUIntArray m_arrSelected;
    CString m_strScreen;
    CString m_strButton;
    CFlxGrid m_grid;
    CComboBox m_cboScreen;
    CComboBox m_cboButton;

    void FillList();
    // The offer shown in list row nRow (from 0); -1 when the row shows none.
    int RowToCandidate(int nRow) const;
    // The address a preview opens: a URL as it stands, a bare file name under the server's
    // template folder. FALSE with the reason when the text is neither or no server is set.
    static BOOL PreviewAddress(const CString& strPreview, CString& rUrl, CString& rError);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnScreenCloseUp();
    afx_msg void OnButtonCloseUp();
    afx_msg void OnPreview(NMHDR* pNMHDR, LRESULT* pResult);

private:
    BOOL Fits(const CKouho& kouho) const;
    // Adds a name to a choice unless one of its entries begins with it; the entry's index.
    static int AddUnlessFound(CComboBox& combo, const CString& strName);

    DECLARE_MESSAGE_MAP()
};
