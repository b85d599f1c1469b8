/*
 * Keeps the maintenance lists in memory and moves them between arrays and shared files in a given
 * folder. A load takes the file's stamp first and reads into local arrays, so that a damaged file
 * does not disturb the entries already held. A save writes the whole list under the file's lock
 * and then records the stamp of the new file. The reload methods compare these stamps to skip
 * files unchanged since this object last read or wrote them. Unreadable files and failed saves are
 * told to the user here; a missing file is reported through the result alone.
 */
#include "model/MaintMaster.h"

#include <functional>
#include <utility>
#include <vector>

#include "model/ListFile.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"

namespace {

// The separator is put in unconditionally, so the folder comes without one at its end: "C:\DATA"
// and "EMPLOYEE.TXT" give "C:\DATA\EMPLOYEE.TXT".
CString ListPath(LPCSTR lpszFolder, LPCSTR lpszName) {
    CString strPath;
    strPath.Format("%s\\%s", lpszFolder, lpszName);
    return strPath;
}

CTime EarliestListTime() {
    return CTime(1980, 1, 1, 0, 0, 0);
}

// The text promises that the list in memory is unchanged, so a reader that calls this must leave
// its target array alone.
void ReportUnreadable(LPCSTR lpszPath) {
    CString strMessage;
    strMessage.Format("%sを読み込めませんでした（壊れているか、他のパソコンが書き込み中です）。"
                      "一覧は前の内容のままです",
                      (LPCSTR)UserPath(lpszPath));
    AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
}

void ReportUnsaved(LPCSTR lpszPath) {
    CString strMessage;
    strMessage.Format("%sに保存できませんでした", (LPCSTR)UserPath(lpszPath));
    AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
}

BOOL FileExists(LPCSTR lpszPath) {
    return CListFileStamp::Of(lpszPath).bExists;
}

// Opens a list for reading without denying anybody: writers put a new file in place, so a
// reader sees the old file or the new one whole and never holds a writer up.
CMaintMaster::ReadResult OpenList(LPCSTR lpszPath, CFile& file) {
    if (file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return CMaintMaster::readDone;
    // Asked only after opening failed: a list nobody has created yet is normal and stays silent,
    // while one that exists but cannot be opened is reported.
    if (!FileExists(lpszPath))
        return CMaintMaster::readMissing;
    ReportUnreadable(lpszPath);
    return CMaintMaster::readFailed;
}

// Reads a whole list file through an archive; the reader throws on damage. readFailed (told
// to the user) when the file exists but could not be read whole.
CMaintMaster::ReadResult ReadArchiveList(LPCSTR lpszPath,
                                         const std::function<void(CArchive&)>& read) {
    CFile file;
    const CMaintMaster::ReadResult result = OpenList(lpszPath, file);
    if (result != CMaintMaster::readDone)
        return result;
    try {
        // The archive lives inside the try block, so it is destroyed before the handler aborts the
        // file it reads from.
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        // The exception ends here and is freed here. Abort closes the file without throwing, which
        // Close could do again.
        e->Delete();
        file.Abort();
        ReportUnreadable(lpszPath);
        return CMaintMaster::readFailed;
    }
    return CMaintMaster::readDone;
}

// Lets a writing function pass as the CObject that StoreListFile serializes, so that no list needs
// a record class of its own. The functions given here capture the caller's data by reference, so
// an image must not outlive the save.
class CListImage : public CObject {
public:
    explicit CListImage(std::function<void(CArchive&)> write) : m_write(std::move(write)) {}
    void Serialize(CArchive& ar) override { m_write(ar); }

private:
    std::function<void(CArchive&)> m_write;
};

// Writes a list under its lock through a temporary file put in place once complete; the old
// file stays whole until then. A failure is told to the user.
BOOL StoreList(LPCSTR lpszPath, const std::function<void(CArchive&)>& write) {
    // Stays in scope until the return, so that writing and renaming both happen under the lock.
    CSharedListLock lock;
    if (!lock.Acquire(lpszPath, lpszPath)) {
        ReportUnsaved(lpszPath);
        return FALSE;
    }
    CListImage image(write);
    BOOL bDone = FALSE;
    try {
        // Fails in two ways: FALSE when the temporary file cannot be created, an exception when
        // writing or renaming fails. Both end up in bDone, so the user gets one message and the
        // caller a plain FALSE.
        bDone = StoreListFile(lpszPath, image);
    } catch (CException* e) {
        e->Delete();
        bDone = FALSE;
    }
    if (!bDone)
        ReportUnsaved(lpszPath);
    return bDone;
}

// The value already listed wins: an empty telephone takes "111" from a duplicate, but one that
// holds "222" keeps it.
void FillEmpty(CString& strListed, const CString& strNew) {
    if (strListed.IsEmpty() && !strNew.IsEmpty())
        strListed = strNew;
}

} // namespace

// Each CSeen points at this object's own time member, and Remember writes through that pointer; a
// member-by-member copy would go on changing the times of the original.
CMaintMaster::CMaintMaster()
    : m_timeEmployees(EarliestListTime()), m_timeCostItems(EarliestListTime()),
      m_timeClemeItems(EarliestListTime()), m_timeChangeItems(EarliestListTime()),
      m_timeCleanItems(EarliestListTime()), m_timeOutSources(EarliestListTime()),
      m_seenEmployees{&m_timeEmployees, {}}, m_seenCostItems{&m_timeCostItems, {}},
      m_seenClemeItems{&m_timeClemeItems, {}}, m_seenChangeItems{&m_timeChangeItems, {}},
      m_seenCleanItems{&m_timeCleanItems, {}}, m_seenOutSources{&m_timeOutSources, {}} {}

// The vendors are raw pointers owned by this object, and the array would free only its slots, so
// the entries are deleted here.
CMaintMaster::~CMaintMaster() {
    DeleteOutSources(m_arrOutSources);
}

// Keeps two marks: the stamp, which Changed compares, and the modification time, written through
// pTime into the list's time member. When the status cannot be had, the stamp is still taken and
// the old time stays.
void CMaintMaster::Remember(CSeen& seen, const CString& strPath, const CListFileStamp& stamp) {
    seen.stamp = stamp;
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        *seen.pTime = status.m_mtime;
}

// A file that has disappeared does not count as changed, so the entries in memory outlive its
// deletion. The test is for a difference, not for a later time.
BOOL CMaintMaster::Changed(const CSeen& seen, const CString& strPath) const {
    const CListFileStamp now = CListFileStamp::Of(strPath);
    return now.bExists && now != seen.stamp;
}

// Text lists.

CMaintMaster::ReadResult CMaintMaster::ReadTextList(LPCSTR lpszPath, CStringArray& arr) {
    CFile file;
    const ReadResult result = OpenList(lpszPath, file);
    if (result != readDone)
        return result;
    std::vector<char> bytes;
    try {
        // Sized from the file's length, then cut to what Read returned, so a short read leaves no
        // zero bytes behind the text.
        bytes.resize(static_cast<size_t>(file.GetLength()));
        if (!bytes.empty())
            bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        ReportUnreadable(lpszPath);
        return readFailed;
    }
    CStringArray read;
    size_t start = 0;
    // Blank lines add nothing, and a last line without a newline still counts: "AB\r\n\r\nCD"
    // gives "AB" and "CD".
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            end++;
        size_t stop = end;
        // Drops one carriage return; the test against start keeps an empty line from looking back
        // into the line before it.
        if (stop > start && bytes[stop - 1] == '\r')
            stop--;
        // A line longer than the reading buffer comes in pieces of 1023 bytes.
        for (size_t piece = start; piece < stop; piece += 1023) {
            // A line of 2500 bytes becomes entries of 1023, 1023 and 454 bytes.
            const size_t n = stop - piece < 1023 ? stop - piece : 1023;
            read.Add(CString(bytes.data() + piece, static_cast<int>(n)));
        }
        // Steps over the newline; after an unterminated last line this lands beyond the size,
        // which ends the loop.
        start = end + 1;
    }
    arr.Copy(read);
    return readDone;
}

BOOL CMaintMaster::WriteTextList(LPCSTR lpszPath, const CStringArray& arr) {
    CString strText;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        // The reader drops blank lines anyway, so an empty entry could not be read back.
        if (arr[i].IsEmpty())
            continue;
        strText += arr[i];
        strText += "\r\n";
    }
    return StoreList(lpszPath, [&](CArchive& ar) {
        // Raw bytes keep the file plain text; the << operator would put a length in front of the
        // string.
        ar.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
    });
}

// Replaces whatever arr held. The entries exist in memory only until SaveCostItems writes them.
void CMaintMaster::DefaultCostItems(CStringArray& arr) {
    arr.RemoveAll();
    arr.Add("畳の表替え");
    arr.Add("ハウスクリーニング");
    arr.Add("クーラーキャップ（２個）");
}

BOOL CMaintMaster::LoadCostItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "COSTITEM.TXT");
    // Taken before reading: if another PC replaces the file meanwhile, the older stamp is
    // remembered and the next comparison sees a change. A stamp taken afterwards could hide that
    // write.
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (ReadTextList(strPath, m_arrCostItems) == readDone) {
        Remember(m_seenCostItems, strPath, stamp);
        return TRUE;
    }
    // Entries from an earlier load are kept, and the defaults fill only an empty list. The result
    // is still FALSE. A readable file without entries returned TRUE above and gets no defaults.
    if (m_arrCostItems.GetSize() == 0)
        DefaultCostItems(m_arrCostItems);
    return FALSE;
}

BOOL CMaintMaster::SaveCostItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "COSTITEM.TXT");
    if (!WriteTextList(strPath, m_arrCostItems))
        return FALSE;
    // The stamp must be that of the file just put in place, or our own write would look like
    // another PC's change.
    Remember(m_seenCostItems, strPath, CListFileStamp::Of(strPath));
    return TRUE;
}

// FALSE covers a missing file as well as an unreadable one; in both cases the employees already in
// memory stay.
BOOL CMaintMaster::LoadEmployees(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "EMPLOYEE.TXT");
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (ReadTextList(strPath, m_arrEmployees) != readDone)
        return FALSE;
    Remember(m_seenEmployees, strPath, stamp);
    return TRUE;
}

// Writes the list as held without merging, so additions by another PC survive only if the list was
// reloaded before it was edited.
BOOL CMaintMaster::SaveEmployees(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "EMPLOYEE.TXT");
    if (!WriteTextList(strPath, m_arrEmployees))
        return FALSE;
    Remember(m_seenEmployees, strPath, CListFileStamp::Of(strPath));
    return TRUE;
}

// Archive lists.

CMaintMaster::ReadResult CMaintMaster::ReadStringList(LPCSTR lpszPath, CStringArray& arr) {
    CStringArray read;
    const ReadResult result = ReadArchiveList(lpszPath, [&](CArchive& ar) {
        DWORD nCount = 0;
        ar >> nCount;
        // A count larger than the entries present runs into the end of the file, where the archive
        // throws, so a list cut short is refused whole.
        for (DWORD i = 0; i < nCount; i++) {
            CString strItem;
            ar >> strItem;
            read.Add(strItem);
        }
    });
    if (result == readDone)
        arr.Copy(read);
    return result;
}

BOOL CMaintMaster::WriteStringList(LPCSTR lpszPath, const CStringArray& arr) {
    return StoreList(lpszPath, [&](CArchive& ar) {
        // The cast fixes the count at the 32 bits ReadStringList expects. An empty list is written
        // as a count of 0 and reads back as a valid list; empty strings are kept too, unlike in
        // the text lists.
        ar << static_cast<DWORD>(arr.GetSize());
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            ar << arr[i];
    });
}

// Despite its .TXT name this file is an archive with a count, not lines of text, so it must not go
// through ReadTextList.
BOOL CMaintMaster::LoadChangeItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "CHANGEITEM.TXT");
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (ReadStringList(strPath, m_arrChangeItems) != readDone)
        return FALSE;
    Remember(m_seenChangeItems, strPath, stamp);
    return TRUE;
}

BOOL CMaintMaster::SaveChangeItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "CHANGEITEM.TXT");
    if (!WriteStringList(strPath, m_arrChangeItems))
        return FALSE;
    Remember(m_seenChangeItems, strPath, CListFileStamp::Of(strPath));
    return TRUE;
}

BOOL CMaintMaster::LoadCleanItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "CLEANITEM.TXT");
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (ReadStringList(strPath, m_arrCleanItems) != readDone)
        return FALSE;
    Remember(m_seenCleanItems, strPath, stamp);
    return TRUE;
}

// SavePendingLists relies on this result: TRUE must mean that the list is in the file.
BOOL CMaintMaster::SaveCleanItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "CLEANITEM.TXT");
    if (!WriteStringList(strPath, m_arrCleanItems))
        return FALSE;
    Remember(m_seenCleanItems, strPath, CListFileStamp::Of(strPath));
    return TRUE;
}

// Complaint templates.

CMaintMaster::ReadResult CMaintMaster::ReadClemeItems(LPCSTR lpszPath, CStringArray& arrSubjects,
                                                      CStringArray& arrContents) {
    // Subject and content belong together by index, so both are collected aside and replaced
    // together, never one without the other.
    CStringArray subjects, contents;
    const ReadResult result = ReadArchiveList(lpszPath, [&](CArchive& ar) {
        DWORD nCount = 0;
        ar >> nCount;
        for (DWORD i = 0; i < nCount; i++) {
            CString strSubject, strContent;
            ar >> strSubject >> strContent;
            subjects.Add(strSubject);
            contents.Add(strContent);
        }
    });
    if (result == readDone) {
        arrSubjects.Copy(subjects);
        arrContents.Copy(contents);
    }
    return result;
}

BOOL CMaintMaster::WriteClemeItems(LPCSTR lpszPath, const CStringArray& arrSubjects,
                                   const CStringArray& arrContents) {
    return StoreList(lpszPath, [&](CArchive& ar) {
        // The subjects decide the count. With three subjects and two contents, the third is
        // written with an empty content; contents beyond the last subject are not written.
        const DWORD nCount = static_cast<DWORD>(arrSubjects.GetSize());
        ar << nCount;
        for (DWORD i = 0; i < nCount; i++) {
            const INT_PTR n = static_cast<INT_PTR>(i);
            ar << arrSubjects[n] << (n < arrContents.GetSize() ? arrContents[n] : CString());
        }
    });
}

BOOL CMaintMaster::LoadClemeItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "CLEMEITEM.TXT");
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (ReadClemeItems(strPath, m_arrClemeSubjects, m_arrClemeContents) != readDone)
        return FALSE;
    Remember(m_seenClemeItems, strPath, stamp);
    return TRUE;
}

BOOL CMaintMaster::SaveClemeItems(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "CLEMEITEM.TXT");
    if (!WriteClemeItems(strPath, m_arrClemeSubjects, m_arrClemeContents))
        return FALSE;
    Remember(m_seenClemeItems, strPath, CListFileStamp::Of(strPath));
    return TRUE;
}

// Vendors.

void CMaintMaster::DeleteOutSources(CTypedPtrArray<CObArray, COutSource*>& arr) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        delete arr[i];
    // Drops only the pointers, so it has to follow the deletes; the array can then be filled
    // again.
    arr.RemoveAll();
}

void CMaintMaster::CopyOutSources(CTypedPtrArray<CObArray, COutSource*>& arrTo,
                                  const CTypedPtrArray<CObArray, COutSource*>& arrFrom) {
    // Copying an array onto itself would otherwise delete the source entries before they are read.
    if (&arrTo == &arrFrom)
        return;
    DeleteOutSources(arrTo);
    for (INT_PTR i = 0; i < arrFrom.GetSize(); ++i) {
        // Each array deletes its own entries, so the copy needs objects of its own; shared
        // pointers would be deleted twice.
        COutSource* pCopy = new COutSource;
        *pCopy = *arrFrom[i];
        arrTo.Add(pCopy);
    }
}

// Reads the vendor file, or the older names file when there is none, and replaces arr with entries
// it then owns. Vendors of the same name are joined into the first: "A" without a telephone, "B",
// then "A" with "123" give "A" with "123" and "B", and pbMerged, which may be null, reports TRUE.
CMaintMaster::ReadResult CMaintMaster::ReadOutSources(LPCSTR lpszFolder,
                                                      CTypedPtrArray<CObArray, COutSource*>& arr,
                                                      BOOL* pbMerged) {
    if (pbMerged)
        *pbMerged = FALSE;
    const CString strPath = ListPath(lpszFolder, "OUTSOURCE.DAT");
    if (!FileExists(strPath)) {
        // Folders from before the vendor details kept the names alone. A vendor file that
        // exists but cannot be read now is never replaced by that older list.
        CStringArray arrNames;
        const ReadResult result = ReadTextList(ListPath(lpszFolder, "OUTSOURCE.TXT"), arrNames);
        if (result == readFailed)
            return readFailed;
        // Reached also when neither file exists: arr is then left empty and the result is
        // readMissing.
        DeleteOutSources(arr);
        for (INT_PTR i = 0; i < arrNames.GetSize(); ++i) {
            COutSource* pNew = new COutSource;
            pNew->m_strName = arrNames[i];
            arr.Add(pNew);
        }
        return result;
    }
    CTypedPtrArray<CObArray, COutSource*> arrRead;
    BOOL bMerged = FALSE;
    const ReadResult result = ReadArchiveList(strPath, [&](CArchive& ar) {
        int nCount = 0;
        ar >> nCount;
        for (int i = 0; i < nCount; i++) {
            COutSource* pNew = new COutSource;
            // Until it is added to arrRead nobody else owns the new entry, so it is freed here;
            // the rethrow lets ReadArchiveList report the damage.
            try {
                pNew->Serialize(ar);
            } catch (CException*) {
                delete pNew;
                throw;
            }
            COutSource* pListed = nullptr;
            for (INT_PTR j = 0; j < arrRead.GetSize() && !pListed; ++j) {
                if (arrRead[j]->m_strName == pNew->m_strName)
                    pListed = arrRead[j];
            }
            if (!pListed) {
                arrRead.Add(pNew);
                continue;
            }
            FillEmpty(pListed->m_strAddress, pNew->m_strAddress);
            FillEmpty(pListed->m_strPostCode, pNew->m_strPostCode);
            FillEmpty(pListed->m_strTel, pNew->m_strTel);
            FillEmpty(pListed->m_strFax, pNew->m_strFax);
            FillEmpty(pListed->m_strMobile, pNew->m_strMobile);
            FillEmpty(pListed->m_strContact, pNew->m_strContact);
            FillEmpty(pListed->m_strFeatures, pNew->m_strFeatures);
            FillEmpty(pListed->m_strField, pNew->m_strField);
            delete pNew;
            // Set even when no field was filled, since the file still holds a duplicate to be
            // written away.
            bMerged = TRUE;
        }
    });
    // Entries read before the damage are still owned by arrRead and would leak.
    if (result != readDone) {
        DeleteOutSources(arrRead);
        return result;
    }
    DeleteOutSources(arr);
    // Append copies the pointers, so ownership passes to arr and arrRead must not delete them.
    arr.Append(arrRead);
    if (pbMerged)
        *pbMerged = bMerged;
    return readDone;
}

BOOL CMaintMaster::WriteOutSources(LPCSTR lpszFolder,
                                   const CTypedPtrArray<CObArray, COutSource*>& arr) {
    return StoreList(ListPath(lpszFolder, "OUTSOURCE.DAT"), [&](CArchive& ar) {
        // Written as an int because ReadOutSources reads an int. The entries follow through
        // Serialize alone, without class information, so the reader creates each COutSource
        // itself.
        ar << static_cast<int>(arr.GetSize());
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            arr[i]->Serialize(ar);
    });
}

BOOL CMaintMaster::LoadOutSources(LPCSTR lpszFolder) {
    const CString strPath = ListPath(lpszFolder, "OUTSOURCE.DAT");
    const CListFileStamp stamp = CListFileStamp::Of(strPath);
    BOOL bMerged = FALSE;
    if (ReadOutSources(lpszFolder, m_arrOutSources, &bMerged) != readDone)
        return FALSE;
    // A list taken from the older names file leaves the vendor file's time alone: it is
    // written only when a writer saves the vendors.
    if (!stamp.bExists)
        return TRUE;
    Remember(m_seenOutSources, strPath, stamp);
    // Writes the joined list back so that the duplicates leave the file. This follows Remember,
    // because a successful save records the newer stamp. Its result is not passed on: the vendors
    // are loaded even if the save fails.
    if (bMerged)
        SaveOutSources(lpszFolder);
    return TRUE;
}

// Always writes the vendor file, even for vendors taken from the names file; from then on
// ReadOutSources no longer turns to the names.
BOOL CMaintMaster::SaveOutSources(LPCSTR lpszFolder) {
    if (!WriteOutSources(lpszFolder, m_arrOutSources))
        return FALSE;
    const CString strPath = ListPath(lpszFolder, "OUTSOURCE.DAT");
    Remember(m_seenOutSources, strPath, CListFileStamp::Of(strPath));
    return TRUE;
}

// Reloads.

BOOL CMaintMaster::ReloadCleanItemsIfChanged(LPCSTR lpszFolder) {
    // TRUE also means that there was nothing to do, including when the file is missing. A reload
    // replaces the array, along with edits not yet saved.
    if (!Changed(m_seenCleanItems, ListPath(lpszFolder, "CLEANITEM.TXT")))
        return TRUE;
    return LoadCleanItems(lpszFolder);
}

BOOL CMaintMaster::ReloadEmployeesIfChanged(LPCSTR lpszFolder) {
    if (!Changed(m_seenEmployees, ListPath(lpszFolder, "EMPLOYEE.TXT")))
        return TRUE;
    // A failed load does not update the stamp, so the next call finds the file changed and tries
    // again.
    return LoadEmployees(lpszFolder);
}

BOOL CMaintMaster::ReloadOutSourcesIfChanged(LPCSTR lpszFolder) {
    // Only a vendor file counts: the older names list is never taken over a newer master.
    if (!Changed(m_seenOutSources, ListPath(lpszFolder, "OUTSOURCE.DAT")))
        return TRUE;
    return LoadOutSources(lpszFolder);
}

BOOL CMaintMaster::ReloadClemeItemsIfChanged(LPCSTR lpszFolder) {
    if (!Changed(m_seenClemeItems, ListPath(lpszFolder, "CLEMEITEM.TXT")))
        return TRUE;
    // Brings in subjects and contents together, as one file and one stamp cover both.
    return LoadClemeItems(lpszFolder);
}

// Clears a list's bit only once it is saved, so the caller can pass the same dwPending again to
// retry. If both are pending and only the complaint templates can be saved, pendingCleanItems
// stays set and the result is FALSE. Other bits are left as they are.
BOOL CMaintMaster::SavePendingLists(LPCSTR lpszFolder, DWORD& dwPending) {
    BOOL bAll = TRUE;
    if (dwPending & pendingCleanItems) {
        if (SaveCleanItems(lpszFolder))
            dwPending &= ~static_cast<DWORD>(pendingCleanItems);
        else
            bAll = FALSE;
    }
    // Tried even when the list before it failed, so one blocked file does not hold up the other.
    if (dwPending & pendingClemeItems) {
        if (SaveClemeItems(lpszFolder))
            dwPending &= ~static_cast<DWORD>(pendingClemeItems);
        else
            bAll = FALSE;
    }
    return bAll;
}
