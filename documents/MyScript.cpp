/*
 * Runs the directive lines of a definition one at a time. ExecuteLine finds the line's first word
 * in kWords and cuts it off m_strLine; the directive then takes its arguments from the rest
 * through NextArg. Questions go through Ui(), and the answers become replacement pairs, dates or a
 * day number. Fail sets m_bFailed, which stops the reading of arguments and makes ExecuteLine
 * return 0 until Reset, so callers may ignore the result of AddPair. Reset belongs before each
 * definition, while a run's answers last from the outermost BeginRun to its EndRun.
 */
#include "documents/MyScript.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "documents/GenUi.h"
#include "documents/GenUiDialogs.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/TextFile.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "toolkit/InputSelect.h"

namespace {

enum Directive {
    kDim,
    kInputStr,
    kInputNum,
    kLet,
    kSelect,
    kSelReplace,
    kMulti,
    kInDoc,
    kIgnore,
    kReplace,
    kLastDate,
    kColor,
    kTableOption,
    kTerm,
    kCloseDate,
    kSendDate,
    kShukeiMonth,
};

// Tested in this order, each over its own length.
const struct {
    // Compared as a prefix, with case counted. A new word that begins with a listed one has to
    // stand before it: "#LETTER" placed after "#LET" would be run as "#LET".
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

// Single-byte blanks only; a full-width space stays part of the text.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void TrimLeadingBlanks(CString& s) {
    int n = 0;
    while (n < s.GetLength() && IsBlank(s[n]))
        ++n;
    if (n > 0)
        s.Delete(0, n);
}

// Bytes of the character at i, which must lie inside the text. A lead byte at the very end counts
// as one, so a walk by this length cannot step past the end.
int CharLength(const CString& s, int i) {
    return IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.GetLength() ? 2 : 1;
}

// Position of the first "|" that stands as a character of its own ("ポ" ends in 0x7C).
int FindBar(const CString& s, int start = 0) {
    // start has to be the first byte of a character, or the walk would take second bytes for
    // characters.
    for (int i = start; i < s.GetLength(); i += CharLength(s, i)) {
        if (s[i] == '|')
            return i;
    }
    return -1;
}

// Splits off the part before the first "|": the whole text when there is none.
CString TakePart(CString& s) {
    // Consumes s: "A|B" gives "A" and leaves "B", and the next call gives "B" and leaves nothing.
    // An empty part and a used-up text both come back empty, so a caller that must tell them apart
    // asks FindBar first.
    int bar = FindBar(s);
    if (bar < 0) {
        CString part = s;
        s.Empty();
        return part;
    }
    CString part = s.Left(bar);
    s.Delete(0, bar + 1);
    return part;
}

} // namespace

CMyScript::~CMyScript() {
    // The arrays hold bare pointers owned by the script, and Reset is what deletes the objects.
    Reset();
}

IGenUi& CMyScript::Ui() {
    // Built on first use and shared by the scripts that have no port of their own. m_pUi is
    // borrowed: the script does not delete it.
    static CGenUiDialogs s_dialogs;
    return m_pUi ? *m_pUi : s_dialogs;
}

void CMyScript::Message(LPCSTR lpszText) {
    AfxMessageBox(lpszText, MB_OK);
}

void CMyScript::Fail(const CString& strWhat) {
    // The first failure is the one reported; later ones stay silent until Reset, so one broken
    // line does not bring up a row of messages.
    if (m_bFailed)
        return;
    m_bFailed = TRUE;
    CString text;
    text.Format("定義ファイル「%s」の%d行目を実行できません。\n%s\nこの文書は作成しません。",
                static_cast<LPCSTR>(m_strDefFile), m_nLine, static_cast<LPCSTR>(strWhat));
    Message(text);
}

BOOL CMyScript::TextFits(LONGLONG nLength) {
    // After a failure all further texts are refused, so a directive already under way adds no more
    // pairs.
    if (m_bFailed)
        return FALSE;
    if (nLength <= kMaxTextBytes)
        return TRUE;
    CString what;
    what.Format("文字列が長すぎます（%sバイトまで）。", FormatMoney(kMaxTextBytes));
    Fail(what);
    return FALSE;
}

BOOL CMyScript::Hold(LONGLONG nOld, LONGLONG nNew) {
    if (!TextFits(nNew))
        return FALSE;
    // Counts the change, not the new text alone: replacing 100 held bytes with 40 lowers the total
    // by 60. A refused text leaves the total as it was.
    const LONGLONG nHeld = m_nHeldBytes - nOld + nNew;
    if (nHeld > kMaxHeldBytes) {
        CString what;
        what.Format("変数や置換の文字列が合計で多すぎます（%sバイトまで）。",
                    FormatMoney(kMaxHeldBytes));
        Fail(what);
        return FALSE;
    }
    m_nHeldBytes = nHeld;
    return TRUE;
}

// Deletes the objects before the arrays drop their pointers. The answers of the run (period,
// report month and year) stay, because the definitions of one run share them; ForgetRun clears
// those.
void CMyScript::Reset() {
    for (INT_PTR i = 0; i < m_arrReplaces.GetSize(); ++i)
        delete m_arrReplaces[i];
    m_arrReplaces.RemoveAll();
    for (INT_PTR i = 0; i < m_arrColors.GetSize(); ++i)
        delete m_arrColors[i];
    m_arrColors.RemoveAll();
    // Each definition starts clean: names, variables and table options of an earlier,
    // unrelated definition would leave names unfilled and lay tables out wrongly.
    for (INT_PTR i = 0; i < m_arrVariables.GetSize(); ++i)
        delete m_arrVariables[i];
    m_arrVariables.RemoveAll();
    m_arrIgnore.RemoveAll();
    m_tableOptions = CTableOptions();
    m_strInDoc.Empty();
    m_bInDoc = 0;
    m_strValue.Empty();
    m_nValue = 0;
    m_strLine.Empty();
    m_strToken.Empty();
    m_bFailed = FALSE;
    m_nDepth = 0;
    m_nHeldBytes = 0;
    m_nLine = 1;
}

void CMyScript::ForgetRun() {
    m_bMonthAsked = 0;
    m_dateReport.SetToday();
    // RunTerm takes a year other than 0 here as a period already given, so the blank date is what
    // makes it ask again.
    m_dateFrom = CDate();
    m_dateTo = CDate();
    m_nReportYear = 0;
}

void CMyScript::BeginRun() {
    // Only the step from 0 to 1 clears the answers. A document opened inside a bulk loop takes the
    // count from 1 to 2 and back, and keeps what the loop's first document was told.
    if (m_nRuns++ == 0)
        ForgetRun();
}

void CMyScript::EndRun() {
    // An EndRun without its BeginRun is ignored, so the count cannot fall below 0 and upset the
    // next run.
    if (m_nRuns > 0 && --m_nRuns == 0)
        ForgetRun();
}

void CMyScript::SetReportMonth(const CDate& month) {
    // To be called inside the run: the outermost BeginRun and EndRun both put the date back to
    // today and clear the flag.
    m_dateReport = month;
    m_bMonthAsked = 1;
}

// Charges both texts before the pair is made. The stored pair belongs to m_arrReplaces until
// Reset.
BOOL CMyScript::AddReplace(const CString& strSearch, const CString& strReplace) {
    // Each pair holds copies: a big variable replaced again and again would grow without end.
    if (!Hold(0, strSearch.GetLength()) || !Hold(0, strReplace.GetLength()))
        return FALSE;
    CMyReplace* pReplace = new CMyReplace;
    pReplace->m_strSearch = strSearch;
    pReplace->m_strReplace = strReplace;
    m_arrReplaces.Add(pReplace);
    return TRUE;
}

BOOL CMyScript::AddPair(const CString& strSearch, const CString& strReplace) {
    if (!AddReplace(strSearch, strReplace))
        return FALSE;
    // Values may name further placeholders that a later question belongs to.
    if (m_bInDoc) {
        // Only the growth is charged, as Hold takes the old length out and puts the new one in.
        const LONGLONG nOld = m_strInDoc.GetLength();
        if (!Hold(nOld, nOld + strReplace.GetLength()))
            return FALSE;
        m_strInDoc += strReplace;
    }
    return TRUE;
}

BOOL CMyScript::Skipped(const CString& strName) const {
    // Without #IN_DOC nothing is skipped. With it, a question counts only if its name occurs in
    // the gathered text, which AddPair extends: after #IN_DOC "[A]", answering [A] with "[B]"
    // makes a later question for [B] count.
    return m_bInDoc && m_strInDoc.Find(strName) < 0;
}

void CMyScript::Convert(CString& strValue) const {
    // The vertical setting wins when both are set.
    if (m_nVertical)
        ToFullWidth(strValue, 6);
    else if (m_nFullWidth)
        ToFullWidth(strValue, 1);
}

void CMyScript::PresetTermDate(CString& strOut, const CString& strWord) {
    CDate date;
    date.SetToday();
    // Any other word, the empty one included, gives today.
    if (strWord == "先月")
        date.PrevMonth();
    strOut = FormatDateText(date, FALSE);
}

CString CMyScript::ExpandCarriageReturns(CString strText) {
    CString out;
    for (int i = 0; i < strText.GetLength();) {
        int n = CharLength(strText, i);
        // Looks at whole characters, since the second byte of a two-byte character can be 0x5C, as
        // in "表". Such a character followed by "r" must stay as it is.
        if (n == 1 && strText[i] == '\\' && strText.GetAt(i + 1) == 'r') {
            out += '\r';
            i += 2;
            continue;
        }
        out += strText.Mid(i, n);
        i += n;
    }
    return out;
}

BOOL CMyScript::ReadContinuation() {
    if (!m_pFile)
        return FALSE;
    // The count starts again with each directive line, so this bounds one directive, not the
    // definition.
    if (m_nContinuations >= kMaxContinuations) {
        CString what;
        what.Format("「_」で続く行が多すぎます（%d行まで）。", static_cast<int>(kMaxContinuations));
        Fail(what);
        return FALSE;
    }
    // Room for 4095 bytes of text, a carriage return, a newline and the closing zero: a line of
    // exactly the longest length still fits with its line end.
    char buffer[kMaxLineBytes + 3];
    if (!std::fgets(buffer, sizeof buffer, m_pFile))
        return FALSE;
    ++m_nContinuations;
    // Keeps the number in messages in step with the file, as this line does not pass through
    // ExecuteLine.
    ++m_nLine;
    size_t len = std::strlen(buffer);
    bool bEnded = len > 0 && buffer[len - 1] == '\n';
    if (bEnded)
        buffer[--len] = '\0';
    if (len > 0 && buffer[len - 1] == '\r')
        buffer[--len] = '\0';
    // A missing newline is accepted on the last line of the file only; elsewhere it means that
    // fgets filled the buffer before the line ended.
    if (len > kMaxLineBytes || (!bEnded && !std::feof(m_pFile))) {
        CString what;
        what.Format("1行が長すぎます（%dバイトまで）。", static_cast<int>(kMaxLineBytes));
        Fail(what);
        return FALSE;
    }
    m_strLine = buffer;
    return TRUE;
}

// Callers copy the result into a CString of their own before asking for the next one, because the
// buffer is shared.
LPCSTR CMyScript::NextArg() {
    static CString s_strArg;
    s_strArg.Empty();
    for (;;) {
        if (m_bFailed)
            return s_strArg;
        TrimLeadingBlanks(m_strLine);
        if (m_strLine.IsEmpty())
            return s_strArg;
        // One separator is dropped per call. In "x",,"y" the second call drops a comma, finds the
        // next one and returns empty; the third call drops that one and returns y.
        if (m_strLine[0] == ',') {
            m_strLine.Delete(0, 1);
            TrimLeadingBlanks(m_strLine);
        }
        if (m_strLine.IsEmpty() || m_strLine[0] != '_')
            break;
        // Whatever followed "_" is lost: the argument goes on on the next line.
        if (!ReadContinuation())
            return s_strArg;
    }
    const int len = m_strLine.GetLength();
    if (len == 0 || m_strLine[0] == ',')
        return s_strArg;
    // Commas and bars inside quotes are plain text. A missing closing quote takes the rest of the
    // line.
    if (m_strLine[0] == '"') {
        int i = 1;
        while (i < len && m_strLine[i] != '"')
            i += CharLength(m_strLine, i);
        s_strArg = m_strLine.Mid(1, (i < len ? i : len) - 1);
        m_strLine.Delete(0, i < len ? i + 1 : len);
        if (s_strArg.GetLength() > kMaxLineBytes) {
            CString what;
            what.Format("引数が長すぎます（%dバイトまで）。", static_cast<int>(kMaxLineBytes));
            Fail(what);
            s_strArg.Empty();
        }
        return s_strArg;
    }
    // ParseExpression starts from a token already read, so the first one is fetched here.
    GetToken();
    int type = ParseExpression();
    if (type == kNumber)
        s_strArg = FormatMoney(m_nValue);
    else
        s_strArg = m_strValue;
    return s_strArg;
}

int CMyScript::RunInputStr() {
    // All arguments are read before the question may be skipped. Reading them also takes their
    // continuation lines from the file; left there, those would come up as lines of their own.
    CString name = NextArg();
    CString prompt = NextArg();
    CString value = NextArg();
    if (m_bFailed || Skipped(name))
        return 1;
    CString candidates;
    // A bar turns the third argument from a preset into a list of candidates, so "abc" is a preset
    // and "a|b" offers two choices.
    if (FindBar(value) >= 0) {
        candidates = value;
        value.Empty();
    }
    if (!Ui().AskText(prompt, candidates, value))
        return 0;
    Convert(value);
    AddPair(name, value);
    return 1;
}

int CMyScript::RunInputNum() {
    CString name = NextArg();
    CString prompt = NextArg();
    CString value = NextArg();
    if (m_bFailed || Skipped(name))
        return 1;
    if (!Ui().AskNumber(prompt, value))
        return 0;
    Convert(value);
    AddPair(name, value);
    return 1;
}

int CMyScript::RunSelect() {
    CString name = NextArg();
    CString prompt = NextArg();
    CString candidates = NextArg();
    if (m_bFailed || Skipped(name))
        return 1;
    CStringArray parts;
    SplitCandidates(candidates, parts);
    int nChosen = -1;
    if (!Ui().AskChoice(prompt, parts, nChosen))
        return 0;
    // An answer without a valid index, such as the untouched -1, ends the document like a cancel.
    if (nChosen < 0 || nChosen >= parts.GetSize())
        return 0;
    // The candidate as the choice dialog hands it back: "\n" in it is a line break.
    CString value = parts[nChosen];
    ExpandNewlineEscapes(value);
    Convert(value);
    AddPair(name, value);
    return 1;
}

int CMyScript::RunSelReplace() {
    CString name = NextArg();
    CString prompt = NextArg();
    CString candidates = NextArg();
    CString names = NextArg();
    CStringArray rows;
    // The rows are held while the question is open: a line of many big rows counts.
    LONGLONG nRowBytes = 0;
    for (;;) {
        // The first empty argument ends the rows, so an empty row cannot stand between two others.
        CString row = NextArg();
        if (row.IsEmpty() || m_bFailed || !Hold(0, row.GetLength()))
            break;
        nRowBytes += row.GetLength();
        rows.Add(row);
    }
    // Gives back just what the loop charged: a row that Hold refused was not added to nRowBytes.
    // The parts that are used are charged again by AddPair.
    m_nHeldBytes -= nRowBytes;
    if (m_bFailed || Skipped(name))
        return 1;
    CStringArray parts;
    SplitCandidates(candidates, parts);
    int nChosen = -1;
    if (!Ui().AskChoice(prompt, parts, nChosen))
        return 0;
    if (nChosen < 0 || nChosen >= parts.GetSize())
        return 0;
    if (nChosen >= rows.GetSize()) {
        // Half the answer would leave its dependent names unfilled.
        CString what;
        what.Format("#SEL_REPLACE の候補「%s」に対応する置換規則がありません。",
                    static_cast<LPCSTR>(parts[nChosen]));
        Fail(what);
        return 0;
    }
    CString value = parts[nChosen];
    ExpandNewlineEscapes(value);
    Convert(value);
    AddPair(name, value);
    CString row = rows[nChosen];
    // Names and row are taken apart in step, and the last name gets all that remains. Names "A|B"
    // with row "x|y|z" give A = x and B = "y|z"; with row "x", B becomes empty. These texts are
    // not passed through Convert.
    while (FindBar(names) >= 0) {
        CString part = TakePart(names);
        AddPair(part, ExpandCarriageReturns(TakePart(row)));
    }
    AddPair(names, ExpandCarriageReturns(row));
    return 1;
}

int CMyScript::RunMulti() {
    CString name = NextArg();
    CString prompt = NextArg();
    CString candidates = NextArg();
    if (m_bFailed || Skipped(name))
        return 1;
    CString value;
    if (!Ui().AskSeveral(prompt, candidates, value))
        return 0;
    Convert(value);
    AddPair(name, value);
    return 1;
}

int CMyScript::RunLastDate() {
    CString name = NextArg();
    CString offsetText = NextArg();
    CString flags = NextArg();
    if (m_bFailed || Skipped(name))
        return 1;
    CDate date, offset;
    // Nothing sets a base date, and year 0 would make every such date meaningless.
    if (m_strLastDate.IsEmpty())
        date.SetToday();
    else
        ParseDateText(m_strLastDate, date, TRUE);
    // The offset is written like a date, but its year, month and day serve as amounts to add.
    ParseDateText(offsetText, offset, TRUE);
    int year = date.GetYear() + offset.GetYear();
    int month = date.GetMonth() + offset.GetMonth();
    int day = date.GetDay() + offset.GetDay();
    if (month > 12) {
        month -= 12;
        ++year;
    }
    // Until the day fits its month: one step could leave 34 March.
    for (;;) {
        // Takes off whole months until the day fits. 31 January 2023 plus 31 days starts as day
        // 62: less 31 it is day 31 of February, less 28 it is 3 March.
        const int days =
            CDate(static_cast<short>(year), static_cast<short>(month), 1).GetDaysInMonth();
        if (day <= days)
            break;
        day -= days;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    CString value = FormatDateText(
        CDate(static_cast<short>(year), static_cast<short>(month), static_cast<short>(day)), FALSE);
    // This directive brings its own conversion flags in place of the definition's settings; 0 or
    // no number leaves the date as it is.
    int nFlags = std::atoi(flags);
    if (nFlags != 0)
        ToFullWidth(value, static_cast<UINT>(nFlags));
    AddPair(name, value);
    return 1;
}

int CMyScript::RunTableOption() {
    // A token is a letter with its number attached: "T12" sets the top margin to 12. C and K are
    // switches whose number is not looked at, and other letters are passed over. Options from
    // several lines add up until Reset.
    while (GetToken()) {
        const char c = m_strToken[0];
        const int n = std::atoi(static_cast<LPCSTR>(m_strToken) + 1);
        if (c == 'T')
            m_tableOptions.m_nTop = n;
        else if (c == 'L')
            m_tableOptions.m_nLeft = n;
        else if (c == 'B')
            m_tableOptions.m_nBottom = n;
        else if (c == 'R')
            m_tableOptions.m_nRight = n;
        else if (c == 'C')
            m_tableOptions.m_bC = 1;
        else if (c == 'K')
            m_tableOptions.m_bK = 1;
    }
    return 1;
}

int CMyScript::RunTerm() {
    CString from = NextArg();
    CString to = NextArg();
    if (m_bFailed)
        return 0;
    // Within a run the period is asked once: the first document's question answers it.
    if (InRun() && m_dateFrom.GetYear() != 0)
        return 1;
    CString strFrom, strTo;
    // Both words are turned into dates on their own, so the two ends may differ by a month.
    PresetTermDate(strFrom, from);
    PresetTermDate(strTo, to);
    if (!Ui().AskTerm(strFrom, strTo))
        return 0;
    ParseDateText(strFrom, m_dateFrom, TRUE);
    ParseDateText(strTo, m_dateTo, TRUE);
    return 1;
}

int CMyScript::RunDay(BOOL bPayment) {
    CBuildingStore* pStore = m_pStore;
    if (!pStore) {
        pStore = GetAgency()->GetBuildingStore();
        // With no building store the document goes on, and m_nSummaryDay keeps its value.
        if (!pStore)
            return 1;
    }
    std::vector<int> days;
    for (INT_PTR i = 0; i < pStore->m_arrBuildings.GetSize(); ++i) {
        const CBuilding* pBuilding = pStore->m_arrBuildings[i];
        if (pBuilding->m_res.m_bBrokerageOnly)
            continue;
        const CString& text =
            bPayment ? pBuilding->m_res.m_strRemitDay : pBuilding->m_res.m_strStatementDay;
        CString message;
        if (text.IsEmpty()) {
            message.Format("物件%sの計算書の作成日（建物メニュー/物件情報/"
                           "請求・振込日画面）が入力されていません",
                           static_cast<LPCSTR>(pBuilding->m_res.m_strBuildingName));
            Message(message);
            continue;
        }
        int day = std::atoi(text);
        if (day < 1 || day > 31) {
            message.Format(
                "物件%sの計算書の作成日（建物メニュー/物件情報/請求・振込日画面）の入力が不正です",
                static_cast<LPCSTR>(pBuilding->m_res.m_strBuildingName));
            Message(message);
        }
        // Each day is kept once: 25, 10, 25 gives 25 and 10, which are sorted to 10 and 25 for the
        // question. If all buildings share the 25th, it is taken without asking.
        if (std::find(days.begin(), days.end(), day) == days.end())
            days.push_back(day);
    }
    if (days.empty()) {
        Message(bPayment ? "物件の支払日がどれも指定されていません"
                         : "物件の清算日がどれも指定されていません");
        return 0;
    }
    if (days.size() == 1) {
        m_nSummaryDay = days[0];
        return 1;
    }
    std::sort(days.begin(), days.end());
    int nDay = 0;
    if (!Ui().AskDay(days, bPayment, nDay))
        return 0;
    m_nSummaryDay = nDay;
    return 1;
}

int CMyScript::RunShukeiMonth() {
    // Set by an earlier answer in the run or by SetReportMonth.
    if (m_bMonthAsked)
        return 1;
    CDate today, next;
    today.SetToday();
    next = today;
    next.NextMonth();
    CString candidates, value;
    // The two months may lie in different years: in December the choices are "12月|1月".
    candidates.Format("%d月|%d月", today.GetMonth(), next.GetMonth());
    value.Format("%d月", today.GetMonth());
    // Cancelling this question lets the document go on with the month it had.
    if (!Ui().AskMonth("集計月を選択してください", candidates, value))
        return 1;
    // atoi stops at the first byte that is no digit, so "12月" gives 12. Another month than the two
    // offered changes nothing.
    int month = std::atoi(value);
    if (month != today.GetMonth() && month != next.GetMonth())
        return 1;
    // Starts from today and replaces the month, then the year if the next month was chosen: in
    // December, 1 gives January of the following year. The year must be right before the day is
    // checked, as the length of February depends on it.
    m_dateReport = today;
    m_dateReport.m_nMonth = static_cast<short>(month);
    if (month == next.GetMonth())
        m_dateReport.m_nYear = next.m_nYear;
    // The day of this month may not exist in the chosen one (31 May -> June).
    CDate first(m_dateReport.m_nYear, m_dateReport.m_nMonth, 1);
    if (m_dateReport.m_nDay > first.GetDaysInMonth())
        m_dateReport.m_nDay = static_cast<short>(first.GetDaysInMonth());
    m_bMonthAsked = 1;
    return 1;
}

int CMyScript::ExecuteLine(LPCSTR lpszLine) {
    // The line is counted even after a failure. The other two counters start afresh, so one
    // directive's nesting and continuations do not burden the next.
    ++m_nLine;
    m_nContinuations = 0;
    m_nDepth = 0;
    if (m_bFailed)
        return 0;
    m_strLine = lpszLine ? lpszLine : "";
    if (m_strLine.GetLength() > kMaxLineBytes) {
        CString what;
        what.Format("1行が長すぎます（%dバイトまで）。", static_cast<int>(kMaxLineBytes));
        Fail(what);
        return 0;
    }
    TrimLeadingBlanks(m_strLine);
    int result = 1;
    for (const auto& w : kWords) {
        size_t n = std::strlen(w.word);
        if (std::strncmp(m_strLine, w.word, n) != 0)
            continue;
        m_strLine.Delete(0, static_cast<int>(n));
        switch (w.directive) {
        case kDim:
            if (GetToken()) {
                if (m_arrVariables.GetSize() >= kMaxVariables) {
                    CString what;
                    what.Format("変数が多すぎます（%d個まで）。", static_cast<int>(kMaxVariables));
                    Fail(what);
                    // Leaves only the switch; the document is ended by the m_bFailed test in the
                    // last line of the method.
                    break;
                }
                CMyVariant* pVar = new CMyVariant;
                pVar->m_strName = m_strToken;
                m_arrVariables.Add(pVar);
            }
            break;
        case kInputStr:
            result = RunInputStr();
            break;
        case kInputNum:
            result = RunInputNum();
            break;
        case kLet:
            if (!GetToken())
                Message("変数名がありません。");
            else
                ExecuteLet();
            break;
        case kSelect:
            result = RunSelect();
            break;
        case kSelReplace:
            result = RunSelReplace();
            break;
        case kMulti:
            result = RunMulti();
            break;
        case kInDoc: {
            CString text = NextArg();
            // A second #IN_DOC replaces the text of the first, so the old length is given back. An
            // empty text still turns the filter on.
            if (m_bFailed || !Hold(m_strInDoc.GetLength(), text.GetLength()))
                break;
            m_strInDoc = text;
            m_bInDoc = 1;
            break;
        }
        case kIgnore: {
            CString names = NextArg();
            if (m_bFailed || !Hold(0, names.GetLength()))
                break;
            // The list is one argument, so its commas must stand inside quotes: "A,B" adds A and
            // B. Blanks around a name are kept.
            int start = 0, comma;
            while ((comma = names.Find(',', start)) >= 0) {
                m_arrIgnore.Add(names.Mid(start, comma - start));
                start = comma + 1;
            }
            m_arrIgnore.Add(names.Mid(start));
            break;
        }
        case kReplace: {
            CString search = NextArg();
            CString replace = NextArg();
            if (!m_bFailed)
                AddReplace(search, replace);
            break;
        }
        case kLastDate:
            result = RunLastDate();
            break;
        case kColor: {
            CString text = NextArg();
            CString number = NextArg();
            if (!m_bFailed && Hold(0, text.GetLength())) {
                CMyColor* pColor = new CMyColor;
                pColor->m_strText = text;
                pColor->m_nColor = std::atoi(number);
                m_arrColors.Add(pColor);
            }
            break;
        }
        case kTableOption:
            result = RunTableOption();
            break;
        case kTerm:
            result = RunTerm();
            break;
        case kCloseDate:
            result = RunDay(FALSE);
            break;
        case kSendDate:
            result = RunDay(TRUE);
            break;
        case kShukeiMonth:
            result = RunShukeiMonth();
            break;
        }
        // The first matching word ends the search, since m_strLine no longer holds the directive.
        break;
    }
    // A broken bound overrides the directive's own result, which may still be 1.
    return m_bFailed ? 0 : result;
}
