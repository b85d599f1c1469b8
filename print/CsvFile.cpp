#include "print/CsvFile.h"

#include <cerrno>

#include "platform/core/Codepage.h"

namespace {

// Until the file layer takes over: backslashes become '/', except where 0x5C is the trail
// byte of a double-byte character.
std::string ToOsPath(LPCSTR lpszPath)
{
    std::string bytes(lpszPath);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size())
            ++i;
        else if (bytes[i] == '\\')
            bytes[i] = '/';
    }
    return CStringToUtf8(CString(bytes));
}

} // namespace

CCsvFile::CCsvFile() = default;

CCsvFile::~CCsvFile()
{
    m_arrFields.clear();
    Close();
}

BOOL CCsvFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    Close();
    m_pStream = lpszFileName ? fopen(ToOsPath(lpszFileName).c_str(), "rbe") : nullptr;
    if (!m_pStream) {
        if (pError) {
            LONG os = CFileException::ErrnoToOsError(errno);
            pError->m_cause = CFileException::OsErrorToException(os);
            pError->m_lOsError = os;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_strFileName = lpszFileName;
    return TRUE;
}

void CCsvFile::Close()
{
    if (m_pStream) {
        fclose(m_pStream);
        m_pStream = nullptr;
    }
}

BOOL CCsvFile::ReadString(CString& rString)
{
    rString.Empty();
    if (!m_pStream)
        return FALSE;
    std::string line;
    bool bAny = false;
    bool bNewline = false;
    int c;
    while ((c = getc(m_pStream)) != EOF) {
        bAny = true;
        if (c == '\n') {
            bNewline = true;
            break;
        }
        line += static_cast<char>(c);
    }
    if (ferror(m_pStream)) {
        LONG os = CFileException::ErrnoToOsError(errno);
        AfxThrowFileException(CFileException::OsErrorToException(os), os, m_strFileName);
    }
    // Only a real line end goes: a last line without one keeps every character.
    if (bNewline && !line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line);
    return bAny;
}

BOOL CCsvFile::ReadLine()
{
    m_arrFields.clear();
    CString line;
    if (!ReadString(line) || line.IsEmpty())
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

BOOL CCsvFile::GetField(CString& rOut, int nIndex) const
{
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
