#pragma once
// The reconciliation of a bank's answer without its dialog: the file read (a debit result
// file or a deposit notice), its records matched to tenancies and entered as direct-debit
// receipts, and the redo of a result file against the ledgers as they stand now.
//
// Every building with records to post is locked, its tenancies are locked one at a time
// while their receipt is entered, and the building is brought up to date and written when
// it is unlocked. A record is flagged "D" only once its tenancy file and then its building
// were written; the flag goes into the result file at once, in place, one byte per record.
// A record whose building or tenancy could not be locked is named in the messages and left
// as it was, so a later run posts it. The tenancies are matched from copies read through one
// walk, and the buildings posted in read again through another; each building's tenancies
// are given back once past it, so a run keeps none it did not hold before.
//
// A run stopped half-way (killed, a crash, a power cut) may leave receipts in tenancies
// whose records carry no flag yet, and a file may be read again: a deposit notice carries no
// flags on the disk, a result file may be a copy or lose its flags in a power cut. Posting
// therefore trusts the tenancies, as the redo does: a successful record whose direct-debit
// receipt (its day, its amount) already stands in any tenancy the record could match is not
// posted again but only flagged, and that tenancy's building brought up to date. A record of
// a name several tenancies share may match another of them once the first is paid, so the
// receipt is looked for in all of them.
#include <memory>
#include <string>

#include "bank/FbFile.h"
#include "bank/FbObvFile.h"
#include "platform/core/StringArray.h"

class CBuildingStore;
class CJobProgress;

// The file the reconciliation works on.
class CBankResult {
public:
    enum { modeResult = 0, modeNotice = 1 };

    CBankResult();
    // Reads a result file or, failing that, a deposit notice, replacing what an earlier
    // load read. Notes about the file (no successful debits, a trailer that contradicts the
    // records) go to pMessages; they do not refuse it. FALSE, with m_strError, when it is
    // neither; the earlier file is gone then as well.
    BOOL Load(LPCSTR lpszPath, CStringArray* pMessages);
    BOOL LoadBytes(const std::string& bytes, LPCSTR lpszPath, CStringArray* pMessages);
    BOOL IsLoaded() const { return m_bLoaded; }
    // The Yes/No question to ask before posting, or "" when there is none.
    CString GetPostQuestion() const;
    // Whether a deposit-notice record stands for money received: not cancelled, a positive
    // amount.
    static BOOL IsQualifying(const CFbObvDataRecord& record);

    std::unique_ptr<CFbFile> m_pFile;
    std::unique_ptr<CFbObvFile> m_pNotice;
    // The result file's bytes as read, with the flags written since: the posted flags go
    // back into exactly these bytes.
    std::string m_bytes;
    BYTE m_nMode;
    CString m_strError;

private:
    BOOL m_bLoaded;
};

class CResultPoster {
public:
    // bMatchByHolder: customer numbers in the file are ignored and tenancies found by the
    // holder's name (the option of the settings).
    CResultPoster(CBuildingStore& store, CBankResult& result, BOOL bMatchByHolder,
                  CJobProgress* pProgress = nullptr);

    // Posts the records not yet posted. TRUE when anything was posted; a result file is
    // then written back with its flags.
    BOOL Post();
    // Against the ledgers as they stand: the receipts a failed debit left are cancelled,
    // successful records that no receipt stands for yet are posted. A record is never
    // posted twice. TRUE when anything changed.
    BOOL Redo();

    // What the user is to be told, in order.
    CStringArray m_arrMessages;
    int m_nPosted;
    int m_nCancelled;
    int m_nSkipped; // records left for a later run: building or tenancy busy, or not written
    CStringArray m_arrSkipped; // their rooms, "建物名 101号室（名義）", in the order met
    // Records not posted because their receipt stood already (the file read a second time,
    // or a stopped run's work): "建物名 101号室（名義） 53,000円", where it stands.
    CStringArray m_arrEntered;
    BOOL m_bCancelled;         // the progress seam stopped the run

private:
    BOOL Run(BOOL bRedo);

    CBuildingStore& m_store;
    CBankResult& m_result;
    BOOL m_bMatchByHolder;
    CJobProgress* m_pProgress;
};
