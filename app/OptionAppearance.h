#pragma once
// "見栄え" of "おまけ": the picture set of the processing menus, downloaded from the
// program's web server, and the sizes of the list fonts.
#include "app/MyOptionDialog.h"
#include "platform/core/StringArray.h"
#include "platform/net/Http.h"
#include "platform/ui/ComboBox.h"

class CProcessDlg;

class COptionAppearance : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionAppearance)
public:
    COptionAppearance();
    BOOL OnInitDialog() override;
    void LoadPage() override;
    void StorePage() override;

    // The program's web server (MakerWebServerBase, net/ServerSettings.h).
    static CString WebServer();
    // A picture-set code goes into file names and a request: letters, digits, '_' and '-'
    // only, and not empty.
    static BOOL IsValidCode(const CString& strCode);

    CStringArray m_arrCaptions;
    CStringArray m_arrCodes;
    CString m_strCode;
    CComboBox m_cbImageSet;
    CString m_strViewPoint;
    BOOL m_bStartMax;
    CString m_strGridPoint;
    CString m_strGridSpace;
    // The progress box while the page talks to the server (its Cancel ends the transfer
    // within a second); null otherwise.
    CProcessDlg* m_pProgress = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnUpdateImages();
    BOOL RequestImageUpdate();
    // The bounded options of one transfer, polling the progress box.
    CHttpOptions TransferOptions();
    void OpenProgress(LPCSTR lpszText, int nMax);
    void CloseProgress();
    BOOL IsCancelled() const;
    DECLARE_MESSAGE_MAP()
};
