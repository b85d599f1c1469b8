// Placeholder until the file layer lands: lets CFile's derived classes link.
#include "platform/io/File.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() = default;
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) { AfxThrowNotSupportedException(); }
CFile::~CFile() = default;
BOOL CFile::Open(LPCSTR, UINT, CFileException*) { return FALSE; }
UINT CFile::Read(void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::Write(const void*, UINT) { AfxThrowNotSupportedException(); }
ULONGLONG CFile::Seek(LONGLONG, UINT) { AfxThrowNotSupportedException(); }
ULONGLONG CFile::GetPosition() const { AfxThrowNotSupportedException(); }
ULONGLONG CFile::GetLength() const { AfxThrowNotSupportedException(); }
void CFile::SetLength(ULONGLONG) { AfxThrowNotSupportedException(); }
void CFile::Flush() {}
void CFile::Close() {}
void CFile::Abort() {}
CString CFile::GetFileName() const { return m_strFileName; }
