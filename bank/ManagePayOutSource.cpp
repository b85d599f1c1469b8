#include "bank/ManagePayOutSource.h"

#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

IMPLEMENT_SERIAL(CManagePayOutSource, CObject, 1)

namespace {

const char kPendingFile[] = "PAYMENT.LST";
const char kPaidFile[] = "PAYED.LST";
const char kBusyName[] = "業者支払データ(PAYMENT.LST)";
const char kPendingReadError[] = "業者支払データの読込中にエラーが発生しました";
const char kPaidReadError[] = "業者支払済みデータの読込中にエラーが発生しました";
const char kWriteError[] = "業者支払データの保存中にエラーが発生しました";

enum ReadResult { readDone, readMissing, readFailed };

CTime EarliestListTime() {
    return CTime(1980, 1, 1, 0, 0, 0);
}

// A payment is known by everything but its state: that is what this PC may change.
bool SamePayment(const CPayOutSource& a, const CPayOutSource& b) {
    return a.m_dateBill.m_bValid == b.m_dateBill.m_bValid &&
           a.m_dateBill.m_nYear == b.m_dateBill.m_nYear &&
           a.m_dateBill.m_nMonth == b.m_dateBill.m_nMonth &&
           a.m_dateBill.m_nDay == b.m_dateBill.m_nDay && a.m_nBuildingId == b.m_nBuildingId &&
           a.m_strPlace == b.m_strPlace && a.m_strContent == b.m_strContent &&
           a.m_strVendor == b.m_strVendor && a.m_nOwnerAmount == b.m_nOwnerAmount &&
           a.m_nReferralFee == b.m_nReferralFee && a.m_nVendorAmount == b.m_nVendorAmount &&
           a.m_strNote == b.m_strNote;
}

// Which of several equal payments it is: the count of equal ones before it.
int OccurrenceOf(const CPayOutSourceArray& list, const CPayOutSource* pTarget) {
    int n = 0;
    for (INT_PTR i = 0; i < list.GetSize() && list[i] != pTarget; ++i)
        if (SamePayment(*list[i], *pTarget))
            ++n;
    return n;
}

// The nth of the payments equal to the key, or the last of them when there are fewer now;
// -1 when there is none (another PC archived or deleted it).
INT_PTR FindPayment(const CPayOutSourceArray& list, const CPayOutSource& key, int nOccurrence) {
    INT_PTR nFound = -1;
    int n = 0;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (!SamePayment(*list[i], key))
            continue;
        nFound = i;
        if (n++ == nOccurrence)
            break;
    }
    return nFound;
}

void DeletePayments(CPayOutSourceArray& list) {
    DeleteRecords(list);
}

void TakePayments(CPayOutSourceArray& list, CPayOutSourceArray& from) {
    DeleteRecords(list);
    list.Append(from);
    from.RemoveAll();
}

} // namespace

// One change of this PC: the payment it applies to (as it was then) and what it does.
struct CManagePayOutSource::CChange {
    enum Kind { add, change, mark, remove };
    Kind kind;
    CPayOutSource key;   // the payment before the change (for add: the new payment)
    int nOccurrence = 0; // among payments equal to the key
    CPayOutSource value; // change: the new values
    BYTE nSet = 0, nClear = 0;
};

CManagePayOutSource::CManagePayOutSource() : m_timeListFile(EarliestListTime()) {}

CManagePayOutSource::~CManagePayOutSource() {
    DeletePayments(m_arrPending);
    DeletePayments(m_arrPaid);
}

void CManagePayOutSource::Serialize(CArchive&) {}

int CManagePayOutSource::ReadList(LPCSTR lpszName, LPCSTR lpszError, CPayOutSourceArray& list,
                                  CListFileStamp& stamp) {
    CString strPath = SharedListPath(lpszName);
    CListFileStamp now = CListFileStamp::Of(strPath);
    CFileStatus status;
    if (!now.bExists || !CFile::GetStatus(strPath, status)) {
        m_timeListFile = EarliestListTime();
        stamp = CListFileStamp();
        return readMissing;
    }
    m_timeListFile = status.m_mtime;
    // Read into a scratch list: a damaged file never leaves half a list that a later save
    // would write over the whole one.
    CPayOutSourceArray loaded;
    CRecordListImage<CPayOutSourceArray> image(loaded);
    if (!LoadListFile(strPath, image)) {
        DeletePayments(loaded);
        // Gone between the look and the read: nothing to read, nothing damaged.
        if (!CListFileStamp::Of(strPath).bExists) {
            stamp = CListFileStamp();
            return readMissing;
        }
        AfxMessageBox(lpszError, MB_OK | MB_ICONEXCLAMATION);
        return readFailed;
    }
    TakePayments(list, loaded);
    stamp = now;
    return readDone;
}

BOOL CManagePayOutSource::WriteList(LPCSTR lpszName, CPayOutSourceArray& list,
                                    CListFileStamp& stamp) {
    CString strPath = SharedListPath(lpszName);
    CRecordListImage<CPayOutSourceArray> image(list);
    try {
        if (!StoreListFile(strPath, image))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    stamp = CListFileStamp::Of(strPath);
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeListFile = status.m_mtime;
    return TRUE;
}

BOOL CManagePayOutSource::LoadPayments() {
    int nResult = ReadList(kPendingFile, kPendingReadError, m_arrPending, m_stampPending);
    if (nResult == readDone)
        ApplyChanges();
    return nResult != readFailed;
}

BOOL CManagePayOutSource::ReloadPaymentsIfChanged() {
    CListFileStamp now = CListFileStamp::Of(SharedListPath(kPendingFile));
    if (now.bExists && now != m_stampPending)
        LoadPayments();
    return TRUE;
}

BOOL CManagePayOutSource::ReloadPendingUnderLock() {
    CListFileStamp now = CListFileStamp::Of(SharedListPath(kPendingFile));
    if (!now.bExists || now == m_stampPending)
        return TRUE;
    return LoadPayments();
}

BOOL CManagePayOutSource::SavePayments() {
    CSharedListLock lock;
    if (!lock.Acquire(SharedListPath(kPendingFile), kBusyName))
        return FALSE;
    if (!ReloadPendingUnderLock())
        return FALSE;
    if (!WriteList(kPendingFile, m_arrPending, m_stampPending))
        return FALSE;
    m_changes.clear();
    return TRUE;
}

BOOL CManagePayOutSource::LoadPaidPayments() {
    return ReadList(kPaidFile, kPaidReadError, m_arrPaid, m_stampPaid) != readFailed;
}

BOOL CManagePayOutSource::SavePaidPayments() {
    if (m_arrPaid.GetSize() == 0)
        return TRUE;
    CSharedListLock lock;
    if (!lock.Acquire(SharedListPath(kPendingFile), kBusyName))
        return FALSE;
    return WriteList(kPaidFile, m_arrPaid, m_stampPaid);
}

BOOL CManagePayOutSource::ArchivePaidPayments() {
    CSharedListLock lock;
    if (!lock.Acquire(SharedListPath(kPendingFile), kBusyName))
        return FALSE;
    if (!ReloadPendingUnderLock())
        return FALSE;
    // The archive as it is now, whatever this PC read of it before.
    CPayOutSourceArray paid;
    int nRead = ReadList(kPaidFile, kPaidReadError, paid, m_stampPaid);
    if (nRead == readFailed)
        return FALSE;
    if (nRead == readMissing)
        DeletePayments(paid);

    CPayOutSourceArray stay;
    INT_PTR nMoved = 0;
    for (INT_PTR i = 0; i < m_arrPending.GetSize(); ++i) {
        if (m_arrPending[i]->m_nState & statePaid) {
            paid.Add(m_arrPending[i]);
            ++nMoved;
        } else {
            stay.Add(m_arrPending[i]);
        }
    }
    // The archive goes first: a failure in between leaves a payment in both lists rather
    // than in none.
    if (nMoved && !WriteList(kPaidFile, paid, m_stampPaid)) {
        paid.SetSize(paid.GetSize() - nMoved); // still owned by the pending list
        DeletePayments(paid);
        return FALSE;
    }
    m_arrPending.RemoveAll();
    m_arrPending.Append(stay);
    stay.RemoveAll();
    TakePayments(m_arrPaid, paid);
    m_changes.clear(); // the moved ones are in the archive; what stays is written next
    if (!WriteList(kPendingFile, m_arrPending, m_stampPending))
        return FALSE;
    return TRUE;
}

void CManagePayOutSource::Record(std::unique_ptr<CChange> pChange, const CPayOutSource* pTarget) {
    pChange->nOccurrence = OccurrenceOf(m_arrPending, pTarget);
    m_changes.push_back(std::move(pChange));
}

void CManagePayOutSource::AddPayment(CPayOutSource* pPayment) {
    m_arrPending.Add(pPayment);
    auto pChange = std::make_unique<CChange>();
    pChange->kind = CChange::add;
    pChange->key = *pPayment;
    Record(std::move(pChange), pPayment);
}

void CManagePayOutSource::ChangePayment(CPayOutSource* pPayment, const CPayOutSource& values) {
    auto pChange = std::make_unique<CChange>();
    pChange->kind = CChange::change;
    pChange->key = *pPayment;
    pChange->value = values;
    Record(std::move(pChange), pPayment);
    *pPayment = values;
}

void CManagePayOutSource::MarkPayment(CPayOutSource* pPayment, BYTE nSet, BYTE nClear) {
    auto pChange = std::make_unique<CChange>();
    pChange->kind = CChange::mark;
    pChange->key = *pPayment;
    pChange->nSet = nSet;
    pChange->nClear = nClear;
    Record(std::move(pChange), pPayment);
    pPayment->m_nState = static_cast<BYTE>((pPayment->m_nState | nSet) & ~nClear);
}

void CManagePayOutSource::RemovePayment(CPayOutSource* pPayment) {
    for (INT_PTR i = 0; i < m_arrPending.GetSize(); ++i) {
        if (m_arrPending[i] != pPayment)
            continue;
        auto pChange = std::make_unique<CChange>();
        pChange->kind = CChange::remove;
        pChange->key = *pPayment;
        Record(std::move(pChange), pPayment);
        m_arrPending.RemoveAt(i);
        delete pPayment;
        return;
    }
}

void CManagePayOutSource::ApplyChanges() {
    std::vector<std::unique_ptr<CChange>> changes;
    changes.swap(m_changes);
    for (auto& pChange : changes) {
        if (pChange->kind == CChange::add) {
            CPayOutSource* pPayment = new CPayOutSource;
            *pPayment = pChange->key;
            m_arrPending.Add(pPayment);
            Record(std::move(pChange), pPayment);
            continue;
        }
        INT_PTR nAt = FindPayment(m_arrPending, pChange->key, pChange->nOccurrence);
        // Archived or deleted by another PC meanwhile: the change has nothing left to do.
        if (nAt < 0)
            continue;
        CPayOutSource* pPayment = m_arrPending[nAt];
        switch (pChange->kind) {
        case CChange::change: {
            Record(std::move(pChange), pPayment);
            const CChange& last = *m_changes.back();
            *pPayment = last.value;
            break;
        }
        case CChange::mark: {
            Record(std::move(pChange), pPayment);
            const CChange& last = *m_changes.back();
            pPayment->m_nState = static_cast<BYTE>((pPayment->m_nState | last.nSet) & ~last.nClear);
            break;
        }
        case CChange::remove:
            Record(std::move(pChange), pPayment);
            m_arrPending.RemoveAt(nAt);
            delete pPayment;
            break;
        case CChange::add:
            break;
        }
    }
}
