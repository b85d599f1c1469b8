/*
 * Runs a TCP client connection, plain or TLS, on POSIX sockets and OpenSSL while reporting
 * failures as Winsock error codes. Connect opens a non-blocking descriptor, StartTls may then wrap
 * it, and from there Send and ReceiveBefore take the TLS branch because m_pSsl is set. Whenever a
 * call would block, it goes through WaitFor, which polls until a deadline in GetTickCount64
 * milliseconds. Failures leave their code in m_nLastError, and StartTls adds a readable reason in
 * m_strTlsError. Close releases everything and also runs at the start of Create and Connect.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/Clock.h"

namespace {

SSL* Ssl(void* p) {
    return static_cast<SSL*>(p);
}

// Empties this thread's OpenSSL error queue, oldest entry first, joining the entries with "; ". An
// empty queue gives an empty string, which StartTls replaces with a general text.
CString OpenSslErrorText() {
    CString text;
    for (unsigned long e = ERR_get_error(); e != 0; e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!text.IsEmpty())
            text += "; ";
        text += buf;
    }
    return text;
}

// OpenSSL writes with write(), which raises SIGPIPE on a connection the peer has closed;
// the signal is held back for this thread while TLS writes and discarded if it came.
class SigPipeGuard {
public:
    SigPipeGuard() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigpending(&m_pending);
        // A SIGPIPE already pending before the guard belongs to other code, so the destructor must
        // leave it in place.
        m_bWasPending = sigismember(&m_pending, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
    }
    ~SigPipeGuard() {
        sigset_t pending;
        sigpending(&pending);
        // The signal has to be taken off while it is still blocked; restoring the old mask first
        // would deliver it, and its default action ends the process.
        if (!m_bWasPending && sigismember(&pending, SIGPIPE)) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            // A zero time-out makes sigtimedwait collect the pending signal without ever waiting
            // for one.
            timespec zero = {0, 0};
            sigtimedwait(&pipe, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_old;
    sigset_t m_pending;
    bool m_bWasPending;
};

} // namespace

CSocket::CSocket() = default;

CSocket::~CSocket() {
    Close();
}

// Opens no descriptor: Connect does that, since the address family is known only after the name
// lookup.
BOOL CSocket::Create() {
    Close();
    m_nLastError = 0;
    return TRUE;
}

void CSocket::SetTimeouts(DWORD dwConnectMs, DWORD dwIoMs) {
    m_dwConnectTimeout = dwConnectMs;
    m_dwIoTimeout = dwIoMs;
}

// Turns a duration into an absolute tick count, so repeated waits share one limit. 0 means no
// limit and stays 0; 30000 ms at tick 1000000 gives 1030000.
unsigned long long CSocket::Deadline(DWORD dwMs) const {
    return dwMs ? GetTickCount64() + dwMs : 0;
}

// Translates errno into the Winsock code that callers of this class compare with.
void CSocket::SetErrorFromErrno(int err) {
    switch (err) {
    case ECONNRESET:
    case EPIPE:
        m_nLastError = WSAECONNRESET;
        break;
    case ECONNABORTED:
        m_nLastError = WSAECONNABORTED;
        break;
    case ECONNREFUSED:
        m_nLastError = WSAECONNREFUSED;
        break;
    case ETIMEDOUT:
    case EAGAIN:
        m_nLastError = WSAETIMEDOUT;
        break;
    case ENETDOWN:
        m_nLastError = WSAENETDOWN;
        break;
    case ENETUNREACH:
        m_nLastError = WSAENETUNREACH;
        break;
    case EHOSTUNREACH:
        m_nLastError = WSAEHOSTUNREACH;
        break;
    case ENOTCONN:
        m_nLastError = WSAENOTCONN;
        break;
    case ENOTSOCK:
    case EBADF:
        m_nLastError = WSAENOTSOCK;
        break;
    case EINVAL:
        m_nLastError = WSAEINVAL;
        break;
    case EMSGSIZE:
        m_nLastError = WSAEMSGSIZE;
        break;
    default:
        m_nLastError = 10000 + err;
        break; // never one of the named codes
    }
}

// Waits until the descriptor is ready for the given events; on FALSE m_nLastError is already set.
// A deadline of 0 waits indefinitely.
BOOL CSocket::WaitFor(short events, unsigned long long deadline) {
    for (;;) {
        int wait = -1;
        if (deadline) {
            unsigned long long now = GetTickCount64();
            if (now >= deadline) {
                m_nLastError = WSAETIMEDOUT;
                return FALSE;
            }
            // Worked out afresh on every pass, so a poll interrupted by a signal doesn't extend
            // the limit: with deadline 5000 and the clock at 4200, it waits at most 800 ms.
            wait = static_cast<int>(deadline - now);
        }
        pollfd p = {m_fd, events, 0};
        int n = poll(&p, 1, wait);
        if (n > 0)
            return TRUE; // errors and hang-ups show up in the read or write that follows
        if (n < 0 && errno != EINTR) {
            SetErrorFromErrno(errno);
            return FALSE;
        }
    }
}

BOOL CSocket::Connect(LPCSTR lpszHostAddress, UINT nHostPort) {
    Close();
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    char port[16];
    snprintf(port, sizeof port, "%u", nHostPort);
    if (!lpszHostAddress || !*lpszHostAddress ||
        getaddrinfo(lpszHostAddress, port, &hints, &list) != 0) {
        m_nLastError = WSAHOST_NOT_FOUND;
        return FALSE;
    }
    // One deadline covers all the addresses together, not each one. The name lookup above has
    // already finished and doesn't count towards it.
    unsigned long long deadline = Deadline(m_dwConnectTimeout);
    m_nLastError = WSAECONNREFUSED;
    for (addrinfo* a = list; a; a = a->ai_next) {
        // Non-blocking throughout: every wait goes through poll with its deadline.
        m_fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (m_fd < 0) {
            SetErrorFromErrno(errno);
            continue;
        }
        if (connect(m_fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        if (errno == EINPROGRESS && WaitFor(POLLOUT, deadline)) {
            // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded or
            // why it failed.
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err == 0)
                break;
            SetErrorFromErrno(err);
        } else if (errno != EINPROGRESS) {
            SetErrorFromErrno(errno);
        }
        ::close(m_fd);
        m_fd = -1;
        // The remaining addresses share the deadline, so after a time-out they are not tried.
        // Other errors move on to the next address.
        if (m_nLastError == WSAETIMEDOUT)
            break;
    }
    freeaddrinfo(list);
    if (m_fd < 0)
        return FALSE;
    // Clears the error an earlier address may have left before a later one succeeded.
    m_nLastError = 0;
    return TRUE;
}

// Sends the whole buffer or returns SOCKET_ERROR; a failure doesn't tell how many bytes had
// already gone out.
int CSocket::Send(const void* lpBuf, int nLength) {
    if (m_fd < 0) {
        m_nLastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    const char* p = static_cast<const char*>(lpBuf);
    int sent = 0;
    unsigned long long deadline = Deadline(m_dwIoTimeout);
    while (sent < nLength) {
        if (m_pSsl) {
            int n;
            {
                SigPipeGuard guard;
                n = SSL_write(Ssl(m_pSsl), p + sent, nLength - sent);
            }
            if (n > 0) {
                sent += n;
                deadline = Deadline(m_dwIoTimeout); // the limit is on silence, not on size
                continue;
            }
            int e = SSL_get_error(Ssl(m_pSsl), n);
            // TLS may need to read before it can write, so the wait follows what OpenSSL asks for.
            // Since sent is unchanged, the retry passes the same pointer and length, as SSL_write
            // requires by default.
            if ((e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)) ||
                (e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)))
                continue;
            // For the two WANT results WaitFor has already stored the code; any other TLS failure
            // is reported as a reset connection.
            if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ)
                m_nLastError = WSAECONNRESET;
            return SOCKET_ERROR;
        }
        // MSG_NOSIGNAL does for plain sockets what SigPipeGuard does for TLS: a closed peer gives
        // EPIPE instead of a signal.
        ssize_t n = send(m_fd, p + sent, static_cast<size_t>(nLength - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<int>(n);
            deadline = Deadline(m_dwIoTimeout);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(POLLOUT, deadline))
                return SOCKET_ERROR;
        } else if (errno != EINTR) {
            SetErrorFromErrno(errno);
            return SOCKET_ERROR;
        }
    }
    return sent;
}

int CSocket::Receive(void* lpBuf, int nLength) {
    return ReceiveBefore(lpBuf, nLength, Deadline(m_dwIoTimeout));
}

// Returns as soon as some bytes arrive, possibly fewer than nLength, and 0 when the peer has
// closed. The deadline is absolute, so a caller can hold several reads to one limit.
int CSocket::ReceiveBefore(void* lpBuf, int nLength, unsigned long long deadline) {
    if (m_fd < 0) {
        m_nLastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    for (;;) {
        if (m_pSsl) {
            int n = SSL_read(Ssl(m_pSsl), lpBuf, nLength);
            if (n > 0)
                return n;
            int e = SSL_get_error(Ssl(m_pSsl), n);
            // Only the peer's TLS closing message counts as an orderly end. A connection cut
            // without it ends in the error below, so truncated data isn't taken for complete.
            if (e == SSL_ERROR_ZERO_RETURN)
                return 0;
            if ((e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)) ||
                (e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)))
                continue;
            if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ)
                m_nLastError = WSAECONNRESET;
            return SOCKET_ERROR;
        }
        ssize_t n = recv(m_fd, lpBuf, static_cast<size_t>(nLength), 0);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(POLLIN, deadline))
                return SOCKET_ERROR;
        } else if (errno != EINTR) {
            SetErrorFromErrno(errno);
            return SOCKET_ERROR;
        }
    }
}

// Needs a connected descriptor with no TLS on it yet. The handshake as a whole is held to the I/O
// time-out, which is not renewed as messages pass.
BOOL CSocket::StartTls(LPCSTR lpszHostName, LPCSTR lpszCaFile) {
    m_strTlsError.Empty();
    if (m_fd < 0 || m_pSsl) {
        m_strTlsError = "not connected";
        return FALSE;
    }
    // Drops errors left by earlier calls on this thread, so that the reported text concerns this
    // attempt.
    ERR_clear_error();
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        m_strTlsError = OpenSslErrorText();
        return FALSE;
    }
    m_pSslCtx = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // A CA file that is given replaces the system's default authorities rather than adding to
    // them. If neither can be loaded, ssl stays null and the check below reports it.
    BOOL bTrust = lpszCaFile && *lpszCaFile
                      ? SSL_CTX_load_verify_locations(ctx, lpszCaFile, nullptr) == 1
                      : SSL_CTX_set_default_verify_paths(ctx) == 1;
    SSL* ssl = bTrust ? SSL_new(ctx) : nullptr;
    if (!ssl) {
        m_strTlsError = OpenSslErrorText();
        return FALSE;
    }
    m_pSsl = ssl;
    SSL_set_fd(ssl, m_fd);
    // The name (or address) we connected to is the one the certificate must carry.
    unsigned char addr[16];
    bool bIsAddress =
        inet_pton(AF_INET, lpszHostName, addr) == 1 || inet_pton(AF_INET6, lpszHostName, addr) == 1;
    // An address is matched against the certificate's IP entries and sent without a server name,
    // because that TLS extension carries host names only. For a name, the first call tells the
    // server which certificate is wanted and the second makes verification check it.
    if (bIsAddress) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), lpszHostName);
    } else {
        SSL_set_tlsext_host_name(ssl, lpszHostName);
        SSL_set1_host(ssl, lpszHostName);
    }
    unsigned long long deadline = Deadline(m_dwIoTimeout);
    for (;;) {
        int n = SSL_connect(ssl);
        if (n == 1)
            return TRUE;
        int e = SSL_get_error(ssl, n);
        if ((e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)) ||
            (e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)))
            continue;
        // A certificate problem is looked at first because its text is more specific than the
        // general handshake error in the queue.
        long verify = SSL_get_verify_result(ssl);
        if (verify != X509_V_OK)
            m_strTlsError = X509_verify_cert_error_string(verify);
        else if (m_nLastError == WSAETIMEDOUT &&
                 (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE))
            m_strTlsError = "timed out";
        else
            m_strTlsError = OpenSslErrorText();
        if (m_strTlsError.IsEmpty())
            m_strTlsError = "handshake failed";
        SSL_free(ssl);
        m_pSsl = nullptr;
        return FALSE;
    }
}

// Can be called repeatedly, as each handle is reset once released. The order matters: SSL_shutdown
// still writes to the descriptor, so that is closed last, and SSL_free doesn't close it because
// SSL_set_fd leaves ownership here.
void CSocket::Close() {
    if (m_pSsl) {
        SigPipeGuard guard;
        SSL_shutdown(Ssl(m_pSsl)); // best effort; the descriptor is non-blocking
        SSL_free(Ssl(m_pSsl));
        m_pSsl = nullptr;
    }
    if (m_pSslCtx) {
        SSL_CTX_free(static_cast<SSL_CTX*>(m_pSslCtx));
        m_pSslCtx = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
