#pragma once
// The goods price list "MASTER.DAT" of the settings folder, offered by the invoice line
// dialog: a version byte, a 32-bit count and the entries.
//
// Every PC may register or correct goods. So that one PC's save does not drop what another
// registered meanwhile, this PC's registrations and corrections are kept as changes and a
// save applies them, under the list's lock, to the file as it is then.
#include <vector>

#include "maintenance/Good.h"
#include "model/MaintMaster.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

class CGoodMaster : public CObject {
public:
    CGoodMaster();
    ~CGoodMaster() override;
    CGoodMaster(const CGoodMaster&) = delete;
    CGoodMaster& operator=(const CGoodMaster&) = delete;

    void Serialize(CArchive& ar) override;
    void RemoveAll();
    // The first entry named exactly so, or -1.
    int Find(const CString& strName) const;

    // Reads the file into the list, dropping changes not saved; the list changes only on
    // readDone (a missing file leaves it empty). Nothing is told to the user: the caller
    // decides.
    CMaintMaster::ReadResult Load(LPCSTR lpszPath);
    // Under the lock: reads the file again, applies this PC's changes and writes it through
    // a temporary file. FALSE, with the changes kept, when the file could not be read whole
    // or written.
    BOOL Save(LPCSTR lpszPath);

    // FALSE when an entry of that name is listed already.
    BOOL Register(const CString& strName, const CString& strUnit, int nPrice);
    // FALSE when no entry has that name.
    BOOL Correct(const CString& strName, const CString& strUnit, int nPrice);
    BOOL IsChanged() const { return !m_changes.empty(); }

    BYTE m_nVersion;
    CTypedPtrArray<CObArray, CGood*> m_arrGoods; // owned

private:
    // The entry as this PC registered or corrected it.
    void Apply(const CGood& change);

    std::vector<CGood> m_changes;
};
