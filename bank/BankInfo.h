#pragma once
// The bank master "BANK.DAT" of the settings folder: banks and their branches with names,
// readings and codes, shared by every PC of the agency. The application holds one copy
// (m_bankInfo), empty until its first LoadIfChanged.
//
// The file is text, one line per bank ("M") followed by the lines of its branches ("S"),
// four comma-separated fields each; a field holding a comma or a double quote is written
// in double quotes with its quotes doubled, so every name reads back as it was written.
// Saves go through a temporary file under the list's lock, so a reader never meets half
// a master.
//
// Asks the running agency (model/Agency.h) for the settings folder (m_strOtherDir) and, in
// the import, for the modified bits (m_dwModified 0x20).
#include "bank/BankItem.h"
#include "model/SharedList.h"
#include "platform/core/Time.h"

class CBankInfo : public CObject {
public:
    CBankInfo();
    ~CBankInfo() override; // RemoveAll

    // Deletes every bank with its branches.
    void RemoveAll();
    // Reads BANK.DAT afresh. FALSE when it cannot be opened or read; the master in memory
    // is then left as it was.
    BOOL Load();
    // Adds the bank or branch of one line (without its line end; a CR before it is
    // dropped). Always TRUE.
    BOOL ParseLine(LPCSTR lpszLine);
    // Writes BANK.DAT. FALSE, without a message, when it cannot be written or the user gave
    // up on the busy prompt; the master then stays in memory only.
    BOOL Save();
    // Loads when never loaded or when another PC wrote the file since; otherwise TRUE.
    // A missing file keeps the master in memory.
    BOOL LoadIfChanged();

    // Name of the first bank whose code equals the given one as a number; "" when none.
    const CString& GetBankName(LPCSTR lpszBankCode) const;
    // Name of the first branch, under the first bank of that code, whose code equals the
    // branch code as a number; "" when none.
    const CString& GetBranchName(LPCSTR lpszBankCode, LPCSTR lpszBranchCode) const;
    CBankItem* FindBank(LPCSTR lpszBankCode) const;

    // The import of a public bank and branch code list (CSV or text: bank code, branch
    // code, reading, name, kind 1 bank or 2 branch). The list is read into a new master;
    // only when it held at least one bank and the user agreed does it replace this master
    // (and set the bank-master bit 0x20 of m_dwModified). A file that cannot be opened, or
    // that holds no bank or a line with a NUL byte, is reported and changes nothing. TRUE
    // when the master was replaced.
    BOOL ImportCodeList(LPCSTR lpszPath);
    // Reads the code list into this master (appending); -1 when the file cannot be opened,
    // -2 when a line holds a NUL byte (its number in *pnBadLine; what was read before it
    // stays), otherwise the number of banks read.
    int ReadCodeList(LPCSTR lpszPath, int* pnBadLine = nullptr);
    // Takes over the banks of the other master, which is left empty.
    void TakeBanksFrom(CBankInfo& other);

    // The file's image as written by Save.
    CString FormatFile() const;

    BYTE m_nVersion;
    CBankItem* m_pCurBank; // the bank that the next branch line joins while parsing
    CTypedPtrArray<CObArray, CBankItem*> m_arrBanks; // owned, in file order
    CTime m_timeBankDat; // BANK.DAT's time when last read or written here; 0 before that

private:
    CListFileStamp m_stamp; // the file as last read or written here
};

// Deletes every element of an owning list through its virtual destructor, then the list
// itself. Nothing happens for NULL.
void DeleteOwnedObArray(CObArray* pArray);

// The decimal value of a code text's leading digits (white space skipped): "0001" and "1"
// are the same code, an empty or non-numeric code is 0.
long BankCodeValue(LPCSTR lpszCode);
