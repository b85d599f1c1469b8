/*
 * Links a document with its views and its template and decides when it dies. AddView and
 * RemoveView keep m_viewList and each view's m_pDocument in step. Losing the last view leads to
 * OnCloseDocument, which destroys the windows still open and, with m_bAutoDelete set, deletes the
 * object. Callers must therefore not use the document after RemoveView or OnCloseDocument unless
 * they have cleared that flag.
 */
#include "platform/ui/Document.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Codepage.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views may outlive the document, so their pointers to it are cleared.
    for (CView* v : m_viewList)
        v->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

namespace {

// A program path ("C:\\dir\\x.tvl" or a plain name) as the system names it: backslashes
// (not the second byte of a double-byte character) become slashes, then UTF-8.
std::string OsPath(const CString& path)
{
    CString p = path;
    for (int i = 0; i < p.GetLength(); ++i) {
        BYTE c = static_cast<BYTE>(p[i]);
        // In code page 932 some characters, such as 0x95 0x5C, end in the backslash byte. Skipping
        // the second byte keeps them whole.
        if (IsDBCSLeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '\\')
            p.SetAt(i, '/');
    }
    return CStringToUtf8(p);
}

} // namespace

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    // The document's own Serialize reads the file; the framework checks that it opens.
    FILE* f = fopen(OsPath(lpszPathName).c_str(), "rb");
    // The file is tried before DeleteContents, so a path that does not open leaves the present
    // contents alone.
    if (!f)
        return FALSE;
    fclose(f);
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    // Nothing is written here; a derived class does the saving.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE; // the views going away must not close it a second time
    // Destroying a frame can remove several views from m_viewList, so the loop runs over a copy
    // and looks each view up again before touching it.
    std::vector<CView*> views = m_viewList;
    for (CView* v : views) {
        if (std::find(m_viewList.begin(), m_viewList.end(), v) == m_viewList.end())
            continue;
        CFrameWnd* pFrame = v->GetParentFrame();
        if (pFrame && pFrame->GetSafeHwnd())
            pFrame->DestroyWindow();
        else if (v->GetSafeHwnd())
            v->DestroyWindow();
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // This must stay last, as no member may be used after it.
    if (m_bAutoDelete)
        delete this;
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName ? lpszPathName : "";
    if (!m_strPathName.IsEmpty()) {
        // The title is the file name.
        int slash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
        // For "C:\dir\x.tvl" the last backslash is at 6, so the title is "x.tvl". A plain name
        // gives -1 and is used whole.
        SetTitle(m_strPathName.Mid(slash + 1));
    }
}

void CDocument::AddView(CView* pView)
{
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // A document whose last view went away is closed.
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

// A POSITION here is an index counted from 1, which leaves null free to mean the end.
POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    size_t i = reinterpret_cast<UINT_PTR>(rPosition);
    if (!i || i > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    // With two views, position 1 returns the first and becomes 2; position 2 returns the second
    // and becomes null. Adding or removing views during a walk shifts these indexes.
    rPosition = i < m_viewList.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1))
                                      : nullptr;
    return m_viewList[i - 1];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // OnUpdate may change m_viewList, so a copy is walked. A null pSender updates every view.
    std::vector<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != pSender)
            v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The document's own handlers come first; the template gets only what they leave.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
