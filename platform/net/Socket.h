#pragma once
// A blocking TCP stream socket with time-outs on connecting, sending and receiving, which can
// switch to TLS in the middle of a conversation (STARTTLS). Errors are kept as the Windows
// socket error numbers, so callers report them as they always have.
#include "platform/core/String.h"

#define SOCKET_ERROR (-1)
#define WSAEINTR 10004
#define WSAEINVAL 10022
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEOPNOTSUPP 10045
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001

class CSocket {
public:
    CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    ~CSocket();

    // The stream is made when connecting (the address family comes from the name look-up);
    // Create only resets the error state.
    BOOL Create();
    // Tries each address of the host in turn within the connect time-out.
    BOOL Connect(LPCSTR lpszHostAddress, UINT nHostPort);
    // Sends all of the bytes or fails; returns nLength or SOCKET_ERROR.
    int Send(const void* lpBuf, int nLength);
    // One receive: the bytes that arrived (at most nLength), 0 when the peer closed the
    // connection, SOCKET_ERROR on failure (WSAETIMEDOUT when nothing came in time).
    int Receive(void* lpBuf, int nLength);
    // The same against a fixed deadline (a GetTickCount64 value, 0 for none), so that a
    // caller reading one reply in many pieces holds the whole reply to one limit.
    int ReceiveBefore(void* lpBuf, int nLength, unsigned long long deadline);
    void Close();
    BOOL IsOpen() const { return m_fd >= 0; }

    // Milliseconds; 0 waits without limit. The I/O limit holds for each receive and for
    // each stretch of a send in which nothing goes out, so large bodies are not cut off.
    void SetTimeouts(DWORD dwConnectMs, DWORD dwIoMs);
    int GetLastError() const { return m_nLastError; }

    // TLS handshake over the open connection, the server's certificate verified against the
    // system's authorities (or the given PEM file) and the host name. FALSE on any failure,
    // with GetTlsError saying why.
    BOOL StartTls(LPCSTR lpszHostName, LPCSTR lpszCaFile = nullptr);
    BOOL IsTls() const { return m_pSsl != nullptr; }
    CString GetTlsError() const { return m_strTlsError; }

private:
    // Waits until the descriptor is ready for events (POLLIN/POLLOUT) or the deadline
    // (GetTickCount64 value, 0 for none) passes; FALSE with WSAETIMEDOUT when it passed.
    BOOL WaitFor(short events, unsigned long long deadline);
    unsigned long long Deadline(DWORD dwMs) const;
    void SetErrorFromErrno(int err);

    int m_fd = -1;
    int m_nLastError = 0;
    DWORD m_dwConnectTimeout = 30000;
    DWORD m_dwIoTimeout = 120000;
    void* m_pSslCtx = nullptr; // SSL_CTX*
    void* m_pSsl = nullptr;    // SSL*
    CString m_strTlsError;
};
