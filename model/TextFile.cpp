/*
 * Splits and quotes CSV fields, turns plain text into RTF, cleans texts, takes paths apart and
 * writes text files, asking the user what to do when a write fails. Texts are CP932 bytes, so the
 * scans that look for backslashes, braces or control bytes step over double-byte characters whole;
 * a trail byte may have the same value as a backslash. The CSV reader keeps the rest of its line
 * between calls, and the definition header parser depends on that by giving the line once and NULL
 * afterwards. RTF escaping is done by the appending form, and the other form wraps it.
 */
#include "model/TextFile.h"

#include <cstring>

#include "model/Agency.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"

namespace {

// A lead byte at the very end counts as a single byte, so a caller that gets true can read or skip
// the byte at i + 1.
bool IsLead(const CString& s, int i) {
    return IsDBCSLeadByte(static_cast<BYTE>(s.GetAt(i))) && i + 1 < s.GetLength();
}

} // namespace

CString& GetNextCsvField(LPCSTR lpszLine) {
    static CString s_strRest;
    static CString s_strField;
    if (lpszLine) {
        s_strRest = lpszLine;
        // Only a line end goes: the last line of a file may have none.
        if (s_strRest.GetAt(s_strRest.GetLength() - 1) == '\n')
            s_strRest = s_strRest.Left(s_strRest.GetLength() - 1);
        if (s_strRest.GetAt(s_strRest.GetLength() - 1) == '\r')
            s_strRest = s_strRest.Left(s_strRest.GetLength() - 1);
    }
    // Once the line is used up, further calls give an empty string, which a caller can't tell from
    // an empty field.
    s_strField.Empty();
    if (s_strRest.GetAt(0) == '"') {
        s_strRest = s_strRest.Mid(1);
        // Commas before the closing quote belong to the field: for "a,b",c the field becomes a,b
        // and the rest ,c. The comma search below then finds position 0, adds nothing and leaves c
        // for the next call.
        int nClose = s_strRest.Find('"');
        if (nClose >= 0) {
            s_strField = s_strRest.Left(nClose);
            s_strRest = s_strRest.Mid(nClose + 1);
        }
    }
    int nComma = s_strRest.Find(',');
    if (nComma >= 0) {
        s_strField += s_strRest.Left(nComma);
        s_strRest = s_strRest.Mid(nComma + 1);
    } else {
        s_strField += s_strRest;
        s_strRest.Empty();
    }
    return s_strField;
}

// Example: 3" pipe becomes "3"" pipe" with the outer quotes included.
CString QuoteCsvField(const CString& strText) {
    // A quote byte never occurs inside a double-byte character, so bytes are replaced safely.
    CString str(strText);
    str.Replace("\"", "\"\"");
    return "\"" + str + "\"";
}

// Stops with FALSE at the first empty text; the texts before it are filled by then and the later
// ones stay empty. The numbers are optional: a first line A,B,C,D,5 gives 5 and 0.
BOOL ParseDefFileHeader(LPCSTR lpszLine, CString& strCategory, CString& strTitle,
                        CString& strTemplate, CString& strNote, int* pnFirst, int* pnSecond) {
    strCategory.Empty();
    strTitle.Empty();
    strTemplate.Empty();
    strNote.Empty();
    *pnFirst = 0;
    *pnSecond = 0;
    // Assigning through these pointers copies each field out of the reader's buffer before the
    // next call overwrites it.
    CString* texts[] = {&strCategory, &strTitle, &strTemplate, &strNote};
    for (int i = 0; i < 4; ++i) {
        *texts[i] = GetNextCsvField(i == 0 ? lpszLine : nullptr);
        if (texts[i]->IsEmpty())
            return FALSE;
    }
    CString strField = GetNextCsvField(nullptr);
    if (!strField.IsEmpty()) {
        *pnFirst = _ttoi(strField);
        strField = GetNextCsvField(nullptr);
        if (!strField.IsEmpty())
            *pnSecond = _ttoi(strField);
    }
    return TRUE;
}

void ExpandNewlineEscapes(CString& strText) {
    for (int i = 0; i < strText.GetLength(); ++i) {
        // The trail byte of a kanji can be 0x5C, so without this step a kanji followed by "n"
        // would be cut in half.
        if (IsLead(strText, i)) {
            ++i;
            continue;
        }
        if (strText.GetAt(i) == '\\' && strText.GetAt(i + 1) == 'n') {
            // Two bytes replace two bytes, so the length stays the same; the extra step of i
            // passes over the CR LF just inserted.
            strText.Delete(i, 2);
            strText.Insert(i, "\r\n");
            ++i;
        }
    }
}

void AppendRtfKeepStyles(std::string& out, LPCSTR pszText, int nLength) {
    static const char kHex[] = "0123456789abcdef";
    static const char* const kStyleWords[] = {"\\ul ", "\\ul0 ", "\\b ", "\\b0 "};
    // Runs of plain bytes go over in one piece: a table of thousands of cells is mostly them.
    int nRun = 0;
    // Bytes before nRun are already written or dropped. Flushing copies from nRun up to i, and
    // each branch then sets nRun behind what it consumed. For a{b the brace flushes a, "\{" is
    // written, and the last flush copies b.
    auto flush = [&](int i) {
        if (i > nRun)
            out.append(pszText + nRun, static_cast<size_t>(i - nRun));
    };
    for (int i = 0; i < nLength; ++i) {
        const BYTE ch = static_cast<BYTE>(pszText[i]);
        // Both bytes go out as hex, so 0x88 0x9F becomes \'88\'9f and a trail byte equal to a
        // backslash or brace is never read as RTF syntax.
        if (IsDBCSLeadByte(ch) && i + 1 < nLength) {
            flush(i);
            const BYTE trail = static_cast<BYTE>(pszText[i + 1]);
            const char escaped[8] = {'\\', '\'', kHex[ch >> 4],    kHex[ch & 15],
                                     '\\', '\'', kHex[trail >> 4], kHex[trail & 15]};
            out.append(escaped, sizeof escaped);
            nRun = ++i + 1;
            continue;
        }
        if (ch != '\r' && ch != '\n' && ch != '\t' && ch != '{' && ch != '}' && ch != '\\')
            continue;
        flush(i);
        nRun = i + 1;
        switch (ch) {
        case '\r':
            out += "\\par \r\n";
            break;
        // The CR has already written the paragraph, so a CR LF pair gives one break; an LF alone
        // gives none.
        case '\n':
            break;
        case '\t':
            out += "\\tab ";
            break;
        case '{':
        case '}':
            // A bare brace would open or close an RTF group and break the document.
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default: {
            const char* pszWord = nullptr;
            // The closing space is part of each word, so at most one can match and "\bold" is
            // escaped as ordinary text. The length is tested first because the text ends at
            // nLength, not at a terminator.
            for (const char* w : kStyleWords) {
                const size_t n = strlen(w);
                if (static_cast<size_t>(nLength - i) >= n && memcmp(pszText + i, w, n) == 0)
                    pszWord = w;
            }
            if (pszWord) {
                out += pszWord;
                // Leaves i on the last byte of the word, as the loop adds one more: "\b0 " at 10
                // gives i = 13 and nRun = 14.
                i += static_cast<int>(strlen(pszWord)) - 1;
                nRun = i + 1;
            } else {
                out += "\\\\";
            }
            break;
        }
        }
    }
    flush(nLength);
}

// Taking the text by value lets a caller pass an earlier result of this function, as the copy is
// made before the buffer changes.
LPCSTR EscapeRtfKeepStyles(CString strText) {
    static CString s_strResult;
    std::string out;
    AppendRtfKeepStyles(out, strText, strText.GetLength());
    s_strResult = CString(out.data(), static_cast<int>(out.size()));
    return s_strResult;
}

// The space in the key keeps "id" from matching inside "guid". In <a id="5"> the key is found at 2
// and is 5 long, so the value starts at 7 and ends before the quote at 8. Entities are not
// decoded, and an unclosed value gives "".
LPCSTR GetXmlAttribute(CString& strTag, LPCSTR lpszName) {
    static CString s_strValue;
    s_strValue.Empty();
    CString strKey = CString(" ") + lpszName + "=\"";
    int nStart = strTag.Find(strKey);
    if (nStart < 0)
        return s_strValue;
    nStart += strKey.GetLength();
    int nEnd = strTag.Find('"', nStart);
    if (nEnd >= 0)
        s_strValue = strTag.Mid(nStart, nEnd - nStart);
    return s_strValue;
}

LPCSTR RemoveControlChars(LPCSTR lpszText) {
    static CString s_strResult;
    // Copied before the result is emptied, since lpszText may point into that same buffer.
    CString strText(lpszText);
    s_strResult.Empty();
    for (int i = 0; i < strText.GetLength(); ++i) {
        char ch = strText.GetAt(i);
        if (IsLead(strText, i)) {
            s_strResult += ch;
            s_strResult += strText.GetAt(++i);
        } else if (static_cast<BYTE>(ch) >= 0x20) {
            s_strResult += ch;
        }
    }
    return s_strResult;
}

// A CR or LF standing alone stays.
void RemoveLineBreaks(CString& strText) {
    strText.Replace("\r\n", "");
}

LPCSTR GetCircledNumber(int n) {
    static const char* const kCircled[] = {"0", "①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩",
                                           "⑪", "⑫", "⑬", "⑭", "⑮", "⑯", "⑰", "⑱", "⑲", "⑳"};
    static CString s_strText;
    if (n >= 0 && n <= 20)
        return kCircled[n];
    s_strText.Format("%d", n);
    return s_strText;
}

namespace {

// The .txt and .rtf variants share this one buffer, so making one path overwrites the other. The
// path is fully split before the buffer is written, so it may itself be an earlier result.
LPCSTR WithExtension(LPCSTR lpszPath, LPCSTR lpszExt) {
    static char s_szPath[_MAX_PATH];
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME];
    _splitpath(lpszPath, drive, dir, fname, nullptr);
    _makepath(s_szPath, drive, dir, fname, lpszExt);
    return s_szPath;
}

} // namespace

LPCSTR MakeTxtPath(LPCSTR lpszPath) {
    return WithExtension(lpszPath, ".txt");
}

LPCSTR MakeRtfPath(LPCSTR lpszPath) {
    return WithExtension(lpszPath, ".rtf");
}

LPCSTR GetFolderOfPath(LPCSTR lpszPath) {
    static char s_szPath[_MAX_PATH];
    char drive[_MAX_DRIVE], dir[_MAX_DIR];
    _splitpath(lpszPath, drive, dir, nullptr, nullptr);
    _makepath(s_szPath, drive, dir, nullptr, nullptr);
    return s_szPath;
}

LPCSTR GetFileNameOfPath(CString& strPath) {
    static char s_szName[512];
    char fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(strPath, nullptr, nullptr, fname, ext);
    snprintf(s_szName, sizeof s_szName, "%s%s", fname, ext);
    return s_szName;
}

BOOL IsPlainNameInFolder(const CString& strName) {
    const int nLength = strName.GetLength();
    if (nLength == 0 || strName == "." || strName == "..")
        return FALSE;
    for (int i = 0; i < nLength; ++i) {
        const BYTE ch = static_cast<BYTE>(strName.GetAt(i));
        if (IsDBCSLeadByte(ch)) {
            // The file system sees bytes: a "/" or NUL after a lead byte is still one, so
            // only a byte a character can end in is taken as the trail.
            const BYTE trail = i + 1 < nLength ? static_cast<BYTE>(strName.GetAt(i + 1)) : 0;
            // 0x83 0x5C, a katakana, passes here although its second byte equals a backslash; 0x83
            // 0x2F is refused.
            if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)))
                return FALSE;
            ++i;
            continue;
        }
        if (ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\' || ch == ':')
            return FALSE;
    }
    return TRUE;
}

BOOL WriteTextFile(LPCSTR lpszPath, CString& strText) {
    // Each attempt starts with a new file object, and modeCreate empties an existing file, so the
    // whole text is written again.
    for (;;) {
        CFile file;
        CFileException fe;
        if (file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite,
                      &fe)) {
            CString strError;
            try {
                file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
                // Closing stays inside the try because it can fail too, and success is reported
                // only after it.
                file.Close();
                return TRUE;
            } catch (CException* e) {
                // The message is copied before the exception is deleted. Abort then closes the
                // file without throwing, before the user is asked.
                strError = e->GetMessage();
                e->Delete();
                file.Abort();
            }
            if (AfxMessageBox(strError, MB_RETRYCANCEL) == IDRETRY)
                continue;
            return FALSE;
        }
        if (fe.m_cause == CFileException::sharingViolation) {
            // This question asks whether to stop, so No means try again, the reverse of the retry
            // boxes.
            if (AfxMessageBox(UserPath(lpszPath) + "は使用中です。処理を中止しますか", MB_YESNO) ==
                IDNO)
                continue;
            return FALSE;
        }
        if (AfxMessageBox(fe.GetMessage(), MB_RETRYCANCEL) == IDRETRY)
            continue;
        return FALSE;
    }
}

BOOL DeleteToRecycleBin(LPCSTR lpszPath) {
    if (MoveToTrash(lpszPath))
        return TRUE;
    AfxMessageBox(UserPath(lpszPath) + "が削除出来ませんでした。", MB_OK);
    return FALSE;
}

// With several bits in dwRight, one of them is enough; zero is always refused.
BOOL CheckOperationRight(DWORD dwRight) {
    if (static_cast<DWORD>(GetAppRights()) & dwRight)
        return TRUE;
    AfxMessageBox("操作許可がありません", MB_OK);
    return FALSE;
}
