#include "app/TavelinDoc.h"

#include "app/TavelinApp.h"

IMPLEMENT_DYNCREATE(CTavelinDoc, CDocument)

CTavelinDoc::CTavelinDoc() = default;

CTavelinDoc::~CTavelinDoc() {
    // The application's tenancy index points into this store.
    if (CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp()))
        pApp->m_custIndex.Clear();
    m_buildingStore.RemoveAll();
}

BOOL CTavelinDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_buildingStore.LoadAll();
    return TRUE;
}
