/*
 * Lets generator tests run without opening, printing or waiting for anything. Execute, RunMyPrint,
 * MoveToRecycleBin and Pause append to one list in call order, which Kinds reduces to names for
 * order checks. GetFreeBytes answers without leaving a record, so it doesn't show up there.
 */
#pragma once
// A desktop for the generator's tests: records what it is asked and answers from its fields.
#include <string>
#include <vector>

#include "documents/DocShell.h"
#include "platform/io/FileSystem.h"

class ScriptedDocShell : public IDocShell {
public:
    struct Call {
        std::string what; // "open", "print", "myprint", "recycle", "pause"
        std::string path;
        DWORD ms = 0;
    };

    int Execute(BOOL bPrint, LPCSTR lpszPath, CString& strReason) override {
        calls.push_back({bPrint ? "print" : "open", lpszPath});
        strReason = reason;
        return code;
    }
    int RunMyPrint(LPCSTR lpszPath) override {
        calls.push_back({"myprint", lpszPath});
        return myPrintError;
    }
    BOOL MoveToRecycleBin(LPCSTR lpszPath) override {
        calls.push_back({"recycle", lpszPath});
        // With recycleWorks off the && keeps the file in place, though the call is still recorded;
        // otherwise the file is really deleted.
        return recycleWorks && DeleteFile(lpszPath);
    }
    BOOL GetFreeBytes(LPCSTR, ULONGLONG& nFree) override {
        nFree = freeBytes;
        return freeKnown;
    }
    void Pause(DWORD ms) override { calls.push_back({"pause", "", ms}); }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.what);
        return out;
    }

    std::vector<Call> calls;
    int code = 42;
    CString reason;
    int myPrintError = 0;
    BOOL recycleWorks = TRUE;
    ULONGLONG freeBytes = 1ull << 40;
    BOOL freeKnown = TRUE;
};
