#include "print/CsvFile.h"

CCsvFile::CCsvFile() = default;

CCsvFile::~CCsvFile() {
    m_arrFields.clear();
    Abort();
}

BOOL CCsvFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_buffer.clear();
    m_nNext = 0;
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

BOOL CCsvFile::ReadString(CString& rString) {
    rString.Empty();
    std::string line;
    bool bAny = false;
    for (;;) {
        if (m_nNext == m_buffer.size()) {
            m_buffer.resize(4096);
            m_nNext = 0;
            m_buffer.resize(Read(m_buffer.data(), static_cast<UINT>(m_buffer.size())));
            if (m_buffer.empty())
                break;
        }
        bAny = true;
        char ch = m_buffer[m_nNext++];
        if (ch == '\n') {
            // Only a real line end goes: a last line without one keeps every character.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            break;
        }
        line += ch;
    }
    rString = CString(line);
    return bAny;
}

BOOL CCsvFile::ReadLine() {
    m_arrFields.clear();
    CString line;
    if (!IsOpen() || !ReadString(line) || line.IsEmpty())
        return FALSE;
    // A comma byte never occurs inside a double-byte character, so bytes split safely.
    m_arrFields.emplace_back();
    for (int i = 0; i < line.GetLength(); ++i) {
        char ch = line.GetAt(i);
        if (ch == ',')
            m_arrFields.emplace_back();
        else
            m_arrFields.back() += ch;
    }
    return TRUE;
}

BOOL CCsvFile::GetField(CString& rOut, int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_arrFields.size())
        return FALSE;
    CString field = m_arrFields[static_cast<size_t>(nIndex)];
    if (!field.IsEmpty() && field.GetAt(0) == '"')
        field = field.Mid(1);
    if (!field.IsEmpty() && field.GetAt(field.GetLength() - 1) == '"')
        field = field.Left(field.GetLength() - 1);
    rOut = field;
    return TRUE;
}
