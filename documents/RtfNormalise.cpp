#include "documents/RtfNormalise.h"

#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <vector>
#include <string>
#include <string_view>

#include "documents/PlaceholderWord.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

bool IsLeadAt(std::string_view s, size_t i) {
    return i + 1 < s.size() && IsDBCSLeadByte(static_cast<BYTE>(s[i]));
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// The byte of an escape \'hh at i, or -1.
int HexEscapeAt(std::string_view s, size_t i) {
    if (i + 3 >= s.size() || s[i] != '\\' || s[i + 1] != '\'')
        return -1;
    int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The number of a control word's parameter at i (an optional '-' and digits); i moves past it.
long ReadParameter(std::string_view s, size_t& i) {
    bool bNegative = i < s.size() && s[i] == '-';
    if (bNegative)
        ++i;
    long n = 0;
    while (i < s.size() && IsDigit(s[i])) {
        if (n < 1000000)
            n = n * 10 + (s[i] - '0');
        ++i;
    }
    return bNegative ? -n : n;
}

// Moves i past one unit of a \u fallback: an escape, a control word or symbol, or a byte.
// A group brace is no part of a fallback and ends it.
bool SkipFallbackUnit(std::string_view s, size_t& i) {
    if (i >= s.size() || s[i] == '{' || s[i] == '}')
        return false;
    if (HexEscapeAt(s, i) >= 0) {
        i += 4;
        return true;
    }
    if (s[i] != '\\') {
        ++i;
        return true;
    }
    if (i + 1 < s.size() &&
        ((s[i + 1] >= 'a' && s[i + 1] <= 'z') || (s[i + 1] >= 'A' && s[i + 1] <= 'Z'))) {
        ++i;
        while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z')))
            ++i;
        ReadParameter(s, i);
        if (i < s.size() && s[i] == ' ')
            ++i;
        return true;
    }
    i = i + 2 <= s.size() ? i + 2 : s.size();
    return true;
}

// The CP932 form of a \u character, or an empty text when it has none. LibreOffice writes
// Japanese this way; decoded, its placeholders can be found like any other.
std::string Cp932OfUnicode(long nCode) {
    if (nCode < 0)
        nCode += 65536;
    if (nCode < 0x20 || nCode > 0xFFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return std::string();
    char16_t wc = static_cast<char16_t>(nCode);
    CString strText = Utf16ToCString(std::u16string(1, wc));
    // 〓 stands for a character CP932 lacks, unless the character is 〓 itself.
    if (strText == "〓" && wc != u'\u3013')
        return std::string();
    return strText.str();
}

BOOL ReadTemplate(LPCSTR lpszPath, std::string& bytes) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone)) {
        AfxMessageBox("指定したファイルは開くことができません");
        return FALSE;
    }
    try {
        ULONGLONG nLength = file.GetLength();
        if (nLength > kMaxWholeFile) {
            AfxMessageBox("ﾒﾓﾘｰが足りなくて印刷できません");
            return FALSE;
        }
        bytes.assign(static_cast<size_t>(nLength), '\0');
        UINT nRead = nLength ? file.Read(&bytes[0], static_cast<UINT>(nLength)) : 0;
        bytes.resize(nRead);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox("指定したファイルは開くことができません");
        return FALSE;
    }
    return TRUE;
}

void WriteTemplate(LPCSTR lpszPath, const CString& strText) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
        AfxMessageBox("保存することができません");
        return;
    }
    try {
        file.Write(strText.GetString(), static_cast<UINT>(strText.GetLength()));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        AfxMessageBox("保存することができません");
    }
}

// The escapes' bytes of a \u character in RTF: a double-byte pair raw (the third pass
// escapes it again), a plain ASCII character as itself, any other byte as an escape.
void AppendDecodedCharacter(std::string& out, const std::string& cp932) {
    BYTE b = static_cast<BYTE>(cp932[0]);
    if (cp932.size() == 2) {
        out += cp932;
    } else if (b < 0x80 && b != '\\' && b != '{' && b != '}') {
        out += cp932;
    } else {
        static const char kHex[] = "0123456789abcdef";
        out += "\\'";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

// Matches the name at position f of the text: the name's characters in order, where
// single-byte markup may stand between two double-byte characters as long as each "}" in
// it opens the next group at once. Returns the bytes taken, 0 for no match.
size_t MatchSplitName(std::string_view name, std::string_view s, size_t f) {
    size_t ni = 0, ti = f;
    while (ni < name.size()) {
        size_t nLen = IsLeadAt(name, ni) ? 2 : 1;
        std::string_view ch = name.substr(ni, nLen);
        if (s.substr(ti, nLen) == ch) {
            ti += nLen;
            ni += nLen;
            continue;
        }
        if (nLen != 2 || ti >= s.size() || IsLeadAt(s, ti))
            return 0;
        while (ti < s.size()) {
            if (IsLeadAt(s, ti))
                break;
            if (s[ti] == '}' && !(ti + 1 < s.size() && s[ti + 1] == '{'))
                break;
            ++ti;
        }
        if (s.substr(ti, 2) != ch)
            return 0;
        ti += 2;
        ni += 2;
    }
    return ti - f;
}

// Joins every split occurrence of the name; the text is left as it is (and not copied) when
// none is split.
void JoinOne(std::string_view name, std::string& text, bool& bJoined) {
    std::string_view s = text;
    size_t nFirst = IsLeadAt(name, 0) ? 2 : 1;
    std::string_view first = name.substr(0, nFirst);
    std::vector<std::pair<size_t, size_t>> joins; // place and span of each split occurrence
    for (size_t nFrom = 0;;) {
        size_t f = s.find(first, nFrom);
        if (f == std::string_view::npos)
            break;
        size_t nSpan = MatchSplitName(name, s, f);
        if (nSpan) {
            if (nSpan != name.size())
                joins.emplace_back(f, nSpan);
            nFrom = f + nSpan;
        } else {
            nFrom = f + nFirst;
        }
    }
    if (joins.empty())
        return;
    bJoined = true;
    std::string out;
    out.reserve(text.size());
    size_t nCopied = 0;
    for (const auto& j : joins) {
        out.append(s.substr(nCopied, j.first - nCopied));
        out.append(name);
        nCopied = j.first + j.second;
    }
    out.append(s.substr(nCopied));
    text.swap(out);
}

// A hidden file beside the template: ".<name>.normalised".
CString SidecarPath(LPCSTR lpszPath) {
    CString strPath(lpszPath);
    return CString(GetFolderOfPath(lpszPath)) + "." + GetFileNameOfPath(strPath) + ".normalised";
}

bool ContentStamp(LPCSTR lpszPath, std::string& stamp) {
    struct stat st;
    if (stat(OsPathExisting(lpszPath).c_str(), &st) != 0)
        return false;
    std::ostringstream os;
    os << static_cast<unsigned long long>(st.st_size) << ' '
       << static_cast<long long>(st.st_mtim.tv_sec) << ' ' << st.st_mtim.tv_nsec << '\n';
    stamp = os.str();
    return true;
}

// A template that held its Japanese only as \u characters (LibreOffice writes it so) names
// no Japanese font charset: readers would take the decoded bytes for Western ones. Its
// charset-0 fonts become Japanese ones, which read plain ASCII exactly as before.
void MarkFontsJapanese(std::string& rtf) {
    if (rtf.find("\\fcharset128") != std::string::npos)
        return;
    size_t nStart = rtf.find("{\\fonttbl");
    if (nStart == std::string::npos)
        return;
    size_t nEnd = nStart;
    for (int nDepth = 0; nEnd < rtf.size(); ++nEnd) {
        if (rtf[nEnd] == '\\') {
            ++nEnd;
            continue;
        }
        if (rtf[nEnd] == '{')
            ++nDepth;
        else if (rtf[nEnd] == '}' && --nDepth == 0)
            break;
    }
    static const char kWord[] = "\\fcharset0";
    const size_t nWord = sizeof kWord - 1;
    for (size_t f = rtf.find(kWord, nStart); f != std::string::npos && f < nEnd;
         f = rtf.find(kWord, f + nWord)) {
        if (f + nWord < rtf.size() && IsDigit(rtf[f + nWord]))
            continue;
        rtf.replace(f, nWord, "\\fcharset128");
        nEnd += 2;
    }
}

} // namespace

CString DecodeRtfHexBytesText(const CString& strRtf) {
    std::string_view s = TextView(strRtf);
    std::string out;
    out.reserve(s.size());
    // The \uc count of each open group: how many units of fallback follow a \u character.
    std::vector<long> ucStack;
    long nUc = 1;
    bool bDecodedUnicode = false;
    size_t i = 0;
    while (i < s.size()) {
        char ch = s[i];
        if (ch == '{') {
            ucStack.push_back(nUc);
        } else if (ch == '}') {
            if (!ucStack.empty()) {
                nUc = ucStack.back();
                ucStack.pop_back();
            }
        } else if (ch == '\\' && i + 1 < s.size()) {
            int b = HexEscapeAt(s, i);
            if (b >= 0) {
                int b2 = HexEscapeAt(s, i + 4);
                if (b >= 0x20 && IsDBCSLeadByte(static_cast<BYTE>(b)) && b2 >= 0) {
                    out += static_cast<char>(b);
                    out += static_cast<char>(b2);
                    i += 8;
                } else {
                    out.append(s.substr(i, 4));
                    i += 4;
                }
                continue;
            }
            if (s[i + 1] == 'u' && i + 2 < s.size() && s[i + 2] == 'c' && i + 3 < s.size() &&
                IsDigit(s[i + 3])) {
                size_t j = i + 3;
                nUc = ReadParameter(s, j);
                out.append(s.substr(i, j - i));
                i = j;
                continue;
            }
            if (s[i + 1] == 'u' && i + 2 < s.size() &&
                (IsDigit(s[i + 2]) || (s[i + 2] == '-' && i + 3 < s.size() && IsDigit(s[i + 3])))) {
                size_t j = i + 2;
                long nCode = ReadParameter(s, j);
                std::string cp932 = Cp932OfUnicode(nCode);
                if (cp932.empty()) {
                    out.append(s.substr(i, j - i));
                    i = j;
                    continue;
                }
                if (j < s.size() && s[j] == ' ')
                    ++j;
                for (long k = 0; k < nUc && SkipFallbackUnit(s, j); ++k) {
                }
                AppendDecodedCharacter(out, cp932);
                bDecodedUnicode = true;
                i = j;
                continue;
            }
            // Any other escape goes over whole, so an escaped backslash or brace stays one.
            out.append(s.substr(i, 2));
            i += 2;
            continue;
        }
        out += ch;
        ++i;
    }
    if (bDecodedUnicode)
        MarkFontsJapanese(out);
    return CString(out);
}

CString JoinSplitPlaceholdersText(const CString& strRtf, BOOL* pbJoined) {
    std::string text = strRtf.str();
    bool bJoined = false;
    for (const CString& strName : GetPlaceholderNames())
        JoinOne(TextView(strName), text, bJoined);
    if (pbJoined)
        *pbJoined = bJoined;
    return CString(text);
}

CString EncodeRtfDbcsText(const CString& strRtf) {
    std::string_view s = TextView(strRtf);
    std::string out;
    out.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsLeadAt(s, i)) {
            AppendRtfHexPair(out, static_cast<BYTE>(s[i]), static_cast<BYTE>(s[i + 1]));
            ++i;
        } else {
            out += s[i];
        }
    }
    return CString(out);
}

void DecodeRtfHexBytes(LPCSTR lpszPath) {
    CWaitCursor wait;
    std::string bytes;
    if (!ReadTemplate(lpszPath, bytes))
        return;
    CString strResult = DecodeRtfHexBytesText(CString(bytes));
    DocumentPause(500);
    WriteTemplate(lpszPath, strResult);
    DocumentPause(500);
}

BOOL JoinSplitPlaceholders(LPCSTR lpszPath) {
    CString strText;
    if (!ReadWholeFile(lpszPath, strText))
        return FALSE;
    BOOL bJoined = FALSE;
    CString strResult = JoinSplitPlaceholdersText(strText, &bJoined);
    SaveWholeFile(lpszPath, strResult);
    return bJoined;
}

void EncodeRtfDbcs(LPCSTR lpszPath) {
    CWaitCursor wait;
    std::string bytes;
    if (!ReadTemplate(lpszPath, bytes))
        return;
    WriteTemplate(lpszPath, EncodeRtfDbcsText(CString(bytes)));
    DocumentPause(500);
}

BOOL IsTemplateNormalised(LPCSTR lpszPath) {
    std::string stamp;
    if (!ContentStamp(lpszPath, stamp))
        return FALSE;
    CFile file;
    if (!file.Open(SidecarPath(lpszPath), CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    char buf[128];
    UINT nRead = 0;
    try {
        nRead = file.Read(buf, sizeof buf);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return std::string(buf, nRead) == stamp;
}

void MarkTemplateNormalised(LPCSTR lpszPath) {
    std::string stamp;
    if (!ContentStamp(lpszPath, stamp))
        return;
    // Losing this record only costs one more normalisation, which changes nothing.
    CString strSidecar = SidecarPath(lpszPath);
    CFile file;
    CString strTemp;
    if (!CreateTempFileBeside(strSidecar, file, strTemp))
        return;
    try {
        file.Write(stamp.data(), static_cast<UINT>(stamp.size()));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        DeleteFile(strTemp);
        return;
    }
    if (!ReplaceFileWith(strTemp, strSidecar))
        DeleteFile(strTemp);
}

void NormaliseTemplate(LPCSTR lpszPath, BOOL bForce) {
    if (!bForce && IsTemplateNormalised(lpszPath))
        return;
    CWaitCursor wait;
    CString strPath(lpszPath);
    if (strPath.GetLength() >= 4 && _stricmp(strPath.Right(4), ".rtf") == 0) {
        DecodeRtfHexBytes(lpszPath);
        JoinSplitPlaceholders(lpszPath);
        EncodeRtfDbcs(lpszPath);
    }
    MarkTemplateNormalised(lpszPath);
}
