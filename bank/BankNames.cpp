/*
 * Rewrites the names of a request file in place to suit the bank's character set and reports which
 * still do not fit. Both FoldBankNames overloads send each text through Fold, which swaps single
 * bytes and then judges the result with IsBankText. A name that fails keeps the replacements made
 * in it.
 */
#include "bank/BankNames.h"

#include <cstring>

#include "bank/FbFile.h"
#include "bank/FbYubinFile.h"

namespace {

BOOL IsBankByte(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return TRUE;
    if (c >= 0xB1 && c <= 0xDF) // ｱ-ﾝ, ﾞ, ﾟ
        return TRUE;
    switch (c) {
    case ' ':
    case '(':
    case ')':
    case '-':
    case '.':
    case '/':
    case ',':
    case '\\':
    case 0xA2: // ｢
    case 0xA3: // ｣
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Small kana to full size and "ｰ" to "-", single-byte characters only: the trail byte of a
// kanji may have the value of a small kana.
BOOL Fold(CString& strText) {
    // The two tables pair by position, so they must stay equally long: 0xA7 at index 0 becomes
    // 0xB1, 0xB0 at index 9 becomes "-".
    static const char kSmall[] = "\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xB0";
    static const char kLarge[] = "\xB1\xB2\xB3\xB4\xB5\xD4\xD5\xD6\xC2-";
    for (int i = 0; i < strText.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        // Steps over both bytes of a double-byte character. The text still fails IsBankText, as no
        // lead byte passes IsBankByte.
        if (IsLeadByte(c) && i + 1 < strText.GetLength()) {
            ++i;
            continue;
        }
        // strchr also finds the terminator, so a zero byte is kept away from it.
        const char* p = c ? strchr(kSmall, strText[i]) : nullptr;
        if (p)
            strText.SetAt(i, kLarge[p - kSmall]);
    }
    return IsBankText(strText);
}

} // namespace

BOOL IsBankText(LPCSTR lpszText) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszText); *p; ++p)
        if (!IsBankByte(*p))
            return FALSE;
    return TRUE;
}

std::vector<int> FoldBankNames(CFbFile& file, BOOL* pbHeader) {
    CFbHeaderRecord& h = file.m_header;
    BOOL bHeader = Fold(h.m_strRequesterName);
    // Fold stands left of && so that it runs even after an earlier name has failed; the other way
    // round, the remaining names would stay unfolded.
    bHeader = Fold(h.m_strBankName) && bHeader;
    bHeader = Fold(h.m_strBranchName) && bHeader;
    if (pbHeader)
        *pbHeader = !bHeader;
    std::vector<int> bad;
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
        CFbDataRecord& r = *file.m_arrRecords[i];
        BOOL bFits = Fold(r.m_strName);
        bFits = Fold(r.m_strBankName) && bFits;
        bFits = Fold(r.m_strBranchName) && bFits;
        if (!bFits)
            bad.push_back(static_cast<int>(i));
    }
    return bad;
}

std::vector<int> FoldBankNames(CFbYubinFile& file, BOOL* pbHeader) {
    CFbYubinHeaderRecord& h = file.m_header;
    BOOL bHeader = Fold(h.m_strRequesterName);
    bHeader = Fold(h.m_strSymbol) && bHeader;
    if (pbHeader)
        *pbHeader = !bHeader;
    std::vector<int> bad;
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
        CFbYubinDataRecord& r = *file.m_arrRecords[i];
        BOOL bFits = Fold(r.m_strName);
        bFits = Fold(r.m_strSymbol) && bFits;
        if (!bFits)
            bad.push_back(static_cast<int>(i));
    }
    return bad;
}
