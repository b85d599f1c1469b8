/*
 * Gives programs a base class whose virtual functions they override to load, save and clear their
 * own data, while the defaults only look after names, flags and views. Views are held as plain
 * pointers, entered by AddView and taken out by RemoveView.
 */
#pragma once
// A document: the data its views show, with the title, path and modified flag, and its own
// place on the command path (after the active view, before the frame).
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocTemplate.h"

class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    // Runs for a new document, after a successful open check and on closing, so an override must
    // leave the object ready to be filled again. The destructor does not call it.
    virtual void DeleteContents() {}
    // TRUE lets closing go ahead; CanCloseFrame returns this answer unless overridden.
    virtual BOOL SaveModified() { return TRUE; }
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame) { return SaveModified(); }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL IsModified() const { return m_bModified; }
    virtual void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    const CString& GetPathName() const { return m_strPathName; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // While this is TRUE, closing ends in "delete this", so the document must have been made with
    // new.
    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;
};
