/*
 * Keeps one text of municipality candidates for each three-digit postal prefix and converts the
 * table to and from its line format. AddMunicipality extends the lists during a build, and ToBytes
 * writes them out by prefix. Read loads a file and passes its bytes to FromBytes, which demands
 * the exact layout ToBytes produces, apart from an optional carriage return. A refused input
 * leaves the table empty, not half filled.
 */
#include "search/PostPrefixTable.h"

#include <cstdio>

#include "platform/io/File.h"

namespace {

// A real table is under 100 KB; anything far larger is not one.
const ULONGLONG kMaxFileBytes = 4 * 1024 * 1024;

// Gives the index into the table, or -1 for a code that is too short or has a non-digit in front.
// "0600001" gives 0, then 6, then 60.
int PrefixOf(const CString& strCode)
{
    if (strCode.GetLength() < 3)
        return -1;
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        char c = strCode[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void CPostPrefixTable::Clear()
{
    for (CString& text : m_texts)
        text.Empty();
}

BOOL CPostPrefixTable::IsEmpty() const
{
    for (const CString& text : m_texts) {
        if (!text.IsEmpty())
            return FALSE;
    }
    return TRUE;
}

void CPostPrefixTable::AddMunicipality(const CString& strCandidate, const CString* pCodes,
                                       int nCodes)
{
    // Marks the prefixes already served in this call: codes 0600000, 0600001 and 0640941 add the
    // candidate once to 60 and once to 64. A second call with the same candidate would add it
    // again.
    bool seen[nPrefixes] = {};
    for (int i = 0; i < nCodes; ++i) {
        int prefix = PrefixOf(pCodes[i]);
        if (prefix < 0 || seen[prefix])
            continue;
        seen[prefix] = true;
        CString& text = m_texts[prefix];
        if (!text.IsEmpty())
            text += "|";
        text += strCandidate;
    }
}

// Empty prefixes are written too, as FromBytes expects all 1000 lines; prefix 7 without candidates
// becomes "007", a tab and a newline.
std::string CPostPrefixTable::ToBytes() const
{
    std::string bytes;
    for (int i = 0; i < nPrefixes; ++i) {
        CString line;
        line.Format("%03d\t%s\n", i, static_cast<LPCSTR>(m_texts[i]));
        bytes += line.str();
    }
    return bytes;
}

CString CPostPrefixTable::FromBytes(const std::string& bytes)
{
    Clear();
    size_t pos = 0;
    for (int i = 0; i < nPrefixes; ++i) {
        size_t end = bytes.find('\n', pos);
        // The newline is required on the last line as well, so a file cut off within it is
        // refused.
        if (end == std::string::npos) {
            Clear();
            return "000 から 999 までの 1000 行がそろっていません。";
        }
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        char expect[16];
        snprintf(expect, sizeof expect, "%03d\t", i);
        // A line shorter than four characters also fails this comparison, which makes the
        // substr(4) below valid.
        if (line.compare(0, 4, expect) != 0) {
            Clear();
            CString error;
            error.Format("%d 行目が「%03d」で始まっていません。", i + 1, i);
            return error;
        }
        // Tested on the std::string, because a zero byte would end the text early wherever it is
        // handled as a C string.
        if (line.find('\0') != std::string::npos) {
            Clear();
            CString error;
            error.Format("%d 行目に文字でないバイトがあります。", i + 1);
            return error;
        }
        m_texts[i] = CString(line.substr(4));
        if (m_texts[i].Find(",") >= 0) { // a comma would split the pickers' lists
            Clear();
            CString error;
            error.Format("%d 行目に使えない文字「,」があります。", i + 1);
            return error;
        }
    }
    // After the line for 999, pos must be exactly at the end; even one blank line more is refused.
    if (pos != bytes.size()) {
        Clear();
        return "999 の行のあとに余分な行があります。";
    }
    return CString();
}

CString CPostPrefixTable::Read(LPCSTR lpszPath)
{
    Clear();
    CFile file;
    CFileException error;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &error))
        return error.GetMessage();
    try {
        ULONGLONG length = file.GetLength();
        // Checked before the buffer is allocated, so an oversized file costs no memory.
        if (length > kMaxFileBytes) {
            file.Abort();
            return "ファイルが大きすぎます。";
        }
        std::string bytes(static_cast<size_t>(length), '\0');
        UINT got = bytes.empty() ? 0 : file.Read(&bytes[0], static_cast<UINT>(length));
        bytes.resize(got);
        file.Close();
        return FromBytes(bytes);
    } catch (CException* e) {
        CString text = e->GetMessage();
        e->Delete();
        file.Abort();
        // The exception may come at a point where the table is partly filled, so it is emptied
        // again.
        Clear();
        return text;
    }
}
