#pragma once
// "郵便自動払込": the automatic-payment request of one month for the agency's postal
// account, shown, dated and saved as the post office's file. As the bank window: nothing is
// written with a request date that is not one real day, nor with a name the post office
// would refuse; the caller marks the bills once m_bSaved says a file was closed well.
//
// Reaches up to the application object for the grid font size, the postal settings
// (m_env) and the remembered bank-file folder.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBuildingStore;
class CCust;
class CDC;
class CFbYubinFile;

class CPullDownYubin : public CDialog {
    DECLARE_DYNAMIC(CPullDownYubin)
public:
    explicit CPullDownYubin(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void FillList();
    // The list as shown, on a printer context; FALSE when failed.
    BOOL PrintTo(CDC* pDC);

    BOOL m_bSaved;
    CFbYubinFile* m_pYubinFile;
    CBuildingStore* m_pStore;
    CString m_strRequesterCode;
    CString m_strRequesterName;
    CString m_strSymbol;
    CString m_strNumber;
    CString m_strDate;
    int m_bRetransfer;
    CString m_strRetransferDate;
    CString m_strCentre;
    CString m_strKind;
    int m_nTarget; // 0 全て, 1 追加分のみ
    CFlxGrid m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSaveFile();
    afx_msg void OnTargetChanged();
    afx_msg void OnRetransferClicked();
    afx_msg void OnDocuments();
    afx_msg void OnWordOutput();
    afx_msg void PrintList();
    afx_msg void OnDateButton();
    afx_msg void OnRetransferDateButton();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bmpDate;
};
