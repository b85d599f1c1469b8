#include "maintenance/MaintMaster.h"

#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

CString ListPath(LPCSTR lpszFolder, LPCSTR lpszName) {
    CString strPath;
    strPath.Format("%s\\%s", lpszFolder, lpszName);
    return strPath;
}

} // namespace

CMaintMaster::CMaintMaster() : m_timeEmployees(0), m_timeCleanItems(0) {}

CMaintMaster::~CMaintMaster() {
    for (INT_PTR i = 0; i < m_arrOutSources.GetSize(); ++i)
        delete m_arrOutSources[i];
}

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
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            stop--;
        // A line longer than the reading buffer comes in pieces of 1023 bytes.
        for (size_t piece = start; piece < stop; piece += 1023) {
            const size_t n = stop - piece < 1023 ? stop - piece : 1023;
            arr.Add(CString(bytes.data() + piece, static_cast<int>(n)));
        }
        start = end + 1;
    }
    return TRUE;
}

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

BOOL CMaintMaster::LoadCostItems(LPCSTR lpszFolder) {
    if (ReadTextList(ListPath(lpszFolder, "COSTITEM.TXT"), m_arrCostItems))
        return TRUE;
    DefaultCostItems(m_arrCostItems);
    return FALSE;
}

BOOL CMaintMaster::SaveCostItems(LPCSTR lpszFolder) {
    return WriteTextList(ListPath(lpszFolder, "COSTITEM.TXT"), m_arrCostItems);
}

BOOL CMaintMaster::LoadEmployees(LPCSTR lpszFolder) {
    return ReadTextList(ListPath(lpszFolder, "EMPLOYEE.TXT"), m_arrEmployees);
}

BOOL CMaintMaster::SaveEmployees(LPCSTR lpszFolder) {
    return WriteTextList(ListPath(lpszFolder, "EMPLOYEE.TXT"), m_arrEmployees);
}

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
            for (DWORD i = 0; i < nCount; i++) {
                const INT_PTR n = static_cast<INT_PTR>(i);
                ar << arrSubjects[n] << (n < arrContents.GetSize() ? arrContents[n] : CString());
            }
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
