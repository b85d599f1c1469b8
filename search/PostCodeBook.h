#pragma once
// The read-only postal-code dictionary: "PostCode.IDX" (the index, loaded once) and its
// ".dat" records file (held open, read one municipality at a time), with the look-ups of the
// address fields: candidates for the pickers, the address of a postal code, and the postal
// code of a typed address with its town-area pattern matcher.
#include <functional>

#include "platform/core/Array.h"
#include "platform/io/File.h"
#include "search/Detail.h"
#include "search/Header.h"
#include "search/NumAddress.h"
#include "search/PostPrefixTable.h"

class CArchive;

class CPostCodeBook {
public:
    enum { nDetailSlots = 2000 };

    CPostCodeBook();
    ~CPostCodeBook();
    CPostCodeBook(const CPostCodeBook&) = delete;
    CPostCodeBook& operator=(const CPostCodeBook&) = delete;

    // Opens "PostCode.IDX" of the settings folder once per run, whatever the outcome.
    // Asks the running agency (model/Agency.h) for that folder (m_strOtherDir).
    void OpenIfNeeded();
    // Loads the index and opens the records file; asks for either file while it cannot be
    // opened. FALSE when the user cancelled or the index could not be read.
    BOOL Open(LPCSTR lpszPath);

    // Comma-separated next-level candidates of the address typed so far.
    CString GetCandidates(const CString& strAddress);
    // The address of a seven-digit code ("1234567" or "123-4567"), or empty.
    CString AddressFromPostCode(const CString& strCode);
    // From m_strQuery; see the results below.
    BOOL FindPostCode();

    BOOL MatchTownPattern(const CString& strPattern, const CString& strRest,
                          const CString& strCode);
    BOOL NextChar();
    void PushBackChar(const CString& strChar);
    BOOL NextToken();
    CString ParseNumberList();
    void ParseAddressNumbers(const CString& strRest);

    // Reads a municipality's records into the slots; returns how many (0 without the
    // records file, or when they cannot be read: the error is shown).
    int ReadDetails(int nMunicipality);
    const CDetail& GetDetail(int nSlot) const { return m_details[nSlot]; }
    const CHeader& GetHeader() const { return m_header; }
    const CPostPrefixTable& GetPrefixTable() const { return m_prefixTable; }
    // The prefix table from the records of every municipality (for dictionaries that came
    // without one, and for the builder).
    void DerivePrefixTable();

    CString m_strQuery;
    CString m_strFoundAddress;
    CString m_strFoundRest;
    CString m_strFoundCode;
    BOOL m_bBuilding;
    CString m_strFallbackCode;
    CString m_strPattern;
    CArchive* m_pDataArchive;
    CFile m_fileData;
    CString m_strFileName;
    CHeader m_header;
    CDetail m_details[nDetailSlots];
    CNumAddress m_numWork;
    CArray<CNumAddress, const CNumAddress&> m_arrNumbers;
    int m_nRangeKind;
    CString m_strChar;
    CString m_strToken;
    BOOL m_bOpened;

    // Built from the dictionary instead of being part of the program.
    CPostPrefixTable m_prefixTable;
    // Asks the user for a file (default extension, filter); FALSE when cancelled. Without
    // a chooser (no window yet) a missing file counts as cancelled.
    std::function<BOOL(LPCSTR lpszDefExt, LPCSTR lpszFilter, CString& strPath)> m_pfnChooseFile;

private:
    // ReadDetails, but -1 when the records could not be read.
    int LoadDetails(int nMunicipality);
    BOOL OpenShared(CFile& file, CString& strPath, LPCSTR lpszDefExt, LPCSTR lpszFilter);
    // An empty text when the loaded index keeps its limits; else why not, with the index
    // reduced so that no look-up can leave its tables.
    CString CheckIndexLimits();
    int FindPrefecture(const CString& strText) const;
    int FindMunicipality(int nPrefecture, const CString& strText) const;
    int PrefectureOf(int nMunicipality) const;
    BOOL MatchDetail(int nSlot, CString& strRest);
    BOOL CompareGroup() const;
    BOOL IsNumberToken() const;
    int TokenNumber() const;
    void AddNumber(int n1, int n2, int n3);

    CString m_strCandidates;
    CString m_strAddress;
};
