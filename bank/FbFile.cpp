/*
 * Holds the records of one bank file and moves them to and from disk. Writing is handed to
 * CFbRecordsWriter with the code set and record limit; reading fetches the bytes and lets
 * ReadBytes cut them into records, dispatching on the first character. A header must come before
 * any other record, and only an end record makes a read succeed.
 */
#include "bank/FbFile.h"

#include "bank/FbFileIo.h"

CFbFile::CFbFile() : m_bRead(FALSE) {}

// Records added to the array belong to the file, so pointers into them, such as to their facts,
// end with it.
CFbFile::~CFbFile() {
    for (INT_PTR i = 0; i < m_arrRecords.GetSize(); ++i)
        delete m_arrRecords[i];
}

BOOL CFbFile::Write(LPCSTR lpszPath, BOOL bOnlyNew) {
    int nCodeSet, nMaxRecords;
    GetFbFileSettings(nCodeSet, nMaxRecords);
    return Write(lpszPath, bOnlyNew, nCodeSet, nMaxRecords);
}

BOOL CFbFile::Write(LPCSTR lpszPath, BOOL bOnlyNew, int nCodeSet, int nMaxRecords) {
    // Records that were read are not treated as a request, which switches off the leaving out of
    // amounts of 0 or less.
    CFbRecordsWriter<CFbFile> writer(*this, nCodeSet, nMaxRecords, !m_bRead);
    return writer.Write(lpszPath, bOnlyNew, m_strPath);
}

BOOL CFbFile::Read(LPCSTR lpszPath) {
    m_strError.Empty();
    CString strPath(lpszPath);
    std::string bytes;
    if (!ReadFbFileBytes(strPath, bytes))
        return FALSE;
    return ReadBytes(bytes, strPath);
}

BOOL CFbFile::ReadBytes(const std::string& bytes, LPCSTR lpszPath) {
    m_strError.Empty();
    m_bRead = TRUE;
    const size_t nSize = bytes.size();
    size_t nPos = 0;
    // Line ends and other control bytes between records; files without line breaks read
    // the same.
    auto skipControls = [&] {
        while (nPos < nSize && static_cast<unsigned char>(bytes[nPos]) < 0x20)
            ++nPos;
    };
    skipControls();
    BOOL bHeader = FALSE;
    int nRecord = 0;
    CFbRecord record;
    // A control byte never starts a record, because they were skipped before; each pass therefore
    // takes at least one byte and pText[0] is valid.
    while (nPos < nSize) {
        size_t nStart = nPos;
        // A record ends at its full length or at a line break, whichever comes first, so short
        // lines are accepted.
        while (nPos < nSize && nPos - nStart < CFbRecord::kLength && bytes[nPos] != '\r' &&
               bytes[nPos] != '\n')
            ++nPos;
        const char* pText = bytes.data() + nStart;
        int nLength = static_cast<int>(nPos - nStart);
        skipControls();
        ++nRecord;

        char chType = pText[0];
        if (chType != '1' && chType != '2' && chType != '8' && chType != '9') {
            m_strError.Format("%d件目のレコードの種別が不明です。", nRecord);
            return FALSE;
        }
        // Without its header a result file has no date to post the payments on.
        if (chType != '1' && !bHeader) {
            m_strError = "ヘッダーレコードがありません。振替結果のファイルではないか、"
                         "ファイルの先頭が欠けています。";
            return FALSE;
        }
        switch (chType) {
        case '1':
            m_header.SetText(pText, nLength);
            m_header.Parse();
            if (m_header.HasBadNumber() || !m_header.IsValid()) {
                m_strError = "ヘッダーレコードの内容が正しくありません。";
                return FALSE;
            }
            if (!m_header.HasDate()) {
                m_strError = "ヘッダーレコードの振替日が正しくありません。";
                return FALSE;
            }
            bHeader = TRUE;
            break;
        case '2': {
            CFbDataRecord* pData = new CFbDataRecord;
            pData->SetText(pText, nLength);
            pData->Parse();
            // Position of the record's last byte in the file, line breaks counted. A shorter
            // record has no such byte, so the field is left alone.
            if (nLength == CFbRecord::kLength)
                pData->m_nFlagOffset = static_cast<LONGLONG>(nStart + CFbRecord::kLength - 1);
            if (pData->HasBadNumber()) {
                delete pData;
                m_strError.Format("%d件目のレコードの金額が正しくありません。", nRecord);
                return FALSE;
            }
            m_arrRecords.Add(pData);
            break;
        }
        case '8':
            m_trailer.SetText(pText, nLength);
            m_trailer.Parse();
            if (m_trailer.HasBadNumber()) {
                m_strError = "トレーラレコードの件数または金額が正しくありません。";
                return FALSE;
            }
            break;
        // Ends the read: bytes after the end record are ignored, and m_strPath is set only now
        // that the file is complete.
        case '9':
            m_end.SetText(pText, nLength);
            m_strPath = lpszPath;
            return TRUE;
        }
    }
    m_strError = nRecord == 0
                     ? CString("ファイルが空です。")
                     : CString("エンドレコードがありません。ファイルの終わりが欠けています。");
    return FALSE;
}
