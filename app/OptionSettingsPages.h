#pragma once
// The options pages of plain settings. Each reads the options dialog's copies when it is
// shown and writes them back when it is left; none of them writes to the application.
#include "app/MyOptionDialog.h"

// "フォルダ": the four folders.
class COptionDir : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionDir)
public:
    COptionDir();
    void LoadPage() override;
    void StorePage() override;

    CString m_strDataDir;
    CString m_strTemplateDir;
    CString m_strOtherDir;
    CString m_strDocDir;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void BrowseFolder(CString& strFolder, LPCSTR lpszPattern);
    afx_msg void OnBrowseData();
    afx_msg void OnBrowseTemplate();
    afx_msg void OnBrowseOther();
    afx_msg void OnBrowseDoc();
    DECLARE_MESSAGE_MAP()
};

// "日割計算": the pro-rata method, the rounding and the fee on pro-rated rent.
class COptionHiwari : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionHiwari)
public:
    COptionHiwari();
    BOOL OnInitDialog() override;
    void LoadPage() override;
    void StorePage() override;

    int m_nProRataMethod;
    int m_nRounding;
    int m_nProRataFee;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "年号": the era style of dates, with today's date in each style beside it.
class COptionDate : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionDate)
public:
    COptionDate();
    BOOL OnInitDialog() override;
    void LoadPage() override;
    void StorePage() override;

    int m_nDateStyle;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "その他": settlement, arrears and printing settings.
class COptionInit : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionInit)
public:
    COptionInit();
    void LoadPage() override;
    void StorePage() override;

    int m_nBuildingDigits;
    BOOL m_bDepositAmortization;
    BOOL m_bSettlePartial;
    BOOL m_bSettleFromTop;
    BOOL m_bDebitArrears;
    BOOL m_bMatchByHolder;
    UINT m_nArrearsDays;
    BOOL m_bRoundTax;
    BOOL m_bOwnerFb;
    BOOL m_bNoVersionCheck;
    BOOL m_bWaterAndroid;
    BOOL m_bExportBilled;
    BOOL m_bMyPrint;
    long m_nTimeWait;
    BOOL m_bDueDebitDay;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSettlePartial();
    DECLARE_MESSAGE_MAP()
};

// "設定" of "収支報告書": how the owner statement shows amounts and move-outs, the tax rate.
class COptionSeisan : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionSeisan)
public:
    COptionSeisan();
    void LoadPage() override;
    void StorePage() override;

    int m_nStatementAmount;
    int m_nMoveOutEntry;
    UINT m_nTaxRate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "通信欄": the three invoice message texts.
class COptionInformation : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionInformation)
public:
    COptionInformation();
    void LoadPage() override;
    void StorePage() override;

    CString m_strInfo[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "設定" of "更新処理".
class COptionUpdate : public CMyOptionDialog {
    DECLARE_DYNAMIC(COptionUpdate)
public:
    COptionUpdate();
    void LoadPage() override;
    void StorePage() override;

    BOOL m_bNoRenewalRent;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
