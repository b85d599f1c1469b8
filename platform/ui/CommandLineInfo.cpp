/*
 * Turns the command line, one argument at a time, into a shell command, a file name, printer
 * fields and start-up flags. ParseParam sends an argument to the switch or the plain-parameter
 * handler, and what one leaves in the members decides how the next is read. The arguments must
 * therefore come in command-line order, the last with bLast set.
 */
#include "platform/ui/CommandLineInfo.h"

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    // Decided at the end so that a switch after the file name still wins: "file /p" stays
    // FilePrint, a lone file name becomes FileOpen.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void CCommandLineInfo::ParseParamFlag(LPCSTR pszParam)
{
    CString flag(pszParam);
    if (flag.CompareNoCase("pt") == 0) {
        m_nShellCommand = FilePrintTo;
        m_nPrintToArgs = 3;
    } else if (flag.CompareNoCase("p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (flag.CompareNoCase("dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (flag.CompareNoCase("Register") == 0 || flag.CompareNoCase("Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (flag.CompareNoCase("Unregister") == 0 || flag.CompareNoCase("Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (flag.CompareNoCase("Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("nologo") == 0) {
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(LPCSTR pszParam)
{
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        return;
    }
    if (m_nShellCommand == FilePrintTo && m_nPrintToArgs > 0) {
        // With 3, 2 and 1 arguments left the index is 0, 1 and 2: printer, driver, port.
        CString* fields[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
        *fields[3 - m_nPrintToArgs] = pszParam;
        --m_nPrintToArgs;
    }
}
