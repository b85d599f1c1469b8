#pragma once
// HTTP over libcurl: downloads to a file, small fetches into memory, and POSTs of a body
// the caller built. Every request has time-outs, verifies TLS certificates and host names,
// follows redirects only to http and https, honours the system's proxy variables and sends
// the program's user agent. A request that starts on https never follows a redirect to plain
// http. A failure says which host, which operation and why, in Japanese.
// Extra certificate authorities (a private CA) are read from the file SSL_CERT_FILE names.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/String.h"

typedef WORD INTERNET_PORT;
typedef long HRESULT;

#define AFX_INET_SERVICE_UNK 0x1000
#define AFX_INET_SERVICE_HTTP 3
#define AFX_INET_SERVICE_HTTPS 0x1011
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005L)
#endif

// The user agent of every request.
#define TAVELIN_USER_AGENT "Tavelin/2.0 (Windows)"

// Splits an http or https URL into service type, host, object (path and query, "/" when
// the URL has none) and port (the scheme's default when the URL names none). FALSE for
// anything else: no scheme, another scheme, no host, a bad port.
BOOL AfxParseURL(LPCSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                 INTERNET_PORT& nPort);

// Time-outs in seconds. A transfer that moves less than nMinRate bytes a second, averaged
// over nStallTimeout seconds, is given up: a dead peer is noticed, and so is one that drips
// a byte now and then to hold the connection open.
struct CHttpOptions {
    long nConnectTimeout = 30;
    long nStallTimeout = 60;
    long nMinRate = 1;      // bytes a second
    long nTotalTimeout = 0; // 0: no limit beyond the stall time-out
    // Largest body a download accepts; 0: no limit.
    unsigned long long nMaxBytes = 0;
    // Asked several times a second while the request runs (the caller may let its window
    // breathe here); FALSE stops the request as cancelled.
    std::function<BOOL()> pfnContinue;
    // Sees every piece of a download's body as it is written (to check it on the way).
    std::function<void(const void*, size_t)> pfnData;
    // Asked for every redirect, with the whole address it leads to, before anything goes
    // there; FALSE refuses it and the request fails. None: every redirect the schemes allow.
    std::function<BOOL(LPCSTR lpszTarget)> pfnAllowRedirect;
};

// The bounds every request of both programs is held to, from the profile's [Server]
// section: the whole time ("UpdateTimeLimit", seconds, 30 minutes), the slowest rate
// accepted ("UpdateMinRate", bytes a second, 1024) averaged over a window
// ("UpdateRateWindow", seconds, 60), and the largest body ("UpdateMaxMegabytes", MiB,
// 512). A value missing or not positive takes its default.
CHttpOptions AfxHttpBoundedOptions(const std::string& osProfilePath);

// A web server as the profile (or the environment) names it, made the base of its URLs:
// blanks and trailing slashes dropped, "http://" put in front of a name without a scheme.
// Empty stays empty.
CString AfxWebServerBase(LPCSTR lpszServer);

// Why a request failed.
struct CHttpError {
    CString m_strHost;         // host of the URL ("" when the URL could not be read)
    CString m_strOperation;    // "ダウンロード" or "送信"
    CString m_strCause;        // what went wrong, in Japanese, with the library's detail
    int m_nStatus = 0;         // HTTP status when the server answered with an error
    BOOL m_bCancelled = FALSE; // stopped by the caller's pfnContinue

    // "<host> との<operation>に失敗しました。<cause>"
    CString GetMessage() const;
};

struct CHttpReply {
    int m_nStatus = 0;
    std::string m_body;
    std::vector<std::pair<CString, CString>> m_headers; // of the final response, in order

    // The first header of the name (ignoring case); FALSE when there is none.
    BOOL GetHeader(LPCSTR lpszName, CString& rValue) const;
};

// Downloads the URL into the file (a Windows-style path). The data goes to a temporary file
// beside it, which replaces the file only when the whole reply arrived with status 2xx; a
// failed download leaves an existing file as it was.
BOOL AfxHttpDownload(LPCSTR lpszUrl, LPCSTR lpszPath, CHttpError* pError = nullptr,
                     const CHttpOptions& options = CHttpOptions());
// Fetches a small reply (status 2xx) into memory; more than nMaxBytes is a failure.
BOOL AfxHttpGet(LPCSTR lpszUrl, std::string& rBytes, size_t nMaxBytes, CHttpError* pError = nullptr,
                const CHttpOptions& options = CHttpOptions());
// Sends a POST with the body as given under the content type given (for example
// "multipart/form-data; boundary=..."). TRUE when a reply was read, whatever its status;
// the status, headers and body are in rReply. A reply longer than options.nMaxBytes (when
// set; 64 MiB at most) is a failure.
BOOL AfxHttpPost(LPCSTR lpszUrl, LPCSTR lpszContentType, const void* pBody, size_t nBody,
                 CHttpReply& rReply, CHttpError* pError = nullptr,
                 const CHttpOptions& options = CHttpOptions());

// The cause of a failed system call (errno) in Japanese, for messages the user reads.
CString AfxSystemErrorText(int nErrno);

// The download calls the program makes by their Windows names. Nothing is cached here, so
// every download goes to the server and there is no cache entry to delete.
HRESULT URLDownloadToFile(void* pCaller, LPCSTR szURL, LPCSTR szFileName, DWORD dwReserved,
                          void* lpfnCB);
inline BOOL DeleteUrlCacheEntry(LPCSTR lpszUrlName) {
    return TRUE;
}
