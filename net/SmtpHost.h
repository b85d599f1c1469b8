#pragma once
// What the SMTP client needs of the application: the name this PC gives itself after
// HELO/EHLO and the trace "SMTP.TXT" in the OTHER folder. The application object provides
// it (tracing is switched on from the Help menu and lasts for the run); CSmtpTrace is the
// plain form holding the same three values.
#include "platform/core/String.h"

class CSmtpHost {
public:
    virtual ~CSmtpHost() = default;
    // This PC's LAN address; empty means "localhost".
    virtual CString GetSmtpLocalAddress() const = 0;
    // One trace record, written only while tracing is on.
    virtual void WriteSmtpLog(LPCSTR lpszText) = 0;
};

// Creates "<other>\SMTP.TXT", emptying an existing one; FALSE when it cannot be made.
BOOL CreateSmtpLogFile(LPCSTR lpszOtherDir);
// Appends "<ms since start>:<text>\r\n" to an existing "<other>\SMTP.TXT"; the file is
// never created here, so a trace deleted while the program runs stays deleted. Shows
// "ログに出力できません" and returns FALSE when the record cannot be written.
BOOL AppendSmtpLogRecord(LPCSTR lpszOtherDir, LPCSTR lpszText);

class CSmtpTrace : public CSmtpHost {
public:
    CString GetSmtpLocalAddress() const override { return m_strLocalAddress; }
    void WriteSmtpLog(LPCSTR lpszText) override {
        if (m_bSmtpLog)
            AppendSmtpLogRecord(m_strOtherDir, lpszText);
    }

    BOOL m_bSmtpLog = FALSE;
    CString m_strOtherDir;
    CString m_strLocalAddress;
};
