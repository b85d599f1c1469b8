#pragma once
// "口座振替情報": the direct-debit request of one month for a bank account, as the debit
// run built it. The user checks the list, picks the debit date and saves the bank file;
// the caller marks the bills of the written records once m_bSaved says a file was closed
// well. Nothing is written with a date that does not read as one real day, nor with a
// name the bank would refuse: the rooms to correct are named instead.
//
// Reaches up to the application object for the grid font size (m_nGridPoint) and the
// remembered bank-file folder (m_strFbDir).
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Date.h"
#include "platform/core/StringArray.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBuildingStore;
class CCust;
class CDC;
class CFbFile;
class CListPrint;

class CPullDownDetail : public CDialog {
    DECLARE_DYNAMIC(CPullDownDetail)
public:
    explicit CPullDownDetail(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void FillList();
    // The list as shown, on a printer context (the printout "口座振替"); FALSE when failed.
    BOOL PrintTo(CDC* pDC);

    BOOL m_bSaved;
    CFbFile* m_pFbFile;
    CBuildingStore* m_pStore;
    CString m_strRequesterCode;
    CString m_strRequesterName;
    CString m_strDate;
    CString m_strBankCode;
    CString m_strBankName;
    CString m_strBranchCode;
    CString m_strBranchName;
    CString m_strAccountType;
    CString m_strAccountNumber;
    int m_nCount;
    CString m_strTotal;
    int m_nTarget; // 0 全て, 1 追加分のみ
    CFlxGrid m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSaveFile();
    afx_msg void OnTargetChanged();
    afx_msg void OnDocuments();
    afx_msg void OnWordOutput();
    afx_msg void PrintList();
    afx_msg void OnDateButton();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bmpDate;
};

// Shared by the two debit-data windows.
namespace DebitDialogs {
// The header date from the date edit: FALSE, after "日付の指定が不正です", when the text
// is not one real day with its year.
BOOL ReadDate(const CString& strText, CDate& date);
// The folder the save dialog starts in: the remembered one, else the home folder.
CString StartFolder();
// Remembers the folder of a file just written, for the next save and the reconciliation.
void RememberFolder(LPCSTR lpszPath);
// The save dialog in the remembered folder: the chosen path, or "" when cancelled.
CString ChooseFileToWrite(CWnd* pOwner, LPCSTR lpszName, LPCSTR lpszFilter);
// The printout drawn by draw on the printer, paper and orientation chosen in the page set-up
// dialog; nothing when the user cancels there.
void PrintOnChosenPrinter(CWnd* pOwner, const std::function<BOOL(CDC*)>& draw);
// "建物名 101号室 名前" of a tenancy, or the record's name when none was found.
CString RoomLabel(const CBuildingStore* pStore, const CCust* pCust, LPCSTR lpszName);
// The message naming the rooms whose names the bank would refuse; nothing is written.
void TellUnfitNames(const CStringArray& arrRooms, BOOL bHeader);
// Building name and room number of a tenancy; "不明" and "---" without one.
void PlaceOf(const CBuildingStore* pStore, const CCust* pCust, CString& strBuilding,
             CString& strRoom);
// The cached tenancies of the store by bank and contract number, indexed once for a whole
// list: Find gives the tenancy a record stands for, the first in store order whose debit
// account is at that bank with that contract number (zeros in front as the record has them).
class CTenancyIndex {
public:
    explicit CTenancyIndex(const CBuildingStore* pStore);
    CCust* Find(long long nBank, const CString& strCustomerNo) const;

private:
    // "<bank as a number>/<contract number without leading zeros>" -> tenancies in store order.
    std::unordered_map<std::string, std::vector<CCust*>> m_byNumber;
};
// Prints a filled list with today's date and the title of the debit list.
BOOL PrintDebitList(CDC* pDC, CListPrint& print);
// The popup of 書類作成 under its button: documents and the printed list.
void DocumentsMenu(CDialog* pDialog, UINT nButton, UINT nWord, UINT nPrint);
// The documents of "一括/口座引落" over the store's first building and its first tenancy,
// dated today; the caller has the debit file in the document record. 0 when the store has no
// building with a room.
int MakeDebitDocuments(CBuildingStore* pStore);
} // namespace DebitDialogs
