#include "editors/ContractPage.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/contract_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuContractPrint, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuContractPrint, "tavelin")

BEGIN_MESSAGE_MAP(CMenuContractPrint, CMenuPage)
ON_BN_CLICKED(IDC_CONTRACT_DOCUMENTS, OnDocumentButton)
ON_BN_CLICKED(IDC_CONTRACT_CONFIRMED, OnConfirmClicked)
ON_BN_CLICKED(IDC_CONTRACT_DATE_BUTTON, OnContractDateButton)
ON_BN_CLICKED(IDC_CONTRACT_DEPOSIT_BUTTON, OnDepositDateButton)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const int kRightContract = 0x8;
const DWORD kStageMask = 0x0F000000;
const DWORD kOccupiedAndModified = 0x13000000;

// Copies year, month and day (and the valid flag) when any of the three differs.
BOOL CopyDateIfDifferent(CDate& to, const CDate& from) {
    if (to.m_nYear == from.m_nYear && to.m_nMonth == from.m_nMonth && to.m_nDay == from.m_nDay)
        return FALSE;
    to.m_bValid = from.m_bValid;
    to.m_nYear = from.m_nYear;
    to.m_nMonth = from.m_nMonth;
    to.m_nDay = from.m_nDay;
    return TRUE;
}

// A day text of the terms ("20日", "月末") in the month of the date: month end is that
// month's own last day, and a number past it is that day too.
short DayInMonth(const CString& strDay, const CDate& month) {
    const int nLast = month.GetDaysInMonth();
    if (strDay.Find("月末") >= 0)
        return static_cast<short>(nLast);
    CString strRest = strDay;
    const int nDay = TakeLeadingNumber(strRest);
    if (nDay < 1 || nDay > nLast)
        return static_cast<short>(nLast);
    return static_cast<short>(nDay);
}

const int kMonthsWithoutAsking = 36;

int MonthOrdinal(const CDate& date) {
    return date.m_nYear * 12 + date.m_nMonth - 1;
}

// Half-yearly parking or a yearly month bills several months at once; a stored month
// outside the offered values names no collection month and counts as not set.
BOOL CollectsSeveralMonths(const CCust& cust) {
    const BOOL bParking =
        cust.m_bParkingHalfYear && cust.m_nParkingMonth >= 0 && cust.m_nParkingMonth <= 5;
    return bParking || (cust.m_nYearlyMonth >= 1 && cust.m_nYearlyMonth <= 12);
}

BOOL HasPaidBill(const CCust& cust) {
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
        if (cust.m_arrBills[i]->m_nState & CBillMonth::statePaid)
            return TRUE;
    return FALSE;
}

} // namespace

CMenuContractPrint::CMenuContractPrint(CMenuHost* pHost)
    : CMenuPage(IDD_CONTRACT_PRINT, pHost), m_pCust(pHost ? pHost->m_pCust : nullptr),
      m_bConfirmed(0) {}

void CMenuContractPrint::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONTRACT_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_CONTRACT_BUILDING_TEXT, m_status);
    DDX_Text(pDX, IDC_CONTRACT_CAR_MODEL, m_strCarModel);
    DDX_Text(pDX, IDC_CONTRACT_CAR_NUMBER, m_strCarNumber);
    DDX_Text(pDX, IDC_CONTRACT_PARKING_NO, m_strParkingNo);
    DDX_Text(pDX, IDC_CONTRACT_GARAGE_DEPOSIT, m_strGarageDeposit);
    DDX_Text(pDX, IDC_CONTRACT_DEPOSIT_DATE, m_strDepositDate);
    DDX_Text(pDX, IDC_CONTRACT_WATER, m_strWater);
    DDX_Text(pDX, IDC_CONTRACT_ELECTRIC, m_strElectric);
    DDX_Text(pDX, IDC_CONTRACT_GAS, m_strGas);
    DDX_Text(pDX, IDC_CONTRACT_KEYS, m_strKeys);
    DDX_Text(pDX, IDC_CONTRACT_DATE, m_strContractDate);
    DDX_Check(pDX, IDC_CONTRACT_CONFIRMED, m_bConfirmed);
    DDX_Text(pDX, IDC_CONTRACT_START, m_strStart);
    DDX_Text(pDX, IDC_CONTRACT_END, m_strEnd);
}

BOOL CMenuContractPrint::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("契約書等を作成します");
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar)) {
        const HBITMAP hBitmap = static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle());
        for (UINT nID : {IDC_CONTRACT_DATE_BUTTON, IDC_CONTRACT_DEPOSIT_BUTTON})
            if (auto* pButton = static_cast<CButton*>(GetDlgItem(nID)))
                pButton->SetBitmap(hBitmap);
    }
    EnableDocButton(this, IDC_CONTRACT_DOCUMENTS, docValuesCore);
    if (!m_pCust)
        return TRUE;
    const CCust& cust = *m_pCust;
    const CRes& res = cust.m_res;
    m_strCarModel = cust.m_strCarType;
    m_strCarNumber = cust.m_strCarNumber;
    m_strParkingNo = cust.m_strParkingNo;
    m_strGarageDeposit = cust.m_nGarageDeposit ? FormatMoney(cust.m_nGarageDeposit) : "";
    m_strDepositDate = cust.m_strGarageDepositDate;
    m_strWater = FormatDecimal4(cust.m_dWaterPrev);
    m_strElectric = FormatDecimal4(cust.m_dElecPrev);
    m_strGas = FormatDecimal4(cust.m_dGasPrev);
    m_strKeys = cust.m_strKeys;
    m_strContractDate = cust.m_strContractDate.IsEmpty()
                            ? CString(FormatDateText(cust.m_dateMoveIn, FALSE))
                            : cust.m_strContractDate;
    m_bConfirmed = cust.m_bContracted ? 1 : 0;
    m_strStart = FormatDateText(cust.m_dateStart, FALSE);
    m_strEnd = FormatDateText(cust.m_dateEnd, FALSE);

    for (UINT nID : {IDC_CONTRACT_CAR_MODEL, IDC_CONTRACT_CAR_NUMBER, IDC_CONTRACT_PARKING_NO})
        GetDlgItem(nID)->EnableWindow(res.m_bParking != 0);
    for (UINT nID :
         {IDC_CONTRACT_GARAGE_DEPOSIT, IDC_CONTRACT_DEPOSIT_DATE, IDC_CONTRACT_DEPOSIT_BUTTON})
        GetDlgItem(nID)->EnableWindow(!res.m_bNoGarageCert);
    GetDlgItem(IDC_CONTRACT_WATER)->EnableWindow(res.m_nWaterMode >= 2);
    GetDlgItem(IDC_CONTRACT_ELECTRIC)->EnableWindow(res.m_bElecItem != 0);
    GetDlgItem(IDC_CONTRACT_GAS)->EnableWindow(res.m_bGasItem != 0);
    EnableContractDate(!m_bConfirmed);
    UpdateData(FALSE);
    return TRUE;
}

void CMenuContractPrint::OnDestroy() {
    m_bmpCalendar.DeleteObject();
    CMenuPage::OnDestroy();
}

void CMenuContractPrint::OnOK() {
    NextDlgCtrl();
}

void CMenuContractPrint::EnableContractDate(BOOL bEnable) {
    GetDlgItem(IDC_CONTRACT_DATE)->EnableWindow(bEnable);
}

void CMenuContractPrint::OnContractDateButton() {
    RunDateChoice(this, m_strContractDate);
}

void CMenuContractPrint::OnDepositDateButton() {
    RunDateChoice(this, m_strDepositDate);
}

void CMenuContractPrint::SaveData() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    if (!(GetAppRights() & kRightContract))
        return;
    CCust& cust = *m_pCust;
    BOOL bChanged = FALSE;
    auto storeText = [&bChanged](CString& strField, const CString& strText) {
        if (strField != strText) {
            strField = strText;
            bChanged = TRUE;
        }
    };
    auto storeReading = [&bChanged](double& dField, const CString& strText) {
        const double dValue = ParseNumberText(strText);
        if (dField != dValue) {
            dField = dValue;
            bChanged = TRUE;
        }
    };
    storeText(cust.m_strKeys, m_strKeys);
    storeText(cust.m_strCarType, m_strCarModel);
    storeText(cust.m_strCarNumber, m_strCarNumber);
    storeText(cust.m_strParkingNo, m_strParkingNo);
    storeReading(cust.m_dWaterPrev, m_strWater);
    storeReading(cust.m_dElecPrev, m_strElectric);
    storeReading(cust.m_dGasPrev, m_strGas);
    storeText(cust.m_strContractDate, m_strContractDate);

    if (!m_strStart.IsEmpty()) {
        CDate date;
        ParseDateText(m_strStart, date, TRUE);
        bChanged |= CopyDateIfDifferent(cust.m_dateStart, date);
        // An empty text is an empty date (the reader alone would make it 1 January).
        CDate end;
        if (!m_strEnd.IsEmpty())
            ParseDateText(m_strEnd, end, TRUE);
        bChanged |= CopyDateIfDifferent(cust.m_dateEnd, end);
    } else if (cust.m_dateEnd.m_nDay == 0 && cust.m_dateStart.m_nYear != 0) {
        CDate end = cust.m_dateStart;
        end.AddPeriod(cust.m_res.m_strContractPeriod);
        bChanged |= CopyDateIfDifferent(cust.m_dateEnd, end);
    }

    if ((cust.m_bContracted ? 1 : 0) != m_bConfirmed) {
        cust.m_bContracted = m_bConfirmed;
        bChanged = TRUE;
    }
    if (!m_strGarageDeposit.IsEmpty()) {
        const int nDeposit = ParseAmountText(m_strGarageDeposit);
        if (nDeposit != cust.m_nGarageDeposit) {
            cust.m_nGarageDeposit = nDeposit;
            bChanged = TRUE;
        }
    } else if (cust.m_nGarageDeposit != 0) {
        cust.m_nGarageDeposit = 0;
        bChanged = TRUE;
    }
    storeText(cust.m_strGarageDepositDate, m_strDepositDate);
    if (bChanged)
        cust.m_dwFlags |= RECORD_MODIFIED;
}

void CMenuContractPrint::OnConfirmClicked() {
    if (!m_pCust)
        return;
    CCust& cust = *m_pCust;
    if (!(GetAppRights() & kRightContract)) {
        AfxMessageBox("操作許可がありません", MB_OK | MB_ICONEXCLAMATION);
        // The box was ticked by the click; it shows the record again.
        CheckDlgButton(IDC_CONTRACT_CONFIRMED, m_bConfirmed);
        return;
    }
    const int bOld = m_bConfirmed;
    UpdateData(TRUE);

    if (bOld && !m_bConfirmed) {
        EnableContractDate(TRUE);
        if (!HasPaidBill(cust)) {
            cust.ClearLedger();
            return;
        }
        if (AfxMessageBox("この操作を行うと、過去の入出金の履歴が消去されます。\n処理を行いますか",
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
            cust.ClearLedger();
            return;
        }
        m_bConfirmed = 1;
        EnableContractDate(FALSE);
        UpdateData(FALSE);
        return;
    }
    if (bOld || !m_bConfirmed)
        return;

    EnableContractDate(FALSE);
    auto refuse = [this](LPCSTR lpszMessage) {
        AfxMessageBox(lpszMessage, MB_OK | MB_ICONEXCLAMATION);
        m_bConfirmed = 0;
        EnableContractDate(TRUE);
        UpdateData(FALSE);
    };
    if (cust.m_strName.IsEmpty()) {
        refuse("入居者の名前が登録されていません");
        return;
    }
    // The past months are counted from the contract month: a date without its year, month
    // and day would count them from the year 0.
    CDate start;
    ParseDateText(m_strContractDate, start, FALSE);
    // A year before 1900 is no contract of a tenant living now: "18/1/10" read as the year
    // 18 would bill two thousand years of months.
    if (start.m_nYear <= 1900 || start.m_nMonth < 1 || start.m_nMonth > 12 || start.m_nDay == 0) {
        refuse("日付の指定が不正です");
        return;
    }
    // Past months are set paid and their slips handed to the building under its lock:
    // without it they would stay unpaid, each carried into the next month's bill. Nothing
    // is confirmed until the building can be had.
    CDate today;
    today.SetToday();
    // Every past month becomes a bill set paid: more than three years of them is asked for
    // first, with their number, in case the date was mistyped.
    if (MonthOrdinal(today) - MonthOrdinal(start) > kMonthsWithoutAsking) {
        CString strQuestion;
        strQuestion.Format("契約日から今月まで%dか月分の請求を作成し、支払済みとして扱います。"
                           "よろしいですか？",
                           MonthOrdinal(today) - MonthOrdinal(start) + 1);
        if (AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_bConfirmed = 0;
            EnableContractDate(TRUE);
            UpdateData(FALSE);
            return;
        }
    }
    if (MonthOrdinal(start) < MonthOrdinal(today)) {
        CBuilding* pBuilding = cust.BeginBuildingEdit();
        if (!pBuilding) {
            refuse("物件ファイルを編集できないため、契約を確定できませんでした。"
                   "しばらくしてから、もう一度行ってください。");
            return;
        }
        cust.EndBuildingEdit(pBuilding);
    }

    cust.m_dwFlags = (cust.m_dwFlags & ~kStageMask) | kOccupiedAndModified;
    cust.m_strContractDate = m_strContractDate;
    cust.m_dateStart = start;
    CDate end = start;
    end.AddPeriod(cust.m_res.m_strContractPeriod);
    cust.m_dateEnd = end;
    cust.m_bContracted = TRUE;
    BuildPastLedger();
    m_strStart = FormatDateText(cust.m_dateStart, FALSE);
    m_strEnd = FormatDateText(cust.m_dateEnd, FALSE);
    UpdateData(FALSE);
}

void CMenuContractPrint::BuildPastLedger() {
    CCust& cust = *m_pCust;
    // The bill builder moves the day of the month it is given to the month's last day; the
    // contract date is passed as issue date and month at once, so the steps after it work
    // from that day, as the bills' slips do.
    CDate contract = cust.m_dateStart;
    CDate today;
    today.SetToday();

    cust.CreateMoveInBill();
    cust.ClearMeterReadings();
    cust.IssueMonthlyBill(contract, contract, FALSE);
    if (cust.m_bNextMonthRent && !CollectsSeveralMonths(cust)) {
        CDate next = contract;
        next.NextMonth();
        cust.IssueMonthlyBill(contract, next, FALSE);
        cust.ClearMeterReadings();
    }
    if (MonthOrdinal(contract) >= MonthOrdinal(today))
        return;

    // The building's lock lost since the check before the confirmation leaves the past
    // bills unpaid: no further month is made, or each would carry the one before it.
    auto pastBillsPaid = [&cust, &today]() {
        cust.MarkPastBillsPaid();
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            const CBillMonth& bill = *cust.m_arrBills[i];
            if (!(bill.m_nState & CBillMonth::statePaid) && bill.m_dateDue.IsBefore(today))
                return false;
        }
        return true;
    };
    if (!pastBillsPaid())
        return;
    // The owner's side of each month changes the building: each change is made under its
    // edit lock (re-read, changed, written by the unlock), never on the copy in memory.
    const BOOL bBuilding = cust.FindBuilding() != nullptr;
    BOOL bLockRefused = FALSE;
    auto editBuilding = [&](const CDate& from, const CDate& to, CDate remit, BOOL bRemitDay) {
        if (!bBuilding)
            return;
        CBuilding* pBuilding = cust.BeginBuildingEdit();
        if (!pBuilding) {
            bLockRefused = TRUE;
            return;
        }
        pBuilding->MakeDeductions(from, to);
        if (bRemitDay)
            remit.m_nDay = DayInMonth(pBuilding->m_res.m_strRemitDay, remit);
        pBuilding->CreateOwnerTransfer(remit, FALSE, FALSE);
        cust.EndBuildingEdit(pBuilding);
    };
    editBuilding(contract, contract, contract, FALSE);

    m_status.SetWindowText("過去の請求書・入金伝票・振替伝票を作成中です・・・");
    m_status.ShowWindow(SW_SHOW);
    m_progress.ShowWindow(SW_SHOW);
    AfxMessageBox("契約日から今日までの家賃は支払済みとして扱います。\n滞納がある場合は、家賃管理・"
                  "発行済請求書画面で，滞納額変更ボタンを押して，実際の滞納額に合わせてください。",
                  MB_OK);

    CDate bill = contract;
    if (cust.m_bNextMonthRent)
        bill.NextMonth();
    const int nCount = MonthOrdinal(today) - MonthOrdinal(bill) + 1;
    for (int i = 0; i < nCount; ++i) {
        m_progress.SetPos(i);
        CDate next = bill;
        next.NextMonth();
        if (!cust.FindBillOfMonth(bill)) {
            bill.m_nDay = DayInMonth(cust.m_res.m_strBillIssueDay, bill);
            cust.IssueMonthlyBill(bill, bill, TRUE);
            cust.ClearMeterReadings();
            if (!pastBillsPaid())
                break;
        }
        CDate remit = bill;
        remit.NextMonth();
        editBuilding(bill, next, remit, TRUE);
        bill.NextMonth();
    }
    m_status.ShowWindow(SW_HIDE);
    m_progress.ShowWindow(SW_HIDE);
    if (bLockRefused)
        AfxMessageBox("物件ファイルを編集できなかったため、家主への差引費用と送金の記録の一部を"
                      "作成できませんでした。",
                      MB_OK | MB_ICONEXCLAMATION);
}

// The documents read the record: what the page shows is stored first.
void CMenuContractPrint::OnDocumentButton() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    SaveData();
    pAgency->GetReplaceDoc().GenerateForButton("処理/契約時処理/契約書作成", "書類作成", "*契約書*",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
