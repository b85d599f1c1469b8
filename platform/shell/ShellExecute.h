#pragma once
// Opening and printing files the way the desktop does. "open" hands the file (or a URL) to
// xdg-open; "print" sends a PDF to CUPS with lp and prints RTF, Word and Excel documents
// through LibreOffice when it is installed (with a message saying so when it is not). With
// the profile's print folder set (PrintTarget.h) a print becomes a PDF in that folder.
// Programs are started from argument vectors: a file name reaches them as one argument,
// whatever blanks, quotes or semicolons it holds.
#include "platform/core/String.h"
#include "platform/shell/Process.h"
#include "platform/ui/Messages.h"

// Results of ShellExecute at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#define SEE_MASK_DEFAULT 0x00000000u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u
#define SEE_MASK_NOASYNC 0x00000100u

struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    LPCSTR lpVerb = nullptr;
    LPCSTR lpFile = nullptr;
    LPCSTR lpParameters = nullptr;
    LPCSTR lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr; // the result code, as ShellExecute returns it
    HANDLE hProcess = nullptr;    // with SEE_MASK_NOCLOSEPROCESS: wait on it, then close it
};
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;

// Returns a value above 32 on success, else one of the SE_ERR_ codes.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                       LPCSTR lpDirectory, INT nShowCmd);
// FALSE on failure, with hInstApp holding the code and errno the reason.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);
