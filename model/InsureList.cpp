/*
 * Keeps the list of insurer names in step with a text list in the settings folder. Refresh
 * compares the file's time with m_timeLoaded and calls Load only for a later one; with no file
 * status to be had it falls back on the built-in names. Load replaces the list only after the
 * whole file has been read.
 */
#include "model/InsureList.h"

#include "model/Agency.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const char* const kDefaultInsurers[] = {"共済会", "大同火災", "損保ジャパン", "レキオス共済",
                                        "エース損害保険"};

void ShowFileError(const CFileException& error) {
    char szCause[256] = {};
    error.GetErrorMessage(szCause, sizeof szCause);
    AfxMessageBox(szCause, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CInsureList::CInsureList() : m_timeLoaded(1980, 1, 1, 0, 0, 0) {}

CString CInsureList::GetFilePath() {
    CString strDir;
    if (CAgency* pAgency = GetAgency())
        strDir = pAgency->m_strOtherDir;
    // The empty test must come first, as the index would otherwise be -1. "D:\X" and "D:\X\" both
    // give "D:\X\insure.txt".
    if (strDir.IsEmpty() || strDir[strDir.GetLength() - 1] != '\\')
        strDir += "\\";
    return strDir + "insure.txt";
}

void CInsureList::SetDefault() {
    RemoveAll();
    for (const char* pszName : kDefaultInsurers)
        Add(pszName);
}

BOOL CInsureList::Load() {
    const CString strPath = GetFilePath();
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        if (error.m_cause == CFileException::fileNotFound) {
            SetDefault();
            // Whatever file appears later is read by the next refresh, however old it is.
            m_timeLoaded = CTime(1980, 1, 1, 0, 0, 0);
        } else
            ShowFileError(error);
        return FALSE;
    }
    CWaitCursor wait;
    CFileStatus status;
    const BOOL bStatus = file.GetStatus(status);
    // Read into a scratch list first: a damaged file must not leave the choice half empty.
    CStringArray names;
    // The archive lives inside the try block, so it is gone before the handler gives up the file
    // it was reading from.
    try {
        CArchive ar(&file, CArchive::load, 4096);
        names.Serialize(ar);
        ar.Close();
    } catch (CException* pError) {
        pError->Delete();
        file.Abort();
        AfxMessageBox("保険会社の一覧「insure.txt」が壊れているため、読み込めませんでした。",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    file.Close();
    RemoveAll();
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        Add(names[i]);
    // Reached only after a full read. With a file of 10:00 loaded, Refresh skips it until its time
    // is past 10:00; a damaged file leaves the old time, so the next refresh tries again.
    if (bStatus)
        m_timeLoaded = status.m_mtime;
    return TRUE;
}

BOOL CInsureList::Refresh() {
    CFileStatus status;
    if (!CFile::GetStatus(GetFilePath(), status)) {
        SetDefault();
        m_timeLoaded = CTime(1980, 1, 1, 0, 0, 0);
    } else if (status.m_mtime > m_timeLoaded)
        Load();
    return TRUE;
}
