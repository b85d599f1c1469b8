#pragma once
// The owner transfer file without its dialog: the requests of the transfer list chosen by
// their destination bank, made into a 120-character transfer request file (type 21) from
// one of the agency's accounts, and flagged as written once their file was written.
#include <vector>

#include "bank/FbFile.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

class CAccount;
class CFurikomiList;

class CTransferFileBuilder {
public:
    explicit CTransferFileBuilder(CFurikomiList& list);

    // Marks (state bit 0x01) the requests whose bank code, as a number, is one of the
    // selected banks, and clears the mark on the others. Codes and flags are parallel.
    void ChooseBanks(const CUIntArray& arrBankCodes, const CUIntArray& arrSelected);
    // Fills an empty file from the source account and the marked requests. FALSE, with
    // m_strError, when nothing can be built (no account, no or a bad date, an account unfit
    // for the header). Requests that cannot be sent (an account unfit for the record, no
    // money to send) are named in m_arrMessages and left out. With bForFile the records
    // carry the posting mark some banks want.
    BOOL Build(CFbFile& file, BOOL bForFile, const CAccount* pAccount, LPCSTR lpszDate);
    // Writes the file and flags (bit 0x02) the requests whose records went into files that
    // closed well, also when a later file of a split write was given up (FALSE then).
    BOOL WriteFile(CFbFile& file, LPCSTR lpszPath);
    BOOL WriteFile(CFbFile& file, LPCSTR lpszPath, int nCodeSet, int nMaxRecords);
    // "%02d-%02d.DAT" of the file's month and day.
    static CString GetPresetFileName(const CFbFile& file);

    CString m_strError;
    CStringArray m_arrMessages;

private:
    void MarkWritten(const CFbFile& file);

    CFurikomiList& m_list;
    // The request each record of the last built file stands for.
    std::vector<int> m_arrRequestOf;
};
