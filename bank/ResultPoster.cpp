#include "bank/ResultPoster.h"

#include <map>
#include <tuple>
#include <vector>

#include "bank/FbFileIo.h"
#include "bank/ResultMatcher.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Obvention.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "toolkit/JobProgress.h"

namespace {

const int kPaidBeforeDebit = 10;

BOOL SameDay(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}

BOOL IsDebitReceipt(const CObvention& receipt, const CDate& date, int nAmount) {
    return receipt.m_nMethod == CObvention::methodDebit && receipt.m_nAmount == nAmount &&
           SameDay(receipt.m_dateReceived, date);
}

// One record to post or take back, matched to its tenancy.
struct Job {
    int nRecord;
    CCust* pCust;
    int nTenancy; // the slot as matched; checked again under the building's lock
    CString strName;
    int nAmount;
    CDate date;
    int nResult; // the bank's code; 10 for a deposit notice
    BOOL bFailed;
};

// "建物名 101号室（ﾔﾏﾀﾞ ﾀﾛｳ）": where a record left for a later run belongs.
CString RoomLabel(const CBuilding& building, int nTenancy, const CString& strName) {
    CString strRoom;
    if (nTenancy >= 0 && nTenancy < building.m_arrRooms.GetSize())
        strRoom = building.m_arrRooms[nTenancy]->m_strRoomNo;
    return building.m_res.m_strBuildingName + " " + strRoom + "号室（" + strName + "）";
}

} // namespace

CBankResult::CBankResult() : m_nMode(modeResult), m_bLoaded(FALSE) {}

BOOL CBankResult::Load(LPCSTR lpszPath, CStringArray* pMessages) {
    m_pFile.reset();
    m_pNotice.reset();
    m_bLoaded = FALSE;
    m_strError.Empty();
    std::string bytes;
    if (!ReadFbFileBytes(lpszPath, bytes)) {
        m_strError = "指定したファイルは、FBのデータではないか、開けません";
        return FALSE;
    }
    return LoadBytes(bytes, lpszPath, pMessages);
}

BOOL CBankResult::LoadBytes(const std::string& bytes, LPCSTR lpszPath, CStringArray* pMessages) {
    m_pFile.reset(new CFbFile);
    m_pNotice.reset(new CFbObvFile);
    m_bLoaded = FALSE;
    m_strError.Empty();
    if (m_pFile->ReadBytes(bytes, lpszPath)) {
        const CFbTrailerRecord& trailer = m_pFile->m_trailer;
        if (pMessages && trailer.m_nSuccessCount == 0)
            pMessages->Add("このファイルには、振替処理済のデータはありません");
        int nCount = static_cast<int>(m_pFile->m_arrRecords.GetSize());
        int nSuccess = 0;
        for (int i = 0; i < nCount; ++i)
            nSuccess += m_pFile->m_arrRecords[i]->m_nResult == 0;
        const int nFailure = nCount - nSuccess;
        if (pMessages && (nCount != trailer.m_nCount || nSuccess != trailer.m_nSuccessCount ||
                          nFailure != trailer.m_nFailureCount)) {
            CString strMessage;
            strMessage.Format(
                "振替結果のファイルに矛盾があります。\n\t記載\t実際\n件数\t%d\t%d\n成功\t%"
                "d\t%d\n失敗\t%d\t%d\n金融機関から振替結果のファイルを再取得することを強"
                "くお勧めします。",
                trailer.m_nCount, nCount, trailer.m_nSuccessCount, nSuccess,
                trailer.m_nFailureCount, nFailure);
            pMessages->Add(strMessage);
        }
        m_pNotice.reset(new CFbObvFile);
        m_nMode = modeResult;
        m_bLoaded = TRUE;
        return TRUE;
    }
    m_pFile.reset(new CFbFile);
    if (m_pNotice->ReadBytes(bytes, lpszPath)) {
        if (pMessages && m_pNotice->m_trailer.m_nCount == 0)
            pMessages->Add("このファイルには、入金データがありません");
        m_nMode = modeNotice;
        m_bLoaded = TRUE;
        return TRUE;
    }
    m_pNotice.reset(new CFbObvFile);
    m_strError = "指定したファイルは、FBのデータではないか、開けません";
    return FALSE;
}

CString CBankResult::GetPostQuestion() const {
    if (!m_bLoaded)
        return "";
    if (m_nMode == modeResult && m_pFile->m_trailer.m_nSuccessCount == 0)
        return "このファイルには、振替処理済のデータはありません.\n引落データの可能性が高いです。\n"
               "処理を継続しますか";
    if (m_nMode == modeNotice && m_pNotice->m_trailer.m_nCount == 0)
        return "このファイルには、入金データがありません\n処理を継続しますか";
    return "";
}

BOOL CBankResult::IsQualifying(const CFbObvDataRecord& record) {
    CString strCancel = record.m_strCancel;
    strCancel.Trim();
    return strCancel.IsEmpty() && record.m_nAmount > 0;
}

CResultPoster::CResultPoster(CBuildingStore& store, CBankResult& result, BOOL bMatchByHolder,
                             CJobProgress* pProgress)
    : m_nPosted(0), m_nCancelled(0), m_nSkipped(0), m_bCancelled(FALSE), m_store(store),
      m_result(result), m_bMatchByHolder(bMatchByHolder), m_pProgress(pProgress) {}

BOOL CResultPoster::Post() {
    return Run(FALSE);
}

BOOL CResultPoster::Redo() {
    return Run(TRUE);
}

BOOL CResultPoster::Run(BOOL bRedo) {
    m_arrMessages.RemoveAll();
    m_arrSkipped.RemoveAll();
    m_nPosted = m_nCancelled = m_nSkipped = 0;
    m_bCancelled = FALSE;
    if (!m_result.IsLoaded())
        return FALSE;
    const BOOL bNotice = m_result.m_nMode == CBankResult::modeNotice;
    const int nBuildings = static_cast<int>(m_store.m_arrBuildings.GetSize());
    if (m_pProgress)
        m_pProgress->Begin(nBuildings * 2);

    // The cached tenancies must be those on the disk before anything is matched.
    for (int b = 0; b < nBuildings; ++b) {
        if (m_pProgress) {
            if (m_pProgress->IsCancelled()) {
                m_bCancelled = TRUE;
                return FALSE;
            }
            m_pProgress->Step(b);
        }
        m_store.m_arrBuildings[b]->Reload();
    }
    CResultMatcher matcher(m_store);

    // Matched in file order, posted building by building so that each building is locked
    // and written once.
    std::map<int, std::vector<Job>> jobs;
    // Receipts a redo found standing while matching, per tenancy, day and amount: what they
    // paid is already off what the tenancy owes.
    std::map<std::tuple<const CCust*, int, int>, int> standing;
    auto match = [&](int nRecord, LPCSTR lpszName, LPCSTR lpszBank, LPCSTR lpszNumber, int nAmount,
                     const CDate& date, int nResult) {
        int nBuilding = -1, nTenancy = -1;
        CCust* pCust = matcher.FindTenancy(lpszName, lpszBank, lpszNumber, nAmount, nBuilding,
                                           nTenancy, &m_arrMessages);
        if (!pCust) {
            m_arrMessages.Add(CString(lpszName) + "が見つかりません\n");
            return;
        }
        const BOOL bFailed = nResult != 0 && !bNotice;
        BOOL bStands = FALSE;
        if (bRedo && !bFailed) {
            int nStanding = 0;
            for (INT_PTR r = 0; r < pCust->m_arrReceipts.GetSize(); ++r)
                nStanding += IsDebitReceipt(*pCust->m_arrReceipts[r], date, nAmount);
            int& nSeen = standing[std::make_tuple(pCust, date.GetDayNumber(), nAmount)];
            bStands = nSeen++ < nStanding;
        }
        if (!bFailed && !bStands)
            matcher.NotePayment(pCust, nAmount);
        jobs[nBuilding].push_back(
            {nRecord, pCust, nTenancy, lpszName, nAmount, date, nResult, bFailed});
    };
    if (!bNotice) {
        CFbFile& file = *m_result.m_pFile;
        for (int i = 0; i < static_cast<int>(file.m_arrRecords.GetSize()); ++i) {
            const CFbDataRecord& record = *file.m_arrRecords[i];
            const BOOL bPosted = record.m_strPosted == "D";
            // Posting takes the successful records; the redo also takes the failed ones back.
            if (record.m_nResult == 0 ? bPosted : !bRedo)
                continue;
            match(i, record.m_strName, record.m_strBankCode,
                  m_bMatchByHolder ? CString() : record.m_strCustomerCode2, record.m_nAmount,
                  file.m_header.m_date, record.m_nResult);
        }
    } else {
        CFbObvFile& notice = *m_result.m_pNotice;
        int nQualifying = 0;
        for (int i = 0; i < static_cast<int>(notice.m_arrRecords.GetSize()); ++i) {
            const CFbObvDataRecord& record = *notice.m_arrRecords[i];
            if (!CBankResult::IsQualifying(record))
                continue;
            ++nQualifying;
            if (record.m_strPosted == "D")
                continue;
            match(i, record.m_strRemitterName, "", "", record.m_nAmount, record.m_dateValue,
                  kPaidBeforeDebit);
        }
        if (nQualifying == 0) {
            m_arrMessages.Add("入金として消し込めるデータがありません");
            return FALSE;
        }
    }

    BOOL bFlagged = FALSE;
    // Receipts a redo found already standing for records of this run, per tenancy, day and
    // amount: a tenancy may have two records of one amount.
    std::map<std::tuple<const CCust*, int, int>, int> seen;
    for (auto& group : jobs) {
        const int b = group.first;
        if (m_pProgress) {
            if (m_pProgress->IsCancelled()) {
                m_bCancelled = TRUE;
                break;
            }
            m_pProgress->Step(nBuildings + b);
        }
        auto skip = [&](const Job& job) {
            CString strMessage;
            strMessage.Format("%sの入金消込をスキップします", (LPCSTR)job.strName);
            m_arrMessages.Add(strMessage);
            ++m_nSkipped;
            m_arrSkipped.Add(RoomLabel(*m_store.m_arrBuildings[b], job.nTenancy, job.strName));
        };
        CBuilding* pBuilding = m_store.LockBuilding(b, TRUE, FALSE);
        if (!pBuilding || m_store.m_bReadOnly) {
            for (const Job& job : group.second)
                skip(job);
            if (pBuilding)
                m_store.UnlockBuilding(pBuilding);
            continue;
        }
        BOOL bPostedHere = FALSE;
        for (const Job& job : group.second) {
            int t = job.nTenancy;
            if (t >= pBuilding->m_arrTenants.GetSize() || pBuilding->m_arrTenants[t] != job.pCust) {
                t = -1;
                for (INT_PTR k = 0; k < pBuilding->m_arrTenants.GetSize(); ++k)
                    if (pBuilding->m_arrTenants[k] == job.pCust)
                        t = static_cast<int>(k);
            }
            CCust* pCust = t >= 0 ? pBuilding->LockTenant(t) : nullptr;
            if (!pCust || pCust->m_bReadOnly) {
                if (pCust)
                    pBuilding->UnlockTenant(pCust);
                skip(job);
                continue;
            }
            BOOL bPost = FALSE, bDone = FALSE, bRefused = FALSE;
            if (job.bFailed) {
                // Only a receipt of this debit goes: its day, its amount, by direct debit.
                for (INT_PTR r = pCust->m_arrReceipts.GetSize() - 1; r >= 0; --r) {
                    if (!IsDebitReceipt(*pCust->m_arrReceipts[r], job.date, job.nAmount))
                        continue;
                    if (pCust->CancelReceipt(r)) {
                        pCust->AddHistory("FB入金の取消");
                        bDone = TRUE;
                    } else {
                        bRefused = TRUE; // the owner was paid: the receipt stays
                    }
                    break;
                }
            } else if (bRedo) {
                int nStanding = 0;
                for (INT_PTR r = 0; r < pCust->m_arrReceipts.GetSize(); ++r)
                    nStanding += IsDebitReceipt(*pCust->m_arrReceipts[r], job.date, job.nAmount);
                int& nSeen = seen[std::make_tuple(pCust, job.date.GetDayNumber(), job.nAmount)];
                bPost = nStanding <= nSeen++;
            } else {
                bPost = TRUE;
            }
            if (bPost) {
                pCust->ApplyPayment(job.date, job.nAmount, CObvention::methodDebit, "口座引落", "",
                                    FALSE);
                pCust->AddHistory("FBから入金データを取得");
                pCust->m_nDebitResult = job.nResult;
            }
            pBuilding->UnlockTenant(pCust);
            if (pCust->m_dwFlags & RECORD_MODIFIED) {
                // The tenancy file was not written: the record stays for a later run.
                skip(job);
                continue;
            }
            if (job.bFailed) {
                m_nCancelled += bDone;
                if (bRefused)
                    skip(job);
                continue;
            }
            if (bNotice)
                m_result.m_pNotice->m_arrRecords[job.nRecord]->m_strPosted = "D";
            else
                m_result.m_pFile->m_arrRecords[job.nRecord]->m_strPosted = "D";
            bFlagged = TRUE;
            if (bPost) {
                ++m_nPosted;
                bPostedHere = TRUE;
            }
        }
        if (bPostedHere && !bRedo)
            pBuilding->UpdateSettlement(TRUE);
        if (!m_store.UnlockBuilding(pBuilding))
            m_arrMessages.Add("建物[" + pBuilding->m_res.m_strBuildingName +
                              "]を保存できませんでした");
    }

    if (bFlagged && !bNotice) {
        // Back as one file in the code it was read in, whatever the request settings say.
        CFbFile& file = *m_result.m_pFile;
        const int nRecords = static_cast<int>(file.m_arrRecords.GetSize());
        if (!file.Write(file.m_strPath, FALSE, 0, nRecords > 0 ? nRecords : 1))
            m_arrMessages.Add("振替結果のファイルに消込済みの印を書き込めませんでした");
    }
    return bFlagged || m_nCancelled > 0;
}
