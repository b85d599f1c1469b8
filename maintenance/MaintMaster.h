#pragma once
// The master lists of the maintenance editors, held once by the application
// (`m_maintMaster`): employee names "EMPLOYEE.TXT", move-out cost items "COSTITEM.TXT",
// complaint templates "CLEMEITEM.TXT" (subjects and contents side by side), cleaning places
// "CLEANITEM.TXT" and the vendors "OUTSOURCE.DAT", all in the settings folder. Loading and
// saving of the lists not yet here come with the maintenance editors.
#include "model/OutSource.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CMaintMaster {
public:
    CMaintMaster();
    ~CMaintMaster();
    CMaintMaster(const CMaintMaster&) = delete;
    CMaintMaster& operator=(const CMaintMaster&) = delete;

    // The text lists of a settings folder: "COSTITEM.TXT" (its three default items when
    // the file is missing) and "EMPLOYEE.TXT". FALSE when the file could not be read or
    // written; a failed write says so to the user.
    BOOL LoadCostItems(LPCSTR lpszFolder);
    BOOL SaveCostItems(LPCSTR lpszFolder);
    BOOL LoadEmployees(LPCSTR lpszFolder);
    BOOL SaveEmployees(LPCSTR lpszFolder);
    // One entry a line, CR LF after each; empty entries are not written, empty lines are
    // skipped on reading and a line is at most 1023 bytes.
    static BOOL ReadTextList(LPCSTR lpszPath, CStringArray& arr);
    static BOOL WriteTextList(LPCSTR lpszPath, const CStringArray& arr);
    static void DefaultCostItems(CStringArray& arr);
    // "CLEMEITEM.TXT": the complaint templates, subject and content side by side.
    BOOL LoadClemeItems(LPCSTR lpszFolder);
    BOOL SaveClemeItems(LPCSTR lpszFolder);
    static BOOL ReadClemeItems(LPCSTR lpszPath, CStringArray& arrSubjects,
                               CStringArray& arrContents);
    static BOOL WriteClemeItems(LPCSTR lpszPath, const CStringArray& arrSubjects,
                                const CStringArray& arrContents);

    // "OUTSOURCE.DAT": the vendors. A record whose name is listed already only fills the
    // listed vendor's empty texts; a folder with only the older "OUTSOURCE.TXT" gives one
    // vendor a line with its name alone. LoadOutSources writes the file again at once when
    // it merged duplicates.
    BOOL LoadOutSources(LPCSTR lpszFolder);
    BOOL SaveOutSources(LPCSTR lpszFolder);
    // The same on a list of one's own (the options dialog's copy). ReadOutSources replaces
    // the list only when the file was read whole; *pbMerged says whether duplicates were
    // folded. WriteOutSources puts a temporary file in place only once it is complete.
    static BOOL ReadOutSources(LPCSTR lpszFolder, CTypedPtrArray<CObArray, COutSource*>& arr,
                               BOOL* pbMerged = nullptr);
    static BOOL WriteOutSources(LPCSTR lpszFolder,
                                const CTypedPtrArray<CObArray, COutSource*>& arr);
    static void CopyOutSources(CTypedPtrArray<CObArray, COutSource*>& arrTo,
                               const CTypedPtrArray<CObArray, COutSource*>& arrFrom);
    static void DeleteOutSources(CTypedPtrArray<CObArray, COutSource*>& arr);

    CStringArray m_arrEmployees;
    CStringArray m_arrCostItems;
    CStringArray m_arrClemeSubjects;
    CStringArray m_arrClemeContents;
    CStringArray m_arrCleanItems;
    CTypedPtrArray<CObArray, COutSource*> m_arrOutSources; // owned
    CTime m_timeEmployees;                                 // file time of the loaded "EMPLOYEE.TXT"
    CTime m_timeCleanItems; // file time of the loaded "CLEANITEM.TXT"
    CTime m_timeOutSources; // file time of "OUTSOURCE.DAT" as last read or written here
};
