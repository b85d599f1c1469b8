#include "documents/ReplaceDoc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "documents/OfficeXml.h"
#include "documents/PlaceholderSource.h"
#include "documents/PlaceholderWord.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "model/TextFile.h"
#include "model/WidthFold.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/core/String.h"
#include "platform/io/UserPath.h"

namespace {

// Knows no name: what a category without its providers answers.
CPlaceholderSource& NoProviders() {
    static CPlaceholderSource s_none;
    return s_none;
}

bool StartsWith(const CString& strName, const char* pszWord) {
    return strncmp(strName, pszWord, strlen(pszWord)) == 0;
}

// A template named by a definition is a plain file name of the TEMPLATE folder; the
// generated document goes under the same name into the DOC folder and nowhere else.
bool IsPlainFileName(const CString& strName) {
    return IsPlainNameInFolder(strName) != FALSE;
}

// Where the postal mark stands that the text before nPos ends with, not before nFrom:
// formatting between the two does not part them, since the mark is often bold in a group
// or run of its own ("{\b 〒}名前", Word's runs). RTF skips braces, line ends and control
// words other than breaks; Word and Excel skip tags within one paragraph, cell or string.
// npos when there is none.
size_t PostMarkBefore(std::string_view s, size_t nPos, size_t nFrom, std::string_view mark,
                      bool bRtf) {
    size_t i = nPos;
    while (i > nFrom) {
        if (i - nFrom >= mark.size() && s.substr(i - mark.size(), mark.size()) == mark)
            return i - mark.size();
        const char c = s[i - 1];
        if (bRtf) {
            if (c == '{' || c == '}' || c == '\r' || c == '\n') {
                --i;
                continue;
            }
            // A control word: a backslash, letters, an optional signed number, one blank.
            const size_t bs = s.rfind('\\', i - 1);
            if (bs == std::string_view::npos || bs < nFrom)
                return std::string_view::npos;
            size_t k = bs + 1;
            const size_t nLetters = k;
            while (k < i && std::isalpha(static_cast<unsigned char>(s[k])))
                ++k;
            if (k == nLetters)
                return std::string_view::npos;
            // A break between the two parts them.
            const std::string_view word = s.substr(nLetters, k - nLetters);
            for (const char* pszBreak : {"par", "line", "cell", "row", "tab", "page", "sect"})
                if (word == pszBreak)
                    return std::string_view::npos;
            if (k < i && s[k] == '-')
                ++k;
            while (k < i && std::isdigit(static_cast<unsigned char>(s[k])))
                ++k;
            if (k < i && s[k] == ' ')
                ++k;
            if (k != i)
                return std::string_view::npos;
            i = bs;
            continue;
        }
        if (c != '>')
            return std::string_view::npos;
        const size_t lt = s.rfind('<', i - 1);
        if (lt == std::string_view::npos || lt < nFrom)
            return std::string_view::npos;
        const std::string_view tag = s.substr(lt, i - lt);
        for (const char* pszStop : {"<w:p>", "<w:p ", "</w:p>", "<si>", "</si>", "<c ", "</c>"})
            if (tag.substr(0, std::strlen(pszStop)) == pszStop)
                return std::string_view::npos;
        i = lt;
    }
    return std::string_view::npos;
}

} // namespace

CReplaceDoc::CReplaceDoc()
    : m_nOutputKind(kRtf), m_bBuildingLevel(0), m_nDefaultFont(-1), m_nMinchoFont(-1),
      m_nGothicFont(-1), m_nFullWidth(0), m_nVertical(0), m_nRtfColorCount(0),
      m_pTransferData(nullptr), m_bForceNormalise(FALSE), m_nNextShapeId(1028), m_nShapeZ(0),
      m_nChiefIndex(-1), m_nAccountIndex(-1), m_bKeepSelection(0), m_nKeptSelection(-1),
      m_nXlsxDefaultRowHeight(18), m_pSelBuilding(nullptr), m_pSelCust(nullptr), m_nDocRelsPart(-1),
      m_pSource(&NoProviders()), m_pShell(nullptr) {
    SetShell(nullptr);
    m_tableItem.SetDoc(this);
}

void CReplaceDoc::SetOutputKindFromTemplate(LPCSTR lpszTemplatePath) {
    char ext[_MAX_EXT];
    _splitpath(lpszTemplatePath, nullptr, nullptr, nullptr, ext);
    if (_stricmp(ext, ".rtf") == 0)
        m_nOutputKind = kRtf;
    else if (_stricmp(ext, ".docx") == 0)
        m_nOutputKind = kDocx;
    else if (_stricmp(ext, ".xlsx") == 0)
        m_nOutputKind = kXlsx;
}

void CReplaceDoc::SetPlaceholderSource(CPlaceholderSource* pSource) {
    m_pSource = pSource ? pSource : &NoProviders();
}

int CReplaceDoc::GetPlaceholderValue(const CString& strName, CString& strValue, CCust* pCust,
                                     CBuilding* pBuilding) {
    m_strCurrentPlaceholder = strName;
    strValue.Empty();
    CPlaceholderSource& src = *m_pSource;
    if (StartsWith(strName, "利用者"))
        return src.GetUserValue(*this, strName, strValue);
    if (StartsWith(strName, "物件")) {
        // Four building facts the dispatcher answers itself, at either level.
        if (strName == "物件の階数") {
            if (pBuilding)
                strValue = pBuilding->m_res.m_strFloor;
            return 1;
        }
        if (strName == "物件の全戸数") {
            if (pBuilding) {
                INT_PTR nRooms = pBuilding->m_arrRooms.GetSize();
                if (nRooms)
                    strValue.Format("%d", static_cast<int>(nRooms));
                strValue += "戸";
            }
            return 1;
        }
        if (strName == "物件の小学校区") {
            if (pBuilding)
                strValue = pBuilding->m_strSchoolDistrict;
            return 1;
        }
        if (strName == "物件の中学校区") {
            if (pBuilding)
                strValue = pBuilding->m_strJuniorSchoolDistrict;
            return 1;
        }
        if (m_bBuildingLevel)
            return src.GetBuildingPropertyValue(*this, strName, strValue, pBuilding);
        return src.GetPropertyValue(*this, strName, strValue, pCust);
    }
    if (StartsWith(strName, "賃借人"))
        return src.GetTenantValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "同居人"))
        return src.GetRoommateValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "家主")) {
        COwner* pOwner = nullptr;
        if (m_bBuildingLevel)
            pOwner = pBuilding ? &pBuilding->m_owner : nullptr;
        else
            pOwner = pCust ? &pCust->m_owner : nullptr;
        return src.GetOwnerValue(*this, strName, strValue, pOwner);
    }
    if (StartsWith(strName, "連帯保証人１") || StartsWith(strName, "連帯保証人２") ||
        StartsWith(strName, "連帯保証人"))
        return src.GetGuarantorValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "賃料"))
        return src.GetRentValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "日付"))
        return src.GetDateValue(*this, strName, strValue);
    if (StartsWith(strName, "水道") || StartsWith(strName, "電気") || StartsWith(strName, "ガス"))
        return src.GetUtilityValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "請求"))
        return src.GetBillValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "明細表")) {
        if (m_bBuildingLevel)
            return src.GetStatementTable(*this, strName, strValue, pBuilding);
        return src.GetDetailTable(*this, strName, strValue, pCust);
    }
    if (StartsWith(strName, "滞納"))
        return src.GetArrearsValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "退去者"))
        return src.GetMovedOutValue(*this, strName, strValue, pCust);
    if (StartsWith(strName, "集計")) {
        if (m_bBuildingLevel)
            return src.GetTotalsValue(*this, strName, strValue, pBuilding);
        if (strName == "集計の年月") {
            if (pCust)
                strValue = FormatDateText(pCust->m_dateBillMonth, TRUE);
            return 1;
        }
        return 0;
    }
    if (StartsWith(strName, "管理"))
        return src.GetManagementValue(*this, strName, strValue, pBuilding);
    if (StartsWith(strName, "収支"))
        return src.GetIncomeValue(*this, strName, strValue, pBuilding);
    if (StartsWith(strName, "振替"))
        return src.GetTransferValue(*this, strName, strValue);
    if (StartsWith(strName, "クレーム"))
        return src.GetComplaintValue(*this, strName, strValue);
    if (StartsWith(strName, "見積"))
        return src.GetEstimateValue(*this, strName, strValue);
    if (StartsWith(strName, "業者")) {
        // The list is read again: another PC may have changed the vendors meanwhile.
        COutSource* pVendor = nullptr;
        if (CAgency* pAgency = GetAgency()) {
            CMaintMaster& master = pAgency->GetMaintMaster();
            master.LoadOutSources(pAgency->m_strOtherDir);
            for (INT_PTR i = 0; i < master.m_arrOutSources.GetSize() && !pVendor; ++i)
                if (master.m_arrOutSources[i]->m_strName == m_strVendorName)
                    pVendor = master.m_arrOutSources[i];
        }
        if (!pVendor) {
            AfxMessageBox("業者が登録されていません。補助メニュー・オプション・クレーム処理・作業委"
                          "託業者画面で登録してください。");
            return 1;
        }
        return src.GetVendorValue(*this, strName, strValue, pVendor);
    }
    if (StartsWith(strName, "振込"))
        return src.GetRemittanceValue(*this, strName, strValue, m_pTransferData);
    return 0;
}

BOOL CReplaceDoc::ParseRtfColorTable(const CString& strRtf) {
    m_rtfColorTable.clear();
    m_nRtfColorCount = 0;
    std::string_view s = TextView(strRtf);
    size_t p = s.find("\\colortbl;");
    if (p == std::string_view::npos)
        return FALSE;
    p += strlen("\\colortbl;");
    auto component = [&](const char* pszWord) -> int {
        size_t n = strlen(pszWord);
        if (s.compare(p, n, pszWord) != 0)
            return 0;
        p += n;
        unsigned v = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9')
            v = (v * 10 + static_cast<unsigned>(s[p++] - '0')) & 0xFFFFu;
        return static_cast<int>(v & 0xFF);
    };
    // The table ends at its closing brace; an entry without \red (the empty one of the
    // automatic colour, or a tint alone) is no colour of its own.
    while (p < s.size() && s[p] != '}') {
        if (s.compare(p, 4, "\\red") != 0) {
            ++p;
            continue;
        }
        int r = component("\\red");
        int g = component("\\green");
        int b = component("\\blue");
        if (p < s.size() && s[p] != '}')
            ++p;
        m_rtfColorTable.push_back(static_cast<COLORREF>(b * 65536 + g * 256 + r));
    }
    m_nRtfColorCount = static_cast<int>(m_rtfColorTable.size());
    return TRUE;
}

int CReplaceDoc::FindColorIndex(COLORREF color) const {
    for (size_t i = 0; i < m_rtfColorTable.size(); ++i)
        if (m_rtfColorTable[i] == color)
            return static_cast<int>(i) + 1;
    return 0;
}

int CReplaceDoc::ReplaceAll(CString& strText, LPCSTR lpszName, LPCSTR lpszValue, int nKind) {
    bool bRtf = m_nOutputKind == kRtf;
    CString strKey = bRtf ? CString(EscapeRtfText(lpszName)) : CString(lpszName);
    CString strValue = bRtf && nKind ? CString(EscapeRtfText(lpszValue)) : CString(lpszValue);
    if (strKey.IsEmpty())
        return 1;
    std::string_view s = TextView(strText);
    std::string_view key = TextView(strKey);
    std::string out;
    size_t p = 0;
    for (size_t f; (f = s.find(key, p)) != std::string_view::npos; p = f + key.size()) {
        out.append(s.substr(p, f - p));
        out.append(TextView(strValue));
    }
    if (p == 0)
        return 1;
    out.append(s.substr(p));
    strText = CString(out);
    return 1;
}

void CReplaceDoc::CutSubTemplate(CString& strText) {
    m_strSubTemplate.Empty();
    CString strStart = EscapeRtfText("雛形開始");
    CString strEnd = EscapeRtfText("雛形終了");
    int nStart = strText.Find(strStart);
    if (nStart < 0)
        return;
    int nFrom = nStart + strStart.GetLength();
    int nEnd = strText.Find(strEnd, nFrom);
    if (nEnd < 0)
        return;
    m_strSubTemplate = strText.Mid(nFrom, nEnd - nFrom);
    strText = strText.Left(nStart) + strText.Mid(nEnd + strEnd.GetLength());
    // Markers in groups of their own leave the block with a closing brace in front and the
    // opening brace of the end marker's group behind.
    if (m_strSubTemplate.GetAt(0) == '}') {
        m_strSubTemplate = m_strSubTemplate.Mid(1);
        int nLast = m_strSubTemplate.ReverseFind('{');
        if (nLast >= 0)
            m_strSubTemplate = m_strSubTemplate.Left(nLast);
    }
}

void CReplaceDoc::FillPlaceholders(CString& strText, CBuilding* pBuilding, CCust* pCust) {
    struct Key {
        CString strName;
        CString strKey;
        CString strValue;
        int nKind = 1;
        bool bUsed = false;
        bool bPlaced = false;
    };
    const bool bRtf = m_nOutputKind == kRtf;
    const bool bDocx = m_nOutputKind == kDocx;
    const bool bXlsx = m_nOutputKind == kXlsx;
    std::vector<Key> keys;
    for (const CString& strName : GetPlaceholderNames()) {
        BOOL bIgnored = FALSE;
        for (INT_PTR i = 0; i < m_script.m_arrIgnore.GetSize() && !bIgnored; ++i)
            bIgnored = m_script.m_arrIgnore[i] == strName;
        if (bIgnored)
            continue;
        // Word and Excel parts stay in UTF-8: the name is looked for in that form.
        CString strKey = bRtf ? CString(EscapeRtfText(strName))
                              : (bDocx || bXlsx ? CString(CStringToUtf8(strName)) : strName);
        if (TextView(strText).find(TextView(strKey)) != std::string_view::npos)
            keys.push_back(Key{strName, strKey, CString(), 1, false, false});
    }
    if (keys.empty())
        return;

    // One scan of the template's own text: at each place the longest name there wins (the
    // 物件の更新時 family is the only one whose names hold a shorter name), and text put in
    // for one name is never searched for another.
    struct Hit {
        size_t nPos;
        size_t nLen;
        size_t nKey;
    };
    std::string_view s = TextView(strText);
    std::vector<Hit> hits;
    for (size_t k = 0; k < keys.size(); ++k) {
        std::string_view key = TextView(keys[k].strKey);
        for (size_t f = s.find(key); f != std::string_view::npos; f = s.find(key, f + 1))
            hits.push_back(Hit{f, key.size(), k});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.nPos != b.nPos ? a.nPos < b.nPos : a.nLen > b.nLen;
    });
    std::vector<Hit> taken;
    size_t nEnd = 0;
    for (const Hit& h : hits) {
        if (h.nPos < nEnd)
            continue;
        taken.push_back(h);
        keys[h.nKey].bUsed = true;
        nEnd = h.nPos + h.nLen;
    }

    // The providers are asked in the vocabulary's order, once per name in the text.
    for (Key& key : keys) {
        if (!key.bUsed)
            continue;
        CString strValue;
        int nKind = GetPlaceholderValue(key.strName, strValue, pCust, pBuilding);
        // Width conversions are for text; tables and pictures go in as they are. A cell
        // holds text whatever the provider made, and blanks around it only misalign it.
        if (nKind || bXlsx) {
            if (m_nVertical)
                ToFullWidth(strValue, 6);
            else if (m_nFullWidth)
                ToFullWidth(strValue, 1);
        }
        if (bXlsx)
            strValue.Trim();
        key.nKind = nKind;
        key.strValue = bRtf && nKind ? CString(EscapeRtfText(strValue)) : strValue;
    }

    // A table of a Word document goes in front of the paragraph that held its name. The
    // paragraph may lie before earlier values: its place in the output is found from the
    // last value written before it and the tables put in since.
    struct Mark {
        size_t nOrig;
        size_t nOut;
        size_t nInserts;
    };
    struct Insert {
        size_t nOrig;
        size_t nLen;
    };
    std::vector<Mark> marks{Mark{0, 0, 0}};
    std::vector<Insert> inserts;
    // The postal mark the templates write before a postcode goes with a value that is empty:
    // an address typed without a postcode prints no "〒" alone.
    const CString strPostMark = bRtf ? CString(EscapeRtfText("〒"))
                                     : (bDocx || bXlsx ? CString(CStringToUtf8("〒")) : "〒");
    const std::string_view postMark = TextView(strPostMark);
    std::string out;
    size_t p = 0;
    for (const Hit& h : taken) {
        out.append(s.substr(p, h.nPos - p));
        Key& key = keys[h.nKey];
        const CString& strValue = key.strValue;
        // Only a mark of the template's own text before the name, never a value's.
        if (strValue.IsEmpty() && (key.nKind || bXlsx)) {
            const size_t nMark = PostMarkBefore(s, h.nPos, p, postMark, bRtf);
            if (nMark != std::string_view::npos)
                out.erase(out.size() - (h.nPos - nMark), postMark.size());
        }
        if (bDocx && key.nKind == 0 && IsWordRunMarkup(strValue)) {
            // The same picture again is a shape of its own.
            const std::string markup = CStringToUtf8(strValue);
            out += WordRunMarkupAt(s, h.nPos, key.bPlaced ? RenumberWordPicture(markup) : markup);
            key.bPlaced = true;
        } else if (bDocx && key.nKind == 0) {
            if (key.bPlaced) {
                out.append(TextView(key.strKey));
            } else {
                key.bPlaced = true;
                size_t q = WordParagraphStart(s, h.nPos);
                const Mark* pMark = &marks.front();
                for (const Mark& m : marks)
                    if (m.nOrig <= q)
                        pMark = &m;
                size_t nAt = pMark->nOut + (q - pMark->nOrig);
                for (size_t i = pMark->nInserts; i < inserts.size(); ++i)
                    if (inserts[i].nOrig <= q)
                        nAt += inserts[i].nLen;
                std::string markup = CStringToUtf8(strValue);
                out.insert(nAt, markup);
                inserts.push_back(Insert{q, markup.size()});
            }
        } else if (bDocx || bXlsx) {
            bool bText = bDocx && !IsInsideTag(s, h.nPos) && IsInsideWordText(s, h.nPos);
            out += XmlTextFromAnsi(strValue, bText);
        } else {
            // A value that begins with a letter, digit or blank right after a control word
            // ("\\f0" and the escaped name) would otherwise join that word.
            BYTE ch0 = static_cast<BYTE>(strValue.GetAt(0));
            if (bRtf && (isalnum(ch0) || ch0 == '-' || ch0 == ' ') && EndsWithRtfControlWord(out))
                out += ' ';
            out.append(TextView(strValue));
        }
        p = h.nPos + h.nLen;
        marks.push_back(Mark{p, out.size(), inserts.size()});
    }
    out.append(s.substr(p));
    strText = CString(out);
}

void CReplaceDoc::RenderRtf(CString& strText, CBuilding* pBuilding, CCust* pCust) {
    RemoveRtfLineBreaks(strText);
    m_nMinchoFont = FindRtfFontIndex(strText, "ＭＳ 明朝");
    m_nGothicFont = FindRtfFontIndex(strText, "ＭＳ ゴシック");
    // A template with neither face (any that LibreOffice saved) would give the tables an
    // undefined font, whose Japanese bytes readers take as Western text. Both faces get
    // numbers of their own; their entries join the font table only when the document
    // selects them, so a template without tables is written as it was.
    int nAddedMincho = -1, nAddedGothic = -1;
    if (m_nMinchoFont < 0 && m_nGothicFont < 0) {
        m_nMinchoFont = nAddedMincho = FindFreeRtfFontNumber(strText, 0);
        m_nGothicFont = nAddedGothic = FindFreeRtfFontNumber(strText, nAddedMincho + 1);
    }
    m_nDefaultFont = m_nMinchoFont >= 0 ? m_nMinchoFont : m_nGothicFont;
    if (m_nMinchoFont < 0)
        m_nMinchoFont = m_nGothicFont;
    if (m_nGothicFont < 0)
        m_nGothicFont = m_nMinchoFont;
    ParseRtfColorTable(strText);
    for (INT_PTR i = 0; i < m_script.m_arrReplaces.GetSize(); ++i) {
        const CMyReplace* pReplace = m_script.m_arrReplaces[i];
        ReplaceAll(strText, pReplace->m_strSearch, pReplace->m_strReplace, 1);
    }
    CutSubTemplate(strText);
    FillPlaceholders(strText, pBuilding, pCust);
    if (nAddedMincho >= 0 && RtfSelectsFont(strText, nAddedMincho))
        AddRtfFont(strText, nAddedMincho, "ＭＳ 明朝");
    if (nAddedGothic >= 0 && RtfSelectsFont(strText, nAddedGothic))
        AddRtfFont(strText, nAddedGothic, "ＭＳ ゴシック");
}

BOOL CReplaceDoc::GenerateRtf(CBuilding* pBuilding, CCust* pCust, BYTE bPrint) {
    CWaitCursor wait;
    CAgency* pAgency = GetAgency();
    CString strTemplateDir = pAgency ? pAgency->m_strTemplateDir : CString();
    CString strDocDir = pAgency ? pAgency->m_strDocDir : CString();
    CString strPath = strTemplateDir + "\\" + m_strTemplate;
    CString strText;
    if (!IsPlainFileName(m_strTemplate) || !ReadWholeFile(strPath, strText)) {
        AfxMessageBox("雛型文書 \"" + UserPath(strPath) + "\" が読み込めません");
        return FALSE;
    }
    RenderRtf(strText, pBuilding, pCust);
    CString strOut = strDocDir + "\\" + m_strTemplate;
    if (!SaveWholeFile(strOut, strText))
        return FALSE;
    return OpenOrPrint(strOut, bPrint);
}
