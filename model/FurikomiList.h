#pragma once
// The owner transfer requests "FURIKOMI.LST" of the data folder, held once by the
// application (`m_furikomiList`). Every PC of the data folder queues requests into the same
// file, so each change reloads, changes and writes the file under the list's exclusive lock.
#include <string>
#include <utility>
#include <vector>

#include "model/FurikomiData.h"
#include "model/SharedList.h"
#include "platform/core/ObArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CFurikomiList {
public:
    CFurikomiList() = default;
    ~CFurikomiList() { RemoveAll(); }
    CFurikomiList(const CFurikomiList&) = delete;
    CFurikomiList& operator=(const CFurikomiList&) = delete;

    void RemoveAll() {
        for (INT_PTR i = 0; i < m_arrData.GetSize(); ++i)
            delete m_arrData[i];
        m_arrData.RemoveAll();
    }

    // Reads the file into the list. TRUE with the list unchanged when there is no file;
    // FALSE, with a message and the list unchanged, when it cannot be read or is damaged.
    BOOL Load();
    // Writes the list under the list's lock (the busy prompt while another PC holds it).
    // When another PC wrote the file since this PC last read or wrote it, the file is read
    // first and this PC's changes are laid over it: requests the other PC added or removed
    // and states it set stay, and so do this PC's. FALSE with "振込依頼伝票が保存できません"
    // when it cannot be written, when the file cannot be read (it is then not written over),
    // or when the user gave up at the busy prompt; the list in memory keeps its changes.
    BOOL Save();
    // Reads the file again when somebody wrote it since this PC last read or wrote it.
    BOOL ReloadIfChanged();
    // Queues one request (the list takes it over) and saves: requests of two PCs never
    // overwrite each other. FALSE when the file could not be read or written; the request
    // then stays in the list in memory.
    BOOL AddRequest(CFurikomiData* pData);

    // "<data folder>\FURIKOMI.LST".
    static CString FilePath();

    CTypedPtrArray<CObArray, CFurikomiData*> m_arrData; // owned
    CTime m_timeFile;                                   // the file's time when last read or written

private:
    typedef CTypedPtrArray<CObArray, CFurikomiData*> CDataArray;
    // A request as this PC last read or wrote it: what it is, and its state.
    typedef std::vector<std::pair<std::string, BYTE>> CBase;

    BOOL LoadUnlocked(BOOL bQuiet);
    BOOL WriteUnlocked();
    // Reads the file into `loaded`; FALSE (with the message unless bQuiet) when it cannot.
    BOOL ReadFile(CDataArray& loaded, BOOL bQuiet);
    // Lays this PC's changes since m_base over the file's requests, which it takes over.
    void MergeOver(CDataArray& theirs);
    void NoteBase();
    static std::string KeyOf(const CFurikomiData& data);

    CListFileStamp m_stamp;
    CBase m_base;
};
