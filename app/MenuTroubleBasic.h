#pragma once
// The dispute page "書類作成": the document definitions of the template folder grouped by the
// category their first line names, and the two texts on the course of the dispute so far
// ("滞納" and "その他"), which are kept in the tenancy.
// A document is made from here by running the generator on the chosen definition directly,
// without the catalogue of the buttons.
// Reaches up to the application object for the template folder (m_strTemplateDir).
#include "documents/DocMain.h"
#include "editors/MenuHost.h"
#include "platform/ui/ListBox.h"

class CCust;

class CMenuTroubleBasic : public CMenuPage {
    DECLARE_DYNAMIC(CMenuTroubleBasic)
public:
    explicit CMenuTroubleBasic(CMenuHost* pHost = nullptr);
    ~CMenuTroubleBasic() override;

    BOOL OnInitDialog() override;
    void SaveData() override;
    BOOL DestroyWindow() override;
    // Enter and Esc do nothing on the page.
    void OnOK() override {}
    void OnCancel() override {}

    // The definition files of the folder with a complete first line, by category: the
    // categories in the order they first appear, the files in folder order within each.
    void ScanDefinitions(LPCSTR lpszFolder);
    void RemoveKinds();

    CCust* m_pCust;
    CTypedPtrArray<CObArray, CDocMain*> m_arrKinds;
    CString m_strHint;
    BYTE m_bResearch;
    CListBox m_listKinds;
    CListBox m_listDocs;
    CString m_strArrears;
    CString m_strOther;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnKindChange();
    afx_msg void OnDocChange();
    afx_msg void OnMakeDocument();
    afx_msg void OnMenuButton();
    afx_msg void OnResearchAndMake();
    DECLARE_MESSAGE_MAP()
};
