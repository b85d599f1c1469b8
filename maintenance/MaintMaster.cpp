/*
 * Reads and writes the maintenance master lists of a settings folder: text lines, an archive of
 * string pairs, and an archive of vendor records. The Load and Save methods add a fixed file name
 * to the folder and hand a member list to the static Read and Write methods, which also work on a
 * caller's own list. The archive readers fill local lists and pass them on only after reading the
 * whole file. A vendor list owns the objects it points to, so it is emptied through
 * DeleteOutSources and duplicated through CopyOutSources.
 */
#include "maintenance/MaintMaster.h"

#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

// Puts the backslash in itself, so the folder is passed without a trailing one.
CString ListPath(LPCSTR lpszFolder, LPCSTR lpszName) {
    CString strPath;
    strPath.Format("%s\\%s", lpszFolder, lpszName);
    return strPath;
}

} // namespace

CMaintMaster::CMaintMaster() : m_timeEmployees(0), m_timeCleanItems(0), m_timeOutSources(0) {}

CMaintMaster::~CMaintMaster() {
    DeleteOutSources(m_arrOutSources);
}

// Reads the whole file into memory and cuts it at LF. A failed open or read returns FALSE with arr
// untouched; an empty file returns TRUE and leaves arr empty.
BOOL CMaintMaster::ReadTextList(LPCSTR lpszPath, CStringArray& arr) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    std::vector<char> bytes;
    try {
        bytes.resize(static_cast<size_t>(file.GetLength()));
        if (!bytes.empty())
            bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    arr.RemoveAll();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            end++;
        // Dropping one CR before the LF accepts both CR LF and bare LF endings. The last line
        // counts even without a line end, because the search also stops at the end of the data.
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            stop--;
        // A line longer than the reading buffer comes in pieces of 1023 bytes.
        for (size_t piece = start; piece < stop; piece += 1023) {
            // A line of 2500 bytes gives entries of 1023, 1023 and 454 bytes. An empty line has
            // start equal to stop, so the loop adds nothing for it.
            const size_t n = stop - piece < 1023 ? stop - piece : 1023;
            arr.Add(CString(bytes.data() + piece, static_cast<int>(n)));
        }
        start = end + 1;
    }
    return TRUE;
}

// The text is built completely before the file is opened, because modeCreate truncates the old
// file. A list with no non-empty entry gives an empty file, which ReadTextList reads back as an
// empty list and not as a failure.
BOOL CMaintMaster::WriteTextList(LPCSTR lpszPath, const CStringArray& arr) {
    CString strText;
    for (INT_PTR i = 0; i < arr.GetSize(); i++) {
        if (arr[i].IsEmpty())
            continue;
        strText += arr[i];
        strText += "\r\n";
    }
    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                 CFile::typeBinary)) {
        CString strMessage;
        strMessage.Format("%sに保存できませんでした", lpszPath);
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        CString strMessage;
        strMessage.Format("%sに保存できませんでした", lpszPath);
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CMaintMaster::DefaultCostItems(CStringArray& arr) {
    arr.RemoveAll();
    arr.Add("畳の表替え");
    arr.Add("ハウスクリーニング");
    arr.Add("クーラーキャップ（２個）");
}

// FALSE still leaves a usable list, since the defaults replace it in memory; they reach the disk
// only through SaveCostItems. A file that exists but is empty counts as read, so a list the user
// emptied stays empty.
BOOL CMaintMaster::LoadCostItems(LPCSTR lpszFolder) {
    if (ReadTextList(ListPath(lpszFolder, "COSTITEM.TXT"), m_arrCostItems))
        return TRUE;
    DefaultCostItems(m_arrCostItems);
    return FALSE;
}

BOOL CMaintMaster::SaveCostItems(LPCSTR lpszFolder) {
    return WriteTextList(ListPath(lpszFolder, "COSTITEM.TXT"), m_arrCostItems);
}

// On FALSE the names already in memory stay, as ReadTextList clears the list only after a
// successful read.
BOOL CMaintMaster::LoadEmployees(LPCSTR lpszFolder) {
    return ReadTextList(ListPath(lpszFolder, "EMPLOYEE.TXT"), m_arrEmployees);
}

BOOL CMaintMaster::SaveEmployees(LPCSTR lpszFolder) {
    return WriteTextList(ListPath(lpszFolder, "EMPLOYEE.TXT"), m_arrEmployees);
}

// The layout is a DWORD count followed by that many subject and content pairs. It must stay in
// step with WriteClemeItems.
BOOL CMaintMaster::ReadClemeItems(LPCSTR lpszPath, CStringArray& arrSubjects,
                                  CStringArray& arrContents) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    // Read into copies: a file that breaks off leaves the lists as they were.
    CStringArray subjects, contents;
    try {
        CArchive ar(&file, CArchive::load);
        DWORD nCount = 0;
        ar >> nCount;
        for (DWORD i = 0; i < nCount; i++) {
            CString strSubject, strContent;
            ar >> strSubject >> strContent;
            subjects.Add(strSubject);
            contents.Add(strContent);
        }
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    arrSubjects.Copy(subjects);
    arrContents.Copy(contents);
    return TRUE;
}

BOOL CMaintMaster::WriteClemeItems(LPCSTR lpszPath, const CStringArray& arrSubjects,
                                   const CStringArray& arrContents) {
    CFile file;
    BOOL bDone = file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                         CFile::typeBinary);
    if (bDone) {
        try {
            CArchive ar(&file, CArchive::store);
            const DWORD nCount = static_cast<DWORD>(arrSubjects.GetSize());
            ar << nCount;
            // The subjects set the count. A subject without a content is stored with an empty one,
            // so that the reader still finds two strings per entry and the pairs keep their
            // places.
            for (DWORD i = 0; i < nCount; i++) {
                const INT_PTR n = static_cast<INT_PTR>(i);
                ar << arrSubjects[n] << (n < arrContents.GetSize() ? arrContents[n] : CString());
            }
            // Closing the archive flushes its buffer into the file, so it has to come before
            // closing the file. A full disk may show only here, which is why both closes are
            // inside the try.
            ar.Close();
            file.Close();
        } catch (CException* e) {
            e->Delete();
            bDone = FALSE;
        }
    }
    if (!bDone) {
        CString strMessage;
        strMessage.Format("%sに保存できませんでした", lpszPath);
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
    }
    return bDone;
}

BOOL CMaintMaster::LoadClemeItems(LPCSTR lpszFolder) {
    return ReadClemeItems(ListPath(lpszFolder, "CLEMEITEM.TXT"), m_arrClemeSubjects,
                          m_arrClemeContents);
}

BOOL CMaintMaster::SaveClemeItems(LPCSTR lpszFolder) {
    return WriteClemeItems(ListPath(lpszFolder, "CLEMEITEM.TXT"), m_arrClemeSubjects,
                           m_arrClemeContents);
}

namespace {

// Keeps what the listed vendor already has: a listed telephone number survives a different one in
// the duplicate, while an empty one is filled from it.
void FillEmpty(CString& strListed, const CString& strNew) {
    if (strListed.IsEmpty() && !strNew.IsEmpty())
        strListed = strNew;
}

void ReportUnsaved(LPCSTR lpszPath) {
    CString strMessage;
    strMessage.Format("%sに保存できませんでした", lpszPath);
    AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
}

} // namespace

// The array holds plain pointers, so the vendors are deleted before the slots are dropped.
// Pointers taken from the list earlier are invalid afterwards.
void CMaintMaster::DeleteOutSources(CTypedPtrArray<CObArray, COutSource*>& arr) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        delete arr[i];
    arr.RemoveAll();
}

// Makes new vendor objects, so that each list can delete its own without touching the other's.
void CMaintMaster::CopyOutSources(CTypedPtrArray<CObArray, COutSource*>& arrTo,
                                  const CTypedPtrArray<CObArray, COutSource*>& arrFrom) {
    // Copying a list onto itself must stop here, because the next step would delete the source.
    if (&arrTo == &arrFrom)
        return;
    DeleteOutSources(arrTo);
    for (INT_PTR i = 0; i < arrFrom.GetSize(); ++i) {
        COutSource* pCopy = new COutSource;
        *pCopy = *arrFrom[i];
        arrTo.Add(pCopy);
    }
}

// If neither the archive nor the name list can be read, arr is emptied and FALSE returned. If the
// archive opens but breaks off, the user is told and arr keeps its vendors. Callers that see FALSE
// therefore cannot assume either state.
BOOL CMaintMaster::ReadOutSources(LPCSTR lpszFolder, CTypedPtrArray<CObArray, COutSource*>& arr,
                                  BOOL* pbMerged) {
    if (pbMerged)
        *pbMerged = FALSE;
    const CString strPath = ListPath(lpszFolder, "OUTSOURCE.DAT");
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        // Folders from before the vendor details kept the names alone.
        CStringArray arrNames;
        if (!ReadTextList(ListPath(lpszFolder, "OUTSOURCE.TXT"), arrNames)) {
            DeleteOutSources(arr);
            return FALSE;
        }
        DeleteOutSources(arr);
        for (INT_PTR i = 0; i < arrNames.GetSize(); ++i) {
            COutSource* pNew = new COutSource;
            pNew->m_strName = arrNames[i];
            arr.Add(pNew);
        }
        return TRUE;
    }
    // Read into a list of its own: a file that breaks off leaves the list as it was.
    CTypedPtrArray<CObArray, COutSource*> arrRead;
    BOOL bMerged = FALSE;
    try {
        CArchive ar(&file, CArchive::load);
        int nCount = 0;
        ar >> nCount;
        for (int i = 0; i < nCount; i++) {
            COutSource* pNew = new COutSource;
            try {
                pNew->Serialize(ar);
            } catch (CException*) {
                // The new vendor is in no list yet, so the cleanup in the outer catch would not
                // reach it. It is freed here and the exception passed on.
                delete pNew;
                throw;
            }
            COutSource* pListed = nullptr;
            // The first vendor with exactly the same name takes the duplicate's texts. Three
            // records named A, B, A thus give the two vendors A and B, in the order of first
            // appearance.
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
            bMerged = TRUE;
        }
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        DeleteOutSources(arrRead);
        CString strMessage;
        strMessage.Format("%sが壊れているため読み込めませんでした", static_cast<LPCSTR>(strPath));
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Append copies the pointers, so ownership moves to arr. arrRead must not go through
    // DeleteOutSources after this.
    DeleteOutSources(arr);
    arr.Append(arrRead);
    if (pbMerged)
        *pbMerged = bMerged;
    return TRUE;
}

// Writes an int count and then the records, as ReadOutSources expects. The temporary file lies in
// the same folder and takes the real name only after both closes succeeded.
BOOL CMaintMaster::WriteOutSources(LPCSTR lpszFolder,
                                   const CTypedPtrArray<CObArray, COutSource*>& arr) {
    const CString strPath = ListPath(lpszFolder, "OUTSOURCE.DAT");
    const CString strTemp = strPath + ".tmp";
    CFile file;
    if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                CFile::typeBinary)) {
        ReportUnsaved(strPath);
        return FALSE;
    }
    BOOL bDone = TRUE;
    try {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<int>(arr.GetSize());
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            arr[i]->Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        // Abort closes the file without throwing, so that the temporary file can be removed below.
        file.Abort();
        bDone = FALSE;
    }
    // The old file stays whole until the new one is.
    if (bDone && !ReplaceFileWith(strTemp, strPath))
        bDone = FALSE;
    if (!bDone) {
        // Remove throws when it cannot delete the file, for instance when it is no longer there.
        // That is swallowed, since the message about the failed save follows anyway.
        try {
            CFile::Remove(strTemp);
        } catch (CException* e) {
            e->Delete();
        }
        ReportUnsaved(strPath);
    }
    return bDone;
}

BOOL CMaintMaster::LoadOutSources(LPCSTR lpszFolder) {
    BOOL bMerged = FALSE;
    if (!ReadOutSources(lpszFolder, m_arrOutSources, &bMerged))
        return FALSE;
    // The result is not checked: the merged list in memory is valid even if the rewrite fails, and
    // the user has then been told.
    if (bMerged)
        SaveOutSources(lpszFolder);
    // The time is read after a possible rewrite, so it belongs to the file as it now stands. With
    // only the older name list present there is no such file, and the time keeps its former value.
    CFileStatus status;
    if (CFile::GetStatus(ListPath(lpszFolder, "OUTSOURCE.DAT"), status))
        m_timeOutSources = status.m_mtime;
    return TRUE;
}

// Notes the new file time after a successful write; a failed write leaves the old time in place.
BOOL CMaintMaster::SaveOutSources(LPCSTR lpszFolder) {
    if (!WriteOutSources(lpszFolder, m_arrOutSources))
        return FALSE;
    CFileStatus status;
    if (CFile::GetStatus(ListPath(lpszFolder, "OUTSOURCE.DAT"), status))
        m_timeOutSources = status.m_mtime;
    return TRUE;
}
