#include "platform/io/UserPath.h"

#include <cctype>
#include <cstring>

CString UserPath(LPCSTR lpszPath) {
    CString strPath;
    if (!lpszPath)
        return strPath;
    size_t n = strlen(lpszPath);
    size_t i = 0;
    // "C:\x" stands for "/x" here, exactly as the file layer reads it.
    if (n >= 3 && isalpha(static_cast<unsigned char>(lpszPath[0])) && lpszPath[1] == ':' &&
        (lpszPath[2] == '\\' || lpszPath[2] == '/'))
        i = 2;
    for (; i < n; ++i) {
        char c = lpszPath[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < n) {
            // 0x5C as a trail byte is part of the character (表, ソ), not a separator.
            strPath += c;
            strPath += lpszPath[++i];
            continue;
        }
        strPath += c == '\\' ? '/' : c;
    }
    return strPath;
}
