#pragma once
// The agency's document assignment list "ASSIGN.LST" of the settings folder: rows that add,
// modify or delete documents of the built-in catalogue. Held once by the application
// (`m_docAssignList`), shared by every PC of the data share: a change is made under the
// list's lock after reading what another PC wrote (BeginChange), and written to a new file
// renamed over the old one, so two PCs adding at once lose nothing and a reader never
// meets half a list. A damaged file is said so and never saved over.
#include "model/GenItem.h"
#include "model/SharedList.h"
#include "platform/core/ObArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CDocAssignList : public CTypedPtrArray<CObArray, CGenItem*> {
public:
    CDocAssignList();
    ~CDocAssignList() override;
    CDocAssignList(const CDocAssignList&) = delete;
    CDocAssignList& operator=(const CDocAssignList&) = delete;

    // Reads the file: 1 when read whole. 0 quietly when there is none; 0 with the file
    // error's text when it cannot be opened; 0 with a message when it is damaged, keeping
    // the rows read whole before the damage and refusing every save until the file is
    // read whole again (or is gone).
    BOOL Load();
    // Writes every row, under the list's lock, to a new file renamed over ASSIGN.LST; clears
    // bit 0x40 of the agency's m_dwModified. 0 with a message when the loaded file was
    // damaged, or the file cannot be written.
    BOOL Save();
    // Reads the file again when another PC wrote it since this PC last read or wrote it.
    // Then a row without a definition file gets "<template base>.txt", and its template the
    // one that definition's first line names (it keeps its own when the line names none).
    void ReloadIfChanged();
    // Takes the row and saves: the row goes after the last row of its screen and button
    // (else after the last row of its screen, else at the end), all after reading what
    // another PC wrote. FALSE when it could not be saved (the row stays in memory).
    BOOL AddGrouped(CGenItem* pItem);
    // Deletes every row (in memory).
    void RemoveAllItems();

    // A change of several steps: takes the list's lock and reads another PC's rows first
    // (FALSE when the lock could not be had; the change then stays in memory). Calls nest;
    // the lock goes with the outermost EndChange.
    BOOL BeginChange();
    void EndChange();

    BOOL IsDamaged() const { return m_bDamaged; }
    // "<OTHER>\ASSIGN.LST".
    static CString GetPath();

    // Modification time of the file as last read or written; 1980-01-01 before the first.
    CTime m_timeLoaded;

private:
    CListFileStamp m_stamp;
    BOOL m_bDamaged = FALSE;
    CSharedListLock m_lock;
    int m_nChangeDepth = 0;
};
