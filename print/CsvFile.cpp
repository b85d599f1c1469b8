#include "print/CsvFile.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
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

CCsvWriter::~CCsvWriter() { Discard(); }

void CCsvWriter::Discard() {
    m_file.Abort();
    if (!m_strTemp.IsEmpty())
        DeleteFile(m_strTemp);
    m_strTemp.Empty();
}

void CCsvWriter::Fail(LPCSTR lpszWhat) {
    Discard();
    // Told once: a caller that still closes after a failed line hears nothing more.
    if (m_bFailed)
        return;
    m_bFailed = TRUE;
    AfxMessageBox(CString(lpszWhat) + "\n" + UserPath(m_strPath) +
                      "\nファイルは書きこまれていません。元のファイルは変更されていません",
                  MB_OK | MB_ICONEXCLAMATION);
}

BOOL CCsvWriter::Open(LPCSTR lpszPath) {
    Discard();
    m_strPath = lpszPath;
    m_bFailed = FALSE;
    // The old file is never opened for writing: emptied first, a full disk would leave a cut one.
    if (CreateTempFileBeside(lpszPath, m_file, m_strTemp))
        return TRUE;
    m_strTemp.Empty();
    Fail("ファイルが作成できません");
    return FALSE;
}

BOOL CCsvWriter::WriteLine(const CString& strLine) { return WriteText(strLine + "\r\n"); }

BOOL CCsvWriter::WriteText(const CString& strText) {
    if (m_bFailed || !m_file.IsOpen())
        return FALSE;
    try {
        m_file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        Fail("データが書きこめません");
        return FALSE;
    }
}

BOOL CCsvWriter::Close() {
    if (m_bFailed || !m_file.IsOpen())
        return FALSE;
    try {
        m_file.Flush();
        m_file.Close();
    } catch (CException* e) {
        e->Delete();
        Fail("データが書きこめません");
        return FALSE;
    }
    if (!ReplaceFileWith(m_strTemp, m_strPath)) {
        Fail("データが書きこめません");
        return FALSE;
    }
    m_strTemp.Empty();
    return TRUE;
}
