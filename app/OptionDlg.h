#pragma once
// The options dialog "各種設定": a tree of groups and pages, one page shown at a time. It
// holds copies of every setting its pages edit; only the options command's OK branch
// carries them into the application, the profile, "user.env" and the list files, so that
// nothing reaches disk or another PC before OK.
#include "app/OptionValues.h"
#include "model/OutSource.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TreeCtrl.h"

class CMyOptionDialog;

// One node of the options tree.
struct OPTION_PAGE {
    int nPage;
    const char* pszCaption;
    BOOL bGroup;
    UINT nIDTemplate;
    HTREEITEM hItem;
};
extern OPTION_PAGE g_optionPages[19];

class COptionDlg : public CDialog, public COptionValues {
    DECLARE_DYNAMIC(COptionDlg)
public:
    explicit COptionDlg(CWnd* pParent = nullptr);
    ~COptionDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // Makes the page of a page number (NULL for a group).
    static CMyOptionDialog* CreatePage(int nPage);
    // Shows the page of a page number, or the first page under a group, storing the page
    // shown until now.
    void ShowPage(int nPage);

    int m_nCurPage;
    CMyOptionDialog* m_pCurPage;
    CTreeCtrl m_tree;

    // Copies of the settings of "その他" that live outside the option words' table.
    BOOL m_bNoVersionCheck; // m_nMySetting 0x1
    BOOL m_bWaterAndroid;   // m_dwOptions2 0x20
    BOOL m_bExportBilled;   // m_dwOptions2 0x80
    BOOL m_bDueDebitDay;    // m_dwOptions2 0x200
    BOOL m_bMyPrint;
    long m_nTimeWait;
    // The three invoice message texts of the settings record.
    CString m_strInvoiceMsg[3];
    // The settings folder the application works with now: where the list pages and the
    // appearance page read and download their files (the folder typed on "フォルダ" takes
    // effect only after OK and a new start).
    CString m_strListFolder;
    // The master lists the list pages edit, read from their files the first time their page
    // is shown.
    CStringArray m_arrCostItems;
    CStringArray m_arrEmployees;
    BOOL m_bCostItemsLoaded;
    BOOL m_bEmployeesLoaded;
    // The complaint templates, subject and content side by side; written on OK only when
    // the page changed them.
    CStringArray m_arrClemeSubjects;
    CStringArray m_arrClemeContents;
    BOOL m_bClemeItemsLoaded;
    BOOL m_bClemeItemsModified;
    // The vendors, owned copies of the records; written on OK once their page was shown.
    CTypedPtrArray<CObArray, COutSource*> m_arrOutSources;
    BOOL m_bOutSourcesLoaded;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void ClosePage();

    DECLARE_MESSAGE_MAP()
};
