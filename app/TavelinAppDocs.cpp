// The application's document catalogue, rebuilt by the generator before every use.
#include "app/TavelinApp.h"
#include "documents/DocAssignTable.h"
#include "documents/DocCatalog.h"

void CTavelinApp::LoadDocCatalog(CBuilding* pBuilding, CCust* pCust) {
    ClearDocCatalog();
    m_docAssignList.ReloadIfChanged();
    BuildDocCatalog(m_docCatalog, m_docAssignList, pBuilding, pCust);
}

CGenItem* CTavelinApp::FindDocItem(LPCSTR lpszScreen, LPCSTR lpszDocName, int* pnIndex) {
    return FindDocItemIn(m_docCatalog, lpszScreen, lpszDocName, pnIndex);
}

CGenItem* CTavelinApp::FindDocItemByName(LPCSTR lpszDocName, LPCSTR lpszDefFile, int* pnIndex) {
    return FindDocItemByNameIn(m_docCatalog, lpszDocName, lpszDefFile, pnIndex);
}

void CTavelinApp::OnDocAssignTable() {
    // The table shows every property's documents: no building's or room's own rows.
    LoadDocCatalog(nullptr, nullptr);
    CDocAssignTable dlg(m_pMainWnd);
    dlg.DoModal();
}
