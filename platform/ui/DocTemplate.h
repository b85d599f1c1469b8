#pragma once
// A document template: what the application opens for "new" and "open". The single-document
// template builds its document, frame and view from their run-time classes.
#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"

class CDocument;
class CFrameWnd;



class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt,
                          regFileTypeId, regFileTypeName };

    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    // NULL path: a new, empty document.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument);
    // The template's document string (seven fields split by newlines); read from the string
    // table under the resource id unless set here.
    void SetDocStrings(LPCSTR lpszDocStrings) { m_strDocStrings = lpszDocStrings; }
    UINT GetResourceID() const { return m_nIDResource; }
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

protected:
    UINT m_nIDResource;
    CString m_strDocStrings;
};
