/*
 * Runs HTTP downloads, gets and posts through a libcurl loaded on demand, and holds the URL parser
 * and the error texts they use. Each transfer checks its URL into a Request, builds an Easy that
 * owns the handle and its common options, attaches a sink for the body and performs. During the
 * transfer the callbacks record in the shared Transfer why they stopped it; afterwards
 * TransferCause reads those notes before the library's code, and Request::Fail fills the caller's
 * CHttpError. The sink, the options and the Easy must all outlive the perform call.
 */
#include "platform/net/Http.h"

#include "platform/io/Profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <curl/curl.h>
#include <dlfcn.h>
#include <string>
#include <type_traits>

#include "platform/core/Codepage.h"
#include "platform/io/File.h"

namespace {

// libcurl is opened at the first transfer rather than with the program: it brings some
// twenty libraries of its own (TLS, Kerberos, LDAP, SSH...) that every start would load
// and link, while most runs never transfer anything. Each function used is curl_<name> in
// the library, typed as the headers declare it and called as Curl().<name>.
#define TAVELIN_CURL_FUNCTIONS(X)                                                               \
    X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_perform) X(easy_cleanup)                  \
    X(easy_strerror) X(free) X(slist_append) X(slist_free_all) X(url) X(url_set) X(url_get)      \
    X(url_cleanup)

// One list both declares these pointers and fills them in Curl(), so a function added to the list
// gets its member and its lookup together. Each type comes from the curl header, which keeps calls
// checked by the compiler.
struct CurlApi {
#define TAVELIN_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    TAVELIN_CURL_FUNCTIONS(TAVELIN_CURL_MEMBER)
#undef TAVELIN_CURL_MEMBER
    std::string error; // why the library could not be had; empty once it is
};

const char kCurlLibrary[] = "libcurl.so.4";

// Opened once for the whole run and never closed. Its functions are called only through
// a handle, which exists only once the library is.
const CurlApi& Curl() {
    // The initialiser runs once, so a failed load is remembered too and is not tried again until
    // the program restarts.
    static const CurlApi api = [] {
        CurlApi a;
        // RTLD_NOW resolves the library's symbols here, so a broken installation shows up as a
        // load error and not in the middle of a transfer. RTLD_LOCAL keeps those symbols from
        // serving other libraries.
        void* h = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            a.error = why ? why : kCurlLibrary;
            return a;
        }
        bool bAll = true;
        // Looks up one function and stores it with its declared type. Only the first missing name
        // is kept as the error, for example "libcurl.so.4: curl_url_set".
        auto take = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            if (!fn && bAll) {
                bAll = false;
                a.error = std::string(kCurlLibrary) + ": " + name;
            }
        };
#define TAVELIN_CURL_TAKE(name) take(a.name, "curl_" #name);
        TAVELIN_CURL_FUNCTIONS(TAVELIN_CURL_TAKE)
#undef TAVELIN_CURL_TAKE
        if (!bAll)
            a.easy_init = nullptr; // nothing is called through a library missing a part
        return a;
    }();
    return api;
}

// A null easy_init stands for both failures, a library that did not open and one that lacks a
// function.
bool CurlLoaded() { return Curl().easy_init != nullptr; }

const char kDownload[] = "ダウンロード";
const char kSend[] = "送信";

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

struct Transfer;
CString CauseOf(CURLcode code, const char* detail, const Transfer* t = nullptr);

// Carries what an error message needs from the start of a call to wherever it fails. Fail always
// returns FALSE, so a caller can return its result directly, and a null pError is allowed.
struct Request {
    CHttpError* pError;
    const char* operation;
    CString host;

    BOOL Fail(const CString& cause, int status = 0) {
        if (pError) {
            pError->m_strHost = host;
            pError->m_strOperation = operation;
            pError->m_strCause = cause;
            pError->m_nStatus = status;
        }
        return FALSE;
    }
};

// Reads the URL; only http and https reach the library, so a file: or other URL that came
// from outside can never read or write anything local.
BOOL CheckUrl(LPCSTR lpszUrl, Request& req) {
    DWORD service = 0;
    CString object;
    INTERNET_PORT port = 0;
    if (!lpszUrl || !AfxParseURL(lpszUrl, service, req.host, object, port)) {
        // Without a host, CHttpError::GetMessage uses its shorter sentence; the cause already
        // quotes the whole address.
        req.host.Empty();
        CString cause("URL が正しくありません: ");
        cause += lpszUrl ? lpszUrl : "";
        return req.Fail(cause);
    }
    return TRUE;
}

// What the request saw besides the body: where the server sent it, whether the caller
// stopped it, whether the body outgrew its limit.
struct Transfer {
    // The address first asked for. It does not follow redirects, so the https checks compare
    // against where the request began.
    std::string url;
    std::string location; // the last redirect's target
    // Borrowed from the caller, so the options must live as long as the transfer.
    const CHttpOptions* options = nullptr;
    void* curl = nullptr;        // CURL*, for the address a relative redirect is read against
    std::string refusedRedirect; // a redirect the caller refused
    bool cancelled = false;
    bool tooLarge = false;
    // 0 means no limit.
    unsigned long long limit = 0;
};

// A return other than 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. The flag is
// set as well so that TransferCause can put the caller's stop before any other cause.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Transfer* t = static_cast<Transfer*>(user);
    if (t->options && t->options->pfnContinue && !t->options->pfnContinue()) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

// libcurl calls this once for each header line, with data that has no terminator. Any return other
// than the full length ends the transfer, and that is how a refused redirect is stopped.
size_t NoteLocation(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    size_t total = size * count;
    std::string line(data, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (StartsWithNoCase(line, "location:")) {
        // 9 is the length of "location:", so "Location: /b" leaves " /b" and then "/b" once the
        // blanks are skipped.
        std::string v = line.substr(9);
        size_t start = v.find_first_not_of(" \t");
        t->location = start == std::string::npos ? std::string() : v.substr(start);
        long status = 0;
        // The status line comes before the other headers, so the code is already known. A Location
        // header outside 300 to 399, as with a 201, is no redirect and the caller is not asked
        // about it.
        Curl().easy_getinfo(static_cast<CURL*>(t->curl), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status <= 399 && t->options && t->options->pfnAllowRedirect &&
            !t->location.empty()) {
            // The target as the library will read it: relative to where the request is.
            char* current = nullptr;
            Curl().easy_getinfo(static_cast<CURL*>(t->curl), CURLINFO_EFFECTIVE_URL, &current);
            std::string target = t->location;
            CURLU* u = Curl().url();
            char* full = nullptr;
            if (u && current && Curl().url_set(u, CURLUPART_URL, current, 0) == CURLUE_OK &&
                Curl().url_set(u, CURLUPART_URL, t->location.c_str(), 0) == CURLUE_OK &&
                Curl().url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full)
                target = full;
            // Both cleanup calls accept null, so they cover each way the resolution can fail.
            Curl().free(full);
            Curl().url_cleanup(u);
            // From https to plain http the schemes already refuse it, with their own words.
            bool bDowngrade =
                StartsWithNoCase(t->url, "https:") && !StartsWithNoCase(target, "https:");
            if (!bDowngrade && !t->options->pfnAllowRedirect(Utf8ToCString(target.c_str()))) {
                t->refusedRedirect = target;
                return 0; // ends the request before anything is sent there
            }
        }
    }
    return total;
}

// Owns one libcurl handle with the settings all requests share. libcurl keeps the addresses of
// errbuf and transfer, so the object must stay where it is and cannot be copied. A null curl after
// construction means there is nothing to perform, and callers test it first.
struct Easy {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string url;
    Transfer transfer;

    Easy(LPCSTR lpszUrl, const CHttpOptions& o) : url(CStringToUtf8(CString(lpszUrl))) {
        transfer.url = url;
        transfer.options = &o;
        transfer.limit = o.nMaxBytes;
        if (!CurlLoaded()) {
            // Said by CauseOf, with the loader's words as the detail.
            snprintf(errbuf, sizeof errbuf, "%s", Curl().error.c_str());
            return;
        }
        curl = Curl().easy_init();
        // errbuf is still empty in this case, so CauseOf falls back to the library's text for the
        // code.
        if (!curl)
            return;
        transfer.curl = curl;
        Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
        Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        Curl().easy_setopt(curl, CURLOPT_USERAGENT, TAVELIN_USER_AGENT);
        // Keeps libcurl from using signals for its timeouts, as they would affect the whole
        // process.
        Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Once on https, a redirect must not drop to plain http: whoever sits on the way
        // could then answer in the server's name.
        Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                         StartsWithNoCase(url, "https:") ? "https" : "http,https");
        Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        Curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the certificate names the host asked for; the peer check above covers
        // only who issued it.
        Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, o.nConnectTimeout);
        // A transfer slower than this many bytes per second for nStallTimeout seconds ends as
        // timed out. A rate of 0 would switch the check off, so the least used is 1.
        Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, o.nMinRate > 0 ? o.nMinRate : 1L);
        Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, o.nStallTimeout);
        Curl().easy_setopt(curl, CURLOPT_TIMEOUT, o.nTotalTimeout);
        if (o.nMaxBytes)
            Curl().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.nMaxBytes));
        // Replaces the library's default set of certificate authorities with the file named in the
        // environment.
        if (const char* ca = getenv("SSL_CERT_FILE"); ca && *ca)
            Curl().easy_setopt(curl, CURLOPT_CAINFO, ca);
        // AfxHttpPost later puts CollectHeader in this place, which calls NoteLocation itself so
        // that the redirect check still runs.
        Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, NoteLocation);
        Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // libcurl calls the progress function only when this is 0, so without it the caller could
        // not cancel.
        Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    // When the library could not be loaded both pointers are still null, so no cleanup is called
    // through an empty function pointer.
    ~Easy() {
        if (headers)
            Curl().slist_free_all(headers);
        if (curl)
            Curl().easy_cleanup(curl);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;

    // The code of the last response, thus the final one after redirects, or 0 when none arrived.
    // It needs a handle, so callers ask only after testing curl.
    int Status() const {
        long status = 0;
        Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return static_cast<int>(status);
    }
};

// Turns a library code into the user's sentence. The transfer is optional: it is left out where no
// request was made, and then there is no redirect to look at.
CString CauseOf(CURLcode code, const char* detail, const Transfer* t) {
    const char* what;
    switch (code) {
    case CURLE_URL_MALFORMAT:
        what = "URL が正しくありません";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The address itself was checked before the request; what the library refuses now
        // is where a redirect points, or a reply that is no HTTP at all.
        if (t && !t->location.empty()) {
            // Location is compared as the server wrote it, so only a target that spells out http:
            // counts as a step down from https.
            if (StartsWithNoCase(t->url, "https:") && StartsWithNoCase(t->location, "http:"))
                what = "暗号化された接続 (https) から暗号化されない接続 (http) への転送は危険な"
                       "ため中止しました";
            else
                what = "サーバーの転送先が正しくありません";
        } else {
            what = "サーバーの応答を理解できません。HTTP のサーバーではないようです";
        }
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        what = "サーバーの応答を理解できません。HTTP のサーバーではないようです";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        what = "ホスト名を解決できません";
        break;
    case CURLE_COULDNT_CONNECT:
        what = "接続できません";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        what = "時間切れになりました (通信が遅すぎるか、途中で止まりました)";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        what = "サーバーの証明書を確認できません";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        what = "TLS の接続に失敗しました";
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        what = "受信が途中で切れました";
        break;
    case CURLE_SEND_ERROR:
        what = "送信が途中で切れました";
        break;
    case CURLE_WRITE_ERROR:
        what = "受信したデータを書き込めません";
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        what = "転送先の指定が多すぎます";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        what = "中止しました";
        break;
    case CURLE_FILESIZE_EXCEEDED:
        what = "受信するデータが大きすぎます";
        break;
    default:
        // CURLE_FAILED_INIT ends up here when Easy has no handle. A library that would not load
        // gets its own sentence, and the loader's message follows as the detail.
        what = CurlLoaded() ? "通信に失敗しました" : "通信ライブラリ (libcurl) を読み込めません";
        break;
    }
    CString s(what);
    if (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_OPERATION_TIMEDOUT ||
        code == CURLE_FILESIZE_EXCEEDED || code == CURLE_COULDNT_CONNECT ||
        code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_PARTIAL_FILE ||
        code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY)
        return s;
    // Where the Japanese cause is only a heading, the library's own words (English) follow
    // as detail for whoever reads the message to the support desk.
    const char* text = (detail && *detail) ? detail
                       : CurlLoaded()      ? Curl().easy_strerror(code)
                                           : "";
    s += " (詳細: ";
    s += Utf8ToCString(text);
    s += ")";
    return s;
}

// The cause of a failed transfer: the caller's stop and the size limit come before what
// the library made of them.
CString TransferCause(CURLcode code, const Easy& easy) {
    if (easy.transfer.cancelled)
        return CString("中止しました");
    // A refused redirect and an oversized body both reach libcurl as a callback that returned too
    // little, which it reports as CURLE_WRITE_ERROR. Asking CauseOf first would blame the disk, so
    // the recorded reasons are tested before the code.
    if (!easy.transfer.refusedRedirect.empty()) {
        CString s("転送先 ");
        s += Utf8ToCString(easy.transfer.refusedRedirect.c_str());
        s += " は許可されていない転送先のため中止しました";
        return s;
    }
    if (easy.transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        CString s;
        s.Format("受信するデータが大きすぎます (上限 %I64u バイト)", easy.transfer.limit);
        return s;
    }
    return CauseOf(code, easy.errbuf, &easy.transfer);
}

CString ServerError(int status) {
    CString s;
    s.Format("サーバーがエラー(%d)を返しました", status);
    return s;
}

// State of a download between calls of WriteToFile. The transfer pointer must be set before the
// request is performed, since the callback uses it without a test.
struct FileSink {
    int fd = -1;
    // The errno of a failed write, or 0. It tells a disk error from the other reasons why libcurl
    // reports CURLE_WRITE_ERROR.
    int err = 0;
    unsigned long long written = 0;
    Transfer* transfer = nullptr;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    FileSink* sink = static_cast<FileSink*>(user);
    size_t total = size * count;
    // A body without a length in advance is held to the limit as it arrives.
    if (sink->transfer->limit && sink->written + total > sink->transfer->limit) {
        // With a limit of 1000 and 900 bytes written, a block of 100 still fits and one of 101 is
        // refused whole.
        sink->transfer->tooLarge = true;
        return 0;
    }
    sink->written += total;
    // The caller sees each block before it is on disk and before the status is judged, so what it
    // computes from the data counts only if the download succeeds.
    if (sink->transfer->options->pfnData)
        sink->transfer->options->pfnData(data, total);
    size_t done = 0;
    while (done < total) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped; a
        // call interrupted by a signal is simply repeated.
        ssize_t n = write(sink->fd, data + done, total - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved at once, because errno may have changed by the time easy_perform returns.
            sink->err = errno;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return total;
}

// Collects a body in the caller's string. Here a limit of 0 is a real limit that refuses any body,
// unlike the limit in Transfer.
struct MemorySink {
    std::string* out;
    size_t limit;
    bool tooLarge = false;
};

size_t WriteToMemory(char* data, size_t size, size_t count, void* user) {
    MemorySink* sink = static_cast<MemorySink*>(user);
    size_t total = size * count;
    if (sink->out->size() + total > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->out->append(data, total);
    return total;
}

// The headers of a POST's reply, after the redirect check every request has.
struct HeaderSink {
    Transfer* transfer;
    std::vector<std::pair<CString, CString>>* headers;
};

size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
    HeaderSink* sink = static_cast<HeaderSink*>(user);
    auto* headers = sink->headers;
    size_t total = size * count;
    // Returning 0 passes the refusal on to libcurl; going on would let the request follow the
    // redirect.
    if (NoteLocation(data, size, count, sink->transfer) != total)
        return 0;
    std::string line(data, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new response begins (after a redirect or an interim reply): keep only the last.
        headers->clear();
        return total;
    }
    // The blank line that ends the headers has no colon and is skipped. A header sent twice is
    // kept as two entries, in the order received.
    size_t colon = line.find(':');
    if (colon == std::string::npos)
        return total;
    std::string value = line.substr(colon + 1);
    size_t start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? std::string() : value.substr(start);
    headers->emplace_back(CString(line.substr(0, colon).c_str()), CString(value.c_str()));
    return total;
}

// The temporary file is created readable by its owner alone, so the final file needs its mode set.
// An existing target passes on its own mode; a new one gets what an ordinary create would give,
// such as 0644 under a mask of 022.
mode_t NewFileMode(const std::string& osTarget) {
    struct stat st;
    if (stat(osTarget.c_str(), &st) == 0)
        return st.st_mode & 07777;
    // The mask can be read only by setting it, so it is put back at once.
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

BOOL AfxParseURL(LPCSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                 INTERNET_PORT& nPort) {
    // The outputs are cleared first and filled only at the very end, so a FALSE result never
    // leaves half an address behind.
    dwServiceType = AFX_INET_SERVICE_UNK;
    strServer.Empty();
    strObject.Empty();
    nPort = 0;
    if (!pstrURL)
        return FALSE;
    std::string url(pstrURL);
    size_t start = url.find_first_not_of(" \t");
    size_t end = url.find_last_not_of(" \t");
    if (start == std::string::npos)
        return FALSE;
    url = url.substr(start, end - start + 1);
    size_t sep = url.find("://");
    if (sep == std::string::npos)
        return FALSE;
    std::string scheme = url.substr(0, sep);
    DWORD service;
    INTERNET_PORT port;
    if (strcasecmp(scheme.c_str(), "http") == 0) {
        service = AFX_INET_SERVICE_HTTP;
        port = INTERNET_DEFAULT_HTTP_PORT;
    } else if (strcasecmp(scheme.c_str(), "https") == 0) {
        service = AFX_INET_SERVICE_HTTPS;
        port = INTERNET_DEFAULT_HTTPS_PORT;
    } else {
        return FALSE;
    }
    std::string rest = url.substr(sep + 3);
    size_t authEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authEnd);
    std::string object = authEnd == std::string::npos ? std::string() : rest.substr(authEnd);
    // The last @ counts, so whatever stands before it is left out of the host name shown in
    // messages.
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host = authority, portText;
    // An IPv6 address has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:8080" gives "[::1]" and 8080. The brackets stay part of the host.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return FALSE;
        host = authority.substr(0, close + 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':')
                return FALSE;
            portText = after.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        if (colon != std::string::npos) {
            host = authority.substr(0, colon);
            portText = authority.substr(colon + 1);
        }
    }
    if (host.empty() || host.find_first_of(" \t\r\n") != std::string::npos)
        return FALSE;
    // A colon with nothing after it keeps the scheme's default port.
    if (!portText.empty()) {
        // At most five digits keeps strtol far from overflow; the range test then turns away 0 and
        // values such as 70000.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return FALSE;
        long p = strtol(portText.c_str(), nullptr, 10);
        if (p < 1 || p > 65535)
            return FALSE;
        port = static_cast<INTERNET_PORT>(p);
    }
    // The fragment is for the client alone and is cut off before the slash test, so "#x" becomes
    // "/".
    size_t hash = object.find('#');
    if (hash != std::string::npos)
        object.erase(hash);
    if (object.empty() || object[0] != '/')
        object.insert(0, "/");
    dwServiceType = service;
    strServer = host.c_str();
    strObject = object.c_str();
    nPort = port;
    return TRUE;
}

CString AfxSystemErrorText(int nErrno) {
    struct Entry {
        int err;
        const char* text;
    };
    static const Entry kTexts[] = {
        {ENOENT, "ファイルまたはフォルダーがありません"},
        {EACCES, "アクセスが許可されていません"},
        {EPERM, "操作が許可されていません"},
        {EROFS, "読み取り専用の場所です"},
        {ENOSPC, "ディスクの空きがありません"},
        {EDQUOT, "ディスクの使用量の上限に達しました"},
        {EEXIST, "同じ名前のファイルがすでにあります"},
        {EISDIR, "フォルダーです"},
        {ENOTDIR, "フォルダーではありません"},
        {EBUSY, "ほかのプログラムが使用中です"},
        {ETXTBSY, "実行中のプログラムです"},
        {EAGAIN, "ほかのプログラムが使用中です"},
        {EIO, "読み書きの途中で装置のエラーが起きました"},
        {ENAMETOOLONG, "名前が長すぎます"},
        {EMFILE, "開いているファイルが多すぎます"},
        {ENOMEM, "メモリーが足りません"},
        {EXDEV, "別のドライブへは移動できません"},
        {ENOEXEC, "実行できる形式のファイルではありません"},
    };
    // An errno outside the table is shown by number, so the message still says something.
    for (const Entry& e : kTexts) {
        if (e.err == nErrno)
            return CString(e.text);
    }
    CString s;
    s.Format("システムのエラー %d", nErrno);
    return s;
}

CString CHttpError::GetMessage() const {
    CString s;
    if (m_strHost.IsEmpty())
        s.Format("%sに失敗しました。%s", (LPCSTR)m_strOperation, (LPCSTR)m_strCause);
    else
        s.Format("%s との%sに失敗しました。%s", (LPCSTR)m_strHost, (LPCSTR)m_strOperation,
                 (LPCSTR)m_strCause);
    return s;
}

// Compares names without regard to case and returns the first match. When there is none rValue is
// emptied, so no older value is left in it.
BOOL CHttpReply::GetHeader(LPCSTR lpszName, CString& rValue) const {
    for (const auto& h : m_headers) {
        if (h.first.CompareNoCase(lpszName) == 0) {
            rValue = h.second;
            return TRUE;
        }
    }
    rValue.Empty();
    return FALSE;
}

// Downloads beside the target and renames at the end, so the target changes only after a complete
// transfer with a 2xx status. From mkostemp on, each failure falls through to the close and unlink
// below.
BOOL AfxHttpDownload(LPCSTR lpszUrl, LPCSTR lpszPath, CHttpError* pError,
                     const CHttpOptions& options) {
    Request req{pError, kDownload, CString()};
    if (!CheckUrl(lpszUrl, req))
        return FALSE;
    std::string target = OsPath(lpszPath);
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // For "/srv/a.bin" the pattern is "/srv/.a.bin.part-XXXXXX".
    std::string pattern = dir + "/." + base + ".part-XXXXXX";
    // mkostemp writes the chosen name over the X characters, so it needs a writable, terminated
    // buffer; the same buffer later names the file for rename and unlink.
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    FileSink sink;
    sink.fd = mkostemp(temp.data(), O_CLOEXEC);
    if (sink.fd < 0) {
        CString cause("保存先のファイルを作れません: ");
        cause += lpszPath;
        cause += " (";
        cause += AfxSystemErrorText(errno);
        cause += ")";
        return req.Fail(cause);
    }
    Easy easy(lpszUrl, options);
    BOOL ok = FALSE;
    if (!easy.curl) {
        req.Fail(CauseOf(CURLE_FAILED_INIT, easy.errbuf));
    } else {
        sink.transfer = &easy.transfer;
        Curl().easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        Curl().easy_setopt(easy.curl, CURLOPT_WRITEDATA, &sink);
        CURLcode code = Curl().easy_perform(easy.curl);
        int status = easy.Status();
        if (pError)
            pError->m_bCancelled = easy.transfer.cancelled;
        // Only a recorded errno means that the disk failed. CURLE_WRITE_ERROR without one comes
        // from a limit or a refused redirect and goes to TransferCause.
        if (code == CURLE_WRITE_ERROR && sink.err) {
            CString cause("受信したデータを書き込めません (");
            cause += AfxSystemErrorText(sink.err);
            cause += ")";
            req.Fail(cause);
        } else if (code != CURLE_OK) {
            req.Fail(TransferCause(code, easy));
            if (pError)
                pError->m_bCancelled = easy.transfer.cancelled;
        } else if (status < 200 || status > 299) {
            // libcurl counts a 404 as a successful transfer, so the status is judged here and the
            // server's error page is thrown away with the temporary file.
            req.Fail(ServerError(status), status);
        } else if (fsync(sink.fd) != 0 || fchmod(sink.fd, NewFileMode(target)) != 0) {
            CString cause("受信したデータを書き込めません (");
            cause += AfxSystemErrorText(errno);
            cause += ")";
            req.Fail(cause);
        } else {
            ok = TRUE;
        }
    }
    // The descriptor is closed on every path. Some file systems report a failed write only now, so
    // a failing close turns success into an error.
    if (close(sink.fd) != 0 && ok) {
        ok = FALSE;
        req.Fail(CString("受信したデータを書き込めません"));
    }
    // rename replaces the target in one step: another program sees either the old file or the
    // complete new one.
    if (ok && rename(temp.data(), target.c_str()) != 0) {
        ok = FALSE;
        CString cause("保存先のファイルを置き換えられません: ");
        cause += lpszPath;
        cause += " (";
        cause += AfxSystemErrorText(errno);
        cause += ")";
        req.Fail(cause);
    }
    // Also reached when the rename failed; after a successful one the temporary name no longer
    // exists.
    if (!ok)
        unlink(temp.data());
    return ok;
}

BOOL AfxHttpGet(LPCSTR lpszUrl, std::string& rBytes, size_t nMaxBytes, CHttpError* pError,
                const CHttpOptions& options) {
    rBytes.clear();
    Request req{pError, kDownload, CString()};
    if (!CheckUrl(lpszUrl, req))
        return FALSE;
    Easy easy(lpszUrl, options);
    if (!easy.curl)
        return req.Fail(CauseOf(CURLE_FAILED_INIT, easy.errbuf));
    MemorySink sink{&rBytes, nMaxBytes};
    Curl().easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, WriteToMemory);
    Curl().easy_setopt(easy.curl, CURLOPT_WRITEDATA, &sink);
    CURLcode code = Curl().easy_perform(easy.curl);
    int status = easy.Status();
    BOOL ok = FALSE;
    // Tested before the code, because a refused block comes back from libcurl as a plain write
    // error.
    if (sink.tooLarge)
        req.Fail(CString("応答が大きすぎます"));
    else if (code != CURLE_OK)
        req.Fail(TransferCause(code, easy));
    else if (status < 200 || status > 299)
        req.Fail(ServerError(status), status);
    else
        ok = TRUE;
    // A partial body or an error page is never handed to the caller.
    if (!ok)
        rBytes.clear();
    return ok;
}

BOOL AfxHttpPost(LPCSTR lpszUrl, LPCSTR lpszContentType, const void* pBody, size_t nBody,
                 CHttpReply& rReply, CHttpError* pError, const CHttpOptions& options) {
    rReply = CHttpReply();
    Request req{pError, kSend, CString()};
    if (!CheckUrl(lpszUrl, req))
        return FALSE;
    Easy easy(lpszUrl, options);
    if (!easy.curl)
        return req.Fail(CauseOf(CURLE_FAILED_INIT, easy.errbuf));
    std::string type = "Content-Type: ";
    type += lpszContentType ? lpszContentType : "application/octet-stream";
    // slist_append copies the string and returns the head of the list; the Easy destructor frees
    // it, after the transfer that uses it.
    easy.headers = Curl().slist_append(easy.headers, type.c_str());
    // The body is sent at once; a server that does not know 100-continue must not stall it.
    easy.headers = Curl().slist_append(easy.headers, "Expect:");
    Curl().easy_setopt(easy.curl, CURLOPT_HTTPHEADER, easy.headers);
    Curl().easy_setopt(easy.curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so pBody must stay valid until the transfer ends. An empty
    // body is passed as "" because a null pointer would make libcurl read the body from its input
    // callback.
    Curl().easy_setopt(easy.curl, CURLOPT_POSTFIELDS, nBody ? pBody : "");
    Curl().easy_setopt(easy.curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(nBody));
    // A redirected POST stays a POST (WinINet's behaviour), never silently turns into a GET.
    Curl().easy_setopt(easy.curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // A reply without a length in advance is held to the caller's limit as it arrives.
    size_t nLimit = static_cast<size_t>(64) << 20;
    if (options.nMaxBytes && options.nMaxBytes < nLimit)
        nLimit = static_cast<size_t>(options.nMaxBytes);
    MemorySink sink{&rReply.m_body, nLimit};
    Curl().easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, WriteToMemory);
    Curl().easy_setopt(easy.curl, CURLOPT_WRITEDATA, &sink);
    HeaderSink headerSink{&easy.transfer, &rReply.m_headers};
    Curl().easy_setopt(easy.curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    Curl().easy_setopt(easy.curl, CURLOPT_HEADERDATA, &headerSink);
    CURLcode code = Curl().easy_perform(easy.curl);
    // Set before the checks, so a failed call also reports the status if a response had begun.
    rReply.m_nStatus = easy.Status();
    if (sink.tooLarge)
        return req.Fail(CString("応答が大きすぎます"), rReply.m_nStatus);
    if (code != CURLE_OK)
        return req.Fail(TransferCause(code, easy), rReply.m_nStatus);
    // TRUE means only that a reply arrived. A 404 or 500 comes back with its headers and body, so
    // the caller has to look at m_nStatus, unlike with AfxHttpGet.
    return TRUE;
}

CHttpOptions AfxHttpBoundedOptions(const std::string& osProfilePath) {
    CProfile profile(osProfilePath);
    auto setting = [&profile](const char* entry, long nDefault) {
        long n = static_cast<int>(profile.GetInt("Server", entry, static_cast<int>(nDefault)));
        // Zero and negative settings fall back to the default, so the settings file cannot switch
        // a limit off.
        return n > 0 ? n : nDefault;
    };
    CHttpOptions options;
    options.nTotalTimeout = setting("UpdateTimeLimit", 30 * 60);
    options.nMinRate = setting("UpdateMinRate", 1024);
    options.nStallTimeout = setting("UpdateRateWindow", 60);
    // Widened before the shift, so large settings do not overflow; the default of 512 becomes
    // 536,870,912 bytes.
    options.nMaxBytes = static_cast<unsigned long long>(setting("UpdateMaxMegabytes", 512)) << 20;
    return options;
}

CString AfxWebServerBase(LPCSTR lpszServer) {
    CString base(lpszServer);
    base.Trim();
    while (!base.IsEmpty() && base[base.GetLength() - 1] == '/')
        base = base.Left(base.GetLength() - 1);
    if (!base.IsEmpty() && base.Find("://") < 0)
        base = CString("http://") + base;
    return base;
}

// Keeps the Windows call's signature, but only the address and the file name are used. Every
// failure becomes E_FAIL, so a caller that needs the cause should use AfxHttpDownload.
HRESULT URLDownloadToFile(void* pCaller, LPCSTR szURL, LPCSTR szFileName, DWORD dwReserved,
                          void* lpfnCB) {
    return AfxHttpDownload(szURL, szFileName) ? S_OK : E_FAIL;
}
