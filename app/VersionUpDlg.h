#pragma once
// The version-up dialog: asks the maker's server what the builds newer than the running one
// bring and shows it; the user agrees (IDOK) or declines, and a declined build is kept in
// the shared settings so the start-up check stays quiet about it on every PC.
#include "platform/core/TypedPtrArray.h"
#include "platform/core/Time.h"
#include "platform/ui/Dialog.h"

// One newer build as the server describes it.
class CVerupItem : public CObject {
    DECLARE_DYNAMIC(CVerupItem)
public:
    CVerupItem();

    int m_nBuild;
    CTime m_timeUpdate;
    CString m_strVersion;
    CString m_strContent; // lines joined by CR LF
};

typedef CTypedPtrArray<CObArray, CVerupItem*> CVerupItemArray;

// Reads the reply of the update query: the count of newer builds (-1 when the reply has no
// result line) and one item per build block, in reply order, appended to rItems (which
// then own them).
int ParseUpdateInfo(LPCSTR lpszReply, CVerupItemArray& rItems);

class CVersionUpDlg : public CDialog {
    DECLARE_DYNAMIC(CVersionUpDlg)
public:
    explicit CVersionUpDlg(CWnd* pParent = nullptr);
    ~CVersionUpDlg() override;

    void QueryUpdateInfo();
    BOOL DestroyWindow() override;

    int m_nUpdateCount;
    CVerupItemArray m_arrItems;
    CString m_strInfo;
    // The query told the user why it failed (no server set, nothing sent): the window then
    // ends before it is shown, with IDCANCEL.
    BOOL m_bFailureTold;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnMoreInfo();
    // The descriptions of the first nCount blocks, each followed by an empty line.
    CString Descriptions(INT_PTR nCount) const;
    void DeleteItems();

    DECLARE_MESSAGE_MAP()
};
