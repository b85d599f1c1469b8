#include "toolkit/CalcFile.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Time.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

// Far beyond any formula or quick table (a table to 10,000 m3 is some 80 KB); a larger file
// is not a formula file, and is not read into memory.
const ULONGLONG kMaxCalcFileSize = 4 * 1024 * 1024;

BOOL ReadWholeFile(LPCSTR lpszPath, std::string& bytes) {
    CFileStatus status;
    if (!CFile::GetStatus(lpszPath, status) || (status.m_attribute & CFile::directory) ||
        status.m_size > kMaxCalcFileSize)
        return FALSE;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    try {
        const ULONGLONG nLength = file.GetLength();
        if (nLength > kMaxCalcFileSize)
            return FALSE;
        bytes.assign(static_cast<size_t>(nLength), '\0');
        UINT nRead = bytes.empty() ? 0 : file.Read(&bytes[0], static_cast<UINT>(nLength));
        bytes.resize(nRead);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// The lines of the text without their line ends (LF or CR LF); a last line without a line
// end is a line all the same, and keeps every character.
std::vector<CString> SplitLines(const std::string& bytes) {
    std::vector<CString> lines;
    size_t nStart = 0;
    while (nStart < bytes.size()) {
        size_t nEnd = bytes.find('\n', nStart);
        const size_t nNext = nEnd == std::string::npos ? bytes.size() : nEnd + 1;
        if (nEnd == std::string::npos)
            nEnd = bytes.size();
        size_t nStop = nEnd;
        while (nStop > nStart && bytes[nStop - 1] == '\r')
            --nStop;
        lines.emplace_back(bytes.substr(nStart, nStop - nStart));
        nStart = nNext;
    }
    return lines;
}

} // namespace

BOOL ReadCalcFile(LPCSTR lpszPath, CCalcRule& rule) {
    std::string bytes;
    if (!ReadWholeFile(lpszPath, bytes))
        return FALSE;
    std::vector<CString> lines = SplitLines(bytes);
    if (lines.size() < 2)
        return FALSE;

    rule.m_strFuncName = lines[0];
    rule.m_strDescription = lines[1];
    rule.m_strSource.Empty();
    rule.m_arrQuickTable.RemoveAll();
    rule.m_dwQuickTable = 0;
    for (size_t i = 2; i < lines.size(); ++i)
        rule.m_strSource += lines[i] + "\r\n";
    if (lines.size() > 2 && lines[2].GetLength() > 0 && lines[2][0] >= '0' && lines[2][0] <= '9') {
        // Blank lines after the last charge are the file's end, not charges of 0 yen.
        size_t nLast = lines.size();
        while (nLast > 2 && lines[nLast - 1].IsEmpty())
            --nLast;
        rule.m_dwQuickTable = 1;
        for (size_t i = 2; i < nLast; ++i)
            rule.m_arrQuickTable.Add(static_cast<DWORD>(atoi(lines[i])));
    }
    return TRUE;
}

BOOL InstallCalcFile(CCalcData& data, DWORD& dwModified, LPCSTR lpszPath, DWORD dwServerNo,
                     DWORD dwPrice, BOOL bDelete) {
    CCalcRule read;
    const BOOL bRead = ReadCalcFile(lpszPath, read);
    if (bDelete)
        DeleteFile(lpszPath);
    if (!bRead) {
        AfxMessageBox("計算式ファイルを読み込めませんでした", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    read.m_dwServerNo = dwServerNo;
    read.m_timeAdded = CTime::GetCurrentTime();
    read.m_dwPrice = dwPrice;

    CCalcRule* pTarget = nullptr;
    for (INT_PTR i = 0; i < data.m_arrRules.GetSize() && !pTarget; ++i) {
        if (data.m_arrRules[i]->m_strFuncName == read.m_strFuncName)
            pTarget = data.m_arrRules[i];
    }
    if (!pTarget) {
        pTarget = new CCalcRule;
        data.m_arrRules.Add(pTarget);
    }
    pTarget->Copy(read);
    dwModified |= kCalcDataModified;
    return TRUE;
}

BOOL IsSafeCalcFileName(const CString& strFileName) {
    const int nLength = strFileName.GetLength();
    if (!IsPlainNameInFolder(strFileName) || nLength < 5 || nLength > 64 || strFileName[0] == '.')
        return FALSE;
    for (int i = 0; i < nLength; ++i) {
        const char c = strFileName[i];
        const bool bSafe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!bSafe)
            return FALSE;
    }
    // Only a formula file: any other name could replace a list of the settings folder.
    return strFileName.Right(4).CompareNoCase(".cal") == 0;
}

BOOL MakeCalcDownloadPath(const CString& strFolder, const CString& strFileName, CString& strPath) {
    if (!IsSafeCalcFileName(strFileName)) {
        AfxMessageBox("サーバーから受け取ったファイル名が正しくないため、ダウンロードしません。\n" +
                          strFileName,
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    strPath = strFolder;
    // Looked for as a character: the last byte may be the second half of a kanji.
    if (strPath.IsEmpty() || strPath.ReverseFind('\\') != strPath.GetLength() - 1)
        strPath += "\\";
    strPath += strFileName;
    return TRUE;
}
