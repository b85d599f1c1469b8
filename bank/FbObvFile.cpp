/*
 * Splits the bytes of a notice into lines and gives each to the record its first character names,
 * until the end record is reached. Read loads the file and passes it to ReadBytes, which checks
 * type, order and length on the way. A refusal returns FALSE at once with the reason in
 * m_strError; TRUE comes only from a "9" line, which also stores the path. Data records gather in
 * m_arrRecords across calls, as nothing here empties it.
 */
#include "bank/FbObvFile.h"

#include "bank/FbFileIo.h"

CFbObvFile::CFbObvFile() {}

CFbObvFile::~CFbObvFile() {
    // The array holds plain pointers and does not delete the records itself.
    for (INT_PTR i = 0; i < m_arrRecords.GetSize(); ++i)
        delete m_arrRecords[i];
}

// A shorter line is a record of another file (a 120-character result file) whose fields
// would be read at the wrong places, branch digits as amounts.
BOOL CFbObvFile::CheckLength(int nLine, int nLength) {
    if (nLength >= CFbLongRecord::kLength)
        return TRUE;
    m_strError.Format("%d行目のレコードが%d文字しかありません。入金通知のレコードは%d文字です。",
                      nLine, nLength, static_cast<int>(CFbLongRecord::kLength));
    return FALSE;
}

BOOL CFbObvFile::Read(LPCSTR lpszPath) {
    m_strError.Empty();
    CString strPath(lpszPath);
    std::string bytes;
    if (!ReadFbFileBytes(strPath, bytes))
        return FALSE;
    return ReadBytes(bytes, strPath);
}

BOOL CFbObvFile::ReadBytes(const std::string& bytes, LPCSTR lpszPath) {
    m_strError.Empty();
    const size_t nSize = bytes.size();
    size_t nPos = 0;
    BOOL bHeader = FALSE;
    int nLine = 0;
    while (nPos < nSize) {
        size_t nEnd = bytes.find('\n', nPos);
        // A last line without a line feed runs to the end of the bytes.
        if (nEnd == std::string::npos)
            nEnd = nSize;
        size_t nLength = nEnd - nPos;
        // A 200-character line ending in CR LF has 201 bytes before the line feed; the CR must go
        // or the length check would count it.
        if (nLength > 0 && bytes[nPos + nLength - 1] == '\r')
            --nLength;
        const char* pText = bytes.data() + nPos;
        nPos = nEnd + 1;
        ++nLine;

        // An empty line has no first character, so '\0' stands in and leads to the refusal below.
        char chType = nLength > 0 ? pText[0] : '\0';
        if (chType != '1' && chType != '2' && chType != '8' && chType != '9') {
            m_strError.Format(
                nLength == 0 ? "%d行目が空です。" : "%d行目のレコードの種別が不明です。", nLine);
            return FALSE;
        }
        // A headerless file of this frame is more likely a damaged result file than a
        // notice: its records must not be taken for incoming transfers.
        if (chType != '1' && !bHeader) {
            m_strError = "ヘッダーレコードがありません。入金通知のファイルではないか、"
                         "ファイルの先頭が欠けています。";
            return FALSE;
        }
        int nRecordLength = static_cast<int>(nLength);
        switch (chType) {
        case '1':
            m_header.SetText(pText, nRecordLength);
            m_header.Parse();
            // The content is judged before the length, so a 120-character header of type 21 is
            // refused as no notice rather than as a short line.
            if (m_header.HasBadNumber() || !m_header.IsValid()) {
                m_strError = "ヘッダーレコードの内容が入金通知のものではありません。";
                return FALSE;
            }
            bHeader = TRUE;
            if (!CheckLength(nLine, nRecordLength))
                return FALSE;
            break;
        case '2': {
            if (!CheckLength(nLine, nRecordLength))
                return FALSE;
            CFbObvDataRecord* pData = new CFbObvDataRecord;
            pData->SetText(pText, nRecordLength);
            pData->Parse();
            if (pData->HasBadNumber()) {
                // The record is not in the array yet, so the destructor would not free it.
                delete pData;
                m_strError.Format("%d行目のレコードの金額が正しくありません。", nLine);
                return FALSE;
            }
            m_arrRecords.Add(pData);
            break;
        }
        case '8':
            if (!CheckLength(nLine, nRecordLength))
                return FALSE;
            m_trailer.SetText(pText, nRecordLength);
            m_trailer.Parse();
            if (m_trailer.HasBadNumber()) {
                m_strError = "トレーラレコードの件数または金額が正しくありません。";
                return FALSE;
            }
            break;
        // Ends the reading at once: lines after it are not looked at, and its length is not
        // checked since no field is taken from it.
        case '9':
            m_end.SetText(pText, nRecordLength);
            m_strPath = lpszPath;
            return TRUE;
        }
    }
    m_strError = nLine == 0
                     ? CString("ファイルが空です。")
                     : CString("エンドレコードがありません。ファイルの終わりが欠けています。");
    return FALSE;
}
