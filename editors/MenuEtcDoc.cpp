/*
 * Shows the document catalogue for one building or tenancy in a grid and turns clicks into edits
 * of that record's own assignment list. An edit copies the entry at the grid's mouse row, asks the
 * user, changes the list through the own-list helpers, flags the record and refills the grid from
 * a freshly loaded catalogue. The level flag, taken from the host at start, decides which record,
 * list and level value the handlers use, so it is read before the first fill.
 */
#include "editors/MenuEtcDoc.h"

#include "documents/DocAssignEdit.h"
#include "documents/ReplaceData.h"
#include "editors/MenuEtc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CMenuEtcDoc, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuEtcDoc, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenuEtcDoc, CMenuPage)
ON_BN_CLICKED(IDC_ETCDOC_MODIFY, OnModify)
ON_BN_CLICKED(IDC_ASSIGN_ADD, OnAdd)
ON_BN_CLICKED(IDC_ASSIGN_DELETE, OnDelete)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnRightClick)
ON_NOTIFY(NM_DBLCLK, IDC_ASSIGN_GRID, OnDblClickGrid)
END_MESSAGE_MAP()

namespace {

// Indexed by m_nLevel & 3, which keeps the index within the four colours: level 2 is drawn blue,
// and a level of 5 would wrap to 1, black.
const COLORREF kLevelColours[] = {RGB(128, 128, 128), RGB(0, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)};

} // namespace

CMenuEtcDoc::CMenuEtcDoc(CMenuHost* pHost)
    : CMenuPage(IDD, pHost), m_bBuildingLevel(FALSE), m_pBuilding(nullptr), m_pCust(nullptr) {}

void CMenuEtcDoc::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ASSIGN_GRID, m_grid);
}

BOOL CMenuEtcDoc::OnInitDialog() {
    CMenuPage::OnInitDialog();
    // With a host of another class the cast gives null and the flag keeps its constructor value,
    // so the page works at room level.
    if (auto* pHost = dynamic_cast<CMenuEtc*>(m_pHost))
        m_bBuildingLevel = pHost->m_bBuildingLevel;
    m_pBuilding = m_pHost ? m_pHost->m_pBuilding : nullptr;
    // At building level the tenancy stays null even if the host holds one, so the catalogue is
    // requested for the building alone.
    m_pCust = m_bBuildingLevel || !m_pHost ? nullptr : m_pHost->m_pCust;
    SetGuide(m_bBuildingLevel ? "建物単位の文書生成の割当表です"
                              : "部屋単位の文書生成の割当表です");

    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(5);
    m_grid.SetRows(1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {{1365, "画面名"},
                                          {1365, "ボタン名"},
                                          {2085, "文書名"},
                                          {2085, "ファイル名"},
                                          {5670, "備考"}};
    m_grid.SetHeaderColumns(kColumns, 5);
    for (int c = 0; c < 5; ++c) {
        // The current row and column choose the cell that GetCell returns; the row stays 0, the
        // header, while the column moves along.
        m_grid.m_nCol = m_grid.m_nColSel = c;
        m_grid.ValidateCells();
        m_grid.GetCell()->m_crBack = RGB(255, 192, 255);
    }
    m_grid.SetRedraw(TRUE);
    FillGrid();
    return TRUE;
}

// Row r shows catalog[r - 1] below the header, so 3 entries need 4 rows, and ClickedEntry relies
// on the same offset. The catalogue is reloaded first, so this has to come after the change to the
// own list, not before it.
void CMenuEtcDoc::FillGrid() {
    GetAgency()->LoadDocCatalog(m_pBuilding, m_pCust);
    const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
    const int nItems = static_cast<int>(catalog.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nItems + 1);
    for (int r = 1; r <= nItems; ++r) {
        const CGenItem* pItem = catalog[r - 1];
        const CString* texts[] = {&pItem->m_strScreen, &pItem->m_strButton, &pItem->m_strDocName,
                                  &pItem->m_strTemplate, &pItem->m_strNote};
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 5; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetText(*texts[c]);
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = RGB(255, 255, 240);
            pCell->m_crText = kLevelColours[pItem->m_nLevel & 3];
            pCell->m_nAlign = 1;
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Row 1 gives index 0. The header gives -1 and, with 3 entries, a row of 4 gives 3; both return
// null. The pointer refers to the agency's catalogue, which FillGrid reloads, so the handlers copy
// the entry before using it.
const CGenItem* CMenuEtcDoc::ClickedEntry() const {
    const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
    const int nItem = m_grid.m_nMouseRow - 1;
    if (nItem < 0 || nItem >= catalog.GetSize())
        return nullptr;
    return catalog[nItem];
}

BYTE CMenuEtcDoc::OwnLevel() const {
    return m_bBuildingLevel ? CGenItem::levelBuilding : CGenItem::levelRoom;
}

// Dereferences the record of the current level without a test; each handler checks that pointer
// before it comes here.
CGenItemArray& CMenuEtcDoc::OwnList() {
    return m_bBuildingLevel ? m_pBuilding->m_res.m_arrDocAssigns : m_pCust->m_res.m_arrDocAssigns;
}

void CMenuEtcDoc::MarkModified() {
    if (m_bBuildingLevel)
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    else
        m_pCust->m_dwFlags |= RECORD_MODIFIED;
}

void CMenuEtcDoc::OnModify() {
    const CGenItem* pClicked = ClickedEntry();
    if (!pClicked || (m_bBuildingLevel ? !m_pBuilding : !m_pCust))
        return;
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
    const CDocChoice choice{dlg.m_strDocName, dlg.m_strFileName, dlg.m_strTemplate,
                            dlg.m_strRemark};
    // Only ownChanged flags the record. ownMissing reports an error and still refills the grid,
    // while the remaining results leave both the grid and the flag alone.
    switch (ModifyInOwnList(OwnList(), OwnLevel(), entry, choice)) {
    case ownChanged:
        MarkModified();
        break;
    case ownMissing:
        AfxMessageBox("内部エラー：見つかりません", MB_OK);
        break;
    default:
        return;
    }
    FillGrid();
}

void CMenuEtcDoc::OnAdd() {
    const CGenItem* pClicked = ClickedEntry();
    // A row is needed even for a new document, since its entry goes to the dialog and to
    // AddToOwnList as the pattern. Unlike OnModify, this handler does not fill the dialog's text
    // fields from it.
    if (!pClicked) {
        AfxMessageBox("追加したい書類と同じ画面・ボタン名を選択してから追加ボタンを押してください",
                      MB_OK);
        return;
    }
    if (m_bBuildingLevel ? !m_pBuilding : !m_pCust)
        return;
    CGenItem entry;
    entry = *pClicked;
    CReplaceData dlg(this);
    dlg.m_pEntry = &entry;
    if (dlg.DoModal() != IDOK)
        return;
    const CDocChoice choice{dlg.m_strDocName, dlg.m_strFileName, dlg.m_strTemplate,
                            dlg.m_strRemark};
    AddToOwnList(OwnList(), OwnLevel(), entry, choice);
    MarkModified();
    FillGrid();
}

void CMenuEtcDoc::OnDelete() {
    const CGenItem* pClicked = ClickedEntry();
    if (!pClicked || (m_bBuildingLevel ? !m_pBuilding : !m_pCust))
        return;
    CGenItem entry;
    entry = *pClicked;
    CString strAsk;
    strAsk.Format("書類名%sを削除しますか？", (LPCSTR)entry.m_strDocName);
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    // The helper gets the building only at building level and null for a room. The record is
    // flagged only on a true result, but the grid is reloaded either way.
    if (DeleteFromOwnList(OwnList(), OwnLevel(), entry, m_bBuildingLevel ? m_pBuilding : nullptr))
        MarkModified();
    FillGrid();
}

void CMenuEtcDoc::OnRightClick() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The items reuse the button IDs. A menu choice arrives as WM_COMMAND with code 0, the value
    // of BN_CLICKED, so the same message map entries serve buttons and menu.
    menu.AppendMenu(MF_STRING, IDC_ETCDOC_MODIFY, "修正...");
    menu.AppendMenu(MF_STRING, IDC_ASSIGN_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_ASSIGN_DELETE, "削除");
    CPoint pt = m_grid.m_ptRButton;
    // The stored point is relative to the grid, whereas TrackPopupMenu takes screen coordinates.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMenuEtcDoc::OnDblClickGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // A double click on the header needs no test here: ClickedEntry returns null and OnModify
    // ends.
    OnModify();
}
