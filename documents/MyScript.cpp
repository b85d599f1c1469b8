#include "documents/MyScript.h"

#include <cstring>

#include "toolkit/DateText.h"
#include "toolkit/GetTerm.h"

namespace {

const int kMaxArgBytes = 4095;

enum Directive {
    kDim, kInputStr, kInputNum, kLet, kSelect, kSelReplace, kMulti, kInDoc, kIgnore, kReplace,
    kLastDate, kColor, kTableOption, kTerm, kCloseDate, kSendDate, kShukeiMonth,
};

// Tested in this order, each over its own length.
const struct {
    const char* word;
    Directive directive;
} kWords[] = {
    {"#DIM", kDim},
    {"#INPUT_STR", kInputStr},
    {"#INPUT_NUM", kInputNum},
    {"#LET", kLet},
    {"#SELECT", kSelect},
    {"#SEL_REPLACE", kSelReplace},
    {"#MULTI", kMulti},
    {"#IN_DOC", kInDoc},
    {"#IGNORE", kIgnore},
    {"#REPLACE", kReplace},
    {"#LAST_DATE", kLastDate},
    {"#COLOR", kColor},
    {"#TABLEOPTION", kTableOption},
    {"#TERM", kTerm},
    {"#CLOSE_DATE", kCloseDate},
    {"#SEND_DATE", kSendDate},
    {"#SHUKEI_MONTH", kShukeiMonth},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void TrimLeadingBlanks(CString& s)
{
    int n = 0;
    while (n < s.GetLength() && IsBlank(s[n]))
        ++n;
    if (n > 0)
        s.Delete(0, n);
}

} // namespace

CMyScript::~CMyScript() { Reset(); }

void CMyScript::Reset()
{
    for (int i = 0; i < m_arrReplaces.GetSize(); ++i)
        delete m_arrReplaces[i];
    m_arrReplaces.RemoveAll();
    m_strInDoc.Empty();
    m_bInDoc = 0;
}

void CMyScript::AddReplace(const CString& strSearch, const CString& strReplace)
{
    CMyReplace* pReplace = new CMyReplace;
    pReplace->m_strSearch = strSearch;
    pReplace->m_strReplace = strReplace;
    m_arrReplaces.Add(pReplace);
}

void CMyScript::PresetTermDate(CString& strOut, const CString& strWord)
{
    CDate date;
    date.SetToday();
    if (strWord == "先月")
        date.PrevMonth();
    strOut = FormatDateText(date, FALSE);
}

LPCSTR CMyScript::NextArg()
{
    static CString s_strArg;
    s_strArg.Empty();
    TrimLeadingBlanks(m_strLine);
    if (m_strLine.IsEmpty())
        return s_strArg;
    if (m_strLine[0] == ',') {
        m_strLine.Delete(0, 1);
        TrimLeadingBlanks(m_strLine);
    }
    int len = m_strLine.GetLength();
    if (len > 0 && m_strLine[0] == '"') {
        int i = 1;
        while (i < len && m_strLine[i] != '"') {
            int n = IsDBCSLeadByte(static_cast<BYTE>(m_strLine[i])) && i + 1 < len ? 2 : 1;
            if (s_strArg.GetLength() + n <= kMaxArgBytes)
                s_strArg += m_strLine.Mid(i, n);
            i += n;
        }
        m_strLine.Delete(0, i < len ? i + 1 : len);
        return s_strArg;
    }
    if (len > 0 && m_strLine[0] == ',')
        return s_strArg;
    // An unquoted argument runs to the next comma, which goes with it.
    int i = 0;
    while (i < len && m_strLine[i] != ',')
        i += IsDBCSLeadByte(static_cast<BYTE>(m_strLine[i])) && i + 1 < len ? 2 : 1;
    s_strArg = m_strLine.Left(i);
    s_strArg.TrimRight(" \t\r\n");
    m_strLine.Delete(0, i < len ? i + 1 : len);
    return s_strArg;
}

int CMyScript::RunTerm()
{
    CString from = NextArg();
    CString to = NextArg();
    CGetTerm term;
    PresetTermDate(term.m_strFrom, from);
    PresetTermDate(term.m_strTo, to);
    if (term.DoModal() != IDOK)
        return 0;
    ParseDateText(term.m_strFrom, m_dateFrom, TRUE);
    ParseDateText(term.m_strTo, m_dateTo, TRUE);
    return 1;
}

int CMyScript::ExecuteLine(LPCSTR lpszLine)
{
    m_strLine = lpszLine ? lpszLine : "";
    TrimLeadingBlanks(m_strLine);
    for (const auto& w : kWords) {
        size_t n = std::strlen(w.word);
        if (std::strncmp(m_strLine, w.word, n) != 0)
            continue;
        m_strLine.Delete(0, static_cast<int>(n));
        switch (w.directive) {
        case kReplace: {
            CString search = NextArg();
            CString replace = NextArg();
            AddReplace(search, replace);
            return 1;
        }
        case kInDoc:
            m_strInDoc = NextArg();
            m_bInDoc = 1;
            return 1;
        case kIgnore: {
            CString names = NextArg();
            int start = 0, comma;
            while ((comma = names.Find(',', start)) >= 0) {
                m_arrIgnore.Add(names.Mid(start, comma - start));
                start = comma + 1;
            }
            m_arrIgnore.Add(names.Mid(start));
            return 1;
        }
        case kLastDate:
            NextArg();
            NextArg();
            NextArg();
            return 1;
        case kTerm:
            return RunTerm();
        default:
            return 1;
        }
    }
    return 1;
}
