/*
 * Checks a web address and hands it to the desktop. AfxOpenWebAddress asks AfxIsWebAddress first
 * and fills a SHELLEXECUTEINFO only for an accepted address. A refusal and a failed start meet at
 * the end, where the message is copied out if pError was given; on success pError is left
 * untouched.
 */
#include "platform/shell/WebAddress.h"

#include <cstring>

#include "platform/net/Http.h"
#include "platform/shell/ShellExecute.h"

BOOL AfxIsWebAddress(LPCSTR lpszUrl) {
    if (!lpszUrl)
        return FALSE;
    // Bytes of 0x80 and up, such as Japanese text, are refused here; an empty text passes the loop
    // and fails at the scheme.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszUrl); *p; ++p) {
        if (*p <= 0x20 || *p >= 0x7F || strchr("\"'`\\<>{}|^", *p))
            return FALSE;
    }
    const CString url(lpszUrl);
    if (url.Left(7).CompareNoCase("http://") != 0 && url.Left(8).CompareNoCase("https://") != 0)
        return FALSE;
    DWORD dwService = 0;
    CString strHost, strObject;
    INTERNET_PORT nPort = 0;
    return AfxParseURL(lpszUrl, dwService, strHost, strObject, nPort) && !strHost.IsEmpty();
}

BOOL AfxOpenWebAddress(LPCSTR lpszUrl, CString* pError) {
    CString strError;
    if (!AfxIsWebAddress(lpszUrl)) {
        strError.Format("「%s」はWebのアドレス（http:// または https:// で始まるもの）ではないため開けません。",
                        lpszUrl ? lpszUrl : "");
    } else {
        SHELLEXECUTEINFO info;
        info.lpVerb = "open";
        info.lpFile = lpszUrl;
        info.nShow = SW_SHOWNORMAL;
        info.fMask = SEE_MASK_FLAG_NO_UI;
        if (ShellExecuteEx(&info))
            return TRUE;
        strError.Format("「%s」をブラウザで開けませんでした（xdg-open がないか、起動できません）。", lpszUrl);
    }
    if (pError)
        *pError = strError;
    return FALSE;
}
