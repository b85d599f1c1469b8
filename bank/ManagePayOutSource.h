#pragma once
// The vendor payment book: the pending payments "PAYMENT.LST" and the archive of paid ones
// "PAYED.LST", both in the settings folder and shared by every PC. The application holds
// one book (m_payOutSource), constructed with two empty lists; the pending list is read at
// its first use.
//
// Several PCs mark, add and archive payments at the same time. So that none of them loses
// another's work or pays a payment twice, every write happens under the book's lock after
// a fresh read of the list, and this PC's own changes that are not written yet are applied
// again to what was read. Those changes are known only when they go through AddPayment,
// ChangePayment, MarkPayment and RemovePayment; a payment changed behind their back is
// written as it is, but a reload in between forgets it.
//
// Asks the running agency (model/Agency.h) for the settings folder (m_strOtherDir).
#include <memory>
#include <vector>

#include "model/PayOutSource.h"
#include "model/SharedList.h"
#include "platform/core/ObArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CPayOutSource*> CPayOutSourceArray;

class CManagePayOutSource : public CObject {
    DECLARE_SERIAL(CManagePayOutSource)
public:
    // Bits of CPayOutSource::m_nState.
    enum { stateDocumented = 0x01, stateInRun = 0x02, statePaid = 0x04 };

    CManagePayOutSource();
    ~CManagePayOutSource() override;

    // The lists are read and written only by the operations below.
    void Serialize(CArchive& ar) override;

    // Reads PAYMENT.LST into the pending list, then applies this PC's unsaved changes to
    // it. A missing file leaves the list as it is (TRUE); a damaged one is reported and
    // leaves it as it is too (FALSE).
    BOOL LoadPayments();
    // LoadPayments when another PC wrote PAYMENT.LST since this PC last read or wrote it.
    // Always TRUE; a missing file keeps the list in memory.
    BOOL ReloadPaymentsIfChanged();
    // Under the lock: reads the list again when another PC wrote it, applies this PC's
    // changes and writes it, an empty list too (count 0). FALSE when the user gave up on
    // the busy prompt or the file could not be read or written; this PC's changes are then
    // kept for the next save.
    BOOL SavePayments();
    // Reads PAYED.LST into the paid list, as LoadPayments.
    BOOL LoadPaidPayments();
    // Writes the paid list to PAYED.LST under the lock; an empty list is not written.
    BOOL SavePaidPayments();
    // Under the lock: reads both lists afresh, applies this PC's changes, moves every
    // pending payment set paid to the end of the archive and writes the archive, then the
    // pending list. A payment another PC archived first is not archived again. FALSE as
    // SavePayments.
    BOOL ArchivePaidPayments();

    // This PC's changes of the pending list, kept until a save writes them.
    void AddPayment(CPayOutSource* pPayment); // the book takes the payment
    void ChangePayment(CPayOutSource* pPayment, const CPayOutSource& values);
    void MarkPayment(CPayOutSource* pPayment, BYTE nSet, BYTE nClear);
    void RemovePayment(CPayOutSource* pPayment); // deletes it
    BOOL HasUnsavedChanges() const { return !m_changes.empty(); }

    CPayOutSourceArray m_arrPending; // owned, in the order they were added
    CPayOutSourceArray m_arrPaid;    // owned: PAYED.LST as last read, plus the ones moved
    CTime m_timeListFile;            // time of the list file last read or written here

private:
    struct CChange;

    int ReadList(LPCSTR lpszName, LPCSTR lpszError, CPayOutSourceArray& list,
                 CListFileStamp& stamp);
    BOOL WriteList(LPCSTR lpszName, CPayOutSourceArray& list, CListFileStamp& stamp);
    BOOL ReloadPendingUnderLock();
    void ApplyChanges();
    void Record(std::unique_ptr<CChange> pChange, const CPayOutSource* pTarget);

    std::vector<std::unique_ptr<CChange>> m_changes;
    CListFileStamp m_stampPending; // PAYMENT.LST as last read or written here
    CListFileStamp m_stampPaid;
};
