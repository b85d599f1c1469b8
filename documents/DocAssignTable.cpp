/*
 * Shows the catalogue in a four-column grid and turns the buttons beside it into changes of the
 * agency's list. The handlers for modify, add and delete take the row last clicked, copy its
 * entry, ask the user, and hand ChangeList a small function that does the actual edit. The special
 * add needs no row. ChangeList then rebuilds the catalogue and refills the grid, so grid row r
 * keeps showing catalogue entry r - 1. No pointer into the catalogue may be held across that call.
 */
#include "documents/DocAssignTable.h"

#include "documents/DocAssignEdit.h"
#include "documents/DocAssignList.h"
#include "documents/DocCatalog.h"
#include "documents/ReplaceData.h"
#include "documents/ReplaceDataSp.h"
#include "model/Agency.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CDocAssignTable, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDocAssignTable, "tavelin")

BEGIN_MESSAGE_MAP(CDocAssignTable, CDialog)
ON_BN_CLICKED(IDC_ASSIGN_MODIFY, OnModify)
ON_BN_CLICKED(IDC_ASSIGN_ADD, OnAdd)
ON_BN_CLICKED(IDC_ASSIGN_DELETE, OnDelete)
ON_BN_CLICKED(IDC_ASSIGN_SPECIAL_ADD, OnSpecialAdd)
ON_NOTIFY(NM_DBLCLK, IDC_ASSIGN_GRID, OnDblClickGrid)
END_MESSAGE_MAP()

namespace {

// The braces fill CDocChoice by position: name, definition file, template, remark. OnSpecialAdd
// builds its choice in the same order from its own dialog, so a change to the struct's order must
// reach both.
CDocChoice ChoiceOf(const CReplaceData& dlg) {
    return CDocChoice{dlg.m_strDocName, dlg.m_strFileName, dlg.m_strTemplate, dlg.m_strRemark};
}

} // namespace

CDocAssignTable::CDocAssignTable(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDocAssignTable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ASSIGN_GRID, m_grid);
}

BOOL CDocAssignTable::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(4);
    // One row for the heading alone; FillGrid sets the real count.
    m_grid.SetRows(1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {
        {3000, "メニュー/画面"}, {1000, "ボタン名"}, {1500, "書類名"}, {4000, "備考"}};
    m_grid.SetHeaderColumns(kColumns, 4);
    m_grid.SetRedraw(TRUE);
    FillGrid();
    return TRUE;
}

void CDocAssignTable::FillGrid() {
    const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
    const int nItems = static_cast<int>(catalog.GetSize());
    m_grid.SetRedraw(FALSE);
    // One row more than there are entries, as row 0 is the heading. An empty catalogue leaves just
    // the heading.
    m_grid.SetRows(nItems + 1);
    for (int r = 1; r <= nItems; ++r) {
        const CGenItem* pItem = catalog[r - 1];
        const CString* texts[] = {&pItem->m_strScreen, &pItem->m_strButton, &pItem->m_strDocName,
                                  &pItem->m_strNote};
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 4; ++c) {
            // SetText and GetCell take no position: they work on the current cell, so row and
            // column are set before them.
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetText(*texts[c]);
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = RGB(255, 255, 255);
            // Built-in entries are written in grey, so they stand apart from what the lists
            // changed or added.
            pCell->m_crText = pItem->m_nLevel == CGenItem::levelBuiltIn ? RGB(128, 128, 128) : 0;
            pCell->m_nAlign = 1;
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

const CGenItem* CDocAssignTable::ClickedEntry() const {
    const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
    // Row 1 is entry 0. The heading gives -1 and is turned away below, as is a row past the end of
    // the catalogue.
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= catalog.GetSize())
        return nullptr;
    return catalog[nItem];
}

template <class TChange> void CDocAssignTable::ChangeList(TChange change) {
    CDocAssignList& list = GetAgency()->GetDocAssignList();
    const BOOL bLocked = list.BeginChange();
    // The function returns whether it altered the list. On FALSE the agency is not marked modified
    // and nothing is saved.
    if (change(list)) {
        GetAgency()->m_dwModified |= 0x40;
        list.Save();
    }
    if (bLocked)
        list.EndChange();
    // Done even when nothing was changed, since BeginChange may have brought in rows from another
    // PC. It invalidates the entries that ClickedEntry returned earlier.
    GetAgency()->LoadDocCatalog(nullptr, nullptr);
    FillGrid();
}

void CDocAssignTable::OnModify() {
    const CGenItem* pClicked = ClickedEntry();
    if (!pClicked)
        return;
    // The catalogue is rebuilt below: the dialog works on a copy of the entry.
    CGenItem entry;
    entry = *pClicked;
    CReplaceData dlg(this);
    dlg.m_strDocName = entry.m_strDocName;
    dlg.m_strFileName = entry.m_strDefFile;
    dlg.m_strRemark = entry.m_strNote;
    dlg.m_strTemplate = entry.m_strTemplate;
    dlg.m_pEntry = &entry;
    if (dlg.DoModal() != IDOK)
        return;
    const CDocChoice choice = ChoiceOf(dlg);
    // Pressing OK without altering anything takes no lock and writes nothing.
    if (IsUnchangedChoice(entry, choice))
        return;
    // Capturing by reference is enough here, because ChangeList calls the function before it
    // returns.
    ChangeList([&](CDocAssignList& list) { return ModifyInAgencyList(list, entry, choice); });
}

void CDocAssignTable::OnAdd() {
    const CGenItem* pClicked = ClickedEntry();
    if (!pClicked) {
        AfxMessageBox("追加したい書類と同じ画面・ボタン名を選択してから追加ボタンを押してください",
                      MB_OK);
        return;
    }
    CGenItem entry;
    entry = *pClicked;
    CReplaceData dlg(this);
    // Unlike in OnModify the text fields are not filled in: the clicked entry supplies the screen
    // and button, the user the document.
    dlg.m_pEntry = &entry;
    if (dlg.DoModal() != IDOK)
        return;
    const CDocChoice choice = ChoiceOf(dlg);
    ChangeList([&](CDocAssignList& list) { return AddToAgencyList(list, entry, choice); });
}

void CDocAssignTable::OnDelete() {
    const CGenItem* pClicked = ClickedEntry();
    if (!pClicked) {
        AfxMessageBox("削除したい行を選択してください", MB_OK);
        return;
    }
    CGenItem entry;
    entry = *pClicked;
    CString strAsk;
    strAsk.Format("書類'%s'を削除しますか", (LPCSTR)entry.m_strDocName);
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    ChangeList([&](CDocAssignList& list) { return DeleteFromAgencyList(list, entry); });
}

void CDocAssignTable::OnSpecialAdd() {
    AfxMessageBox("画面上には存在しない仮想のボタンへの書類の割り当てを行います。"
                  "一般の方は利用しないでください。",
                  MB_OK);
    // Screen and button come from this dialog instead of a clicked row, so the edit below always
    // reports a change and is saved.
    CReplaceDataSp dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    const CDocChoice choice{dlg.m_strDocName, dlg.m_strFileName, dlg.m_strTemplate,
                            dlg.m_strRemark};
    ChangeList([&](CDocAssignList& list) {
        AddVirtualToAgencyList(list, dlg.m_strScreen, dlg.m_strButton, choice);
        return TRUE;
    });
}

void CDocAssignTable::OnDblClickGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // A double click on the heading does nothing, as ClickedEntry finds no entry for it.
    OnModify();
}
