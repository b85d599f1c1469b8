#pragma once
// The formulas the maker's server offers (dialog 561 "ダウンロード可能な数式"), filtered by
// kind and prefecture; the user picks the ones to install. The owner fills m_arrKouho and
// keeps it; after IDOK the first m_nSelected entries of m_arrSelected index the chosen ones.
// Reads the agency's m_nGridPoint (model/Agency.h).
#include "net/KouhoCalc.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CDownloadCalcKv : public CDialog {
    DECLARE_DYNAMIC(CDownloadCalcKv)
public:
    explicit CDownloadCalcKv(CWnd* pParent = nullptr);

    // The entries of the kind choice: the offers' kind number is the entry's index.
    static const char* const kKinds[];
    static const int kKindCount;
    // The 47 prefectures in the order of the choice (north to south, not sorted).
    static const char* const kPrefectures[];
    static const int kPrefectureCount;

    CTypedPtrArray<CObArray, CKouhoCalc*> m_arrKouho;
    int m_nSelected;
    CUIntArray m_arrSelected;
    CUIntArray m_arrShown;
    int m_nKind;
    CString m_strPref;
    CFlxGrid m_grid;
    CComboBox m_cboKind;
    CComboBox m_cboPref;

    void FillList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFilterCloseUp();

    DECLARE_MESSAGE_MAP()
};

// Fills a price cell of a download list (the grid's current cell): the amount right
// aligned, or "無料" centred when it is free.
void SetDownloadPriceCell(CFlxGrid& grid, int nPrice);
// Gives a download list its columns, ground, font and rows at least the font's size + 5
// pixels high, selection by the list itself (several rows with Ctrl).
void SetUpDownloadGrid(CFlxGrid& grid, const CFlxColumn* pColumns, int nCount, COLORREF crBack);
