#include "print/CsvFile.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"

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


BOOL CCsvWriter::Open(LPCSTR lpszPath) {
    if (m_file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        return TRUE;
    AfxMessageBox("ファイルが作成できません", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CCsvWriter::WriteLine(const CString& strLine) {
    const CString str = strLine + "\r\n";
    try {
        m_file.Write(static_cast<LPCSTR>(str), static_cast<UINT>(str.GetLength()));
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox("データが書きこめません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}

BOOL CCsvWriter::Close() {
    try {
        m_file.Close();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox("データが書きこめません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}
