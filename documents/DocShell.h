#pragma once
// What the document generator asks of the desktop: opening and printing finished documents,
// the external print program "MyPrint", the recycle bin, the free space of the temporary
// folder and the pauses between prints. One small port, so that the generator's roads are
// tested with a script and the program uses the real desktop (CPlatformDocShell).
#include "platform/core/String.h"

class IDocShell {
public:
    virtual ~IDocShell() = default;

    // Opens the document with the desktop's handler, or prints it and waits until the
    // printer's spooler has taken it. Returns the shell's result code: above 32 on success,
    // else one of the codes the generator's messages are chosen by. A failure the desktop
    // can name better than a code (a missing program) comes back in strReason.
    virtual int Execute(BOOL bPrint, LPCSTR lpszPath, CString& strReason) = 0;
    // Runs the external print program with the document's path as its one argument and
    // waits until it ends: 0, or the errno of a start that failed.
    virtual int RunMyPrint(LPCSTR lpszPath) = 0;
    // Moves the file to the recycle bin; FALSE (with the reason shown) when it could not.
    virtual BOOL MoveToRecycleBin(LPCSTR lpszPath) = 0;
    // Free bytes of the file system that holds the folder; FALSE when it cannot be asked.
    virtual BOOL GetFreeBytes(LPCSTR lpszFolder, ULONGLONG& nFree) = 0;
    virtual void Pause(DWORD dwMilliseconds) = 0;
};

// The name of the external print program, as the setting "MyPrint" knows it.
#define DOC_MYPRINT_PROGRAM "MyPrint"

// The desktop: xdg-open, LibreOffice headless to PDF and CUPS lp, the program started from
// an argument vector without a shell, the trash of the desktop and statvfs.
class CPlatformDocShell : public IDocShell {
public:
    int Execute(BOOL bPrint, LPCSTR lpszPath, CString& strReason) override;
    int RunMyPrint(LPCSTR lpszPath) override;
    BOOL MoveToRecycleBin(LPCSTR lpszPath) override;
    BOOL GetFreeBytes(LPCSTR lpszFolder, ULONGLONG& nFree) override;
    void Pause(DWORD dwMilliseconds) override;
};
