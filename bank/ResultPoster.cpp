#include "bank/ResultPoster.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "bank/FbFileIo.h"
#include "bank/ResultMatcher.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/Obvention.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "model/TenancyWalk.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/RecordWrite.h"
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
    // The tenancy as the matcher indexed it; read again under the building's lock.
    const CResultMatcher::Tenancy* pTenancy;
    int nTenancy; // the slot as matched; checked again under the building's lock
    CString strName;
    int nAmount;
    CDate date;
    int nResult; // the bank's code; 10 for a deposit notice
    BOOL bFailed;
    BOOL bEntered; // its receipt was found standing in this tenancy when matched
};

// "建物名 101号室（ﾔﾏﾀﾞ ﾀﾛｳ）": where a record left for a later run belongs.
CString RoomLabel(const CBuilding& building, int nTenancy, const CString& strName) {
    CString strRoom;
    if (nTenancy >= 0 && nTenancy < building.m_arrRooms.GetSize())
        strRoom = building.m_arrRooms[nTenancy]->m_strRoomNo;
    return building.m_res.m_strBuildingName + " " + strRoom + "号室（" + strName + "）";
}

// The posted flags of a result file, written as the records are posted: one byte each, in
// place, so that the file keeps every other byte the bank wrote and a run stopped half-way
// leaves the flags of what it finished. The file is compared once with the bytes read; when
// it changed since, or a record's line ends before its flag, the flags go in at the end, the
// whole file written beside the old one and put in its place.
class CResultMarks {
public:
    explicit CResultMarks(CBankResult& result) : m_result(result) {}
    ~CResultMarks() { m_file.Abort(); }
    void Mark(int nRecord);
    // FALSE when flags could not be written.
    BOOL Finish();

private:
    BOOL OpenInPlace();
    BOOL WriteWhole();
    static void Step(LPCSTR lpszPath, int nStep) {
        if (g_pfnRecordWriteStep)
            g_pfnRecordWriteStep(lpszPath, nStep);
    }

    CBankResult& m_result;
    CFile m_file;
    int m_nState = 0;     // 0 not opened yet, 1 open for the flags, -1 they cannot go in place
    BOOL m_bRest = FALSE; // a flag waits for the whole file
};

BOOL CResultMarks::OpenInPlace() {
    if (m_nState != 0)
        return m_nState == 1;
    m_nState = -1;
    const CFbFile& file = *m_result.m_pFile;
    CFileException error;
    if (!m_file.Open(file.m_strPath, CFile::modeReadWrite | CFile::shareDenyWrite, &error))
        return FALSE;
    try {
        std::string now;
        char buffer[65536];
        UINT nRead;
        while ((nRead = m_file.Read(buffer, sizeof buffer)) > 0)
            now.append(buffer, nRead);
        // Only flags may differ: another run may have set some since.
        if (now.size() == m_result.m_bytes.size()) {
            for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
                const LONGLONG nAt = file.m_arrRecords[i]->m_nFlagOffset;
                if (nAt >= 0)
                    now[static_cast<size_t>(nAt)] = m_result.m_bytes[static_cast<size_t>(nAt)];
            }
            if (now == m_result.m_bytes)
                m_nState = 1;
        }
    } catch (CFileException* pError) {
        pError->Delete();
    }
    if (m_nState != 1)
        m_file.Abort();
    return m_nState == 1;
}

void CResultMarks::Mark(int nRecord) {
    CFbDataRecord& record = *m_result.m_pFile->m_arrRecords[nRecord];
    record.m_strPosted = "D";
    const LONGLONG nAt = record.m_nFlagOffset;
    if (nAt < 0 || !OpenInPlace()) {
        m_bRest = TRUE;
        return;
    }
    const CString strPath = m_file.GetFilePath();
    try {
        // The steps of a record write, for the seam; one byte needs no redo copy.
        Step(strPath, recordWriteStarting);
        Step(strPath, recordWriteCopyMade);
        m_file.Seek(nAt, CFile::begin);
        m_file.Write("D", 1);
        m_result.m_bytes[static_cast<size_t>(nAt)] = 'D';
        Step(strPath, recordWriteDone);
    } catch (CFileException* pError) {
        pError->Delete();
        m_bRest = TRUE;
    }
}

BOOL CResultMarks::Finish() {
    if (m_nState == 1) {
        try {
            // Once a run, not per flag: a flag lost in a power cut is found again by its receipt.
            m_file.Flush();
            m_file.Close();
        } catch (CFileException* pError) {
            pError->Delete();
            m_file.Abort();
            m_bRest = TRUE;
        }
    }
    return !m_bRest || WriteWhole();
}

// The whole file as the request writer lays it out (code page 932, a line break after each
// record), written beside the old one and renamed over it: a stop part-way leaves the old
// file whole.
BOOL CResultMarks::WriteWhole() {
    CFbFile& file = *m_result.m_pFile;
    const int nRecords = static_cast<int>(file.m_arrRecords.GetSize());
    const size_t nLine = CFbRecord::kLength + 2;
    std::string bytes;
    bytes.reserve(nLine * (nRecords + 3));
    auto add = [&](CFbRecord& record) {
        bytes.append(reinterpret_cast<const char*>(record.GetBytes()), nLine);
    };
    file.m_header.Format();
    add(file.m_header);
    LONGLONG nTotal = 0;
    for (int i = 0; i < nRecords; ++i) {
        CFbDataRecord& record = *file.m_arrRecords[i];
        nTotal += record.m_nAmount;
        record.Format();
        add(record);
    }
    file.m_trailer.m_nCount = nRecords;
    file.m_trailer.m_nTotal = nTotal;
    file.m_trailer.Format();
    add(file.m_trailer);
    file.m_end.Format();
    add(file.m_end);

    CString strTemp;
    try {
        Step(file.m_strPath, recordWriteStarting);
        CFile temp;
        if (!CreateTempFileBeside(file.m_strPath, temp, strTemp))
            return FALSE;
        try {
            temp.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            temp.Flush();
            temp.Close();
            Step(file.m_strPath, recordWriteCopyMade);
        } catch (CFileException*) {
            temp.Abort();
            DeleteFile(strTemp);
            throw;
        }
        if (!ReplaceFileWith(strTemp, file.m_strPath)) {
            DeleteFile(strTemp);
            return FALSE;
        }
        m_result.m_bytes = bytes;
        for (int i = 0; i < nRecords; ++i)
            file.m_arrRecords[i]->m_nFlagOffset =
                static_cast<LONGLONG>(nLine * (i + 1) + CFbRecord::kLength - 1);
        m_bRest = FALSE;
        Step(file.m_strPath, recordWriteDone);
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    return TRUE;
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
    m_bytes.clear();
    m_bLoaded = FALSE;
    m_strError.Empty();
    if (m_pFile->ReadBytes(bytes, lpszPath)) {
        m_bytes = bytes;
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
    m_arrEntered.RemoveAll();
    m_nPosted = m_nCancelled = m_nSkipped = 0;
    m_bCancelled = FALSE;
    if (!m_result.IsLoaded())
        return FALSE;
    const BOOL bNotice = m_result.m_nMode == CBankResult::modeNotice;
    const int nBuildings = static_cast<int>(m_store.m_arrBuildings.GetSize());
    if (m_pProgress)
        m_pProgress->Begin(nBuildings * 2);

    // The buildings must be those on the disk before anything is matched: each is reloaded
    // as the matcher's walk reaches it, and its tenancies given back once indexed.
    CResultMatcher matcher(m_store, [this](CBuilding& building, int b) {
        if (m_pProgress) {
            if (m_pProgress->IsCancelled())
                return FALSE;
            m_pProgress->Step(b);
        }
        building.Reload();
        return TRUE;
    });
    if (matcher.Stopped()) {
        m_bCancelled = TRUE;
        return FALSE;
    }

    // Matched in file order, posted building by building so that each building is locked
    // and written once.
    std::map<int, std::vector<Job>> jobs;
    // A record's receipt is told by its tenancy, day and amount, as the redo tells it; a
    // tenancy may have two records of one amount.
    typedef std::tuple<const CResultMatcher::Tenancy*, int, int> Key;
    auto key = [](const CResultMatcher::Tenancy* pTenancy, const CDate& date, int nAmount) {
        return Key(pTenancy, date.GetDayNumber(), nAmount);
    };
    // A successful record is entered already when a receipt of its day and amount stands in
    // any tenancy it could have been matched to, on this reading or an earlier one of the
    // same file, that no other record of the file holds. The records are given the
    // receipts so that as many as can be hold one: two equal transfers of a day to two
    // tenants of one name hold one receipt each, and a record whose only candidate has the
    // receipt gets it even when an earlier record could have taken it elsewhere. Records
    // flagged by an earlier run take theirs first.
    struct Claim {
        std::vector<CResultMatcher::Candidate> candidates; // the matched tenancy first
        std::vector<Key> keys;                             // alongside candidates
        int nHeld = -1;                                    // the candidate holding its receipt
    };
    std::vector<Claim> claims;
    std::map<Key, int> standing; // debit receipts of the key in the tenancy as indexed
    std::map<Key, std::vector<int>> holders;
    auto standingOf = [&](const Key& k) {
        auto it = standing.find(k);
        if (it != standing.end())
            return it->second;
        int n = 0;
        for (const auto& receipt : std::get<0>(k)->debitReceipts)
            n += receipt.second == std::get<2>(k) && receipt.first == std::get<1>(k);
        return standing[k] = n;
    };
    // One augmenting step: a receipt for claim c, another record moved to a receipt of its
    // own other candidate when that frees one.
    std::function<bool(int, std::set<Key>&)> take = [&](int c, std::set<Key>& visited) {
        for (size_t i = 0; i < claims[c].keys.size(); ++i) {
            const Key k = claims[c].keys[i];
            if (!visited.insert(k).second)
                continue;
            std::vector<int>& held = holders[k];
            if (static_cast<int>(held.size()) < standingOf(k)) {
                held.push_back(c);
                claims[c].nHeld = static_cast<int>(i);
                return true;
            }
            for (int& other : held) {
                if (take(other, visited)) {
                    other = c;
                    claims[c].nHeld = static_cast<int>(i);
                    return true;
                }
            }
        }
        return false;
    };
    // The record's claim, its receipt looked for; the index of the claim.
    auto claim = [&](LPCSTR lpszName, LPCSTR lpszBank, LPCSTR lpszNumber,
                     const CResultMatcher::Tenancy* pMatched, int nBuilding, int nTenancy,
                     int nAmount, const CDate& date) {
        Claim c;
        if (pMatched)
            c.candidates.push_back({pMatched, nBuilding, nTenancy});
        std::vector<CResultMatcher::Candidate> found;
        matcher.FindCandidates(lpszName, lpszBank, lpszNumber, found);
        for (const CResultMatcher::Candidate& candidate : found)
            if (candidate.pTenancy != pMatched)
                c.candidates.push_back(candidate);
        for (const CResultMatcher::Candidate& candidate : c.candidates)
            c.keys.push_back(key(candidate.pTenancy, date, nAmount));
        claims.push_back(std::move(c));
        std::set<Key> visited;
        take(static_cast<int>(claims.size()) - 1, visited);
        return static_cast<int>(claims.size()) - 1;
    };
    {
        auto flagged = [&](LPCSTR lpszName, LPCSTR lpszBank, LPCSTR lpszNumber,
                           LPCSTR lpszMatchNumber, int nAmount, const CDate& date) {
            int nBuilding = -1, nTenancy = -1;
            const CResultMatcher::Tenancy* pFound = matcher.FindTenancy(
                lpszName, lpszBank, lpszMatchNumber, nAmount, nBuilding, nTenancy, nullptr);
            claim(lpszName, lpszBank, lpszNumber, pFound, nBuilding, nTenancy, nAmount, date);
        };
        if (!bNotice) {
            const CFbFile& file = *m_result.m_pFile;
            for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
                const CFbDataRecord& record = *file.m_arrRecords[i];
                if (record.m_nResult == 0 && record.m_strPosted == "D")
                    flagged(record.m_strName, record.m_strBankCode, record.m_strCustomerCode2,
                            m_bMatchByHolder ? CString() : record.m_strCustomerCode2,
                            record.m_nAmount, file.m_header.m_date);
            }
        } else {
            const CFbObvFile& notice = *m_result.m_pNotice;
            for (INT_PTR i = 0; i < notice.m_arrRecords.GetSize(); ++i) {
                const CFbObvDataRecord& record = *notice.m_arrRecords[i];
                if (CBankResult::IsQualifying(record) && record.m_strPosted == "D")
                    flagged(record.m_strRemitterName, "", "", "", record.m_nAmount,
                            record.m_dateValue);
            }
        }
    }
    // The flagged records' receipts, per tenancy: under the tenancy's lock they come first.
    std::map<Key, int> flaggedHeld;
    for (const Claim& c : claims)
        if (c.nHeld >= 0)
            ++flaggedHeld[c.keys[static_cast<size_t>(c.nHeld)]];

    std::vector<std::pair<int, Job>> entered; // with their claims
    // lpszNumber is the record's contract number, lpszMatchNumber the one it is matched by
    // (none when matching by the holder's name): candidates are looked for by both.
    auto match = [&](int nRecord, LPCSTR lpszName, LPCSTR lpszBank, LPCSTR lpszNumber,
                     LPCSTR lpszMatchNumber, int nAmount, const CDate& date, int nResult) {
        int nBuilding = -1, nTenancy = -1;
        const CResultMatcher::Tenancy* pFound = matcher.FindTenancy(
            lpszName, lpszBank, lpszMatchNumber, nAmount, nBuilding, nTenancy, &m_arrMessages);
        const BOOL bFailed = nResult != 0 && !bNotice;
        if (!bFailed) {
            const int c = claim(lpszName, lpszBank, lpszNumber, pFound, nBuilding, nTenancy,
                                nAmount, date);
            if (claims[static_cast<size_t>(c)].nHeld >= 0) {
                // Entered already. A later record may move it to another receipt of its
                // candidates, so where it stands is read once every record is matched.
                entered.push_back(
                    {c, {nRecord, nullptr, -1, lpszName, nAmount, date, nResult, FALSE, TRUE}});
                return;
            }
        }
        if (!pFound) {
            m_arrMessages.Add(CString(lpszName) + "が見つかりません\n");
            return;
        }
        if (!bFailed)
            matcher.NotePayment(pFound, nAmount);
        jobs[nBuilding].push_back({nRecord, pFound, nTenancy, lpszName, nAmount, date,
                                   nResult, bFailed, FALSE});
    };
    if (!bNotice) {
        CFbFile& file = *m_result.m_pFile;
        for (int i = 0; i < static_cast<int>(file.m_arrRecords.GetSize()); ++i) {
            const CFbDataRecord& record = *file.m_arrRecords[i];
            const BOOL bPosted = record.m_strPosted == "D";
            // Posting takes the successful records; the redo also takes the failed ones back.
            if (record.m_nResult == 0 ? bPosted : !bRedo)
                continue;
            match(i, record.m_strName, record.m_strBankCode, record.m_strCustomerCode2,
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
            match(i, record.m_strRemitterName, "", "", "", record.m_nAmount, record.m_dateValue,
                  kPaidBeforeDebit);
        }
        if (nQualifying == 0) {
            m_arrMessages.Add("入金として消し込めるデータがありません");
            return FALSE;
        }
    }

    // A record entered already goes to the tenancy holding its receipt, which is flagged and
    // its building brought up to date as a posting's would be.
    for (auto& e : entered) {
        const Claim& c = claims[static_cast<size_t>(e.first)];
        const CResultMatcher::Candidate& at = c.candidates[static_cast<size_t>(c.nHeld)];
        e.second.pTenancy = at.pTenancy;
        e.second.nTenancy = at.nTenancy;
        jobs[at.nBuilding].push_back(e.second);
    }

    BOOL bFlagged = FALSE;
    CResultMarks marks(m_result);
    // Receipts found standing under the tenancy's lock, where the flagged records' own come
    // first, then those of the records found entered, then the records to post.
    std::map<Key, int> seen = flaggedHeld;
    // The buildings posted in are read again through one walk, each given back once written.
    CBuildingArray posted;
    for (const auto& group : jobs)
        posted.Add(m_store.m_arrBuildings[group.first]);
    CTenancyReaper reaper;
    CTenancyWalk walk(posted, CTenancyWalk::readEmpty);
    INT_PTR nWalked = -1;
    for (auto& group : jobs) {
        const int b = group.first;
        ++nWalked;
        if (m_pProgress) {
            if (m_pProgress->IsCancelled()) {
                m_bCancelled = TRUE;
                break;
            }
            m_pProgress->Step(nBuildings + b);
        }
        walk.Load(nWalked);
        // Given back at the end of the building's turn, however it ends (refused while a
        // tenancy stays changed, unwritten).
        struct GiveBackAtEnd {
            CTenancyWalk& walk;
            INT_PTR nIndex;
            CTenancyReaper& reaper;
            ~GiveBackAtEnd() { walk.GiveBack(nIndex, &reaper); }
        } giveBack{walk, nWalked, reaper};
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
        std::stable_partition(group.second.begin(), group.second.end(),
                              [](const Job& job) { return job.bEntered; });
        std::vector<int> done; // records whose receipt stands in their tenancy file now
        for (const Job& job : group.second) {
            const DWORD nCustId = job.pTenancy->nCustId;
            auto isJobs = [&](INT_PTR k) {
                return pBuilding->m_arrTenants[k] && pBuilding->m_arrTenants[k]->m_nCustId == nCustId;
            };
            int t = job.nTenancy;
            if (t >= pBuilding->m_arrTenants.GetSize() || !isJobs(t)) {
                t = -1;
                for (INT_PTR k = 0; k < pBuilding->m_arrTenants.GetSize(); ++k)
                    if (isJobs(k))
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
            } else {
                int nStanding = 0;
                for (INT_PTR r = 0; r < pCust->m_arrReceipts.GetSize(); ++r)
                    nStanding += IsDebitReceipt(*pCust->m_arrReceipts[r], job.date, job.nAmount);
                int& nSeen = seen[key(job.pTenancy, job.date, job.nAmount)];
                bPost = nStanding <= nSeen++;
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
            done.push_back(job.nRecord);
            m_nPosted += bPost;
            if (!bPost)
                m_arrEntered.Add(RoomLabel(*pBuilding, t, job.strName) + " " +
                                 FormatMoney(job.nAmount) + "円");
        }
        // A receipt found standing may be one a stopped run wrote before its building was.
        if (!done.empty() && !bRedo)
            pBuilding->UpdateSettlement(TRUE);
        if (!m_store.UnlockBuilding(pBuilding)) {
            m_arrMessages.Add("建物[" + pBuilding->m_res.m_strBuildingName +
                              "]を保存できませんでした");
            // Unflagged, the records are found standing and the building settled next time.
            continue;
        }
        for (int nRecord : done) {
            if (bNotice)
                m_result.m_pNotice->m_arrRecords[nRecord]->m_strPosted = "D";
            else
                marks.Mark(nRecord);
            bFlagged = TRUE;
        }
    }

    if (!bNotice && !marks.Finish())
        m_arrMessages.Add("振替結果のファイルに消込済みの印を書き込めませんでした");
    return bFlagged || m_nPosted > 0 || m_nCancelled > 0;
}
