/*
 * Brings the program folder up to date from a signed list on the server. CProgramUpdate::Run gets
 * the rows from FetchProgramFileList and walks them in order, starting the updater for a newer
 * main program and handing other outdated rows to UpdateFile. The list and the files take the same
 * route through FetchSignedFile, which returns a checked temporary file that its caller must
 * rename or delete. Ordinary files are judged by modification time, the main program by build
 * number. The folder, key and build must be set before Run; the display, wait and cancel callbacks
 * may stay empty.
 */
#include "app/VersionUp.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/DateText.h"
#include "model/TextFile.h"
#include "platform/core/Clock.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Profile.h"
#include "platform/shell/ShellExecute.h"
#include "print/CsvFile.h"
#include "updater/ReleaseSignature.h"

const char kProgramFileList[] = "files.csv";
const char kProgramFileListPath[] = "/tavelin_kv/files.csv";
const char kMainProgramRow[] = "tavelin.exe";

namespace {

// A statement is a few lines; anything larger is not one.
const size_t kMaxStatement = 4096;

void Discard(const CString& strTemp) {
    if (!strTemp.IsEmpty())
        unlink(OsPath(strTemp).c_str());
}

} // namespace

// Trimming comes before the test, so a setting made only of blanks counts as absent and the
// built-in key is used.
CString ProgramReleaseKey() {
    CProfile profile(CProfile::PathFor("VOR", "Tavelin"));
    CString strKey = profile.GetString("Server", "UpdateKey", "");
    strKey.Trim();
    return strKey.IsEmpty() ? CString(kDefaultReleaseKey) : strKey;
}

BOOL IsBareFileName(LPCSTR lpszName) {
    return IsPlainNameInFolder(lpszName ? lpszName : "");
}

BOOL CProgramFileRow::IsMainProgram() const {
    // The program is installed as "tavelin" here: a row of that name would replace the
    // running program behind the updater's back, so it is the main program's row too.
    return m_strName.CompareNoCase(kMainProgramRow) == 0 || m_strName.CompareNoCase("tavelin") == 0;
}

// The statement is fetched before the body because its signed size limits the download and its
// content decides whether the body is kept. Both output strings are emptied first, so rTemp names
// a file only after every check has passed.
BOOL FetchSignedFile(LPCSTR lpszUrl, LPCSTR lpszBeside, LPCSTR lpszKey, const CHttpOptions& options,
                     CString& rTemp, CString& rWhy, BOOL* pReached) {
    if (pReached)
        *pReached = FALSE;
    rTemp.Empty();
    rWhy.Empty();
    CHttpError error;
    std::string statementText;
    CString strSigUrl = CString(lpszUrl) + ".sig";
    if (!AfxHttpGet(strSigUrl, statementText, kMaxStatement, &error, options)) {
        rWhy = error.GetMessage();
        return FALSE;
    }
    // Set before the statement is verified: a statement that arrives but is refused still counts
    // as reached, while a failed request leaves FALSE.
    if (pReached)
        *pReached = TRUE;
    CReleaseStatement statement;
    if (!ReadReleaseStatement(statementText, lpszKey, statement, &rWhy))
        return FALSE;

    CFile file;
    CString strTemp;
    if (!CreateTempFileBeside(lpszBeside, file, strTemp)) {
        rWhy.Format("一時ファイルを作れません。%s", (LPCSTR)AfxSystemErrorText(errno));
        return FALSE;
    }
    // Only the new file's name is needed from here on; the download is given the path, not this
    // handle.
    file.Close();
    // The body is held to the signed size: a server cannot fill the disk.
    CHttpOptions bounded = options;
    // The smaller of the caller's limit and the signed size wins, with 0 taken as no limit. For a
    // signed size of 5000, a limit of 0 or 9000 becomes 5000 and a limit of 1000 stays. A signed
    // size of 0 gives 1, since 0 would lift the limit altogether.
    if (bounded.nMaxBytes == 0 || bounded.nMaxBytes > statement.m_nSize)
        bounded.nMaxBytes = statement.m_nSize ? statement.m_nSize : 1;
    if (!AfxHttpDownload(lpszUrl, strTemp, &error, bounded)) {
        Discard(strTemp);
        rWhy = error.GetMessage();
        return FALSE;
    }
    if (!CheckReleaseFile(OsPath(strTemp), statement, &rWhy)) {
        Discard(strTemp);
        return FALSE;
    }
    rTemp = strTemp;
    return TRUE;
}

BOOL FetchProgramFileList(EServerSetting nServer, LPCSTR lpszKey, const CHttpOptions& options,
                          CArray<CProgramFileRow>& rRows, CString& rWhy, BOOL* pReached) {
    if (pReached)
        *pReached = FALSE;
    rRows.RemoveAll();
    CString strUrl;
    if (!MakeServerUrl(nServer, kProgramFileListPath, strUrl, rWhy))
        return FALSE;
    char tempDir[1024];
    DWORD n = GetTempPath(sizeof tempDir, tempDir);
    // GetTempPath returns 0 on failure and the needed length when the buffer is too small, so
    // either result means tempDir holds no usable path.
    if (n == 0 || n >= sizeof tempDir) {
        rWhy = "一時フォルダーが見つかりません。";
        return FALSE;
    }
    // The returned path ends in a separator, which is cut off for creating the folder; the list's
    // name is later appended to the uncut path.
    CreateFolderPath(CString(tempDir).Left(static_cast<int>(n) - 1));
    CString strTemp;
    if (!FetchSignedFile(strUrl, CString(tempDir) + kProgramFileList, lpszKey, options, strTemp,
                         rWhy, pReached))
        return FALSE;
    CCsvFile csv;
    if (!csv.Open(strTemp, CFile::modeRead | CFile::shareDenyWrite)) {
        rWhy = "ファイルの更新情報を開けません。";
        Discard(strTemp);
        return FALSE;
    }
    // Only the name is trimmed, as it alone is compared and made into a path. An empty build
    // column is harmless to the walk, because Build() then yields 0.
    while (csv.ReadLine()) {
        CProgramFileRow row;
        csv.GetField(row.m_strName, 0);
        csv.GetField(row.m_strBuild, 1);
        csv.GetField(row.m_strTime, 2);
        row.m_strName.Trim();
        rRows.Add(row);
    }
    csv.Close();
    Discard(strTemp);
    return TRUE;
}

// Takes the highest build when several rows name the main program: with nAbove 6 and rows of 5, 7
// and 9 the result is 9. Rows of other files are ignored even if they carry a number.
int NewerListedBuild(const CArray<CProgramFileRow>& rows, int nAbove) {
    int nNewest = 0;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const CProgramFileRow& row = rows[i];
        if (row.IsMainProgram() && row.Build() > nAbove && row.Build() > nNewest)
            nNewest = row.Build();
    }
    return nNewest;
}

// Whatever seconds the listed time has are replaced: 10:30:00 becomes 10:30:58, which IsUpToDate
// finds no older than the listed 10:30:00.
CTime ListedFileTime(const CTime& listed) {
    return CTime(listed.GetYear(), listed.GetMonth(), listed.GetDay(), listed.GetHour(),
                 listed.GetMinute(), 58);
}

BOOL StartProgramUpdater(LPCSTR lpszFolder) {
    CString strUpdater = CString(lpszFolder) + "\\quillet";
    // A missing or non-executable updater is caught here, before the shell is asked to open it.
    if (access(OsPath(strUpdater).c_str(), X_OK) != 0)
        return FALSE;
    HINSTANCE h = ShellExecute(nullptr, "open", strUpdater, "-S", lpszFolder, SW_SHOWNORMAL);
    // ShellExecute reports success by a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(h) > 32;
}

CProgramUpdate::CProgramUpdate() : m_nBuildNumber(0) {}

// A quiet call drops the pause along with the text, so work done after the updater has started is
// not held up.
void CProgramUpdate::Show(LPCSTR lpszText, DWORD dwWait, BOOL bQuiet) {
    if (bQuiet)
        return;
    if (m_pfnShow)
        m_pfnShow(lpszText);
    if (m_pfnWait && dwWait)
        m_pfnWait(dwWait);
}

// The existence test comes first, so a missing file is fetched even when its listed time cannot be
// read. For a listed 10:30:00, a file of 10:29:59 is outdated and one of 10:30:00 is current.
BOOL CProgramUpdate::IsUpToDate(const CProgramFileRow& row) const {
    struct stat st;
    if (stat(OsPath(m_strProgramFolder + "\\" + row.m_strName).c_str(), &st) != 0)
        return FALSE;
    // A time that cannot be read keeps the file.
    CTime listed = row.m_strTime.IsEmpty() ? CTime(-1) : ParseDateTimeText(row.m_strTime);
    if (listed.GetTime() <= 0)
        return TRUE;
    return static_cast<__time64_t>(st.st_mtime) >= listed.GetTime();
}

// The row's name must already have passed IsBareFileName, as Run ensures, because it is joined
// unchanged to both the URL and the target path. Permissions and time are set on the temporary
// file, so the target gets them together with the new content.
BOOL CProgramUpdate::UpdateFile(const CProgramFileRow& row, CString& rWhy) {
    CString strUrl;
    if (!MakeServerUrl(serverMakerWeb, CString("/tavelin_kv/") + row.m_strName, strUrl, rWhy))
        return FALSE;
    CString strTarget = m_strProgramFolder + "\\" + row.m_strName;
    CString strTemp;
    if (!FetchSignedFile(strUrl, strTarget, m_strKey, m_options, strTemp, rWhy))
        return FALSE;
    std::string osTemp = OsPath(strTemp);
    // The new file keeps the permissions of the one it replaces; a new one is a program
    // when it has no extension, as programs here have none.
    struct stat st;
    mode_t mode = stat(OsPath(strTarget).c_str(), &st) == 0 ? (st.st_mode & 0777)
                  : row.m_strName.Find('.') < 0             ? 0755
                                                            : 0644;
    chmod(osTemp.c_str(), mode);
    CTime listed = row.m_strTime.IsEmpty() ? CTime(-1) : ParseDateTimeText(row.m_strTime);
    if (listed.GetTime() > 0) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ListedFileTime(listed).GetTime());
        times[0].tv_nsec = times[1].tv_nsec = 0;
        utimensat(AT_FDCWD, osTemp.c_str(), times, 0);
    }
    if (!ReplaceFileWith(strTemp, strTarget)) {
        // The reason is composed before Discard, whose unlink could overwrite errno.
        rWhy.Format("%s を置き換えられません。%s", (LPCSTR)row.m_strName,
                    (LPCSTR)AfxSystemErrorText(errno));
        Discard(strTemp);
        return FALSE;
    }
    return TRUE;
}

CProgramUpdate::EResult CProgramUpdate::Run() {
    CString text;
    text.Format("現在動作中のVelquistのビルド情報は，%dです。\r\n", m_nBuildNumber);
    Show(text, 1000, FALSE);

    CArray<CProgramFileRow> rows;
    CString why;
    BOOL bFetched = FALSE;
    if (!FetchProgramFileList(serverMakerWeb, m_strKey, m_options, rows, why, &bFetched)) {
        // A list that came but failed its check is told apart from one that never came.
        Show(bFetched ? "ファイルの更新情報を正しく取得できませんでした。\r\n"
                      : "ファイルの更新情報を取得できませんでした。\r\n",
             0, FALSE);
        Show(why + "\r\n", 5000, FALSE);
        return bFetched ? resultBadList : resultNoList;
    }

    BOOL bDone = FALSE, bRestart = FALSE;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        // Asked once per row, before anything is done for it. Files already replaced stay in
        // place, and the result still reports them; once the updater runs, stopping the walk
        // cannot take back the restart.
        if (m_pfnCancelled && m_pfnCancelled())
            return bDone ? (bRestart ? resultRestart : resultUpdated) : resultCancelled;
        const CProgramFileRow& row = rows[i];
        if (!IsBareFileName(row.m_strName)) {
            text.Format("「%s」はファイル名として使えないため，更新しません。\r\n",
                        (LPCSTR)row.m_strName);
            Show(text, 1000, bRestart);
            continue;
        }
        if (row.IsMainProgram()) {
            // A second main program row is passed over once the updater has been started, so it is
            // started at most once per walk.
            if (bRestart || row.Build() <= m_nBuildNumber)
                continue;
            Show("プログラム本体をダウンロードするために，Velquistは一旦終了します。"
                 "ネットワークでご利用の場合は，LAN上の全てのVelquistを終了させてください。"
                 "ダウンロードが完了したら，自動的にVelquistが起動します。",
                 5000, FALSE);
            if (!m_pfnStartUpdater || !m_pfnStartUpdater()) {
                Show("\r\n更新プログラムを起動できませんでした。\r\n", 5000, FALSE);
                return resultFailed;
            }
            // The walk goes on after this, so later rows are still fetched, but bRestart silences
            // their messages and pauses.
            bRestart = bDone = TRUE;
            continue;
        }
        if (IsUpToDate(row))
            continue;
        text.Format("%sをダウンロードします・・・", (LPCSTR)row.m_strName);
        Show(text, 1000, bRestart);
        if (!UpdateFile(row, why)) {
            Show("失敗しました。\r\n", 0, bRestart);
            Show(why + "\r\n", 5000, bRestart);
            // The first failure ends the walk. With the updater already waiting for this program
            // to end, the caller must still be told to close, so resultRestart takes precedence
            // over the failure.
            return bRestart ? resultRestart : resultFailed;
        }
        Show("成功\r\n", 1000, bRestart);
        bDone = TRUE;
    }
    if (bRestart)
        return resultRestart;
    if (bDone)
        return resultUpdated;
    Show("更新されたファイルはありません\r\n", 3000, FALSE);
    return resultNothing;
}
