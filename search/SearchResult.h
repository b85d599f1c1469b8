#pragma once
// "検索結果": the count of the search just run and its three outputs over its hits: a CSV
// file and a ruled list of the columns the user picks, and address labels. The hits are the
// rows the search kept (m_pHits), or the hit bits of the records in memory when it kept none;
// a hit whose tenancy is out of memory is read again for the output, one record at a time,
// and let go before the next.
//
//     CSearchResult dlg;
//     dlg.m_pStore = &store;
//     dlg.m_bBuildingSearch = bBuildings;
//     dlg.m_strMessage = eval.GetCountText();
//     dlg.DoModal();
#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"
#include "print/Address.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CDate;
class CDC;
class CSearchHits;

class CSearchResult : public CDialog {
    DECLARE_DYNAMIC(CSearchResult)
public:
    enum { kColumnCount = 95, kFirstMonthColumn = 26, kMonthColumns = 5 };
    enum { alignLeft = 0, alignRight = 1, alignCenter = 3 };

    // One row of the file and the list: a hit tenancy, or for a building search the first
    // room's tenancy of a hit building.
    struct Row {
        const CBuilding* pBuilding;
        const CCust* pCust; // NULL while the tenancy is out of memory: ReadRow reads it
        DWORD nCustId;
    };

    explicit CSearchResult(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // Names the month columns after the months around today, in the settings' date style
    // ("先月分" becomes "2025年5月分" on a day of June 2025).
    void RelabelMonthColumns(const CDate& today);

    // The cell of a column for a tenancy: sets rOut, m_nAlign and, for an amount, m_nValue;
    // the month columns use and lower m_nCarry. pBuilding is the tenancy's building (looked
    // up when NULL). An unknown column gives an empty text.
    void GetColumnText(LPCSTR lpszColumn, CString& rOut, const CCust& cust,
                       const CBuilding* pBuilding = nullptr);
    // The same for the column at its position in m_columns, as the outputs walk them.
    void GetColumnTextAt(int nColumn, CString& rOut, const CCust& cust,
                         const CBuilding* pBuilding = nullptr);

    std::vector<Row> CollectRows() const;
    // The row's tenancy: the one in memory, or read from its file into pRead (NULL and
    // counted in m_nUnread when it cannot be read).
    const CCust* ReadRow(const Row& row, std::unique_ptr<CCust>& pRead);
    // The label rows of the hits, for the caller to delete.
    void CollectAddresses(CAddressArray& rows) const;

    // The file of the chosen columns (indices into m_columns); FALSE after a message.
    BOOL WriteCsv(LPCSTR lpszPath, const int* pColumns, int nColumns);
    // The ruled list of the chosen columns as one print job; FALSE when it could not be
    // started or a page failed.
    BOOL PrintList(CDC* pDC, const int* pColumns, int nColumns);

    CBuildingStore* m_pStore;
    const CSearchHits* m_pHits;
    int m_nUnread; // hits the last output could not read
    BOOL m_bBuildingSearch;
    CString m_strMessage;
    BOOL m_bCsv;
    int m_nCarry;
    int m_nValue;
    BYTE m_nAlign;
    // Whether the last cell adds to its column's total: the amounts do, the area and the
    // price per tsubo (numbers too, but not sums of anything) do not.
    BOOL m_bTotalled;
    // The columns offered by the outputs, NULL-terminated; positions 26-30 are the month
    // columns, named after today's months by RelabelMonthColumns.
    const char* m_columns[kColumnCount + 1];

protected:
    CString m_monthNames[kMonthColumns];

    afx_msg void OnFileOutput();
    afx_msg void OnPrint();
    afx_msg void OnLabelPrint();

private:
    // The column chooser over the result columns; FALSE when cancelled.
    BOOL ChooseColumns(int* pColumns, int& nColumns);
    void TellUnread();
    void MoneyCell(CString& rOut, int nAmount, LPCSTR lpszAfter = "円 ");
    void MonthCell(CString& rOut, const CCust& cust, int nColumn);
    double GetAreaTsubo(const CCust& cust) const;

    DECLARE_MESSAGE_MAP()
};
