#pragma once
// The page of the printouts category: the tenant roster on paper and as "result.csv" with
// the columns the user picks, and "書庫内伝票を元に戻す", which returns the building's
// archived slips from "ARCHIVE.DAT" and "ARCHIVE.CUT" to the building and its tenancies.
//
// The building is locked by the main view for as long as the building menu window is open;
// returned slips are written before they leave an archive, so a failure leaves a slip in
// both places, never in none.
#include "editors/MenuHost.h"
#include "platform/core/String.h"

class CBuilding;
class CCust;
class CDC;

class CMenuDocBld : public CMenuPage {
    DECLARE_DYNAMIC(CMenuDocBld)
public:
    // Roster columns in the order offered; NULL-terminated.
    static const char* const s_pszRosterColumns[];
    enum { kRosterColumnCount = 19 };

    explicit CMenuDocBld(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void SaveData() override {}
    void OnOK() override {}
    void OnCancel() override {}

    // The text of one roster column for one tenancy; sets m_nAlign (0 left, 1 right and
    // summed, 3 centre) and, for a summed column, m_nAmount.
    CString GetRosterValue(int nColumn, const CCust& cust);
    // Draws the roster of the chosen columns as one print job on the context. FALSE when
    // the job could not be started or was aborted.
    BOOL PrintRoster(CDC* pDC, const int* pColumns, int nColumns);
    // Writes the roster of the chosen columns to the file; messages on failure.
    BOOL WriteRosterCsv(LPCSTR lpszPath, const int* pColumns, int nColumns);
    // Returns the archived slips of the building and its tenancies. FALSE, after a message,
    // when nothing could be returned.
    BOOL RestoreSlips();

    afx_msg void OnPrintRoster();
    afx_msg void OnRosterCsv();
    afx_msg void OnRestoreSlips();

    CBuilding* m_pBuilding;
    int m_nAlign;
    int m_nAmount;

private:
    // The column chooser; FALSE when cancelled.
    BOOL ChooseColumns(int* pColumns, int& nColumns);
    BOOL RestoreBuildingSlips();
    BOOL RestoreTenancySlips();

    DECLARE_MESSAGE_MAP()
};
