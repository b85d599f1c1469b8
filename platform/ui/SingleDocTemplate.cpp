/*
 * Implements the document template that holds at most one document, in m_pOnlyDoc.
 * OpenDocumentFile either reuses that document with its frame or creates both, then fills the
 * document as new or from a path and updates the frame. AddDocument and RemoveDocument keep
 * m_pOnlyDoc in step with the base class, and the position methods present it as a list of one.
 */
#include "platform/ui/SingleDocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // Both links are cut before the delete, so code run by the document's destructor finds neither
    // pointer still set.
    if (m_pOnlyDoc) {
        CDocument* pDoc = m_pOnlyDoc;
        m_pOnlyDoc = nullptr;
        pDoc->m_pDocTemplate = nullptr;
        delete pDoc;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // The position is a non-null marker, not an address, and must not be dereferenced.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos ? m_pOnlyDoc : nullptr;
    // Clearing the position ends the caller's loop after one document.
    rPos = nullptr;
    return pDoc;
}

// A null path means a new document. When an existing document is reused and the call fails, null
// is returned but the document and its frame stay open.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (pDoc) {
        // The one document is reused: its frame stays, its contents are replaced.
        if (!pDoc->SaveModified())
            return nullptr;
        POSITION pos = pDoc->GetFirstViewPosition();
        if (CView* pView = pDoc->GetNextView(pos))
            pFrame = pView->GetParentFrame();
    } else {
        pDoc = CreateNewDocument();
        if (!pDoc)
            return nullptr;
        bCreated = TRUE;
        pFrame = CreateNewFrame(pDoc, nullptr);
        if (!pFrame) {
            // The template must forget the document before it is deleted, or m_pOnlyDoc would
            // dangle.
            RemoveDocument(pDoc);
            delete pDoc;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(pDoc);
        pDoc->SetPathName("", FALSE);
        if (!pDoc->OnNewDocument()) {
            // Destroying the frame closes the new document with its last view.
            if (bCreated)
                pFrame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            if (bCreated)
                pFrame->DestroyWindow();
            return nullptr;
        }
        pDoc->SetPathName(lpszPathName);
    }
    CWinApp* app = AfxGetApp();
    if (bCreated && app && !app->m_pMainWnd)
        app->m_pMainWnd = pFrame;
    // The frame is null here when a reused document has no view.
    if (pFrame)
        InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
