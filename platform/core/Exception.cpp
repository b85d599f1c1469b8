/*
 * Words the framework's exceptions and sorts system errors into their causes. Each GetErrorMessage
 * picks a text and hands it to CopyMessage, which fits it into the caller's buffer; GetMessage and
 * ReportError build on that. A system error passes through two tables, from errno to a Windows
 * error number and from there to a cause, which then selects the text. The AfxThrow functions
 * throw pointers to objects made with new, so handlers must catch by pointer and whoever ends the
 * handling must dispose of the object.
 */
#include "platform/core/Exception.h"

#include <cerrno>
#include <cstring>

#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

BOOL CopyMessage(const CString& text, LPSTR lpszError, UINT nMaxError)
{
    // Without room for even the terminator nothing is written, and the caller gets FALSE.
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // Never cut a double-byte character in half.
    UINT n = static_cast<UINT>(text.GetLength());
    // A text exactly as long as the buffer is cut too, since the terminator needs a byte. With a
    // buffer of 10 and a text of double-byte characters, the cut at 9 would split the fifth one,
    // so 8 bytes are kept.
    if (n >= nMaxError) {
        n = static_cast<UINT>(CharStartOf(text, static_cast<int>(nMaxError - 1)));
    }
    memcpy(lpszError, static_cast<LPCSTR>(text), n);
    lpszError[n] = '\0';
    return TRUE;
}

CString WithFile(LPCSTR text, const CString& file)
{
    CString s;
    // Errors raised without a file name show the text alone, with no empty first line.
    if (file.IsEmpty())
        s = text;
    else
        s.Format("%s\n%s", static_cast<LPCSTR>(UserPath(file)), text);
    return s;
}

} // namespace

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage("予期しないエラーが発生しました。", lpszError, nMaxError);
}

CString CException::GetMessage() const
{
    // Bounds the message: a long path can push the text after it past the 1023 bytes that fit, and
    // the end is then lost.
    char buf[1024];
    if (!GetErrorMessage(buf, sizeof buf))
        return CString();
    return CString(buf);
}

int CException::ReportError(UINT nType, UINT nMessageID) const
{
    return AfxMessageBox(GetMessage(), nType);
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage("メモリが不足しています。", lpszError, nMaxError);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                           UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage("引数が正しくありません。", lpszError, nMaxError);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                             UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage("この操作はサポートされていません。", lpszError, nMaxError);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Indexed directly by m_cause, so the order must match the cause values, and a new cause needs
    // its text at the same position.
    static const char* const kTexts[] = {
        "エラーはありません。",
        "ファイルの操作中にエラーが発生しました。",
        "ファイルが見つかりません。",
        "パスが正しくありません。",
        "開いているファイルが多すぎます。",
        "ファイルへのアクセスが拒否されました。",
        "ファイルが正しくありません。",
        "現在のフォルダは削除できません。",
        "フォルダがいっぱいです。",
        "ファイルの位置を設定できません。",
        "ハードウェアの入出力エラーが発生しました。",
        "ファイルは他のユーザーまたはプログラムが使用中です。",
        "ファイルの一部がロックされています。",
        "ディスクがいっぱいです。",
        "ファイルの終わりを越えて読み込もうとしました。",
    };
    // endOfFile has to remain the highest cause with a text here. A value outside the range gets
    // the general file error instead of reading past the table.
    LPCSTR text = (m_cause >= 0 && m_cause <= endOfFile) ? kTexts[m_cause] : kTexts[1];
    return CopyMessage(WithFile(text, m_strFileName), lpszError, nMaxError);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                        UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    static const char* const kTexts[] = {
        "エラーはありません。",
        "ファイルの読み書き中にエラーが発生しました。",
        "読み込み専用のアーカイブに書き込もうとしました。",
        "ファイルの終わりを越えて読み込もうとしました。ファイルが壊れている可能性があります。",
        "書き込み専用のアーカイブから読み込もうとしました。",
        "ファイルの形式が正しくありません。",
        "ファイルの内容が予期しないオブジェクトを含んでいます。",
        "ファイルの内容のバージョンが正しくありません。",
    };
    // The same guard as for file errors, with badSchema as the last cause that has a text.
    LPCSTR text = (m_cause >= 0 && m_cause <= badSchema) ? kTexts[m_cause] : kTexts[1];
    return CopyMessage(WithFile(text, m_strFileName), lpszError, nMaxError);
}

CString CFileException::ErrnoMessage(int nErrno, LPCSTR lpszFileName)
{
    // Gives the text a thrown exception would show, without throwing: ENOENT becomes 2, then
    // fileNotFound, and the message names the file above it. The exception object is a temporary
    // that ends with the statement.
    LONG lOsError = ErrnoToOsError(nErrno);
    return CFileException(OsErrorToException(lOsError), lOsError, lpszFileName).GetMessage();
}

// Several numbers share a cause, so the way back is lost; the original number is passed to the
// exception beside the cause for that reason.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case 0:
        return none;
    case 2:   // ERROR_FILE_NOT_FOUND
        return fileNotFound;
    case 3:   // ERROR_PATH_NOT_FOUND
    case 123: // ERROR_INVALID_NAME
    case 161: // ERROR_BAD_PATHNAME
    case 206: // ERROR_FILENAME_EXCED_RANGE
        return badPath;
    case 4:   // ERROR_TOO_MANY_OPEN_FILES
        return tooManyOpenFiles;
    case 5:   // ERROR_ACCESS_DENIED
    case 19:  // ERROR_WRITE_PROTECT
        return accessDenied;
    case 6:   // ERROR_INVALID_HANDLE
        return invalidFile;
    case 16:  // ERROR_CURRENT_DIRECTORY
        return removeCurrentDir;
    case 82:  // ERROR_CANNOT_MAKE
        return directoryFull;
    case 25:  // ERROR_SEEK
    case 131: // ERROR_NEGATIVE_SEEK
        return badSeek;
    case 32:  // ERROR_SHARING_VIOLATION
        return sharingViolation;
    case 33:  // ERROR_LOCK_VIOLATION
        return lockViolation;
    case 112: // ERROR_DISK_FULL
        return diskFull;
    case 38:  // ERROR_HANDLE_EOF
        return endOfFile;
    case 29:  // ERROR_WRITE_FAULT
    case 30:  // ERROR_READ_FAULT
    case 23:  // ERROR_CRC
        return hardIO;
    // Also takes 31 and 87, which ErrnoToOsError returns for unknown errors and EINVAL, so both
    // read as the general file error.
    default:
        return genericException;
    }
}

// Uses Windows numbers so that OsErrorToException is the one place where causes are decided. A
// number returned here without a case there ends as genericException.
LONG CFileException::ErrnoToOsError(int nErrno)
{
    switch (nErrno) {
    case 0:
        return 0;
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    // A name that already exists is thus reported as access denied, just like missing rights or a
    // read-only file system.
    case EEXIST:
        return 5;
    case EBADF:
        return 6;
    case EBUSY:
        return 32;
    // Becomes lockViolation, the cause for a region that is locked, whereas EBUSY above becomes
    // sharingViolation.
    case EAGAIN:
        return 33;
    case ENOSPC:
    case EDQUOT:
        return 112;
    case EIO:
        // errno does not tell reading from writing here; either way the cause is hardIO.
        return 29;
    case EINVAL:
        return 87; // ERROR_INVALID_PARAMETER
    default:
        return 31; // ERROR_GEN_FAILURE
    }
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// CArray ends up here when its storage cannot grow, so callers meet this type and not
// std::bad_alloc.
void AfxThrowMemoryException() { throw new CMemoryException; }

// Also the outcome of a CArray index outside the array.
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
