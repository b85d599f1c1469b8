#pragma once
// "書類の追加": finds a further document for one document button, from the definitions of
// the TEMPLATE folder that fit the button's patterns, a file the user names directly, or
// the maker's server (its list "shorui.csv", then the chosen files, registered at once).
// The selection dialog (CSelectDoc) opens it and registers what it answers with IDOK; after
// a download it ends with IDC_SEARCHDOC_DOWNLOAD, the documents already registered.
//
// Whatever the server names is a plain file name of the TEMPLATE folder of a kind a
// document uses, or the row is refused: nothing it sends lands anywhere else.
//
// Asks the running agency (model/Agency.h) for the template and settings folders, the
// customer number and the agency's assignment list.
#include "net/Kouho.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/net/Http.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/searchdoc_ids.h"

class CBuilding;
class CConnectShorui;
class CCust;
class CDownloadable;

typedef CTypedPtrArray<CObArray, CKouho*> CKouhoArray;

class CSearchDoc : public CDialog {
    DECLARE_DYNAMIC(CSearchDoc)
public:
    enum { IDD = IDD_SEARCH_DOC };
    // The largest server list and the largest file taken from the server.
    static const unsigned long long kMaxListBytes = 4ull * 1024 * 1024;
    static const unsigned long long kMaxFileBytes = 64ull * 1024 * 1024;

    explicit CSearchDoc(CWnd* pParent = nullptr);
    ~CSearchDoc() override;

    CString m_strScreen;
    CString m_strButton;
    CString m_strPattern;
    CStringArray m_arrDefFiles;
    CStringArray m_arrTitles;
    CStringArray m_arrRemarks;
    CStringArray m_arrTemplates;
    CString m_strDefFile;
    CString m_strTitle;
    CString m_strRemark;
    CString m_strTemplate;
    CConnectShorui* m_pNotice;
    CBuilding* m_pBuilding;
    CCust* m_pCust;
    CListBox m_list;
    CComboBox m_cboLevel;
    int m_nLevel;

    // A name the server may have written into the TEMPLATE folder: a plain file name of a
    // template, definition, picture or package ("*.UDC").
    static BOOL IsServerFileName(LPCSTR lpszName);
    // Reads the server list into new rows appended to rOffers, in file order; a row whose
    // file name IsServerFileName refuses is left out and told in rRefused as
    // "<document name>（<file name>）". FALSE when the file does not open.
    static BOOL ReadServerList(const CString& strPath, CKouhoArray& rOffers,
                               CStringArray& rRefused);
    // The file-type filter of the direct choice for the button's patterns.
    static CString MakeFileFilter(const CString& strPattern);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDownload();
    afx_msg void OnSpecifyFile();

    void ScanTemplateFolder(const CString& strPattern);
    void FillList();

private:
    void ShowNotice();
    void CloseNotice();
    CHttpOptions TransferOptions(unsigned long long nMaxBytes) const;
    // Fetches the list into the dialog and lets the user choose from it; FALSE when nothing
    // is to be fetched.
    BOOL ChooseOffers(CDownloadable& dlg);
    BOOL DownloadOffer(const CKouho& offer);
    void AddRow(const CString& strDefFile, const CString& strTitle, const CString& strRemark,
                const CString& strTemplate);

    DECLARE_MESSAGE_MAP()
};
