#pragma once
// Program files from the maker's server: the list "files.csv" and the files it names. Each
// is published with a signed statement "<name>.sig" beside it (updater/ReleaseSignature.h),
// and nothing fetched is read or put in the place of a file before its statement and its
// content check out. A name of the list is used only when it is a bare file name of the
// program folder; a file is fetched into a new temporary file beside its target and renamed
// over it once checked, so a failed or refused download leaves the old file whole.
//
// Nothing here reads the application object: the callers hand in the build, the folders
// and the ways to show progress, so the road is tested on its own.
#include <functional>

#include "net/ServerSettings.h"
#include "platform/core/StringArray.h"
#include "platform/core/Time.h"
#include "platform/net/Http.h"

// The list's name on the server and the path of the list on both hosts.
extern const char kProgramFileList[];     // "files.csv"
extern const char kProgramFileListPath[]; // "/tavelin_kv/files.csv"
// The main program's row of the list ("tavelin.exe", ignoring case).
extern const char kMainProgramRow[];

// The release key the statements are checked with: [Server] UpdateKey of the profile (the
// one the updater reads), else the key built in.
CString ProgramReleaseKey();

// TRUE for a plain file name: not empty, not "." or "..", no folder separator, no drive,
// no control characters. Anything else never becomes a path.
BOOL IsBareFileName(LPCSTR lpszName);

// One row of the list.
struct CProgramFileRow {
    CString m_strName;  // column 0
    CString m_strBuild; // column 1 (the main program's row)
    CString m_strTime;  // column 2 (every other row), local time to the minute
    BOOL IsMainProgram() const;
    int Build() const { return atoi(m_strBuild); }
};

// Fetches the URL's statement (URL + ".sig") and then its body into a new file beside
// lpszBeside, and checks the body against the statement. TRUE with rTemp naming the checked
// file, which the caller renames or deletes; FALSE, with nothing left behind and the reason
// in rWhy, when either cannot be fetched or the check fails. *pReached becomes TRUE once
// the server has answered with the statement (what failed then is the file, not the road).
BOOL FetchSignedFile(LPCSTR lpszUrl, LPCSTR lpszBeside, LPCSTR lpszKey, const CHttpOptions& options,
                     CString& rTemp, CString& rWhy, BOOL* pReached = nullptr);

// Fetches "files.csv" from the server into a file of this process's own in the temporary
// folder (PCs that share the settings folder never meet in it), checks it and reads its
// rows, in file order up to the first empty line. The file is gone afterwards.
BOOL FetchProgramFileList(EServerSetting nServer, LPCSTR lpszKey, const CHttpOptions& options,
                          CArray<CProgramFileRow>& rRows, CString& rWhy, BOOL* pReached = nullptr);

// The build of the main program's row when it is newer than nAbove; 0 when none is.
int NewerListedBuild(const CArray<CProgramFileRow>& rows, int nAbove);

// The listed time of a row made the file's modification time: the minute with 58 seconds,
// so that a file fetched at the listed minute is up to date at the next comparison.
CTime ListedFileTime(const CTime& listed);

// Starts the updater beside the program ("quillet" in lpszFolder) with "-S": it waits for
// this program to end, replaces it and starts it again. FALSE when it could not start.
BOOL StartProgramUpdater(LPCSTR lpszFolder);

// The version-up's walk over the list: newer files fetched and put in place, the updater
// started for a newer main program. Progress goes to m_pfnShow in the texts the user reads.
class CProgramUpdate {
public:
    enum EResult {
        resultNoList,    // the list could not be fetched
        resultBadList,   // the list could not be read or failed its check
        resultFailed,    // a file could not be fetched or failed its check
        resultCancelled, // the user stopped it
        resultNothing,   // every file was up to date
        resultUpdated,   // files were replaced
        resultRestart,   // the updater was started: the program must close
    };

    CProgramUpdate();

    CString m_strProgramFolder; // where the files go, without a trailing separator
    int m_nBuildNumber;         // the running build
    CString m_strKey;           // the release key
    CHttpOptions m_options;
    std::function<void(LPCSTR)> m_pfnShow;   // a progress line
    std::function<void(DWORD)> m_pfnWait;    // a pause in milliseconds
    std::function<BOOL()> m_pfnCancelled;    // TRUE once the user stopped it
    std::function<BOOL()> m_pfnStartUpdater; // FALSE when the updater did not start

    EResult Run();

    // Fetches one listed file into the program folder and gives it the listed time (none
    // when the time cannot be read). FALSE with the reason when it was not replaced.
    BOOL UpdateFile(const CProgramFileRow& row, CString& rWhy);
    // TRUE when the row's file exists and is not older than its listed time.
    BOOL IsUpToDate(const CProgramFileRow& row) const;

private:
    void Show(LPCSTR lpszText, DWORD dwWait, BOOL bQuiet);
};
