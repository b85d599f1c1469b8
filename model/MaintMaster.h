#pragma once
// The master lists of the maintenance editors, held once by the application
// (`m_maintMaster`): employee names "EMPLOYEE.TXT", move-out cost items "COSTITEM.TXT",
// complaint templates "CLEMEITEM.TXT" (subjects and contents side by side), equipment items
// of change jobs "CHANGEITEM.TXT", cleaning places "CLEANITEM.TXT" and the vendors
// "OUTSOURCE.DAT", all in the settings folder that every PC shares.
//
// Several PCs read and write these files. A list is read into a scratch copy and taken over
// only when the file was read whole, so a file another PC is writing, or a damaged one,
// never leaves half a list that the next save would write over the whole master; the user
// is told and the old list stays. Every save happens under the list's lock and puts a
// complete temporary file in place, and a failed save is shown to the user.
#include "model/OutSource.h"
#include "model/SharedList.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CMaintMaster {
public:
    // What a read of a list file found.
    enum ReadResult { readDone, readMissing, readFailed };
    // Bits of the agency's m_dwModified: lists the job editors added to and not saved.
    enum { pendingClemeItems = 0x100, pendingCleanItems = 0x200 };

    CMaintMaster();
    ~CMaintMaster();
    CMaintMaster(const CMaintMaster&) = delete;
    CMaintMaster& operator=(const CMaintMaster&) = delete;

    // The text lists: "COSTITEM.TXT" (its three default items when the list is empty and
    // the file cannot be read) and "EMPLOYEE.TXT". FALSE when the file could not be read or
    // written; an existing file that could not be read and a failed write are told to the
    // user.
    BOOL LoadCostItems(LPCSTR lpszFolder);
    BOOL SaveCostItems(LPCSTR lpszFolder);
    BOOL LoadEmployees(LPCSTR lpszFolder);
    BOOL SaveEmployees(LPCSTR lpszFolder);
    // One entry a line, CR LF after each; empty entries are not written, empty lines are
    // skipped on reading and a line is at most 1023 bytes. arr changes only on readDone.
    static ReadResult ReadTextList(LPCSTR lpszPath, CStringArray& arr);
    static BOOL WriteTextList(LPCSTR lpszPath, const CStringArray& arr);
    static void DefaultCostItems(CStringArray& arr);

    // The archive lists "CHANGEITEM.TXT" and "CLEANITEM.TXT": a 32-bit count, then the
    // strings, empty ones included.
    BOOL LoadChangeItems(LPCSTR lpszFolder);
    BOOL SaveChangeItems(LPCSTR lpszFolder);
    BOOL LoadCleanItems(LPCSTR lpszFolder);
    BOOL SaveCleanItems(LPCSTR lpszFolder);
    static ReadResult ReadStringList(LPCSTR lpszPath, CStringArray& arr);
    static BOOL WriteStringList(LPCSTR lpszPath, const CStringArray& arr);

    // "CLEMEITEM.TXT": the complaint templates, subject and content side by side.
    BOOL LoadClemeItems(LPCSTR lpszFolder);
    BOOL SaveClemeItems(LPCSTR lpszFolder);
    static ReadResult ReadClemeItems(LPCSTR lpszPath, CStringArray& arrSubjects,
                                     CStringArray& arrContents);
    static BOOL WriteClemeItems(LPCSTR lpszPath, const CStringArray& arrSubjects,
                                const CStringArray& arrContents);

    // "OUTSOURCE.DAT": the vendors. A record whose name is listed already only fills the
    // listed vendor's empty texts; LoadOutSources writes the file again at once when it
    // merged duplicates. Only a folder without "OUTSOURCE.DAT" takes the vendors from the
    // older "OUTSOURCE.TXT", one vendor a line with its name alone.
    BOOL LoadOutSources(LPCSTR lpszFolder);
    BOOL SaveOutSources(LPCSTR lpszFolder);
    // The same on a list of one's own (the options dialog's copy); arr changes only on
    // readDone (an empty list when neither file exists). *pbMerged says whether duplicates
    // were folded.
    static ReadResult ReadOutSources(LPCSTR lpszFolder, CTypedPtrArray<CObArray, COutSource*>& arr,
                                     BOOL* pbMerged = nullptr);
    static BOOL WriteOutSources(LPCSTR lpszFolder,
                                const CTypedPtrArray<CObArray, COutSource*>& arr);
    static void CopyOutSources(CTypedPtrArray<CObArray, COutSource*>& arrTo,
                               const CTypedPtrArray<CObArray, COutSource*>& arrFrom);
    static void DeleteOutSources(CTypedPtrArray<CObArray, COutSource*>& arr);

    // Load again when another PC wrote the file since this PC last read or wrote it. TRUE
    // when nothing needed reading (no file, or unchanged), else the Load's result.
    BOOL ReloadCleanItemsIfChanged(LPCSTR lpszFolder);
    BOOL ReloadEmployeesIfChanged(LPCSTR lpszFolder);
    BOOL ReloadOutSourcesIfChanged(LPCSTR lpszFolder);
    BOOL ReloadClemeItemsIfChanged(LPCSTR lpszFolder);

    // Saves the lists whose bits (pendingClemeItems, pendingCleanItems) are set in dwPending
    // and clears the bit of each list written; a list that could not be written keeps its
    // bit, so the next save tries again. FALSE when one failed.
    BOOL SavePendingLists(LPCSTR lpszFolder, DWORD& dwPending);

    CStringArray m_arrEmployees;
    CStringArray m_arrCostItems;
    CStringArray m_arrClemeSubjects;
    CStringArray m_arrClemeContents;
    CStringArray m_arrChangeItems;
    CStringArray m_arrCleanItems;
    CTypedPtrArray<CObArray, COutSource*> m_arrOutSources; // owned
    // Modification times of the files as last read or written here; 1980-01-01 before.
    CTime m_timeEmployees;
    CTime m_timeCostItems;
    CTime m_timeClemeItems;
    CTime m_timeChangeItems;
    CTime m_timeCleanItems;
    CTime m_timeOutSources;

private:
    // Which file this PC last read or wrote: a write by another PC puts a new file in place,
    // which a whole-second time could miss within the same second.
    struct CSeen {
        CTime* pTime;
        CListFileStamp stamp;
    };
    void Remember(CSeen& seen, const CString& strPath, const CListFileStamp& stamp);
    BOOL Changed(const CSeen& seen, const CString& strPath) const;

    CSeen m_seenEmployees, m_seenCostItems, m_seenClemeItems, m_seenChangeItems, m_seenCleanItems,
        m_seenOutSources;
};
