#include "model/FurikomiList.h"

#include <algorithm>
#include <map>

#include "model/Agency.h"
#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const char kBusyName[] = "振込依頼データ(FURIKOMI.LST)";
const char kWriteError[] = "振込依頼伝票が保存できません";
const char kReadError[] = "振込依頼伝票が読み込めません";

} // namespace

CString CFurikomiList::FilePath() {
    CString strPath;
    strPath.Format("%s\\FURIKOMI.LST", static_cast<LPCSTR>(GetAgency()->m_strDataDir));
    return strPath;
}

std::string CFurikomiList::KeyOf(const CFurikomiData& d) {
    // Every field but the state: two requests alike in all of them are interchangeable.
    std::string key = std::to_string(d.m_nOwnerId) + '\x01' + std::to_string(d.m_nAmount);
    for (const CString* p :
         {&d.m_strOwnerName, &d.m_strBankCode, &d.m_strBankName, &d.m_strBankKana,
          &d.m_strBranchCode, &d.m_strBranchName, &d.m_strBranchKana, &d.m_strAccountType,
          &d.m_strAccountNo, &d.m_strHolderKana, &d.m_strOwnerCode, &d.m_strExtraCode}) {
        key += '\x01';
        key += static_cast<LPCSTR>(*p);
    }
    return key;
}

void CFurikomiList::NoteBase() {
    m_base.clear();
    for (INT_PTR i = 0; i < m_arrData.GetSize(); ++i)
        m_base.emplace_back(KeyOf(*m_arrData[i]), m_arrData[i]->m_nState);
}

BOOL CFurikomiList::ReadFile(CDataArray& loaded, BOOL bQuiet) {
    CString strPath = FilePath();
    // Read into a scratch list: a damaged file never leaves half a list that a later save
    // would write over the whole one.
    CRecordListImage<CDataArray> image(loaded);
    if (LoadListFile(strPath, image))
        return TRUE;
    DeleteRecords(loaded);
    if (!CListFileStamp::Of(strPath).bExists)
        return TRUE;
    if (!bQuiet)
        AfxMessageBox(kReadError, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CFurikomiList::LoadUnlocked(BOOL bQuiet) {
    CString strPath = FilePath();
    // Taken before the read: a write that lands in between is then seen as new next time.
    CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (!stamp.bExists)
        return TRUE;
    CDataArray loaded;
    if (!ReadFile(loaded, bQuiet))
        return FALSE;
    RemoveAll();
    m_arrData.Append(loaded);
    loaded.RemoveAll();
    m_stamp = stamp;
    NoteBase();
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CFurikomiList::Load() {
    return LoadUnlocked(FALSE);
}

BOOL CFurikomiList::ReloadIfChanged() {
    CListFileStamp stamp = CListFileStamp::Of(FilePath());
    if (!stamp.bExists || stamp == m_stamp)
        return TRUE;
    return Load();
}

BOOL CFurikomiList::WriteUnlocked() {
    CString strPath = FilePath();
    CRecordListImage<CDataArray> image(m_arrData);
    BOOL bWritten = FALSE;
    try {
        bWritten = StoreListFile(strPath, image);
    } catch (CException* e) {
        e->Delete();
    }
    if (!bWritten) {
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_stamp = CListFileStamp::Of(strPath);
    NoteBase();
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

void CFurikomiList::MergeOver(CDataArray& theirs) {
    // Requests of one kind, counted by occurrence: the j-th of a kind in one list stands for
    // the j-th in the others.
    std::map<std::string, std::vector<BYTE>> base;
    for (const auto& entry : m_base)
        base[entry.first].push_back(entry.second);
    std::map<std::string, std::vector<CFurikomiData*>> mine;
    for (INT_PTR i = 0; i < m_arrData.GetSize(); ++i)
        mine[KeyOf(*m_arrData[i])].push_back(m_arrData[i]);
    std::map<std::string, std::vector<INT_PTR>> theirsOfKind;
    for (INT_PTR i = 0; i < theirs.GetSize(); ++i)
        theirsOfKind[KeyOf(*theirs[i])].push_back(i);

    // What this PC removed (the remittance tab drops requests once written to a transfer
    // file) is removed from theirs too, written ones first.
    std::vector<bool> dropped(static_cast<size_t>(theirs.GetSize()), false);
    for (auto& kind : theirsOfKind) {
        const size_t nBase = base[kind.first].size();
        const size_t nMine = mine[kind.first].size();
        size_t nRemoved = nBase > nMine ? nBase - nMine : 0;
        for (int pass = 0; pass < 2 && nRemoved > 0; ++pass)
            for (size_t j = kind.second.size(); j-- > 0 && nRemoved > 0;) {
                INT_PTR i = kind.second[j];
                bool bWritten = (theirs[i]->m_nState & CFurikomiData::stateWritten) != 0;
                if (!dropped[static_cast<size_t>(i)] && (pass == 1 || bWritten)) {
                    dropped[static_cast<size_t>(i)] = true;
                    --nRemoved;
                }
            }
    }

    // Theirs in file order, with the states this PC changed; then what this PC added.
    CDataArray merged;
    std::map<std::string, size_t> seen;
    for (INT_PTR i = 0; i < theirs.GetSize(); ++i) {
        if (dropped[static_cast<size_t>(i)]) {
            delete theirs[i];
            continue;
        }
        std::string key = KeyOf(*theirs[i]);
        size_t j = seen[key]++;
        const std::vector<BYTE>& b = base[key];
        const std::vector<CFurikomiData*>& m = mine[key];
        if (j < b.size() && j < m.size() && m[j]->m_nState != b[j])
            theirs[i]->m_nState = m[j]->m_nState;
        merged.Add(theirs[i]);
    }
    theirs.RemoveAll();
    for (INT_PTR i = 0; i < m_arrData.GetSize(); ++i) {
        CFurikomiData* p = m_arrData[i];
        std::string key = KeyOf(*p);
        const std::vector<CFurikomiData*>& m = mine[key];
        size_t j = static_cast<size_t>(std::find(m.begin(), m.end(), p) - m.begin());
        if (j >= base[key].size()) {
            merged.Add(p); // added here since the last read or write
            continue;
        }
        delete p;
    }
    m_arrData.RemoveAll();
    m_arrData.Append(merged);
    merged.RemoveAll();
}

BOOL CFurikomiList::Save() {
    CSharedListLock lock;
    if (!lock.Acquire(FilePath(), kBusyName)) {
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Another PC's changes are read in first; a list that cannot be read is never written
    // over, or the requests in it would be lost.
    CListFileStamp stamp = CListFileStamp::Of(FilePath());
    if (stamp.bExists && stamp != m_stamp) {
        CDataArray theirs;
        if (!ReadFile(theirs, FALSE)) {
            AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        MergeOver(theirs);
    }
    return WriteUnlocked();
}

BOOL CFurikomiList::AddRequest(CFurikomiData* pData) {
    m_arrData.Add(pData);
    return Save();
}
