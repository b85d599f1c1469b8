#pragma once
// The standard command line: a file to open, or one of the shell's switches.
#include "platform/core/String.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister,
           FileNothing = -1 } m_nShellCommand = FileNew;

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument: a switch (without its '/' or '-') when bFlag, else a parameter.
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    void ParseParamFlag(LPCSTR pszParam);
    void ParseParamNotFlag(LPCSTR pszParam);
    int m_nPrintToArgs = 0;
};
