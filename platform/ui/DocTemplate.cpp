/*
 * Makes documents and frames from their run-time classes and reads names out of the template's
 * document string. CreateNewDocument links the new document back to the template, and
 * CreateNewFrame hands that document, the view class and the template to LoadFrame in a creation
 * context.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/CreateContext.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_nIDResource(nIDResource)
{
    AfxLoadString(nIDResource, m_strDocStrings);
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    // Seven fields split by newlines: title, document name, new-file name, filter name,
    // extension, registry type id and registry type name.
    rString.Empty();
    int field = 0;
    int start = 0;
    const CString& s = m_strDocStrings;
    // With "A\nB", index 1 moves start to 2 and gives "B"; index 2 runs out of newlines and
    // returns FALSE. An empty field also returns FALSE, so callers cannot tell it from a missing
    // one.
    for (;;) {
        int nl = s.Find('\n', start);
        int end = nl < 0 ? s.GetLength() : nl;
        if (field == index) {
            rString = s.Mid(start, end - start);
            return !rString.IsEmpty();
        }
        if (nl < 0)
            return FALSE;
        start = nl + 1;
        ++field;
    }
}

// Only the document's back pointer is set; no list of documents is kept at this level.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    // The cast is unchecked, so m_pDocClass must describe a class derived from CDocument.
    CDocument* pDoc = static_cast<CDocument*>(m_pDocClass->CreateObject());
    if (pDoc)
        AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass)
        return nullptr;
    // The context lives on the stack and is valid only until this function returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!pFrame)
        return nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame that failed to load has destroyed (and deleted) itself, if it was made.
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = "無題";
    pDocument->SetTitle(title);
}
