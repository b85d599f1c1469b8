// The expression language of definition files: the token reader and the eleven levels of
// CMyScript, from "||" down to the primaries. Numbers are 64-bit and wrap on overflow (so a
// definition can never make the interpreter misbehave); texts take part as amounts where a
// number is wanted; a text never grows past kMaxTextBytes.
#include <cstdlib>
#include <cstring>

#include "documents/MyScript.h"
#include "model/DateText.h"
#include "model/Money.h"

namespace {

// Carriage return and line feed count as blanks, so a line that still carries its line ending
// gives no extra token at its end.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The punctuation here has to match the single-character list in GetToken. A character that ended
// a word but was no token of its own would give an empty word and delete nothing, so the reader
// would stand still.
bool EndsWord(char c) {
    return IsBlank(c) || std::strchr(",()+-*/=~!", c) != nullptr;
}

// Stepping by whole characters keeps a second byte from being taken for punctuation: in Shift-JIS
// it can be 0x7E, the code of "~". A lead byte at the very end counts as one, so an index advanced
// by this length never passes the end of the text.
int CharLength(const CString& s, int i) {
    return IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.GetLength() ? 2 : 1;
}

// Wrapping 64-bit arithmetic: overflow is defined in unsigned arithmetic.
LONGLONG Wrap(ULONGLONG v) {
    return static_cast<LONGLONG>(v);
}
LONGLONG Add(LONGLONG a, LONGLONG b) {
    return Wrap(static_cast<ULONGLONG>(a) + static_cast<ULONGLONG>(b));
}
LONGLONG Sub(LONGLONG a, LONGLONG b) {
    return Wrap(static_cast<ULONGLONG>(a) - static_cast<ULONGLONG>(b));
}
LONGLONG Mul(LONGLONG a, LONGLONG b) {
    return Wrap(static_cast<ULONGLONG>(a) * static_cast<ULONGLONG>(b));
}

const LONGLONG kMinValue = Wrap(1ULL << 63);

// Division and remainder by zero give 0; the one quotient that overflows wraps.
LONGLONG Div(LONGLONG a, LONGLONG b) {
    if (b == 0)
        return 0;
    // The lowest 64-bit value divided by -1 has no 64-bit result and can trap in the processor.
    // Subtracting from 0 wraps back to that same lowest value.
    if (b == -1)
        return Sub(0, a);
    return a / b;
}
LONGLONG Rem(LONGLONG a, LONGLONG b) {
    // A remainder by -1 is 0 for every number, so answering directly also avoids the trap for the
    // lowest value.
    if (b == 0 || b == -1)
        return 0;
    return a % b;
}

// Shifts by a negative count or by 64 or more give 0.
LONGLONG ShiftLeft(LONGLONG a, LONGLONG n) {
    if (n < 0 || n >= 64)
        return 0;
    // The shift is done unsigned, so bits pushed into or past the sign are dropped without
    // undefined behaviour: 1 shifted by 63 gives the lowest value.
    return Wrap(static_cast<ULONGLONG>(a) << n);
}
LONGLONG ShiftRight(LONGLONG a, LONGLONG n) {
    if (n < 0 || n >= 64)
        return 0;
    // The shift works on the signed value, so the sign is kept: -8 shifted by 1 gives -4.
    return a >> n;
}

// The digits at the start of a token, wrapping like the arithmetic.
LONGLONG ReadNumber(const CString& s) {
    // Reading stops at the first character that is no digit, so the token "12ab" gives 12. A sign
    // is not handled here; it is a token of its own that ParseUnary applies.
    ULONGLONG v = 0;
    for (int i = 0; i < s.GetLength() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10 + static_cast<ULONGLONG>(s[i] - '0');
    return Wrap(v);
}

// The date is set to today before the word is looked at, so it is changed even when the answer is
// FALSE.
BOOL IsDateWord(const CString& word, CDate& date) {
    date.SetToday();
    if (word == "今日")
        return TRUE;
    if (word == "明日")
        date = *date.AddDays(1);
    else if (word == "明後日")
        date = *date.AddDays(2);
    else if (word == "来週")
        date = *date.AddDays(7);
    else if (word == "再来週")
        date = *date.AddDays(14);
    else if (word == "来月")
        date.NextMonth();
    else if (word == "今月末")
        date.m_nDay = static_cast<short>(date.GetDaysInMonth());
    else if (word == "来月末") {
        // The month moves first because the last day must be that of the new month: from April,
        // the other order would count 30 days although May has 31.
        date.NextMonth();
        date.m_nDay = static_cast<short>(date.GetDaysInMonth());
    } else
        return FALSE;
    return TRUE;
}

// A value held aside while the other operand is read.
struct Operand {
    // Both operands of an operator come back through the same members, m_nValue and m_strValue, so
    // the left one has to be copied before the right one is parsed.
    int type;
    LONGLONG n;
    CString s;
};

} // namespace

// Succeeds once for each level entered, and the Leave object undoes that count on every way out.
// Starting from depth 0, ParseExpression reaches a lone number at depth 12, and each pair of
// parentheses adds four more, so 47 nested pairs still fit in 200 and the 48th ends the document.
BOOL CMyScript::Enter() {
    if (m_bFailed)
        return FALSE;
    if (m_nDepth >= kMaxDepth) {
        CString what;
        what.Format("式の入れ子が深すぎます（%d段まで）。", static_cast<int>(kMaxDepth));
        Fail(what);
        return FALSE;
    }
    ++m_nDepth;
    return TRUE;
}

// Each level counts itself while it runs, so that a definition cannot exhaust the stack.
#define ENTER_LEVEL()                                                                              \
    if (!Enter())                                                                                  \
        return kNone;                                                                              \
    struct Leave {                                                                                 \
        int& depth;                                                                                \
        ~Leave() { --depth; }                                                                      \
    } leave{m_nDepth};

// Must be called before another operand is parsed, since it reads the members the last parse
// filled. An operand without a value counts as 0.
LONGLONG CMyScript::NumberOf(int nType) const {
    if (nType == kText)
        return ParseAmountText(m_strValue);
    if (nType == kNumber)
        return m_nValue;
    return 0;
}

// Cuts one token off the front of m_strLine. The parsing levels rely on one token of look-ahead:
// each starts with its first token already in m_strToken and leaves there the first token it did
// not use.
int CMyScript::GetToken() {
    int n = 0;
    while (n < m_strLine.GetLength() && IsBlank(m_strLine[n]))
        ++n;
    if (n > 0)
        m_strLine.Delete(0, n);
    m_strToken.Empty();
    const int len = m_strLine.GetLength();
    if (len == 0)
        return 0;
    static const char* const kPairs[] = {"<=", ">=", "<>", "==", "!=", "&&", "||"};
    // Pairs are tried before single characters, otherwise "==" would come out as two "=" tokens.
    for (const char* pair : kPairs) {
        if (len >= 2 && m_strLine[0] == pair[0] && m_strLine[1] == pair[1]) {
            m_strToken = m_strLine.Left(2);
            m_strLine.Delete(0, 2);
            return 1;
        }
    }
    if (std::strchr(")(+-*/=~!,", m_strLine[0]) != nullptr) {
        m_strToken = m_strLine.Left(1);
        m_strLine.Delete(0, 1);
        return 1;
    }
    if (m_strLine[0] == '"') {
        int i = 1;
        // There is no escape for a quote inside a text. Without a closing quote the text runs to
        // the end of the line. For "ab",5 the loop stops at index 3, the literal is ab and ,5 is
        // left.
        while (i < len && m_strLine[i] != '"')
            i += CharLength(m_strLine, i);
        m_strLiteral = m_strLine.Mid(1, (i < len ? i : len) - 1);
        m_strLine.Delete(0, i < len ? i + 1 : len);
        m_strToken = "\"";
        return 1;
    }
    // Operators such as "<", ">", "%", "&", "|", "^" and "<<" are read here as words, so they need
    // a blank before and after: "a < 5" gives three tokens, "a<5" only one.
    int i = 0;
    while (i < len && !EndsWord(m_strLine[i]))
        i += CharLength(m_strLine, i);
    m_strToken = m_strLine.Left(i);
    m_strLine.Delete(0, i);
    return 1;
}

int CMyScript::ParseExpression() {
    ENTER_LEVEL();
    int type = ParseAndLevel();
    if (m_strToken != "||" || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    // The right side is parsed even when the left already decides the result, because parsing is
    // also what consumes its tokens. The result is 0 or 1.
    LONGLONG right = NumberOf(ParseExpression());
    m_nValue = left != 0 || right != 0;
    return kNumber;
}

int CMyScript::ParseAndLevel() {
    ENTER_LEVEL();
    int type = ParseBitOr();
    if (m_strToken != "&&" || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    LONGLONG right = NumberOf(ParseAndLevel());
    m_nValue = left != 0 && right != 0;
    return kNumber;
}

int CMyScript::ParseBitOr() {
    ENTER_LEVEL();
    int type = ParseBitXor();
    if (m_strToken != "|" || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    LONGLONG right = NumberOf(ParseBitOr());
    m_nValue = left | right;
    return kNumber;
}

int CMyScript::ParseBitXor() {
    ENTER_LEVEL();
    int type = ParseBitAnd();
    if (m_strToken != "^" || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    LONGLONG right = NumberOf(ParseBitXor());
    m_nValue = left ^ right;
    return kNumber;
}

int CMyScript::ParseBitAnd() {
    ENTER_LEVEL();
    int type = ParseEquality();
    if (m_strToken != "&" || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    LONGLONG right = NumberOf(ParseBitAnd());
    m_nValue = left & right;
    return kNumber;
}

namespace {

// -1, 0 or 1: numbers by value, a text against a number as an amount, texts by their bytes.
int CompareOperands(const Operand& a, const Operand& b) {
    if (a.type == CMyScript::kText && b.type == CMyScript::kText) {
        // Two texts are not compared as amounts: "10" comes before "9" because the byte of "1" is
        // the lower.
        int c = std::strcmp(a.s, b.s);
        return c < 0 ? -1 : c > 0;
    }
    LONGLONG x = a.type == CMyScript::kText ? ParseAmountText(a.s) : a.n;
    LONGLONG y = b.type == CMyScript::kText ? ParseAmountText(b.s) : b.n;
    return x < y ? -1 : x > y;
}

} // namespace

int CMyScript::ParseEquality() {
    ENTER_LEVEL();
    int type = ParseRelational();
    // The operator is copied because the next GetToken overwrites m_strToken.
    const CString op = m_strToken;
    if ((op != "==" && op != "=" && op != "!=" && op != "<>") || m_bFailed)
        return type;
    // m_nValue may still hold an older result when the operand is a text or has no value, so it is
    // taken for numbers alone.
    Operand left{type, type == kNumber ? m_nValue : 0, m_strValue};
    GetToken();
    // Recursion groups a chain from the right: 3 = 3 = 1 first compares 3 = 1, giving 0, then 3 =
    // 0, giving 0.
    int rightType = ParseEquality();
    Operand right{rightType, rightType == kNumber ? m_nValue : 0, m_strValue};
    bool equal = CompareOperands(left, right) == 0;
    m_nValue = (op == "==" || op == "=") ? equal : !equal;
    return kNumber;
}

int CMyScript::ParseRelational() {
    ENTER_LEVEL();
    int type = ParseShift();
    const CString op = m_strToken;
    if ((op != "<" && op != ">" && op != "<=" && op != ">=") || m_bFailed)
        return type;
    Operand left{type, type == kNumber ? m_nValue : 0, m_strValue};
    GetToken();
    // Grouped from the right as well: 3 > 2 > 1 becomes 3 > 1 and gives 1.
    int rightType = ParseRelational();
    Operand right{rightType, rightType == kNumber ? m_nValue : 0, m_strValue};
    int c = CompareOperands(left, right);
    if (op == "<")
        m_nValue = c < 0;
    else if (op == ">")
        m_nValue = c > 0;
    else if (op == "<=")
        m_nValue = c <= 0;
    else
        m_nValue = c >= 0;
    return kNumber;
}

int CMyScript::ParseShift() {
    ENTER_LEVEL();
    int type = ParseAdditive();
    const CString op = m_strToken;
    if ((op != "<<" && op != ">>") || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    // 1 << 2 << 3 is worked from the right: 2 << 3 is 16, and 1 << 16 is 65536.
    LONGLONG right = NumberOf(ParseShift());
    m_nValue = op == "<<" ? ShiftLeft(left, right) : ShiftRight(left, right);
    return kNumber;
}

// Two texts are joined by "+"; every other mix, and "-" between texts, works on amounts. The type
// is decided anew at each step, so "1" + "2" + 3 first makes the text "12" and then adds 3 to its
// amount. 10 - 3 - 2 gives 5.
int CMyScript::ParseAdditive() {
    ENTER_LEVEL();
    int type = ParseMultiplicative();
    // "+" and "-" alone work from left to right: a loop, not a recursion.
    while ((m_strToken == "+" || m_strToken == "-") && !m_bFailed) {
        const bool bPlus = m_strToken == "+";
        Operand left{type, type == kNumber ? m_nValue : 0, m_strValue};
        GetToken();
        int rightType = ParseMultiplicative();
        if (left.type == kText && rightType == kText) {
            if (bPlus) {
                // The length is checked first: "s = s + s" would otherwise double to
                // gigabytes before anything noticed.
                if (!TextFits(static_cast<LONGLONG>(left.s.GetLength()) + m_strValue.GetLength()))
                    return kNone;
                m_strValue = left.s + m_strValue;
                type = kText;
                continue;
            }
            m_nValue = Sub(ParseAmountText(left.s), ParseAmountText(m_strValue));
            type = kNumber;
            continue;
        }
        LONGLONG a = left.type == kText ? ParseAmountText(left.s) : left.n;
        LONGLONG b = NumberOf(rightType);
        m_nValue = bPlus ? Add(a, b) : Sub(a, b);
        type = kNumber;
    }
    return type;
}

int CMyScript::ParseMultiplicative() {
    ENTER_LEVEL();
    int type = ParseUnary();
    const CString op = m_strToken;
    if ((op != "*" && op != "/" && op != "%") || m_bFailed)
        return type;
    LONGLONG left = NumberOf(type);
    GetToken();
    // The right side takes the whole rest of the chain, so 100 / 10 / 2 is 100 / 5, which is 20,
    // and 20 / 2 * 5 is 20 / 10, which is 2.
    LONGLONG right = NumberOf(ParseMultiplicative());
    if (op == "*")
        m_nValue = Mul(left, right);
    else if (op == "/")
        m_nValue = Div(left, right);
    else
        m_nValue = Rem(left, right);
    return kNumber;
}

int CMyScript::ParseUnary() {
    ENTER_LEVEL();
    const CString op = m_strToken;
    if (op != "-" && op != "+" && op != "!" && op != "~")
        return ParsePrimary();
    GetToken();
    // The operand is again a unary expression, so signs can be stacked: !!7 gives 0 and then 1.
    // The result is a number even for a text, which is taken as its amount.
    LONGLONG v = NumberOf(ParseUnary());
    if (op == "-")
        m_nValue = Sub(0, v);
    else if (op == "+")
        m_nValue = v;
    else if (op == "!")
        m_nValue = v == 0;
    else
        m_nValue = ~v;
    return kNumber;
}

// The order of the tests decides what a token means: a word that begins with a digit is a number
// and a date word is a date, even if a variable bears the same name.
int CMyScript::ParsePrimary() {
    ENTER_LEVEL();
    if (m_strToken.IsEmpty())
        return kNone;
    if (m_strToken == "\"") {
        // The literal is copied before GetToken, which would overwrite m_strLiteral if another
        // quoted text followed.
        m_strValue = m_strLiteral;
        GetToken();
        return kText;
    }
    if (m_strToken == "(") {
        GetToken();
        int type = ParseAdditive();
        if (m_bFailed)
            return kNone;
        if (m_strToken == ")")
            GetToken();
        else
            Message("閉じ括弧がありません");
        return type;
    }
    if (m_strToken[0] >= '0' && m_strToken[0] <= '9') {
        m_nValue = ReadNumber(m_strToken);
        GetToken();
        return kNumber;
    }
    CDate date;
    if (IsDateWord(m_strToken, date)) {
        m_strValue = FormatDateText(date, FALSE);
        GetToken();
        return kText;
    }
    int type = kNone;
    if (const CMyVariant* pVar = FindVariable(m_strToken)) {
        m_nValue = pVar->m_nValue;
        m_strValue = pVar->m_strValue;
        // A variable that has no value yet has type 0, the same as kNone, so it counts as 0 in
        // arithmetic and brings no message.
        type = pVar->m_nType;
    } else
        Message("変数が見つかりません");
    // The token is consumed for an unknown name too, so that the levels above go on with what
    // follows it.
    GetToken();
    return type;
}

// The search runs from the newest entry back, and names must match exactly. The pointer returned
// is the array's own object, so writing through it changes the variable.
CMyVariant* CMyScript::FindVariable(const CString& strName) const {
    for (INT_PTR i = m_arrVariables.GetSize() - 1; i >= 0; --i) {
        if (m_arrVariables[i]->m_strName == strName)
            return m_arrVariables[i];
    }
    return nullptr;
}

void CMyScript::ExecuteLet() {
    CMyVariant* pVar = FindVariable(m_strToken);
    // The variable exists before its expression is read. In #LET x = x + 1 with a new x, the x on
    // the right is found without a value and counts as 0, so x becomes 1.
    if (!pVar) {
        if (m_arrVariables.GetSize() >= kMaxVariables) {
            CString what;
            what.Format("変数が多すぎます（%d個まで）。", static_cast<int>(kMaxVariables));
            Fail(what);
            return;
        }
        pVar = new CMyVariant;
        pVar->m_strName = m_strToken;
        m_arrVariables.Add(pVar);
    }
    GetToken();
    if (m_strToken != "=") {
        Message("文法エラー：#LET 変数名 = 数式");
        return;
    }
    int type = kNone;
    // With nothing or a comma after "=", the type stays kNone and the variable keeps what it had.
    if (GetToken() && m_strToken != ",")
        type = ParseExpression();
    // The type alone does not show a failure: a level that was already past its operator still
    // returns kNumber, so m_bFailed must be checked before anything is stored.
    if (m_bFailed || type == kNone)
        return;
    // The first value fixes the variable's type. Later values are converted to it: a text given to
    // a number variable is stored as its amount, a number given to a text variable as money text.
    if (pVar->m_nType == kNone)
        pVar->m_nType = static_cast<BYTE>(type);
    if (pVar->m_nType == kNumber) {
        pVar->m_nValue = NumberOf(type);
        return;
    }
    CString value = type == kText ? m_strValue : CString(FormatMoney(m_nValue));
    // Both lengths are passed so that the total of held texts follows the replacement; a new
    // variable counts as 0 bytes before. The text is assigned only after the bound has been
    // checked.
    if (!Hold(pVar->m_strValue.GetLength(), value.GetLength()))
        return;
    pVar->m_strValue = value;
}
