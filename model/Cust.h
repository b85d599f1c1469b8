#pragma once
// One room of a building with everything about its current tenancy: the tenant, the contract,
// the room's owner and terms, guarantors and co-residents, invoices, slips and receipts, meter
// readings, insurance, renewal and move-out. Each lives in its own file "%X.TVL" in the data
// folder; when a tenancy ends the record is emptied for the next tenant, so its number stays
// with the room.
#include "model/Account.h"
#include "model/BillMonth.h"
#include "model/Comaker.h"
#include "model/Corp.h"
#include "model/Date.h"
#include "model/Obvention.h"
#include "model/Owner.h"
#include "model/Res.h"
#include "model/Roommate.h"
#include "model/Settlement.h"
#include "platform/io/FileIdentity.h"
#include "model/Updating.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/TypedPtrArray.h"

class CBuilding;

typedef CTypedPtrArray<CObArray, CRoommate*> CRoommateArray;
typedef CTypedPtrArray<CObArray, CBillMonth*> CBillMonthArray;
typedef CTypedPtrArray<CObArray, CObvention*> CObventionArray;

class CBuilding;
class CRecordReader;
class CFile;
struct CBackupImage;

class CCust : public CObject {
    DECLARE_SERIAL(CCust)
    DECLARE_FIXED_ALLOC(CCust)
public:
    // The version a new record stores, and the newest layout this program knows.
    enum { kNewVersion = 15, kNewestVersion = 17 };
    // The first layout that stores its insurance itself: an older one has it made from the
    // contract date while it loads, with a notice when that date does not read.
    enum { kInsuranceVersion = 8 };
    // The vacancy feed's listing state in m_dwFlags. The editors set ADD, EDIT and REMOVE and
    // keep them apart; only the feed moves a room to LISTED or clears the four.
    enum ListingChange : DWORD { LISTED = 0x1000, ADD = 0x2000, EDIT = 0x4000, REMOVE = 0x8000 };

    CCust();
    ~CCust() override;
    // Records in existence now, and records read from a file's image so far in this
    // process (each read, whatever road it came by): what tests hold the walks over every
    // building to, a tenancy read once and none kept once the walk is done.
    static long long GetLiveCount();
    static long long GetReadCount();
    // A deep copy of the stored fields (and the read-only flag); the memory-only working
    // fields keep this record's values.
    CCust& operator=(const CCust& other);

    // Storing writes the version GetStoreVersion chooses and clears the modified bit.
    // Loading is all or nothing: a damaged or cut image throws and leaves this record as it
    // was. Messages about old records (a contract date that cannot be read) are shown in one
    // message box after the load; use Load to collect them in a log instead.
    void Serialize(CArchive& ar) override;
    // Loads as Serialize does, appending the messages to *pLoadLog ("\n\r" between
    // messages) instead of showing them; with no log they are shown.
    void Load(CArchive& ar, CString* pLoadLog);
    // Loads into a record made just now for this read, which the caller drops when the load
    // throws: the image is read in place, without Load's scratch copy (the bulk loads of a
    // building's tenancies). Messages as Load.
    void LoadNew(CArchive& ar, CString* pLoadLog);
    // The version the next store writes: never below the loaded one, raised by the content.
    BYTE GetStoreVersion() const;

    // "%s\\%X.TVL" of the record number in the data folder.
    CString GetFilePath() const;
    // Reads the record's file into this record. FALSE when the user cancels the retry
    // prompts or the file is damaged (no message then); the record is unchanged then.
    // Messages about old records go to *pLoadLog when given.
    BOOL LoadFromFile(CString* pLoadLog = nullptr);
    // Reads the record once through its edit lock (the file held open for writing, other
    // writers denied), and with bBackup puts the bytes read in the place of the copy in
    // "BACKUP". FALSE, without a message and with the record unchanged, when they do not
    // read whole.
    // With bKeepIfSame, a file still in the state this record was read from is not read
    // into it again (*pbRead FALSE): what the record holds stands.
    // With pDeferred, the copy into "BACKUP" is only prepared there, for the caller to make
    // before the record is written.
    BOOL LoadThroughLock(const CFile& lock, BOOL bBackup, BOOL bKeepIfSame = FALSE,
                         BOOL* pbRead = nullptr, CBackupImage* pDeferred = nullptr);
    // Reads the copy of the record's file (lpszPath, or the record's own file when NULL) in
    // "BACKUP" and marks the record modified so that the next save writes it back. FALSE,
    // with the record unchanged, when there is no readable, complete copy.
    BOOL LoadFromBackupCopy(LPCSTR lpszPath = nullptr, CString* pLoadLog = nullptr);
    // Writes the record to its file (creating it). On failure the user is told, the
    // modified bit is as it was before and the result is FALSE.
    BOOL SaveToFile();
    // The file's modification time (low 32 bits), also kept in m_timeStamp; 0 when unknown.
    int RefreshFileTime();
    // Deletes the elements of every list of the record, the renewal's and the settlement's
    // items included.
    void RemoveAllLists();
    // Empties the tenancy for the next tenant of the room; the room's data stays.
    void ClearForNextTenant();

    // The move-out as every reader sees it. Confirmed: ticked on the move-out page and held
    // until the room is emptied for the next tenant, through the payment of the settlement
    // (and, when the settlement was still open then, on the emptied record until the next
    // tenant comes). A paid settlement of this tenancy whose flag an earlier version cleared
    // on payment counts as confirmed; the daily update stores the flag again. The forwarding
    // contact's name decides nothing: it is only where the settlement goes.
    BOOL IsMoveOutConfirmed() const;
    // Confirmed and its settlement money paid out.
    BOOL IsSettlementPaid() const;
    // The tenant on the record is the one moving out: a tenant, and the move-out confirmed.
    BOOL IsTenantLeaving() const;
    // The settlement on the record is of a tenant who left before the present tenant (or
    // applicant) moves in: the record was emptied while it was open, and the room has been
    // let again since.
    BOOL IsEarlierTenantsSettlement() const;
    // Sets the flag of a paid move-out that an earlier version cleared (above); TRUE when
    // it did, with the modified bit set.
    BOOL RecoverMoveOutFlag();

    // The ledger of the tenancy (defined in ledger/). These change the record in memory and
    // set its modified bit; they never write a file: the caller holds the edit lock and saves.
    //
    // The bill of a month with its fee slip and owner slip, and for rooms that collect
    // several months at once the bills up to the collection month (those are billed as not
    // regular). bRegular is TRUE for every caller but the contract confirmation, which bills
    // the contract month (and the next month when its rent is paid at contract time) with
    // FALSE: zero lines are left out, no carried balance or office fee is added, and per-bill
    // charges are left out except in a month on or after the contract end. A month that
    // already has a bill is left alone.
    void IssueMonthlyBill(const CDate& issueDate, CDate& month, BOOL bRegular);
    // Brings the tenancy up to date for today: the month's bill when due, settling from the
    // money held, overdue flag and stage, renewal, the contract period, a finished move-out.
    // 0 when the contract is not confirmed (only the stage is set), else 1.
    int RunDailyUpdate();
    // One bill with its two slips under one bill number; bPrimary is FALSE for catch-up
    // months. month's day becomes its month's last day.
    void CreateMonthlyBill(const CDate& issueDate, CDate& month, BOOL bRegular, BOOL bPrimary);
    // Due date of a bill from the last day of the month before its billing month; the
    // result lives in a function-static date that the next call overwrites.
    CDate& GetDueDate(const CDate& date) const;
    // The owner slip's date for a bill dated `date`: the next remittance day, on a business
    // day (function-static result).
    CDate& GetRemittanceDate(const CDate& date) const;
    // The newest bill whose billing month has the date's year and month, or NULL.
    CBillMonth* FindBillOfMonth(const CDate& date) const;
    // Monthly item nIndex as it would be billed now, tax included; 0 past the end.
    int GetItemAmount(int nIndex) const;
    // Whether invoices are printed for this tenancy now.
    BOOL IsInvoiceIssued() const;
    // The first monthly item of that metering kind (low four bits), or NULL.
    CItem* FindMonthlyItemByKind(BYTE nKind) const;
    // Makes the bill's fee slip and owner slip anew from its lines after the user edited them.
    void ReformBillSlips(CBillMonth* pBill);
    // The subject of bill titles: "賃貸料等", "家賃等" ... (function-static text).
    LPCSTR GetBillTitle() const;
    // The office fee for a bill with that due date, judged today; 0 when it is not overdue.
    int GetArrearsFee(const CDate& dueDate) const;
    // Brings the office-fee line of the month's bill (and of its fee slip) up to date; TRUE
    // when anything changed.
    BOOL ApplyArrearsFee(const CDate& month);
    // Puts a dated line at the head of the processing history.
    void AddHistory(LPCSTR lpszText);

    // The daily update with its notes (a contract period that cannot move on, an emptying
    // for the next tenant that waits) appended to *pLoadLog ("\n\r" between messages);
    // RunDailyUpdate() appends them to the load log of the tenancy's loaded building.
    int RunDailyUpdate(CString* pLoadLog);
    // The first unmet requirement of the set-up and billing sequence at or after the job
    // code (step × 0x10000 + sub-step), its message in strMessage; 0x630000 when nothing
    // is missing.
    UINT CheckReadyForBilling(CString& strMessage, UINT nJob) const;
    // Move-in and move-out money (ledger/CustMoveBills.cpp): the move-in bill "入居契約金"
    // with its slips; the "退去清算" slips of the move-out statement (the deduction lines go
    // to the building); removing those slips again; and closing every open slip with one
    // receipt "清算完了" when the settlement is paid.
    void CreateMoveInBill();
    void CreateMoveOutSettlement();
    void RemoveMoveOutSlips();
    void CompleteSettlement();
    // The ledger at contract confirmation (ledger/CustConfirm.cpp): everything billed or
    // received so far discarded (this tenancy's slips leave the building too), and the past
    // bills set paid with a receipt "自動で計算" each, their slips handed to the building.
    void ClearLedger();
    void MarkPastBillsPaid();
    // The tenancy's building held under its edit lock (re-read) for a change of its slip
    // lists, to be given back with EndBuildingEdit, which writes it when modified. NULL when
    // the building is not loaded, the lock was refused or only a read-only copy was had.
    // The hooks stand in for the application's lock in tests.
    CBuilding* BeginBuildingEdit() const;
    void EndBuildingEdit(CBuilding* pBuilding) const;
    static CBuilding* (*s_pfnLockBuilding)(const CCust& cust);
    static void (*s_pfnUnlockBuilding)(CBuilding* pBuilding);

    // Water and sewer charges from the meter readings through the room's charge formulas
    // (ledger/CustWater.cpp). A reading that cannot be charged is refused with a message and
    // leaves every charge as it was. bMoveOut only from the move-out water dialog.
    void CalcWaterCharge(BOOL bMoveOut);
    // Function name of the formula in effect; nUtility 0 water, 1 sewer, 2 electricity,
    // 3 gas. A two-month formula gives way to its one-month twin for a first short period.
    CString GetFormulaName(int nUtility, BOOL bMoveOut) const;
    CString GetWaterFormulaName() const;
    CString GetSewerFormulaName() const;
    // The description of the formula in effect, "不明" when there is none.
    CString GetWaterFormulaTitle() const;
    CString GetSewerFormulaTitle() const;
    BOOL IsWaterBilledInMonth(const CDate& month) const;
    // The water lines billed for that month.
    int GetWaterChargeOfMonth(CDate month) const;
    // At contract confirmation: charges to 0, previous readings to the current ones.
    void ClearMeterReadings();

    // Read-only questions of documents and lists (ledger/BillText.cpp).
    //
    // The bill of the month for a document, owned by the caller: the issued one, or the one
    // that would be issued.
    CBillMonth* BuildBillForDocument(const CDate& month) const;
    // What the tenant owes up to that month. A tenancy settling its move-out adds the
    // building's "退去清算" fee slip, which needs the building.
    int GetUnpaidTotal(const CDate& month, const CBuilding* pBuilding = nullptr) const;
    // The money, methods and dates of the receipts that paid that bill.
    int GetPaymentMethodText(LPCSTR lpszBillNumber, CString& strMethods, CString& strDates) const;
    // Whether a bill line of that name goes to the owner.
    BOOL IsOwnerItemLine(CString strLineName) const;
    // Back colour of the tenancy's row in the lists, by its processing stage.
    COLORREF GetStateColor() const;

    // Fills two new, empty slips for a bill from its lines (each slip line keeps the bill
    // line's own amount and tax). The caller puts the slips into the lists.
    void BuildSlipsOfBill(CBillMonth* pBill, CBillMonth* pOwnerSlip, CBillMonth* pFeeSlip);
    // New slips for the bills numbered in the text ("," between numbers), appended to the
    // slip lists; the caller removed the old ones. FALSE when no listed bill exists or a line
    // has no known payee (the user is told; slips of earlier numbers stay).
    BOOL RebuildSlips(CString strBillNumbers);
    // The monthly charge item a monthly bill line came from (bracketed month, "日割" prefix
    // and, failing the name, the amount); NULL when none fits.
    CItem* FindMonthlyItemForLine(CString strLineName, int nAmount) const;
    // Deletes an issued bill with every slip of its number, in the tenancy and in its
    // building. FALSE, with nothing changed and the user told, when a slip of that number is
    // already remitted to the owner or the building's edit lock is refused.
    BOOL CancelIssuedBill(CBillMonth* pBill);
    // Records one receipt and settles the unpaid bills from the deposit balance, oldest first.
    void ApplyPayment(const CDate& date, int nAmount, BYTE nMethod, LPCSTR lpszMethodText,
                      LPCSTR lpszNote, BOOL bOwnerCollected);
    // Removes the receipts of that day, reopens what they settled, takes their slips back out
    // of the building and their deposit part off the balance; a receipt whose slips are
    // already remitted stays (the user is told). TRUE when any receipt was removed; FALSE,
    // with nothing changed and the user told, when the building's edit lock is refused (then
    // *pbRefused is set, for a run over many tenancies to name the room).
    BOOL CancelReceiptsOfDate(CDate date, BOOL* pbRefused = nullptr);
    // The same for the one receipt at nIndex of m_arrReceipts, without writing the
    // building: the caller holds its lock and writes it. TRUE when it was removed.
    BOOL CancelReceipt(INT_PTR nIndex);
    // The loaded building of this tenancy, without locking; NULL when it is not loaded.
    CBuilding* FindBuilding() const;
    // Installed by the owner of the building store (the application, a test): the loaded
    // building of a tenancy or NULL. None installed: no building is loaded.
    static CBuilding* (*s_pfnFindBuilding)(const CCust& cust);

    // Stored fields, in the order of the file (see Serialize for the groups).
    BYTE m_nVersion;
    DWORD m_nCustId;
    DWORD m_dwFlags;
    DWORD m_nReserved1;
    CString m_strMgmtNo;
    CString m_strName;
    CString m_strReading;
    CString m_strBillPostCode;
    CString m_strBillAddress;
    CString m_strBillBuilding;
    CString m_strTel;
    CString m_strNote;
    CString m_strHistory;
    CString m_strReserved;
    DWORD m_timeCreated;
    DWORD m_timeStamp;
    CDate m_dateStart;
    CDate m_dateEnd;
    CDate m_dateBirth;
    CString m_strDomicile;
    COwner m_owner;
    CRes m_res;
    CCorp m_corp;
    CComaker m_comaker1;
    CComaker m_comaker2;
    BYTE m_nContactComaker;
    CRoommateArray m_arrRoommates;
    CDate m_dateMoveIn;
    BOOL m_bProRata;
    BOOL m_bNextMonthRent;
    CBillMonthArray m_arrBills;
    CBillMonthArray m_arrFeeSlips;
    CBillMonthArray m_arrOwnerSlips;
    CObventionArray m_arrReceipts;
    int m_nReserved2;
    int m_nDepositBalance;
    int m_nAgentHeld;
    int m_nOwnerHeld;
    int m_nEarnest;
    double m_dWaterNow;
    double m_dElecNow;
    double m_dGasNow;
    double m_dWaterPrev;
    double m_dElecPrev;
    double m_dGasPrev;
    CDate m_dateReserved1;
    CDate m_dateWaterRead;
    CDate m_dateElecRead;
    CDate m_dateGasRead;
    int m_nWaterCharge;
    int m_nSewerCharge;
    int m_nElecCharge;
    int m_nGasCharge;
    CString m_strKeys;
    CString m_strParkingNo;
    CString m_strCarType;
    CString m_strCarNumber;
    BOOL m_bContracted;
    double m_dLateRate;
    CDate m_dateBillMonth; // memory only: month of the invoice in view
    // from version 2
    CAccount m_account;
    CString m_strSearchText; // memory only: working text of the searches
    CDate m_dateLedgerStart;
    BYTE m_nLedgerStart;
    int m_nReserved3;
    CDate m_dateReserved2;
    // from version 3
    BYTE m_nMoveOut;
    CUpdating m_updating;
    CSettlement m_settlement;
    // from version 4
    CString m_strArrearsNote;
    CString m_strTroubleNote;
    CString m_strContractDate;
    CString m_strGarageDepositDate;
    CString m_strMobile;
    CString m_strInsuranceEndText;
    CString m_strMail;
    // from version 5
    int m_nGarageDeposit;
    // from version 6
    int m_nDebitResult;
    // from version 7
    double m_dWaterUsage;
    double m_dElecUsage;
    double m_dGasUsage;
    // from version 8
    BOOL m_bInsurance;
    CString m_strInsurer;
    CDate m_dateInsuranceStart;
    CDate m_dateInsuranceEnd;
    CString m_strInsurancePeriod;
    // from version 9
    CDate m_dateVacant;
    CString m_strDebitConsignor;
    CString m_strAvailableDate;
    // from version 10
    int m_nWaterChargeA;
    int m_nWaterChargeB;
    int m_nSewerChargeA;
    int m_nSewerChargeB;
    int m_nInsurancePremium;
    CString m_strInsuranceKind;
    // from version 11
    BOOL m_bAdvance;
    BOOL m_bRecruiting;
    // from version 12
    int m_nWaterAdjust;
    // from version 13
    CString m_strVideoUrl;
    CString m_strShortDescription;
    // from version 14
    int m_nDiscount;
    DWORD m_dwChangeBits;
    // from version 15
    BOOL m_bPurifier;
    CString m_strPurifierCourse;
    int m_nCartridgeCycle;
    CDate m_dateCartridge;
    // from version 16
    CString m_strGuaranteeCompany;
    CString m_strReserved16[4];
    // from version 17
    BOOL m_bWaterHalfYear;
    short m_nWaterHalfMonth;
    int m_nWaterHalfAmount;
    int m_nWaterCarry;
    CDate m_dateWaterHalf;
    int m_nPrevWaterCharge;
    int m_nPrevHalfAmount;
    int m_nPrevCarry;
    CDate m_datePrevWaterHalf;
    BOOL m_bParkingHalfYear;
    short m_nParkingMonth;
    int m_nWaterScore;
    int m_nReserved17;
    CDate m_dateReserved17;
    int m_nYearlyMonth;
    int m_nReserved17b[4];
    // memory only
    int m_nHalfYearWork;
    int m_nStatUsage;
    int m_nStatScore;
    BYTE m_bReadOnly; // opened read-only: shown and edited, never written back
    // The state of the file this record was last read from (unknown when it came from a
    // redo copy or elsewhere): the refresh's lock finds out by it whether the file is still
    // the one its update ran on.
    CFileIdentity m_loadedFrom;

private:
    CCust(const CCust&) = delete;
    void Store(CArchive& ar);
    void LoadFields(CArchive& ar, CString& strMessages);
    void CopyFieldsFrom(const CCust& other);
    void TakeLists(CCust& other);
    void TakeOver(CCust& loaded);
    // Loads the image the reader holds into this record (all or nothing).
    BOOL LoadFromReader(CRecordReader& reader, CString* pLoadLog);
    static void ReportLoadMessages(const CString& strMessages, CString* pLoadLog);
};
