#pragma once
// "宛名印刷": the chosen rows' addresses printed straight onto label sheets of a paper the
// user defines and keeps in "PAPER.LST", or one envelope or postcard per address through an
// RTF template of the template folder. The caller owns the rows; the dialog owns the papers.
//
//     CAtena dlg(&arrRows, "選択", "未利用", "未利用", TRUE);
//     dlg.DoModal();
//
// Asks the running agency (model/Agency.h) for the template folder (`m_strTemplateDir`) and
// the desktop of the document generator (`m_replaceDoc`), which prints the filled documents.
#include <vector>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "print/Address.h"
#include "print/Label.h"

class CDC;

class CAtena : public CDialog {
    DECLARE_DYNAMIC(CAtena)
public:
    explicit CAtena(const CAddressArray* pRows = nullptr, LPCSTR lpszType1 = "",
                    LPCSTR lpszType2 = "", LPCSTR lpszType3 = "", BOOL bTypeButtons = FALSE,
                    CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Prints the selected rows on the chosen paper; the dialog stays open when the paper,
    // the start row or the copies cannot be used, so the choice is not lost.
    void OnOK() override;

    void LoadPapers() { m_papers.Load(); }
    BOOL SavePapers() { return m_papers.Save(); }
    // The selected rows in list order: every one of them, however many.
    std::vector<const CAddress*> GetSelectedRows() const;
    // The direct route on a printer context: FALSE, after a message, when nothing could be
    // laid out or printed.
    BOOL PrintLabelsDirect(CDC* pDC, const CLabel& paper, int nStartRow, int nCopies);
    // The template route: for each selected row the paper's template is filled into
    // "ATENA.RTF" of the template folder and printed by the desktop, followed by the paper's
    // wait. FALSE, after a message, at the first address that could not be printed (those
    // before it are printed) or when the user stopped for want of disk space.
    BOOL PrintWithTemplate(const CLabel& paper);

    const CAddressArray* m_pRows;
    CPaperList m_papers;
    CString m_strType[3];
    BOOL m_bTypeButtons;
    int m_nPaper;
    CString m_strStartRow;
    CString m_strCopies;
    int m_nType;
    LONG m_nWaitSeconds; // of the paper being printed through its template

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillPapers(int nSelect);
    afx_msg void OnPaperDetails();
    afx_msg void OnNewPaper();
    afx_msg void OnDeletePaper();
    afx_msg void OnSelectAll();
    afx_msg void OnSelectType1();
    afx_msg void OnSelectType2();
    void SelectType(BYTE byType);
    // The template's whole text; FALSE after the messages when it cannot be had.
    BOOL ReadTemplate(const CLabel& paper, CString& strText);
    INT_PTR RowCount() const { return m_pRows ? m_pRows->GetSize() : 0; }
    const CAddress* Row(INT_PTR i) const { return (*m_pRows)[i]; }

    CComboBox m_comboPaper;
    CListBox m_list;

    DECLARE_MESSAGE_MAP()
};
