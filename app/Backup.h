#pragma once
// The backup of the data folder into "TavData%d.zip" (one archive per weekday, so seven
// generations) and the restores from such an archive, with their progress boxes and
// messages. The archive is written beside its final name and renamed over the old
// generation only when it is complete, so a failed or stopped backup keeps the last one.
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

class CDate;
class CWnd;

// n = the date's day number modulo 7: its weekday, 0 Sunday.
int BackupGeneration(const CDate& date);
// "%s\\TavData%d.zip" of the folder and the generation.
CString BackupArchivePath(LPCSTR lpszFolder, int nGeneration);

struct BackupOutcome {
    BOOL bMade = FALSE;      // the archive is in place
    BOOL bCancelled = FALSE; // the user stopped it; the old generation stays
    int nAdded = 0;
    CStringArray skipped; // data folder files that are not in the archive
    CString strError;     // why no archive was made
};

// Writes every building file and then every tenancy file of the data folder into the
// archive, with a progress box over pParent. Files that are not plain data files of the
// folder's own names, or that cannot be read, are left out and named in `skipped`.
void WriteBackup(LPCSTR lpszDataDir, LPCSTR lpszArchive, CWnd* pParent, BackupOutcome& outcome);
// The message for the outcome ("バックアップが完了しました" only when every file is in).
CString BackupOutcomeText(const BackupOutcome& outcome, LPCSTR lpszArchive);

// The open-file dialog for a backup archive, starting in lpszFolder; "" on Cancel.
CString ChooseBackupArchive(LPCSTR lpszFolder, LPCSTR lpszFilter, CWnd* pParent);

// Restores every entry of the archive into the data folder, all or nothing, and says how it
// went. TRUE when the data files were replaced.
BOOL RestoreAllFromArchive(LPCSTR lpszArchive, LPCSTR lpszDataDir, CWnd* pParent);

// Restores the first non-empty entry whose name is one of `names` (ignoring case) into the
// data folder as lpszTarget, and says how it went.
enum RestoreOneResult { RESTORE_DONE, RESTORE_NOT_FOUND, RESTORE_FAILED };
RestoreOneResult RestoreOneFromArchive(LPCSTR lpszArchive, const CStringArray& names,
                                       LPCSTR lpszTarget, LPCSTR lpszDataDir, CWnd* pParent);
