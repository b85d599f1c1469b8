#pragma once
// "書類の選択": the documents assigned to one button, to choose from, and the upkeep of that
// assignment on the spot (register, open the template, edit the definition, remove). The
// generator fills it and reads the chosen rows back (CGenUiDialogs::ChooseDocuments).
//
// Asks the running agency (model/Agency.h) for the template folder, the catalogue, the
// generator (to collect the button's documents again and for its desktop) and the agency's
// assignment list.
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/selectdoc_ids.h"

class CBuilding;
class CCmdUI;
class CCust;
class CGenItem;

// The first line and the script of a definition file, as its editor shows them.
struct CDefinitionText {
    CString strFileName; // the file part of its path, not editable
    CString strCategory, strTitle, strTemplate, strRemark;
    int nFullWidth = 0;
    int nVertical = 0;
    CString strScript; // every line followed by CR LF
};

// What the template search answers: where and what to register.
struct CSearchAnswer {
    int nLevel = 0; // 0 every property, 1 this building only, 2 this room only
    CString strButton, strDocName, strDefFile, strRemark, strTemplate;
};

class CSelectDoc : public CDialog {
    DECLARE_DYNAMIC(CSelectDoc)
public:
    enum { IDD = IDD_SELECT_DOC };
    enum { kMaxChosen = 99 };

    explicit CSelectDoc(CWnd* pParent = nullptr);

    CStringArray m_arrNames;
    // Each row's catalogue entry; (UINT)-1 when it has none.
    CUIntArray m_arrCatalogIndex;
    CString m_strScreen;
    CString m_strButton;
    CString m_strPattern;
    CListBox m_list;
    // The rows chosen with OK or the re-normalising command, in list order.
    int m_nSelRows[kMaxChosen];
    int m_nSelCount;
    CBuilding* m_pBuilding;
    CCust* m_pCust;
    BOOL m_bCatalogChanged;
    BOOL m_bSkipSingle;

    // Ctrl held as the document button was pressed: the list is shown even when it holds a
    // single document and the check box says not to.
    static BOOL IsControlHeld();

    // Registers what the template search chose, at its level, then collects the button's
    // documents again.
    void RegisterDocument(const CSearchAnswer& answer);
    // The category of the first definition of this button in the agency's list that opens,
    // else "その他".
    CString GuessCategory() const;

    // A title, remark or other field of a definition's first line must not hold the comma that
    // separates them: FALSE with a message naming the field.
    static BOOL CheckFirstLineFields(const CDefinitionText& def);
    // The first line "category,title,template,remark,full,vertical" and the script, each line
    // ended by CR LF (a script's last line without a break stays without one).
    static CString FormatDefinition(const CDefinitionText& def);

    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The template search and the definition editor, each its own dialog (tests answer them
    // from a script). The search answers IDOK with what to register, IDC_SEARCHDOC_DOWNLOAD
    // after registering downloads itself, or IDCANCEL. The definition editor answers FALSE
    // when cancelled.
    virtual INT_PTR ShowSearchDialog(CSearchAnswer& answer);
    virtual BOOL ShowDefinitionEditor(CDefinitionText& def);
    virtual BOOL HasSearchDialog() const { return TRUE; }
    virtual BOOL HasDefinitionEditor() const { return TRUE; }

    afx_msg void OnMoreMenu();
    afx_msg void OnReplaceAndOpen();
    afx_msg void OnRegisterNew();
    afx_msg void OnEditTemplate();
    afx_msg void OnEditDefinition();
    afx_msg void OnDeleteDocument();
    afx_msg void OnUpdateRegisterNew(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditDefinition(CCmdUI* pCmdUI);

    void FillList();
    void ReloadAssigned();
    void ReadSelection();
    // Each command button as its update handler says.
    void UpdateCommandButtons();
    // The catalogue entry of a row, NULL when it has none.
    CGenItem* EntryOfRow(int nRow) const;
    // Opens a template of the TEMPLATE folder with its own application.
    void OpenTemplateFile(const CString& strTemplate);
    // Removes the first row of that name, most particular list first: FALSE when none.
    BOOL RemoveAssignment(const CString& strName);

    DECLARE_MESSAGE_MAP()
};
