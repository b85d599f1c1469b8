#include "documents/AtenaRtf.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "documents/RtfNormalise.h"
#include "documents/RtfText.h"
#include "model/WidthFold.h"
#include "print/Address.h"

namespace {

// The length of the character written at the backslash at q: an escaped backslash, or a
// double-byte character as its two escapes, is passed whole, so that no name is looked for
// from its second half.
size_t UnitAt(std::string_view s, size_t q) {
    if (q + 1 < s.size() && s[q + 1] == '\\')
        return 2;
    if (s.compare(q, 2, "\\'") != 0 || q + 8 > s.size() || s.compare(q + 4, 2, "\\'") != 0)
        return 1;
    const std::string hex(s.substr(q + 2, 2));
    return IsDBCSLeadByte(static_cast<BYTE>(strtoul(hex.c_str(), nullptr, 16))) ? 8 : 1;
}

} // namespace

BOOL IsAtenaDocumentName(LPCSTR lpszName) {
    return CString(lpszName).CompareNoCase(ATENA_DOCUMENT_NAME) == 0;
}

void FillAtenaTemplate(CString& strText, const CAddress& row) {
    RemoveRtfLineBreaks(strText);
    strText = EncodeRtfDbcsText(JoinSplitPlaceholdersText(DecodeRtfHexBytesText(strText)));

    CString strPost = row.m_strPostCode;
    const int nHyphen = strPost.Find('-');
    if (nHyphen >= 0)
        strPost.Delete(nHyphen);
    CString strAddress = row.m_strAddress1;
    ToFullWidth(strAddress, 2);
    CString strBuilding = row.m_strAddress2;
    ToFullWidth(strBuilding, 2);
    CString strName = row.m_strName;
    ToFullWidth(strName, 2);
    const struct {
        const char* pszName;
        CString strValue;
    } values[] = {
        {"郵便番号", strPost},
        {"横書住所", row.m_strAddress1},
        {"横書建物名", row.m_strAddress2},
        {"住所", strAddress},
        {"建物名", strBuilding},
        {"社名", strName},
        {"支店名", CString()},
        {"敬称", IsOrganizationName(row.m_strName) ? CString("御中") : CString("様")},
        {"担当者", CString()},
    };
    struct Key {
        CString strKey;
        CString strValue;
    };
    std::vector<Key> keys;
    for (const auto& v : values) {
        Key key;
        key.strKey = EscapeRtfText(v.pszName);
        key.strValue = EscapeRtfText(v.strValue);
        keys.push_back(key);
    }

    const std::string_view s = TextView(strText);
    std::string out;
    out.reserve(s.size() + 256);
    size_t p = 0;
    while (p < s.size()) {
        // Every name is written as escapes, so a place worth looking at starts a backslash.
        const size_t q = s.find('\\', p);
        if (q == std::string_view::npos)
            break;
        const Key* pBest = nullptr;
        for (const Key& key : keys) {
            const std::string_view k = TextView(key.strKey);
            if (s.compare(q, k.size(), k) == 0 &&
                (!pBest || k.size() > TextView(pBest->strKey).size()))
                pBest = &key;
        }
        out.append(s.substr(p, q - p));
        if (!pBest) {
            const size_t n = UnitAt(s, q);
            out.append(s.substr(q, n));
            p = q + n;
            continue;
        }
        const std::string_view v = TextView(pBest->strValue);
        // A value beginning with a digit, letter or blank straight after a control word
        // ("\f1" before the name) would otherwise become part of that word.
        if (!v.empty() &&
            (isalnum(static_cast<unsigned char>(v[0])) || v[0] == '-' || v[0] == ' ') &&
            EndsWithRtfControlWord(out))
            out += ' ';
        out.append(v);
        p = q + TextView(pBest->strKey).size();
    }
    if (p < s.size())
        out.append(s.substr(p));
    strText = CString(out);
}
