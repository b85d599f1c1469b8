#include "bank/BankInfo.h"

#include <string>

#include "model/Agency.h"
#include "model/ListFile.h"
#include "model/WidthFold.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/Archive.h"

namespace {

const char kBankDat[] = "BANK.DAT";
const char kBusyName[] = "銀行コード(BANK.DAT)";
// A master of every bank and branch of the country is a few megabytes; anything far beyond
// is not a bank master and is not read into memory.
const ULONGLONG kMaxFileSize = 64u * 1024u * 1024u;

CString BankDatPath() {
    return SharedListPath(kBankDat);
}

// Fields of one line: plain up to the next comma, or in double quotes where a doubled
// quote stands for one quote. Comma and quote bytes are never the second byte of a
// double-byte character, so the line is split byte by byte.
void SplitLine(const CString& strLine, CString fields[4]) {
    const int nLength = strLine.GetLength();
    int i = 0;
    for (int f = 0; f < 4; ++f) {
        fields[f].Empty();
        if (i > nLength)
            continue;
        std::string field;
        if (i < nLength && strLine[i] == '"') {
            for (++i; i < nLength; ++i) {
                if (strLine[i] == '"') {
                    if (i + 1 < nLength && strLine[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += strLine[i];
            }
        }
        // Plain text, or whatever stray text follows a closing quote.
        while (i < nLength && strLine[i] != ',')
            field += strLine[i++];
        ++i; // past the comma, or past the end
        fields[f] = field.c_str();
    }
}

// A field as the reader above takes it back: quoted when it holds a comma or a quote.
// Line breaks cannot live in a one-line record and become spaces.
CString QuoteField(const CString& strField) {
    CString strText = strField;
    strText.Replace('\r', ' ');
    strText.Replace('\n', ' ');
    if (strText.Find(',') < 0 && strText.Find('"') < 0)
        return strText;
    strText.Replace("\"", "\"\"");
    return "\"" + strText + "\"";
}

void AppendLine(CString& strOut, char chKind, const CString& strName, const CString& strKana,
                const CString& strCode) {
    strOut += chKind;
    strOut += ',';
    strOut += QuoteField(strName);
    strOut += ',';
    strOut += QuoteField(strKana);
    strOut += ',';
    strOut += QuoteField(strCode);
    strOut += "\r\n";
}

// The text image handed to the shared-list writer as the content of the file.
class CTextImage : public CObject {
public:
    explicit CTextImage(const CString& strText) : m_strText(strText) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring() && !m_strText.IsEmpty())
            ar.Write(static_cast<LPCSTR>(m_strText), static_cast<UINT>(m_strText.GetLength()));
    }

private:
    const CString& m_strText;
};

BOOL ReadWholeFile(LPCSTR lpszPath, std::string& bytes, CFileStatus& status) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    try {
        ULONGLONG nLength = file.GetLength();
        if (nLength > kMaxFileSize) {
            file.Abort();
            return FALSE;
        }
        bytes.resize(static_cast<size_t>(nLength));
        UINT nRead = nLength ? file.Read(&bytes[0], static_cast<UINT>(nLength)) : 0;
        bytes.resize(nRead);
        if (!file.GetStatus(status))
            status.m_mtime = CTime(0);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

} // namespace

void DeleteOwnedObArray(CObArray* pArray) {
    if (!pArray)
        return;
    for (INT_PTR i = 0; i < pArray->GetSize(); ++i)
        delete pArray->GetAt(i);
    pArray->RemoveAll();
    delete pArray;
}

long BankCodeValue(LPCSTR lpszCode) {
    return _ttol(lpszCode ? lpszCode : "");
}

CBankInfo::CBankInfo() : m_nVersion(1), m_pCurBank(nullptr), m_timeBankDat(0) {}

CBankInfo::~CBankInfo() {
    RemoveAll();
}

void CBankInfo::RemoveAll() {
    for (INT_PTR i = 0; i < m_arrBanks.GetSize(); ++i)
        delete m_arrBanks[i];
    m_arrBanks.RemoveAll();
    m_pCurBank = nullptr;
}

BOOL CBankInfo::Load() {
    CString strPath = BankDatPath();
    // Taken before the read: a write that lands in between is then seen as new next time.
    CListFileStamp stamp = CListFileStamp::Of(strPath);
    std::string bytes;
    CFileStatus status;
    if (!ReadWholeFile(strPath, bytes, status))
        return FALSE;

    // Parsed into a new master, so a reader never sees the old one half replaced.
    CBankInfo loaded;
    size_t nStart = 0;
    while (nStart < bytes.size()) {
        size_t nEnd = bytes.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = bytes.size();
        std::string line = bytes.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find(',') != std::string::npos)
            loaded.ParseLine(line.c_str());
    }
    TakeBanksFrom(loaded);
    m_stamp = stamp;
    if (status.m_mtime.GetTime() != 0)
        m_timeBankDat = status.m_mtime;
    return TRUE;
}

BOOL CBankInfo::ParseLine(LPCSTR lpszLine) {
    CString strLine = lpszLine;
    // Only a line end goes; the code's last digit stays.
    if (!strLine.IsEmpty() && strLine[strLine.GetLength() - 1] == '\r')
        strLine = strLine.Left(strLine.GetLength() - 1);
    CString fields[4];
    SplitLine(strLine, fields);
    ToHalfWidthKana(fields[2]);
    ToHalfWidthAlnum(fields[3]);
    if (fields[0] == "M") {
        CBankItem* pBank = new CBankItem;
        pBank->m_strName = fields[1];
        pBank->m_strKana = fields[2];
        pBank->m_strCode = fields[3];
        m_arrBanks.Add(pBank);
        m_pCurBank = pBank;
    } else if (m_pCurBank) {
        CBranchItem* pBranch = new CBranchItem;
        pBranch->m_strName = fields[1];
        pBranch->m_strKana = fields[2];
        pBranch->m_strCode = fields[3];
        m_pCurBank->m_arrBranches.Add(pBranch);
    }
    return TRUE;
}

CString CBankInfo::FormatFile() const {
    CString strOut;
    for (INT_PTR i = 0; i < m_arrBanks.GetSize(); ++i) {
        const CBankItem* pBank = m_arrBanks[i];
        AppendLine(strOut, 'M', pBank->m_strName, pBank->m_strKana, pBank->m_strCode);
        for (INT_PTR j = 0; j < pBank->m_arrBranches.GetSize(); ++j) {
            const CBranchItem* pBranch = pBank->m_arrBranches[j];
            AppendLine(strOut, 'S', pBranch->m_strName, pBranch->m_strKana, pBranch->m_strCode);
        }
    }
    return strOut;
}

BOOL CBankInfo::Save() {
    CString strPath = BankDatPath();
    CSharedListLock lock;
    if (!lock.Acquire(strPath, kBusyName))
        return FALSE;
    CString strText = FormatFile();
    CTextImage image(strText);
    try {
        if (!StoreListFile(strPath, image))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    m_stamp = CListFileStamp::Of(strPath);
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeBankDat = status.m_mtime;
    return TRUE;
}

BOOL CBankInfo::LoadIfChanged() {
    if (!m_stamp.bExists)
        return Load();
    CListFileStamp stamp = CListFileStamp::Of(BankDatPath());
    if (!stamp.bExists || stamp == m_stamp)
        return TRUE;
    return Load();
}

CBankItem* CBankInfo::FindBank(LPCSTR lpszBankCode) const {
    long nCode = BankCodeValue(lpszBankCode);
    for (INT_PTR i = 0; i < m_arrBanks.GetSize(); ++i)
        if (BankCodeValue(m_arrBanks[i]->m_strCode) == nCode)
            return m_arrBanks[i];
    return nullptr;
}

const CString& CBankInfo::GetBankName(LPCSTR lpszBankCode) const {
    static const CString s_strNone;
    const CBankItem* pBank = FindBank(lpszBankCode);
    return pBank ? pBank->m_strName : s_strNone;
}

const CString& CBankInfo::GetBranchName(LPCSTR lpszBankCode, LPCSTR lpszBranchCode) const {
    static const CString s_strNone;
    const CBankItem* pBank = FindBank(lpszBankCode);
    if (!pBank)
        return s_strNone;
    long nCode = BankCodeValue(lpszBranchCode);
    for (INT_PTR j = 0; j < pBank->m_arrBranches.GetSize(); ++j)
        if (BankCodeValue(pBank->m_arrBranches[j]->m_strCode) == nCode)
            return pBank->m_arrBranches[j]->m_strName;
    return s_strNone;
}

void CBankInfo::TakeBanksFrom(CBankInfo& other) {
    if (&other == this)
        return;
    RemoveAll();
    m_arrBanks.Append(other.m_arrBanks);
    other.m_arrBanks.RemoveAll();
    other.m_pCurBank = nullptr;
}
