#include "print/CsvFile.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"

CCsvFile::~CCsvFile() { m_arrFields.RemoveAll(); }

BOOL CCsvFile::ReadLine() {
    m_arrFields.RemoveAll();
    CString line;
    // The text mode of the file turns CR LF into one line end and removes only that: a
    // last line without one keeps every character.
    if (!IsOpen() || !ReadString(line) || line.IsEmpty())
        return FALSE;
    // A comma byte never occurs inside a double-byte character, so bytes split safely.
    CString field;
    for (int i = 0; i < line.GetLength(); ++i) {
        char ch = line.GetAt(i);
        if (ch == ',') {
            m_arrFields.Add(field);
            field.Empty();
        } else {
            field += ch;
        }
    }
    m_arrFields.Add(field);
    return TRUE;
}

BOOL CCsvFile::GetField(CString& rOut, int nIndex) const {
    if (nIndex < 0 || nIndex >= m_arrFields.GetSize())
        return FALSE;
    CString field = m_arrFields[nIndex];
    if (!field.IsEmpty() && field.GetAt(0) == '"')
        field = field.Mid(1);
    if (!field.IsEmpty() && field.GetAt(field.GetLength() - 1) == '"')
        field = field.Left(field.GetLength() - 1);
    rOut = field;
    return TRUE;
}

CCsvWriter::~CCsvWriter() { m_out.Discard(); }

void CCsvWriter::Fail(LPCSTR lpszWhat) {
    m_out.Discard();
    // Told once: a caller that still closes after a failed line hears nothing more.
    if (m_bFailed)
        return;
    m_bFailed = TRUE;
    AfxMessageBox(CString(lpszWhat) + "\n" + UserPath(m_strPath) +
                      "\nファイルは書きこまれていません。元のファイルは変更されていません",
                  MB_OK | MB_ICONEXCLAMATION);
}

BOOL CCsvWriter::Open(LPCSTR lpszPath) {
    m_strPath = lpszPath;
    m_bFailed = FALSE;
    m_bOpen = FALSE;
    // The old file is never opened for writing: emptied first, a full disk would leave a cut one.
    if (m_out.Create(lpszPath)) {
        m_bOpen = TRUE;
        return TRUE;
    }
    Fail("ファイルが作成できません");
    return FALSE;
}

BOOL CCsvWriter::WriteLine(const CString& strLine) { return WriteText(strLine + "\r\n"); }

BOOL CCsvWriter::WriteText(const CString& strText) {
    if (m_bFailed || !m_bOpen)
        return FALSE;
    if (m_out.Write(static_cast<LPCSTR>(strText), static_cast<size_t>(strText.GetLength())))
        return TRUE;
    Fail("データが書きこめません");
    return FALSE;
}

BOOL CCsvWriter::Close() {
    if (m_bFailed || !m_bOpen)
        return FALSE;
    m_bOpen = FALSE;
    if (!m_out.Commit()) {
        Fail("データが書きこめません");
        return FALSE;
    }
    return TRUE;
}
