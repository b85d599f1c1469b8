/*
 * Does the disk work behind the bank files: opening with a second chance for the user, reading all
 * bytes, naming the parts and writing records up to the limit per part. CFbFileWriter::Write
 * drives the output and asks its virtual-style helpers for count, amounts and formatted records.
 * m_nNext is the shared cursor: SkipUnwritten always leaves it on the next record to write or at
 * the end, and the loops rely on that.
 */
#include "bank/FbFileIo.h"

#include "platform/shell/FileDialog.h"

#include <cstring>
#include <vector>

#include "model/Agency.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "toolkit/Encoding.h"

namespace {

// When a bank file cannot be opened the user picks another place for it; Cancel gives up.
// The chooser starts from the path asked for.
BOOL AskOtherPath(BOOL bOpen, CString& strPath) {
    CFileDialog dlg(bOpen, nullptr, strPath,
                    bOpen ? OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER
                          : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                    "ﾃｷｽﾄﾌｧｲﾙ|*.txt|全てのﾌｧｲﾙ|*.*||");
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.GetPathName();
    return TRUE;
}

// The list stays readable however many records a request leaves out.
const int kSkippedShown = 20;

} // namespace

void GetFbFileSettings(int& nCodeSet, int& nMaxRecords) {
    // Defaults for when there is no agency to take the settings from.
    nCodeSet = 0;
    nMaxRecords = 1000;
    if (CAgency* pAgency = GetAgency()) {
        nCodeSet = pAgency->m_env.m_nFbCodeSet;
        nMaxRecords = pAgency->m_env.m_nFbMaxRecords;
    }
}

BOOL OpenFbFileForWrite(CFile& file, const CString& strPath) {
    // Each failed open leads to the chooser, which replaces strTry; the loop ends with an open
    // file or when the user cancels.
    CString strTry = strPath;
    for (;;) {
        CFileException error;
        if (file.Open(strTry, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive,
                      &error))
            return TRUE;
        if (!AskOtherPath(FALSE, strTry))
            return FALSE;
    }
}

BOOL ReadFbFileBytes(const CString& strPath, std::string& bytes) {
    CString strTry = strPath;
    for (;;) {
        CFile file;
        CFileException error;
        if (file.Open(strTry, CFile::modeRead | CFile::shareDenyWrite, &error)) {
            // Only a successful open empties the caller's buffer, so a cancelled read leaves it
            // untouched.
            bytes.clear();
            char buffer[65536];
            UINT nRead;
            while ((nRead = file.Read(buffer, sizeof buffer)) > 0)
                bytes.append(buffer, nRead);
            file.Close();
            return TRUE;
        }
        if (!AskOtherPath(TRUE, strTry))
            return FALSE;
    }
}

CString GetFbPartPath(LPCSTR lpszPath, int nPart) {
    CString strPath(lpszPath);
    if (nPart <= 1)
        return strPath;
    int nName = FindLastPathSeparator(strPath) + 1;
    int nDot = strPath.ReverseFind('.');
    // A dot in a folder name is no extension. Part 2 of "C:\a.b\out" becomes "C:\a.b\out_2", while
    // part 3 of "fb.txt" becomes "fb_3.txt".
    if (nDot < nName)
        nDot = strPath.GetLength();
    CString strPart;
    strPart.Format("%s_%d%s", (LPCSTR)strPath.Left(nDot), nPart, (LPCSTR)strPath.Mid(nDot));
    return strPart;
}

// A limit of 0 or less would let no record into a part, and the loop over parts would never end;
// 1000 is used instead.
CFbFileWriter::CFbFileWriter(int nCodeSet, int nMaxRecords, BOOL bRequest)
    : m_nCodeSet(nCodeSet), m_nMaxRecords(nMaxRecords > 0 ? nMaxRecords : 1000),
      m_bRequest(bRequest) {}

void CFbFileWriter::WriteRecord(CFile& file, CFbRecord& record) {
    BYTE bytes[CFbRecord::kLength + 2];
    // Converted in a copy, so the record in memory stays readable text.
    memcpy(bytes, record.GetBytes(), sizeof bytes);
    ConvertToEbcdic(bytes, m_nCodeSet);
    file.Write(bytes, sizeof bytes);
}

// Moves the cursor past records that must not go out. Only those dropped for their amount are
// noted for the user, not those already written.
void CFbFileWriter::SkipUnwritten(BOOL bOnlyNew) {
    for (; m_nNext < GetRecordCount(); ++m_nNext) {
        if (bOnlyNew && IsWritten(m_nNext))
            continue;
        // A bank takes a request of 0 yen or less as an error in the whole file.
        if (m_bRequest && GetAmount(m_nNext) <= 0) {
            CString strLine;
            strLine.Format("%s\t%d円", (LPCSTR)GetName(m_nNext), GetAmount(m_nNext));
            m_arrSkipped.Add(strLine);
            continue;
        }
        break;
    }
}

void CFbFileWriter::ShowSkipped() const {
    if (m_arrSkipped.GetSize() == 0)
        return;
    CString strText("次のデータは金額が0円以下のため、ファイルに書き込みませんでした。\n");
    for (INT_PTR i = 0; i < m_arrSkipped.GetSize() && i < kSkippedShown; ++i)
        strText += "\n" + m_arrSkipped[i];
    if (m_arrSkipped.GetSize() > kSkippedShown) {
        CString strMore;
        strMore.Format("\nほか%d件", static_cast<int>(m_arrSkipped.GetSize() - kSkippedShown));
        strText += strMore;
    }
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// Writes one part per round: 2500 records with a limit of 1000 give parts of 1000, 1000 and 500.
// Parts finished before the user gives up stay on disk with their records flagged.
BOOL CFbFileWriter::Write(LPCSTR lpszPath, BOOL bOnlyNew, CString& strLastPath) {
    m_nNext = 0;
    m_arrSkipped.RemoveAll();
    CString strGivenPath(lpszPath);
    SkipUnwritten(bOnlyNew);
    for (int nPart = 1;; ++nPart) {
        CString strPath = GetFbPartPath(strGivenPath, nPart);
        CFile file;
        if (!OpenFbFileForWrite(file, strPath)) {
            ShowSkipped();
            return FALSE;
        }
        CFbRecord& header = FormatHeader();
        // The header tells the reader that the text is not in the plain code set; this must be set
        // before the record is converted.
        if (m_nCodeSet != 0)
            header.m_szRecord[3] = '1';
        WriteRecord(file, header);

        std::vector<int> written;
        LONGLONG nTotal = 0;
        while (m_nNext < GetRecordCount() && static_cast<int>(written.size()) < m_nMaxRecords) {
            int nIndex = m_nNext++;
            nTotal += GetAmount(nIndex);
            WriteRecord(file, FormatData(nIndex));
            written.push_back(nIndex);
            // Looking ahead here lets the test after the part see whether anything is left, so
            // trailing skipped records do not open an empty part.
            SkipUnwritten(bOnlyNew);
        }
        WriteRecord(file, FormatTrailer(static_cast<int>(written.size()), nTotal));
        WriteRecord(file, FormatEnd());
        file.Close();
        // Flagged only after the part is complete and closed, so a record never counts as written
        // on account of a part left unfinished.
        for (int nIndex : written)
            SetWritten(nIndex);
        strLastPath = strPath;

        if (m_nNext >= GetRecordCount())
            break;
        AfxMessageBox("次のFDを挿入して[ OK ]をクリックしてください", MB_OK);
    }
    ShowSkipped();
    return TRUE;
}
