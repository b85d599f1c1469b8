/*
 * Interprets a small C-like formula language straight from its text, without building a tree.
 * Compile reads the text once as pass 1: it declares globals and functions, evaluates global
 * initialisers and records where loops and switches end and where their labels stand. Execute then
 * rescans a function's body and jumps between those positions with ScanFrom. The statement and
 * expression routines serve both uses: with bSkip they read the text without effect. A fatal error
 * sets m_bFailed, after which ScanToken yields only TK_END and the routines unwind. SetSource
 * comes first, then Compile, then Execute.
 */
#include "toolkit/Parser.h"

#include <algorithm>
#include <cstring>

#include "platform/core/MessageBox.h"

namespace {

// A text with its code, in one form for the token, built-in and message tables.
struct SymbolEntry {
    const char* pszText;
    int nCode;
};

// The codes must agree with the token and type constants of CParser, and their order matters too:
// IsTypeKeyword, IsAssignOp and the relational level test ranges of codes. A new operator also
// needs its characters joined in ScanToken, or it is read as two shorter ones.
const SymbolEntry kTokenTable[] = {
    {"{", 16},         {"}", 17},       {"(", 18},       {")", 19},     {"[", 20},
    {"]", 21},         {",", 32},       {";", 33},       {".", 34},     {"->", 35},
    {"?", 36},         {":", 37},       {"\"", 38},      {"'", 39},     {"++", 40},
    {"--", 41},        {"!", 48},       {"~", 49},       {"+", 50},     {"-", 51},
    {"*", 52},         {"/", 53},       {"%", 54},       {"^", 55},     {"&", 56},
    {"|", 57},         {"&&", 58},      {"||", 59},      {">>", 60},    {"<<", 61},
    {"==", 64},        {"!=", 65},      {"<", 66},       {"<=", 67},    {">", 68},
    {">=", 69},        {"=", 80},       {"+=", 81},      {"-=", 82},    {"*=", 83},
    {"/=", 84},        {"<<=", 86},     {">>=", 87},     {"|=", 88},    {"&=", 89},
    {"^=", 90},        {"%=", 91},      {"if", 96},      {"else", 97},  {"while", 98},
    {"do", 99},        {"break", 100},  {"switch", 101}, {"case", 102}, {"default", 103},
    {"continue", 104}, {"return", 105}, {"for", 106},    {"goto", 107}, {"char", 160},
    {"int", 161},      {"short", 162},  {"long", 163},   {"void", 176}, {"BYTE", 177},
    {"WORD", 178},     {"DWORD", 179},  {"BOOL", 180},
};

// Used only between kBuiltinTable and the switch in CallBuiltin; these are not token codes.
enum {
    BI_ISALNUM = 0,
    BI_ISALPHA = 1,
    BI_ISCNTRL = 2,
    BI_ISDIGIT = 3,
    BI_ISLOWER = 4,
    BI_ISPRINT = 5,
    BI_ISPUNCT = 6,
    BI_ISSPACE = 7,
    BI_ISUPPER = 8,
    BI_ISXDIGIT = 9,
    BI_ISLEADBYTE = 10,
    BI_TOLOWER = 13,
    BI_TOUPPER = 14,
    BI_ABS = 64,
    BI_ATOI = 65,
    BI_ATOL = 66,
    BI_LABS = 68,
};

// The constructor enters each name twice: in m_mapSymbols as TK_BUILTIN, so that the scanner knows
// the kind, and in m_mapBuiltins with its own code, so that CallBuiltin knows which one it is.
const SymbolEntry kBuiltinTable[] = {
    {"isalnum", BI_ISALNUM},
    {"isalpha", BI_ISALPHA},
    {"iscntrl", BI_ISCNTRL},
    {"isdigit", BI_ISDIGIT},
    {"islower", BI_ISLOWER},
    {"isprint", BI_ISPRINT},
    {"ispunct", BI_ISPUNCT},
    {"isspace", BI_ISSPACE},
    {"isupper", BI_ISUPPER},
    {"isxdigit", BI_ISXDIGIT},
    {"isleadbyte", BI_ISLEADBYTE},
    {"tolower", BI_TOLOWER},
    {"toupper", BI_TOUPPER},
    {"abs", BI_ABS},
    {"atoi", BI_ATOI},
    {"atol", BI_ATOL},
    {"labs", BI_LABS},
};

// These are format strings. ShowError fills %s with the name it is given or with the current
// token; a text with %c needs a branch of its own there, as 4129 has.
const SymbolEntry kErrorTexts[] = {
    {"%s : 未定義の識別子です", 700},
    {"予期せぬEOFを検出しました.", 701},
    {"関数宣言で')'がありません", 702},
    {"whileの次に'('がありません", 703},
    {"whileの次の'('に対応する')'がありません", 704},
    {"breakの後に';'がありません", 705},
    {"continueの後に';'がありません", 706},
    {"doループの後にwhile命令がありません", 707},
    {"do ... whileの後に'('がありません", 708},
    {"do ... whileの後の'('に対応する')'がありません", 709},
    {"do ... whileの最後に';'がありません", 710},
    {"forの後に')'がありません", 711},
    {"for(式の後に';'がありません", 712},
    {"for(式;式の後に';'がありません", 713},
    {"forの(に対応する')'がありません", 714},
    {"ifの後に'('がありません", 715},
    {"ifの(に対応する')'がありません", 716},
    {"switchの後に'('がありません", 717},
    {"switchの後の(に対応した')'がありません", 718},
    {"switch()の後に'{'がありません", 719},
    {"case 定数式の後に':'がありません", 720},
    {"defaultの後に':'がありません", 721},
    {"return の後の';'がありません", 723},
    {"関数引数の数は最大６個までです", 724},
    {"引数の指定に間違いがあります", 725},
    {"基本式の終わりの')'がありません", 801},
    {"基本式に誤りがあります", 802},
    {"関数名の後に'('がありません", 804},
    {"構造体はサポートとしていません", 805},
    {"配列はサポートとしていません", 806},
    {"%s : インクリメント・デクリメントは単純変数に対してのみ適用できます", 807},
    {"キャスト演算子 : 終わりの')'がありません", 810},
    {"0で割り算しました", 812},
    {"条件式の終わりの':'がありません", 813},
    {"代入式の左側は単純変数しか記述できません", 814},
    {"関数は既に本体を持っています", 815},
    {"%s : 関数が見つかりません", 820},
    {"%s : 関数の宣言はありますが、本体がありません", 821},
    {"%s : 関数の呼び出しが深すぎます（再帰の上限を超えました）", CParser::ERR_CALL_DEPTH},
    {"式または文の入れ子が深すぎます", CParser::ERR_NESTING},
    {"計算の手順が上限を超えました（終わらない繰り返しの可能性があります）", CParser::ERR_STEPS},
    {"%s : 計算式に誤りがあるため実行できません", CParser::ERR_NOT_COMPILED},
    {"%s : 関数名として変数名が使われました", 993},
    {"関数宣言で')'がありません", 994},
    {"%s : この識別子は使用できません", 995},
    {"このシンボルは使用できません.", 996},
    {"ダブルポインタは使用できません.", 997},
    {"予期せぬEOFを検出しました.", 1004},
    {"ｺﾒﾝﾄをｽｷｬﾝ中に予期せぬ EOF が検出されました。", 1071},
    {"定数が 2 行目に続いています。", 2001},
    {"16 進型定数で 0x、0X の後には、少なくとも 1 桁の 16 進数が必要です。", 2153},
    {"'%c' : ｴｽｹｰﾌﾟ ｼｰｹﾝｽとして正しく認識されませんでした。", 4129},
};

// A code without an entry gives an empty text, and the message then ends after its number.
LPCSTR ErrorText(int nCode) {
    for (const SymbolEntry& e : kErrorTexts)
        if (e.nCode == nCode)
            return e.pszText;
    return "";
}

// The language classifies single bytes by ASCII alone; bytes above 127 are in no class.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
bool IsUpper(int c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(int c) {
    return c >= 'a' && c <= 'z';
}
bool IsAlpha(int c) {
    return IsUpper(c) || IsLower(c);
}
bool IsAlnum(int c) {
    return IsAlpha(c) || IsDigit(c);
}
bool IsHexDigit(int c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsSpace(int c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool IsPrint(int c) {
    return c >= 32 && c <= 126;
}
int HexValue(int c) {
    // Expects a character that passed IsHexDigit: "F" gives 5 + 10 = 15.
    return IsDigit(c) ? c - '0' : (IsUpper(c) ? c - 'A' : c - 'a') + 10;
}
int Byte(char c) {
    // Where char is signed, a byte above 127 would be negative; through BYTE it stays within 128
    // to 255.
    return static_cast<BYTE>(c);
}

bool IsTypeKeyword(int nToken) {
    // The type codes lie in two separate ranges, 160 to 163 and 176 to 180.
    return (nToken >= CParser::TYPE_CHAR && nToken <= CParser::TYPE_LONG) ||
           (nToken >= CParser::TYPE_VOID && nToken <= CParser::TYPE_BOOL);
}

bool IsAssignOp(int nToken) {
    // 85 lies inside the range but belongs to no token of the table.
    return nToken >= CParser::TK_ASSIGN && nToken <= CParser::TK_MOD_ASSIGN && nToken != 85;
}

bool IsName(int nToken) {
    // Functions and built-ins count as names too, so that an assignment to one is recognised and
    // refused with 814.
    return nToken == CParser::TK_IDENT || nToken == CParser::TK_VARIABLE ||
           nToken == CParser::TK_FUNCTION || nToken == CParser::TK_BUILTIN;
}

// Casts and the result of a run narrow to the declared width; nothing else does.
int Narrow(int nValue, int nType) {
    // 200 becomes -56 as char and stays 200 as BYTE; 65541 becomes 5 as WORD. A type without a
    // case here, such as int or a pointer, keeps all 32 bits.
    switch (nType) {
    case CParser::TYPE_CHAR:
        return static_cast<signed char>(nValue & 0xFF);
    case CParser::TYPE_SHORT:
        return static_cast<short>(nValue & 0xFFFF);
    case CParser::TYPE_UCHAR:
    case CParser::TYPE_BYTE:
        return nValue & 0xFF;
    case CParser::TYPE_USHORT:
    case CParser::TYPE_WORD:
        return nValue & 0xFFFF;
    default:
        return nValue;
    }
}

// String literals evaluate to a handle of their kept copy; "atoi" accepts only these.
const int kStringHandleBase = 0x40000000;

} // namespace

// Counts the statements, expressions and calls open at once, so that deeply nested text or
// endless recursion ends with a formula error rather than a stack overflow.
class CParser::CNestGuard {
public:
    // The count goes up even when the limit is passed, because the destructor takes one off in
    // either case. Whoever creates a guard must test it and return at once when it is false.
    explicit CNestGuard(CParser* pParser) : m_pParser(pParser) {
        m_bOk = ++pParser->m_nNesting <= MAX_NESTING;
        if (!m_bOk) {
            // Shown before m_bFailed is set, since ShowError stays silent afterwards.
            pParser->ShowError(ERR_NESTING);
            pParser->m_bFailed = TRUE;
        }
    }
    ~CNestGuard() { --m_pParser->m_nNesting; }
    explicit operator bool() const { return m_bOk; }

private:
    CParser* m_pParser;
    bool m_bOk;
};

CParser::CParser()
    : m_nResult(0), m_nPass(0), m_nErrorCode(0), m_chCur(' '), m_nToken(TK_END),
      m_nDeclType(TYPE_INT), m_nConstValue(0), m_nLine(1), m_nPos(0), m_nBodyPos(0),
      m_pSource(nullptr), m_nSourceLen(0), m_nTokenStart(0), m_bBreak(FALSE), m_bContinue(FALSE),
      m_bReturn(FALSE), m_nArgCount(0), m_pDeclared(nullptr), m_bFailed(FALSE),
      m_bNotCompiledShown(FALSE), m_nQuiet(0), m_nShownErrors(0), m_nCallDepth(0), m_nNesting(0),
      m_nSteps(0), m_nWork(0), m_bShowEachErrorOnce(FALSE) {
    for (const SymbolEntry& e : kTokenTable)
        m_mapSymbols[e.pszText] = e.nCode;
    // Built-ins share the symbol map with keywords and declared names. ParseDeclarator therefore
    // meets TK_BUILTIN when a text tries to declare one of them, and refuses it with 995.
    for (const SymbolEntry& e : kBuiltinTable) {
        m_mapSymbols[e.pszText] = TK_BUILTIN;
        m_mapBuiltins[e.pszText] = e.nCode;
    }
    for (ArgSlot& slot : m_args)
        slot = {TYPE_INT, 0};
}

CParser::~CParser() {
    // The parser owns its copy of the text and every variable and function it has created.
    delete[] m_pSource;
    for (CVariable* pVar : m_arrVariables)
        delete pVar;
    for (CFunction* pFunc : m_arrFunctions)
        delete pFunc;
}

BOOL CParser::SetSource(const CString& source) {
    delete[] m_pSource;
    m_nSourceLen = source.GetLength();
    // At least one byte is allocated, so an empty text still has a buffer; ReadChar finds its end
    // by the length.
    m_pSource = new BYTE[m_nSourceLen > 0 ? m_nSourceLen : 1];
    std::copy_n(reinterpret_cast<const BYTE*>(source.GetString()), m_nSourceLen, m_pSource);
    m_arrLineEnds.clear();
    // Lines are counted by "\r" alone. The positions are collected in ascending order, which the
    // binary searches in ScanFrom and TokenLine rely on.
    for (int i = 0; i < m_nSourceLen; ++i)
        if (m_pSource[i] == '\r')
            m_arrLineEnds.push_back(i);
    m_nPos = 0;
    m_nLine = 1;
    return TRUE;
}

// The index counts from 1. One outside 1 to 6 changes nothing, though the result is TRUE all the
// same; the argument count becomes the index set last.
BOOL CParser::SetArg(int index, int ignored, int value) {
    if (index >= 1 && index <= 6) {
        m_args[index - 1] = {TYPE_INT, value};
        m_nArgCount = index;
    }
    return TRUE;
}

// ---- scanner ----

BOOL CParser::ReadChar() {
    // A byte 0xFF ends the text just as its real end does. The current character then becomes a
    // blank, so that a name or number being read stops there, and m_nPos stays where it is.
    if (m_pSource == nullptr || m_nPos >= m_nSourceLen || m_pSource[m_nPos] == 0xFF) {
        m_chCur = ' ';
        return FALSE;
    }
    // After a successful read m_nPos stands one past m_chCur; token starts are worked out from
    // that.
    m_chCur = static_cast<char>(m_pSource[m_nPos++]);
    // Counts the characters read, repeats included, for the limit that ScanToken checks.
    ++m_nWork;
    if (m_chCur == '\r')
        ++m_nLine;
    return TRUE;
}

// A scan error ends the pass or the run: the token becomes the end so that every routine
// in progress unwinds without reading further.
BOOL CParser::FailScan() {
    // The message names the line where reading stopped.
    m_nTokenStart = m_nPos > 0 ? m_nPos - 1 : 0;
    // Code 0 stands for m_nErrorCode, which the scanner sets before each read that may fail.
    ShowError(0);
    m_bFailed = TRUE;
    m_nToken = TK_END;
    return FALSE;
}

// Reads the next token into m_nToken, with its value in m_strToken, m_nConstValue or m_strLiteral,
// and leaves m_chCur on the character behind it. The end of the text counts as success and gives
// TK_END; FALSE means that the parser has failed.
BOOL CParser::ScanToken() {
    if (m_bFailed) {
        m_nToken = TK_END;
        m_strToken.Empty();
        return FALSE;
    }
    if (m_nWork > MAX_WORK) {
        // The run has read more text than any real formula needs: it is going round
        // without end, however little of it runs. Ends like any failure, at a token.
        ShowError(ERR_STEPS);
        m_bFailed = TRUE;
        m_nToken = TK_END;
        m_strToken.Empty();
        return FALSE;
    }
    for (;;) {
        // Each round passes blanks and at most one comment, until the first character of a token
        // is reached.
        m_nErrorCode = 0;
        while (IsBlank(m_chCur)) {
            if (!ReadChar()) {
                m_nToken = TK_END;
                m_strToken.Empty();
                m_nTokenStart = m_nPos;
                return TRUE;
            }
        }
        if (m_chCur != '/')
            break;
        // Set beforehand for the case that the text ends directly behind the "/".
        m_nErrorCode = 1004;
        if (!ReadChar())
            return FailScan();
        if (m_chCur == '*') {
            m_nErrorCode = 1071;
            if (!ReadChar())
                return FailScan();
            for (;;) {
                if (m_chCur == '*') {
                    if (!ReadChar())
                        return FailScan();
                    if (m_chCur == '/')
                        break;
                    continue;
                }
                // The second byte of a double-byte character never closes the comment.
                if (IsDBCSLeadByte(static_cast<BYTE>(m_chCur)) && !ReadChar())
                    return FailScan();
                if (!ReadChar())
                    return FailScan();
            }
            // The result may be ignored: at the end of the text the current character is a blank,
            // and the next round turns that into TK_END.
            ReadChar();
            continue;
        }
        if (m_chCur == '/') {
            m_nErrorCode = 1071;
            // The first read leaves the second "/" behind. Only "\n" closes the comment; the end
            // of the text before one is error 1071.
            do {
                if (!ReadChar())
                    return FailScan();
            } while (m_chCur != '\n');
            ReadChar();
            continue;
        }
        // A lone "/": step back so that it is read as the operator.
        if (m_chCur == '\r')
            --m_nLine;
        // m_nPos stands one past the "/" again, so the next read fetches the following character a
        // second time and "/=" can still be joined below.
        --m_nPos;
        m_chCur = '/';
        break;
    }

    m_strToken.Empty();
    // The position of the token's first character. It also identifies the token in messages and
    // serves as the key of loops, switches and string literals.
    m_nTokenStart = m_nPos - 1;
    int c = Byte(m_chCur);

    if (IsDigit(c)) {
        // Unsigned, so that a number too large for 32 bits wraps instead of overflowing:
        // 4294967295 ends up as -1 in m_nConstValue.
        uint32_t value = 0;
        if (c != '0') {
            value = static_cast<uint32_t>(c - '0');
            while (ReadChar() && IsDigit(Byte(m_chCur)))
                value = value * 10u + static_cast<uint32_t>(m_chCur - '0');
        } else if (!ReadChar()) {
            // "0" ends the source.
        } else if (m_chCur == 'x' || m_chCur == 'X') {
            m_nErrorCode = 2153;
            if (!ReadChar())
                return FailScan();
            while (IsHexDigit(Byte(m_chCur))) {
                // "0x1F" gives 1 * 16 + 15 = 31.
                value = value * 16u + static_cast<uint32_t>(HexValue(Byte(m_chCur)));
                if (!ReadChar())
                    break;
            }
        } else {
            // A leading 0 makes the constant octal: "017" gives 1 * 8 + 7 = 15.
            while (m_chCur >= '0' && m_chCur <= '7') {
                value = value * 8u + static_cast<uint32_t>(m_chCur - '0');
                if (!ReadChar())
                    break;
            }
        }
        BOOL bUnsigned = FALSE, bLong = FALSE;
        // One "u" and one "l" are accepted in either order and have no effect on the value: "10UL"
        // is 10.
        for (;;) {
            if (!bUnsigned && (m_chCur == 'u' || m_chCur == 'U'))
                bUnsigned = TRUE;
            else if (!bLong && (m_chCur == 'l' || m_chCur == 'L'))
                bLong = TRUE;
            else
                break;
            ReadChar();
        }
        m_nConstValue = static_cast<int>(value);
        m_nToken = TK_CONST;
        return TRUE;
    }

    if (c == '\'') {
        uint32_t value = 0;
        if (ReadChar()) {
            if (m_chCur == '\\') {
                ReadChar();
                // Pairs of an escape letter and the character it stands for. The search goes in
                // steps of two, so only the letters are compared.
                static const char kEscapes[] = "a\ab\bf\fn\nr\rt\tv\v''\"\"\\\\??";
                const char* pEscape = nullptr;
                for (const char* p = kEscapes; *p; p += 2)
                    if (*p == m_chCur)
                        pEscape = p;
                if (pEscape) {
                    value = static_cast<BYTE>(pEscape[1]);
                    ReadChar();
                } else if (m_chCur == 'x' || m_chCur == 'X') {
                    m_nErrorCode = 2153;
                    if (!ReadChar())
                        return FailScan();
                    while (IsHexDigit(Byte(m_chCur))) {
                        // '\x41' gives 4 * 16 + 1 = 65, the same value as 'A'.
                        value = value * 16u + static_cast<uint32_t>(HexValue(Byte(m_chCur)));
                        if (!ReadChar())
                            break;
                    }
                } else if (m_chCur >= '0' && m_chCur <= '7') {
                    while (m_chCur >= '0' && m_chCur <= '7') {
                        // The octal form: '\101' gives 1 * 64 + 0 * 8 + 1 = 65.
                        value = value * 8u + static_cast<uint32_t>(m_chCur - '0');
                        if (!ReadChar())
                            break;
                    }
                } else {
                    m_nErrorCode = 4129;
                    return FailScan();
                }
            } else {
                value = static_cast<BYTE>(m_chCur);
                ReadChar();
            }
            if (m_chCur == '\'')
                ReadChar();
        }
        m_nConstValue = static_cast<int>(value);
        m_nToken = TK_CONST;
        return TRUE;
    }

    if (c == '"') {
        m_nErrorCode = 2001;
        std::string text;
        for (;;) {
            if (!ReadChar())
                return FailScan();
            if (m_chCur == '"')
                break;
            // A backslash has no special meaning inside a string, and line breaks are taken in as
            // they come.
            text += m_chCur;
        }
        if (!ReadChar())
            return FailScan();
        m_strLiteral = CString(text);
        m_nToken = TK_STRING;
        return TRUE;
    }

    if (IsAlpha(c) || c == '_') {
        std::string name;
        do {
            name += m_chCur;
        } while (ReadChar() && (IsAlnum(Byte(m_chCur)) || m_chCur == '_'));
        m_strToken = CString(name);
        m_nToken = TK_IDENT;
        // Globals, functions and keywords are stored under the plain name, locals with "_l_" and
        // parameters with "_a_" in front. The order must match that of FindVariable. Entries stay
        // when a local or parameter ends, so its name still scans as TK_VARIABLE later; m_strToken
        // keeps the plain name.
        for (const char* pszPrefix : {"", "_l_", "_a_"}) {
            auto it = m_mapSymbols.find(pszPrefix + name);
            if (it != m_mapSymbols.end()) {
                m_nToken = it->second;
                break;
            }
        }
        return TRUE;
    }

    std::string op(1, m_chCur);
    ReadChar();
    // Takes the current character into the operator when it is one of the given followers. The
    // test for a zero byte is needed because strchr also finds the terminator of its string.
    auto join = [&](const char* pszFollowers) {
        if (m_chCur == '\0' || !strchr(pszFollowers, m_chCur))
            return false;
        op += m_chCur;
        ReadChar();
        return true;
    };
    switch (c) {
    case '=':
    case '!':
    case '*':
    case '/':
    case '%':
    case '^':
        join("=");
        break;
    case '<':
        // "<=" is complete after the first join; otherwise "<" may grow to "<<" and that to "<<=".
        // Joining "=" first keeps the three apart.
        if (!join("=") && join("<"))
            join("=");
        break;
    case '>':
        if (!join("=") && join(">"))
            join("=");
        break;
    case '-':
        join(">=-");
        break;
    case '+':
        join("=+");
        break;
    case '&':
        join("&=");
        break;
    case '|':
        join("|=");
        break;
    }
    m_strToken = CString(op);
    // A character that starts no known operator ends up here as well and is refused with 996.
    auto it = m_mapSymbols.find(op);
    if (it == m_mapSymbols.end()) {
        m_nErrorCode = 996;
        return FailScan();
    }
    m_nToken = it->second;
    return TRUE;
}

BOOL CParser::ScanFrom(int nPos) {
    m_nPos = nPos;
    m_nLine =
        1 + static_cast<int>(std::lower_bound(m_arrLineEnds.begin(), m_arrLineEnds.end(), nPos) -
                             m_arrLineEnds.begin());
    ReadChar();
    return ScanToken();
}

void CParser::SaveState(ScanState& state) const {
    // All the scanner needs to go on from the current token. The failure flag and the work count
    // are not included, so text read while peeking or calling still counts toward the limit.
    state = {m_nPos,        m_chCur,      m_nLine,       m_strToken,  m_nToken,
             m_nConstValue, m_strLiteral, m_nTokenStart, m_nErrorCode};
}

void CParser::RestoreState(const ScanState& state) {
    m_nPos = state.nPos;
    m_chCur = state.chCur;
    m_nLine = state.nLine;
    m_strToken = state.strToken;
    m_nToken = state.nToken;
    m_nConstValue = state.nConstValue;
    m_strLiteral = state.strLiteral;
    m_nTokenStart = state.nTokenStart;
    m_nErrorCode = state.nErrorCode;
}

// The kind of the token after the current one, without moving and without messages.
int CParser::PeekToken() {
    ScanState state;
    SaveState(state);
    BOOL bFailed = m_bFailed;
    // While m_nQuiet is set, ShowError neither shows nor remembers a message. With m_bFailed put
    // back below, an error in the next token is therefore still reported when that token is really
    // read.
    ++m_nQuiet;
    ScanToken();
    int nKind = m_nToken;
    --m_nQuiet;
    m_bFailed = bFailed;
    RestoreState(state);
    return nKind;
}

// Where the current token begins; the end of the text for the end token.
int CParser::TokenPos() const {
    return m_nTokenStart;
}

// The line of the current token. The scanner's own count is already past the character
// after the token, which is the next line when the token ends one.
int CParser::TokenLine() const {
    return 1 + static_cast<int>(
                   std::lower_bound(m_arrLineEnds.begin(), m_arrLineEnds.end(), m_nTokenStart) -
                   m_arrLineEnds.begin());
}

// Shows a message once per code and token position until m_setShown is cleared. It does not stop
// anything by itself: the caller returns FALSE or sets m_bFailed when reading must end, and goes
// on otherwise, as after a division by zero.
int CParser::ShowError(int nCode, LPCSTR pszName) {
    if (nCode == 0)
        nCode = m_nErrorCode;
    else
        m_nErrorCode = nCode;
    // Once a run has to stop, what its routines meet on the way out is no news.
    if (m_nQuiet > 0 || m_bFailed || !m_setShown.insert({nCode, m_nTokenStart}).second)
        return 0;
    CString head, text;
    // Messages from 800 on name the line of the current token; those below name only the source.
    if (nCode >= 800)
        head.Format("%s(%d) : error C%d : ", (LPCSTR)m_strSourceName, TokenLine(), nCode);
    else
        head.Format("%s : error C%d : ", (LPCSTR)m_strSourceName, nCode);
    // This text takes a character, not a string, so it has a call of its own.
    if (nCode == 4129)
        text.Format(ErrorText(nCode), m_chCur);
    else
        text.Format(ErrorText(nCode), pszName ? pszName : (LPCSTR)m_strToken);
    ++m_nShownErrors;
    AfxMessageBox(head + text, MB_OK);
    return 0;
}

// ---- declarations ----

int CParser::ReadType() {
    // With several keywords the last one counts, so "long int" is TYPE_INT. A "*" behind them adds
    // the pointer flag: "BYTE*" gives TYPE_BYTE with TYPE_POINTER set. With neither, the type is
    // int.
    int nType = TYPE_INT;
    while (IsTypeKeyword(m_nToken) || m_nToken == TK_STAR) {
        if (m_nToken == TK_STAR)
            nType |= TYPE_POINTER;
        else
            nType = m_nToken;
        ScanToken();
    }
    return nType;
}

void CParser::ParseType() {
    m_nDeclType = ReadType();
}

// The declaration pass. m_nPass becomes 2 only when the whole text has been read; after an error
// on the way it stays 1, and Execute refuses to run.
BOOL CParser::Compile() {
    m_nPos = 0;
    m_nLine = 1;
    m_bFailed = FALSE;
    m_nSteps = 0;
    m_nWork = 0;
    m_nNesting = 0;
    m_nCallDepth = 0;
    // A new pass may show again what an earlier one has shown.
    m_setShown.clear();
    if (!ReadChar()) {
        AfxMessageBox("ソースコードがありません", MB_OK);
        return FALSE;
    }
    if (!ScanToken()) {
        AfxMessageBox("有効なトークンがありません", MB_OK);
        return FALSE;
    }
    m_nPass = 1;
    while (m_nToken != TK_END) {
        // A declaration without a type keyword is taken as int, as in "f(int a) { return a; }".
        if (!IsTypeKeyword(m_nToken)) {
            m_nDeclType = TYPE_INT;
            if (!ParseDeclarator(FALSE, FALSE) || m_bFailed)
                return FALSE;
            continue;
        }
        ParseType();
        if (m_nToken == TK_END) {
            ShowError(1004);
            return FALSE;
        }
        // Kept apart because reading a function body sets m_nDeclType to the types of its locals.
        // Each further declarator after a comma starts from the saved type.
        const int nType = m_nDeclType;
        for (;;) {
            m_nDeclType = nType;
            if (!ParseDeclarator(FALSE, FALSE) || m_bFailed)
                return FALSE;
            if (m_nToken == TK_ASSIGN) {
                // Taken before the initialiser is evaluated: a function called there declares its
                // own locals and overwrites m_pDeclared.
                CVariable* pTarget = m_pDeclared;
                ScanToken();
                // Evaluated at once, while the rest of the text is still unread, so an initialiser
                // can call only functions whose bodies stand before it.
                int nValue = EvalAssignment(FALSE);
                if (m_bFailed)
                    return FALSE;
                if (pTarget)
                    pTarget->m_nValue = nValue;
            }
            if (m_nToken == TK_COMMA) {
                ScanToken();
                if (m_nToken == TK_END) {
                    ShowError(1004);
                    return FALSE;
                }
                continue;
            }
            // Taken when it is there, as none follows a function body.
            if (m_nToken == TK_SEMICOLON)
                ScanToken();
            break;
        }
        if (m_bFailed)
            return FALSE;
    }
    m_nPass = 2;
    return TRUE;
}

// At file level (bLocal FALSE) the declarator declares a global or a function; in a block
// it declares a local "_l_" variable, and only in running mode (bSkip FALSE).
BOOL CParser::ParseDeclarator(BOOL bSkip, BOOL bLocal) {
    // Stays null unless this declarator creates a variable; callers test it before they store an
    // initial value.
    m_pDeclared = nullptr;
    // ReadType has already taken the stars behind a type, so one met here follows a comma, as in
    // "int a, *b", or has no type before it.
    if (m_nToken == TK_STAR) {
        ShowError(997);
        return FALSE;
    }
    // A name already known may be declared again, since searches start at the newest entry.
    if (m_nToken != TK_IDENT && m_nToken != TK_VARIABLE && m_nToken != TK_FUNCTION) {
        ShowError(995);
        return FALSE;
    }
    const int nNameKind = m_nToken;
    const CString name = m_strToken;
    m_strDeclName = bLocal ? "_l_" + name : name;
    ScanToken();
    if (m_nToken != TK_LPAREN) {
        if (!bSkip)
            m_pDeclared = DeclareVariable();
        return TRUE;
    }

    // One past the "(", so that RunFunction begins with the first parameter. The value is greater
    // than 0, which leaves 0 free to mark a prototype without a body.
    const int nBodyPos = m_nBodyPos = m_nTokenStart + 1;
    ScanToken();
    if (!ParseParameters())
        return FALSE;
    // Functions belong to the file; a function declarator inside a block is only read.
    const BOOL bDeclare = !bSkip && !bLocal;
    if (m_nToken == TK_LBRACE) {
        if (bDeclare) {
            if (nNameKind == TK_VARIABLE) {
                ShowError(993, name);
                return FALSE;
            }
            // A body that follows its prototype is entered into the existing function, which keeps
            // the return and parameter types of the prototype.
            CFunction* pFunc = nNameKind == TK_FUNCTION ? FindFunction(name) : nullptr;
            if (pFunc == nullptr)
                DeclareFunction(nBodyPos);
            else if (pFunc->m_nBodyPos != 0)
                ShowError(815); // the first body stays in force; the pass goes on
            else
                pFunc->m_nBodyPos = nBodyPos;
        }
        m_bBreak = m_bContinue = m_bReturn = FALSE;
        ScanToken();
        // The body is only passed over, which records its loops and switch labels. The function
        // was declared before this, so a call to itself inside the body already scans as
        // TK_FUNCTION.
        return RunBlock(TRUE);
    }
    if (m_nToken == TK_SEMICOLON && bDeclare)
        DeclareFunction(0);
    return TRUE;
}

// Starts on the token behind "(" and on success stops on the one behind ")". An empty list is
// accepted, and so is a parameter without a name.
BOOL CParser::ParseParameters() {
    m_arrParams.clear();
    if (m_nToken == TK_RPAREN) {
        ScanToken();
        return TRUE;
    }
    for (;;) {
        if (!IsTypeKeyword(m_nToken))
            return FALSE;
        int nType = ReadType();
        CString name;
        if (m_nToken == TK_IDENT) {
            name = m_strToken;
            ScanToken();
        }
        m_arrParams.emplace_back(nType, name);
        if (m_nToken == TK_COMMA) {
            ScanToken();
            continue;
        }
        if (m_nToken == TK_RPAREN) {
            ScanToken();
            return TRUE;
        }
        ShowError(994);
        return FALSE;
    }
}

// Adds to the end of the list even when the name exists. Recursion depends on this: each running
// call of f(int n) has its own "_a_n", and the newest is the one found.
CVariable* CParser::DeclareVariable() {
    CVariable* pVar = new CVariable;
    pVar->m_strName = m_strDeclName;
    pVar->m_nType = m_nDeclType;
    pVar->m_nValue = 0;
    m_arrVariables.push_back(pVar);
    m_mapSymbols[m_strDeclName.str()] = TK_VARIABLE;
    return pVar;
}

CFunction* CParser::DeclareFunction(int nBodyPos) {
    CFunction* pFunc = new CFunction;
    pFunc->m_strName = m_strDeclName;
    pFunc->m_nReturnType = m_nDeclType;
    pFunc->m_nBodyPos = nBodyPos;
    pFunc->m_nParamCount = static_cast<int>(m_arrParams.size());
    // Types are kept for the first MAX_PARAMS parameters only, while m_nParamCount holds the full
    // number.
    for (int i = 0; i < CFunction::MAX_PARAMS && i < pFunc->m_nParamCount; ++i)
        pFunc->m_nParamTypes[i] = m_arrParams[static_cast<size_t>(i)].m_nType;
    m_arrFunctions.push_back(pFunc);
    m_mapSymbols[m_strDeclName.str()] = TK_FUNCTION;
    return pFunc;
}

CFunction* CParser::FindFunction(const CString& name) {
    for (auto it = m_arrFunctions.rbegin(); it != m_arrFunctions.rend(); ++it)
        if ((*it)->m_strName == name)
            return *it;
    return nullptr;
}

// A global is found before a local, a local before a parameter, and the newest first.
CVariable* CParser::FindVariable(const CString& name) {
    // Each prefix is searched through the whole list before the next one is tried, so a global
    // hides a local of the same name even when the local is newer.
    for (const char* pszPrefix : {"", "_l_", "_a_"}) {
        const CString full = pszPrefix + name;
        for (auto it = m_arrVariables.rbegin(); it != m_arrVariables.rend(); ++it)
            if ((*it)->m_strName == full)
                return *it;
    }
    return nullptr;
}

void CParser::RemoveVariable(const CString& name) {
    // Takes away only the newest entry, which brings an older one of the same name back into view.
    // The base of a reverse iterator stands one element further on, hence the step before erase.
    for (auto it = m_arrVariables.rbegin(); it != m_arrVariables.rend(); ++it) {
        if ((*it)->m_strName == name) {
            delete *it;
            m_arrVariables.erase(std::next(it).base());
            return;
        }
    }
}

// ---- running ----

BOOL CParser::Execute(const CString& name) {
    // A text whose declaration pass failed is not run: its loops and switches were never
    // all recorded. The user hears why once per parser.
    if (m_nPass != 2) {
        if (!m_bNotCompiledShown) {
            m_bNotCompiledShown = TRUE;
            // A failed Compile leaves m_bFailed set, which would silence the message; it is lifted
            // for this one call and then put back.
            BOOL bFailed = m_bFailed;
            m_bFailed = FALSE;
            ShowError(ERR_NOT_COMPILED, name);
            m_bFailed = bFailed;
        }
        return FALSE;
    }
    // Every run starts with full limits. Global variables are not reset and keep their values from
    // one run to the next.
    m_bFailed = FALSE;
    m_nSteps = 0;
    m_nWork = 0;
    m_nNesting = 0;
    m_nCallDepth = 0;
    // When the remembered messages are kept, an error at one place is shown once even if the
    // formula is run for many rows.
    if (!m_bShowEachErrorOnce)
        m_setShown.clear();
    // A loop left through an error does not take its end position off the stack, so leftovers are
    // cleared before and after the run.
    m_arrEndStack.clear();
    m_bBreak = m_bContinue = m_bReturn = FALSE;
    BOOL bOk = RunFunction(name);
    m_arrEndStack.clear();
    m_bBreak = m_bContinue = m_bReturn = FALSE;
    m_bFailed = FALSE;
    return bOk;
}

// Runs one function: binds the argument slots to its parameters, runs the body and leaves the
// value in m_nResult. The scanner is left somewhere behind the start of the body; CallFunction
// puts it back for a call inside an expression.
BOOL CParser::RunFunction(const CString& name) {
    if (m_nCallDepth >= MAX_CALL_DEPTH) {
        ShowError(ERR_CALL_DEPTH, name);
        m_bFailed = TRUE;
        return FALSE;
    }
    CFunction* pFunc = FindFunction(name);
    if (pFunc == nullptr) {
        ShowError(820, name);
        return FALSE;
    }
    // A prototype alone: the name is known but there is nothing to run.
    if (pFunc->m_nBodyPos == 0) {
        ShowError(821, name);
        return FALSE;
    }
    CNestGuard guard(this);
    if (!guard || !CountStep())
        return FALSE;
    const int nReturnType = pFunc->m_nReturnType;
    // These three belong to the declaration in progress when a global initialiser calls the
    // function; binding parameters and declaring locals overwrite them.
    const int nPass = m_nPass;
    const int nDeclType = m_nDeclType;
    const CString declName = m_strDeclName;
    // A function called from a global initialiser runs as it would later: its body was
    // read before the call, so its loops are known.
    m_nPass = 2;
    ++m_nCallDepth;

    std::vector<CString> params;
    BOOL bOk = ScanFrom(pFunc->m_nBodyPos);
    if (bOk && m_nToken != TK_RPAREN) {
        for (int i = 0;; ++i) {
            if (!IsTypeKeyword(m_nToken)) {
                bOk = FALSE;
                break;
            }
            m_nDeclType = ReadType();
            m_strDeclName = "_a_" + m_strToken;
            CVariable* pVar = DeclareVariable();
            // Arguments go by position: the first parameter gets slot 0. A parameter after the
            // sixth starts at 0. The value is not narrowed to the parameter's type.
            pVar->m_nValue = i < 6 ? m_args[i].nValue : 0;
            params.push_back(m_strDeclName);
            ScanToken();
            if (m_nToken == TK_COMMA) {
                ScanToken();
                continue;
            }
            if (m_nToken == TK_RPAREN)
                break;
            ShowError(702);
            bOk = FALSE;
            break;
        }
    }
    if (bOk) {
        // The current token is the ")", so two scans lead to the first token inside the braces.
        ScanToken(); // ")"
        ScanToken(); // "{"
        m_bBreak = m_bContinue = m_bReturn = FALSE;
        bOk = RunBlock(FALSE) && !m_bFailed;
    }
    // A return ends this function only; left set, the flag would also end the block that made the
    // call.
    m_bBreak = m_bContinue = m_bReturn = FALSE;
    // Removed on failure too, so that the parameters of an outer call with the same names become
    // visible again.
    for (const CString& param : params)
        RemoveVariable(param);
    // A function declared as BYTE that returns 300 gives 300 & 0xFF = 44.
    if (bOk)
        m_nResult = Narrow(m_nResult, nReturnType);

    --m_nCallDepth;
    m_nPass = nPass;
    m_nDeclType = nDeclType;
    m_strDeclName = declName;
    return bOk;
}

BOOL CParser::CountStep() {
    // Counts statements, loop rounds and calls of the whole run together, so a loop with an empty
    // body runs into the limit too.
    if (++m_nSteps <= MAX_STEPS)
        return TRUE;
    ShowError(ERR_STEPS);
    m_bFailed = TRUE;
    return FALSE;
}

// Starts on the token behind "{" and ends on the one behind "}". Declarations are read first and
// only at the head of the block; a type keyword further down reaches RunStatement, which refuses
// it.
BOOL CParser::RunBlock(BOOL bSkip) {
    std::vector<CString> locals;
    BOOL bOk = TRUE;
    while (bOk && IsTypeKeyword(m_nToken)) {
        const int nType = ReadType();
        for (;;) {
            if (m_nToken == TK_END) {
                ShowError(701);
                bOk = FALSE;
                break;
            }
            m_nDeclType = nType;
            if (!ParseDeclarator(bSkip, TRUE)) {
                bOk = FALSE;
                break;
            }
            // Null while passing over. The name is noted so that the local can be removed when the
            // block ends.
            CVariable* pVar = m_pDeclared;
            if (pVar)
                locals.push_back(pVar->m_strName);
            if (m_nToken == TK_ASSIGN) {
                ScanToken();
                int nValue = EvalAssignment(bSkip);
                if (pVar && !m_bFailed)
                    pVar->m_nValue = nValue;
            }
            if (m_bFailed) {
                bOk = FALSE;
                break;
            }
            if (m_nToken == TK_COMMA) {
                ScanToken();
                continue;
            }
            if (m_nToken == TK_SEMICOLON)
                ScanToken();
            break;
        }
    }
    // The end of the text does not hang this loop: RunStatement refuses TK_END and returns FALSE.
    while (bOk && m_nToken != TK_RBRACE) {
        if (!RunStatement(bSkip))
            bOk = FALSE;
        else if (m_bBreak || m_bContinue || m_bReturn)
            break;
    }
    // The statement that handles a flag moves the scanner itself.
    if (bOk && !(m_bBreak || m_bContinue || m_bReturn))
        bOk = ScanToken();
    // Done on every way out, failure and break included, because the list of variables is shared
    // by all blocks and calls.
    for (const CString& local : locals)
        RemoveVariable(local);
    return bOk && !m_bFailed;
}

// Starts on the first token of a statement and stops on the one behind it, unless a break,
// continue or return is under way. Only executed statements count as steps; nesting is limited
// while passing over as well.
BOOL CParser::RunStatement(BOOL bSkip) {
    CNestGuard guard(this);
    if (!guard || (!bSkip && !CountStep()))
        return FALSE;
    BOOL bOk = TRUE;
    switch (m_nToken) {
    case TK_IDENT:
        if (!bSkip) {
            ShowError(700);
            return FALSE;
        }
        // While passing over, a name declared later is fine.
        [[fallthrough]];
    case TK_VARIABLE:
    case TK_FUNCTION:
    case TK_BUILTIN:
        EvalExpression(bSkip);
        // The token after the expression ends the statement, whatever it is; but a closing
        // brace there is a ';' left out, named where it stands. Taken as the end of the
        // statement, it would close no block and the error would surface at the text's end.
        if (m_nToken == TK_RBRACE && !m_bFailed) {
            ShowError(700);
            return FALSE;
        }
        ScanToken();
        break;
    case TK_SEMICOLON:
        ScanToken();
        break;
    case TK_LBRACE:
        ScanToken();
        bOk = RunBlock(bSkip);
        break;
    case TK_IF: {
        ScanToken();
        if (m_nToken != TK_LPAREN) {
            ShowError(715);
            return FALSE;
        }
        ScanToken();
        int nCond = EvalExpression(bSkip);
        if (m_nToken != TK_RPAREN) {
            ShowError(716);
            return FALSE;
        }
        ScanToken();
        // At most one arm runs. The other is still read, with bSkip, because only reading it shows
        // where the whole statement ends.
        const BOOL bThen = !bSkip && nCond != 0;
        if (!RunStatement(bSkip || !bThen))
            return FALSE;
        if (m_nToken == TK_ELSE) {
            ScanToken();
            bOk = RunStatement(bSkip || bThen);
        }
        break;
    }
    case TK_WHILE:
        bOk = RunWhile(bSkip);
        break;
    case TK_DO:
        bOk = RunDo(bSkip);
        break;
    case TK_FOR:
        bOk = RunFor(bSkip);
        break;
    case TK_SWITCH:
        bOk = RunSwitch(bSkip);
        break;
    case TK_CASE:
    case TK_DEFAULT:
        // Labels are recorded by their switch; met anywhere else while declaring, they are
        // out of place.
        if (bSkip)
            return FALSE;
        // Reached in a run when control falls from one case into the next. Labels, also several in
        // a row, are read without evaluating them, and the statement behind them runs.
        while (m_nToken == TK_CASE || m_nToken == TK_DEFAULT) {
            const BOOL bCase = m_nToken == TK_CASE;
            ScanToken();
            if (bCase)
                EvalConditional(TRUE);
            if (m_nToken != TK_COLON) {
                ShowError(bCase ? 720 : 721);
                return FALSE;
            }
            ScanToken();
        }
        // A label at the very end of its switch labels nothing.
        if (m_nToken != TK_RBRACE)
            bOk = RunStatement(FALSE);
        break;
    case TK_BREAK:
    case TK_CONTINUE: {
        const BOOL bBreak = m_nToken == TK_BREAK;
        ScanToken();
        if (m_nToken != TK_SEMICOLON) {
            ShowError(bBreak ? 705 : 706);
            return FALSE;
        }
        ScanToken();
        // The flag makes the enclosing blocks stop without reading to their "}". The loop or
        // switch concerned clears it and jumps to a recorded position.
        if (!bSkip && m_nPass == 2)
            (bBreak ? m_bBreak : m_bContinue) = TRUE;
        break;
    }
    case TK_RETURN: {
        ScanToken();
        BOOL bValue = FALSE;
        int nValue = 0;
        if (m_nToken != TK_SEMICOLON) {
            nValue = EvalExpression(bSkip);
            bValue = TRUE;
            if (m_nToken != TK_SEMICOLON) {
                ShowError(723);
                return FALSE;
            }
        }
        ScanToken();
        if (!bSkip && !m_bFailed) {
            // A plain "return;" leaves m_nResult as it was.
            if (bValue)
                m_nResult = nValue;
            if (m_nPass == 2)
                m_bReturn = TRUE;
        }
        break;
    }
    // Also reached by a type keyword behind a block's declarations and by a statement that starts
    // with an operator or a constant, such as "++i;".
    default:
        // The end of the text included: 701 belongs to the declarations of a block.
        ShowError(700);
        return FALSE;
    }
    return bOk && !m_bFailed;
}

// Stores the position of the current token, and only in pass 1. Passing over the same code during
// a run leaves the table as it is.
BOOL CParser::RecordPosition(const CString& key) {
    if (m_nPass == 1)
        m_mapPositions[key.str()] = TokenPos();
    return !m_bFailed;
}

// nPos is left unchanged when the key is unknown.
BOOL CParser::FindPosition(const CString& key, int& nPos) const {
    auto it = m_mapPositions.find(key.str());
    if (it == m_mapPositions.end())
        return FALSE;
    nPos = it->second;
    return TRUE;
}

// Ends the innermost loop or switch: moves to the token behind it and clears the break. A switch
// passes FALSE so that a continue inside it stays set for the loop around it; a return stays set
// in both cases.
BOOL CParser::PopEndPosition(BOOL bLoop) {
    if (m_arrEndStack.empty())
        return FALSE;
    int nEnd = static_cast<int>(m_arrEndStack.back());
    m_arrEndStack.pop_back();
    ScanFrom(nEnd);
    m_bBreak = FALSE;
    if (bLoop)
        m_bContinue = FALSE;
    return !m_bFailed;
}

BOOL CParser::RunWhile(BOOL bSkip) {
    ScanToken();
    if (m_nToken != TK_LPAREN) {
        ShowError(703);
        return FALSE;
    }
    ScanToken();
    // Serves as the loop's key and as the place to return to after each round.
    const int nCond = m_nTokenStart;
    CString key;
    // With "while (n) n--;" at the start of the text, n stands at 7, so the key is "7_while_break"
    // and its value is the position of the token behind the last ";".
    key.Format("%d_while_break", nCond);
    int nEnd = 0;
    if (bSkip || m_nPass == 1 || !FindPosition(key, nEnd)) {
        if (!bSkip && m_nPass == 2)
            return FALSE; // never happens after a complete declaration pass
        // Passing over reads condition and body once in text order; the token then reached is the
        // loop's end.
        EvalExpression(TRUE);
        if (m_nToken != TK_RPAREN) {
            ShowError(704);
            return FALSE;
        }
        ScanToken();
        if (!RunStatement(TRUE))
            return FALSE;
        return RecordPosition(key);
    }

    m_bBreak = m_bContinue = FALSE;
    // A stack, because a loop in the body or in a called function has an end of its own to jump
    // to.
    m_arrEndStack.push_back(static_cast<unsigned int>(nEnd));
    for (;;) {
        if (!CountStep())
            return FALSE;
        int nValue = EvalExpression(FALSE);
        if (m_nToken != TK_RPAREN) {
            ShowError(704);
            return FALSE;
        }
        ScanToken();
        if (m_bFailed)
            return FALSE;
        // The body is not read when the condition fails; PopEndPosition jumps over it.
        if (nValue == 0)
            break;
        if (!RunStatement(FALSE))
            return FALSE;
        if (m_bBreak || m_bReturn)
            break;
        // A continue has merely cut the body short, so the next round starts at the condition as
        // after a full one.
        m_bContinue = FALSE;
        ScanFrom(nCond);
    }
    return PopEndPosition(TRUE);
}

BOOL CParser::RunDo(BOOL bSkip) {
    ScanToken();
    // The first token of the body, where every further round begins.
    const int nBody = m_nTokenStart;
    CString key;
    key.Format("%d_do_break", nBody);
    int nEnd = 0;
    // Reads "while ( condition ) ;" after the body; the condition's value goes to pValue.
    auto readTail = [&](BOOL bSkipCond, int* pValue) -> BOOL {
        if (m_nToken != TK_WHILE)
            return ShowError(707), FALSE;
        ScanToken();
        if (m_nToken != TK_LPAREN)
            return ShowError(708), FALSE;
        ScanToken();
        *pValue = EvalExpression(bSkipCond);
        if (m_nToken != TK_RPAREN)
            return ShowError(709), FALSE;
        ScanToken();
        if (m_nToken != TK_SEMICOLON)
            return ShowError(710), FALSE;
        return !m_bFailed;
    };
    int nValue = 0;
    if (bSkip || m_nPass == 1 || !FindPosition(key, nEnd)) {
        if (!bSkip && m_nPass == 2)
            return FALSE;
        if (!RunStatement(TRUE) || !readTail(TRUE, &nValue))
            return FALSE;
        // readTail stops on the ";", so one more token is read and the recorded end lies behind
        // the statement.
        ScanToken();
        return RecordPosition(key);
    }

    m_bBreak = m_bContinue = FALSE;
    m_arrEndStack.push_back(static_cast<unsigned int>(nEnd));
    // Position of the "while" behind the body, -1 until it is known.
    int nWhile = -1;
    for (;;) {
        if (!CountStep() || !RunStatement(FALSE))
            return FALSE;
        if (m_bBreak || m_bReturn)
            break;
        if (m_bContinue) {
            // Go on as if the body had ended: find the "while" after it.
            m_bContinue = FALSE;
            // A continue leaves the scanner in the middle of the body. The first time, unless a
            // full round has already shown the place, the body is passed over from its start to
            // reach the "while"; later the jump is direct.
            if (nWhile >= 0) {
                ScanFrom(nWhile);
            } else {
                ScanFrom(nBody);
                if (!RunStatement(TRUE))
                    return FALSE;
            }
        }
        nWhile = m_nTokenStart;
        if (!readTail(FALSE, &nValue))
            return FALSE;
        if (nValue == 0)
            break;
        ScanFrom(nBody);
    }
    return PopEndPosition(TRUE);
}

BOOL CParser::RunFor(BOOL bSkip) {
    ScanToken();
    if (m_nToken != TK_LPAREN) {
        ShowError(711);
        return FALSE;
    }
    ScanToken();
    // A for loop is not executed in pass 1 even without bSkip.
    const BOOL bPassOver = bSkip || m_nPass == 1;
    if (m_nToken != TK_SEMICOLON)
        EvalExpression(bPassOver);
    if (m_nToken != TK_SEMICOLON) {
        ShowError(712);
        return FALSE;
    }
    ScanToken();
    // With an empty condition, as in "for (;;)", this is the position of the second ";", which
    // still identifies the loop.
    const int nCond = m_nTokenStart;
    CString key;
    key.Format("%d_for_break", nCond);
    int nEnd = 0;
    // Header and body are read once, each part without effect, in the order they stand in the
    // text.
    if (bPassOver) {
        if (m_nToken != TK_SEMICOLON)
            EvalExpression(TRUE);
        if (m_nToken != TK_SEMICOLON) {
            ShowError(713);
            return FALSE;
        }
        ScanToken();
        if (m_nToken != TK_RPAREN)
            EvalExpression(TRUE);
        if (m_nToken != TK_RPAREN) {
            ShowError(714);
            return FALSE;
        }
        ScanToken();
        if (!RunStatement(TRUE))
            return FALSE;
        return RecordPosition(key);
    }
    if (!FindPosition(key, nEnd))
        return FALSE;

    m_bBreak = m_bContinue = FALSE;
    m_arrEndStack.push_back(static_cast<unsigned int>(nEnd));
    for (;;) {
        if (!CountStep())
            return FALSE;
        // An empty condition counts as true.
        BOOL bGo = TRUE;
        if (m_nToken != TK_SEMICOLON)
            bGo = EvalExpression(FALSE) != 0;
        if (m_nToken != TK_SEMICOLON) {
            ShowError(713);
            return FALSE;
        }
        ScanToken();
        if (m_bFailed)
            return FALSE;
        if (!bGo)
            break;
        // The step stands before the body but runs after it. It is passed over here and its
        // position kept; once the body has run, the scanner returns for it and then goes to nCond.
        // In "for (i = 0; i < 3; i++) s += i;" that adds 0, 1 and 2.
        const int nStep = m_nTokenStart;
        if (m_nToken != TK_RPAREN)
            EvalExpression(TRUE);
        if (m_nToken != TK_RPAREN) {
            ShowError(714);
            return FALSE;
        }
        ScanToken();
        if (!RunStatement(FALSE))
            return FALSE;
        if (m_bBreak || m_bReturn)
            break;
        // Cleared before the step runs, so a continue still advances the loop.
        m_bContinue = FALSE;
        ScanFrom(nStep);
        if (m_nToken != TK_RPAREN)
            EvalExpression(FALSE);
        if (m_bFailed)
            return FALSE;
        ScanFrom(nCond);
    }
    return PopEndPosition(TRUE);
}

BOOL CParser::RunSwitch(BOOL bSkip) {
    // The position of the word "switch" is the common part of the keys for its labels and its end.
    const int nSwitch = m_nTokenStart;
    ScanToken();
    if (m_nToken != TK_LPAREN) {
        ShowError(717);
        return FALSE;
    }
    ScanToken();
    const BOOL bPassOver = bSkip || m_nPass == 1;
    const int nSelector = EvalExpression(bPassOver);
    if (m_nToken != TK_RPAREN) {
        ShowError(718);
        return FALSE;
    }
    ScanToken();
    if (m_nToken != TK_LBRACE) {
        ShowError(719);
        return FALSE;
    }
    ScanToken();
    CString key;

    if (bPassOver) {
        // Only labels directly inside the switch's own braces are recorded here; whatever else
        // stands there is passed over, a nested switch recording its own labels on the way.
        while (m_nToken != TK_RBRACE) {
            if (m_nToken == TK_CASE) {
                ScanToken();
                // Label values are needed only while declaring; later passes just read them.
                int nValue = EvalConditional(m_nPass != 1);
                if (m_nToken != TK_COLON) {
                    ShowError(720);
                    return FALSE;
                }
                ScanToken();
                // For a switch at position 40, "case 2:" is stored as "40_switch_2" with the
                // position behind the colon. When a value occurs twice, the later label replaces
                // the earlier.
                key.Format("%d_switch_%d", nSwitch, nValue);
                if (!RecordPosition(key))
                    return FALSE;
            } else if (m_nToken == TK_DEFAULT) {
                ScanToken();
                if (m_nToken != TK_COLON) {
                    ShowError(721);
                    return FALSE;
                }
                ScanToken();
                key.Format("%d_switch_default", nSwitch);
                if (!RecordPosition(key))
                    return FALSE;
            } else if (!RunStatement(TRUE)) {
                return FALSE;
            }
        }
        ScanToken();
        key.Format("%d_switch_break", nSwitch);
        return RecordPosition(key);
    }

    int nEnd = 0, nStart = 0;
    key.Format("%d_switch_break", nSwitch);
    if (!FindPosition(key, nEnd))
        return FALSE;
    m_arrEndStack.push_back(static_cast<unsigned int>(nEnd));
    // The selector's value is looked up first, then the default, wherever that stands among the
    // cases. With neither, the whole switch is skipped.
    key.Format("%d_switch_%d", nSwitch, nSelector);
    BOOL bFound = FindPosition(key, nStart);
    if (!bFound) {
        key.Format("%d_switch_default", nSwitch);
        bFound = FindPosition(key, nStart);
    }
    if (bFound) {
        ScanFrom(nStart);
        // Runs on through later labels until a flag or the closing brace, which gives the usual
        // fall-through.
        while (m_nToken != TK_RBRACE) {
            if (!RunStatement(FALSE))
                return FALSE;
            if (m_bBreak || m_bContinue || m_bReturn)
                break;
        }
    }
    return PopEndPosition(FALSE);
}

// ---- expressions ----

int CParser::EvalExpression(BOOL bSkip) {
    int nValue = EvalAssignment(bSkip);
    // The value is that of the last part: "(1, 2)" gives 2. Arguments are read with EvalAssignment
    // instead, so that commas separate them.
    while (m_nToken == TK_COMMA) {
        ScanToken();
        nValue = EvalAssignment(bSkip);
    }
    return nValue;
}

int CParser::Apply(int nOp, int a, int b) {
    // All arithmetic is done in unsigned 32 bits, so overflow wraps. Comparison, division and
    // remainder are unsigned as well: -1 < 1 gives 0, and -6 / 2 gives 2147483645.
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (nOp) {
    case TK_OROR:
        return (a || b) ? 1 : 0;
    case TK_ANDAND:
        return (a && b) ? 1 : 0;
    case TK_OR:
    case TK_OR_ASSIGN:
        return static_cast<int>(ua | ub);
    case TK_XOR:
    case TK_XOR_ASSIGN:
        return static_cast<int>(ua ^ ub);
    case TK_AND:
    case TK_AND_ASSIGN:
        return static_cast<int>(ua & ub);
    case TK_EQ:
        return a == b;
    case TK_NE:
        return a != b;
    case TK_LT:
        return ua < ub;
    case TK_LE:
        return ua <= ub;
    case TK_GT:
        return ua > ub;
    case TK_GE:
        return ua >= ub;
    case TK_SHL:
    case TK_SHL_ASSIGN:
        // The count is held within 0 to 31, as a larger shift is undefined in C++: shifting by 33
        // shifts by 1.
        return static_cast<int>(ua << (ub & 31u));
    case TK_SHR:
    case TK_SHR_ASSIGN:
        // Zeros come in from the left, for negative values too: -8 >> 1 gives 2147483644.
        return static_cast<int>(ua >> (ub & 31u));
    case TK_PLUS:
    case TK_ADD_ASSIGN:
        return static_cast<int>(ua + ub);
    case TK_MINUS:
    case TK_SUB_ASSIGN:
        return static_cast<int>(ua - ub);
    case TK_STAR:
    case TK_MUL_ASSIGN:
        return static_cast<int>(ua * ub);
    case TK_SLASH:
    case TK_DIV_ASSIGN:
    case TK_PERCENT:
    case TK_MOD_ASSIGN:
        // Shows the message and goes on with 0; the run is not stopped.
        if (ub == 0) {
            ShowError(812);
            return 0;
        }
        return static_cast<int>((nOp == TK_SLASH || nOp == TK_DIV_ASSIGN) ? ua / ub : ua % ub);
    default:
        return b;
    }
}

int CParser::EvalAssignment(BOOL bSkip) {
    CNestGuard guard(this);
    if (!guard)
        return 0;
    // A look at the next token tells an assignment from a name that merely starts an expression.
    if (IsName(m_nToken) && IsAssignOp(PeekToken())) {
        // While passing over, a name not declared yet is accepted as a variable.
        const BOOL bVariable = m_nToken == TK_VARIABLE || (bSkip && m_nToken == TK_IDENT);
        const CString name = m_strToken;
        ScanToken();
        const int nOp = m_nToken;
        // The right side is still read after the message, which keeps the scanner in step with the
        // text.
        if (!bVariable)
            ShowError(814);
        ScanToken();
        // Calls itself, so "a = b = 3" assigns b first and then a.
        int nRight = EvalAssignment(bSkip);
        if (bSkip || !bVariable)
            return 0;
        // A name whose local or parameter has ended reads as 0 and is never written.
        CVariable* pVar = FindVariable(name);
        // The old value is fetched only now, after the right side, which may have changed it: with
        // x at 1, "x += x = 5" gives 5 + 5 = 10.
        int nValue = nOp == TK_ASSIGN ? nRight : Apply(nOp, pVar ? pVar->m_nValue : 0, nRight);
        if (pVar)
            pVar->m_nValue = nValue;
        return nValue;
    }
    // The first operand is read alone, to catch an assignment to something other than a name, such
    // as "(a) = 1". Otherwise its value is handed down as pFirst, so that it is not read or
    // evaluated a second time.
    int nFirst = EvalCast(bSkip);
    if (IsAssignOp(m_nToken)) {
        ShowError(814);
        ScanToken();
        EvalAssignment(bSkip);
        return 0;
    }
    return EvalConditional(bSkip, &nFirst);
}

int CParser::EvalConditional(BOOL bSkip, const int* pFirst) {
    CNestGuard guard(this);
    if (!guard)
        return 0;
    int nCond = EvalLogicalOr(bSkip, pFirst);
    if (m_nToken != TK_QUESTION)
        return nCond;
    ScanToken();
    // Both arms are evaluated; the condition only chooses the value.
    int nThen = EvalExpression(bSkip);
    if (m_nToken != TK_COLON) {
        ShowError(813);
        return 0;
    }
    ScanToken();
    // Calls itself for the last arm, so "a ? b : c ? d : e" groups as "a ? b : (c ? d : e)".
    int nElse = EvalConditional(bSkip);
    if (bSkip)
        return 0;
    return nCond ? nThen : nElse;
}

// One precedence level: reads an operand from the next tighter level, then applies this level's
// operators from left to right, so "10 - 4 - 3" goes 10, 6, 3. pFirst belongs to the leftmost
// operand alone. The right operand is evaluated in every case, "&&" and "||" included: in "a &&
// f()" the function is called even when a is 0.
#define TAVELIN_BINARY_LEVEL(Name, Next, Test)                                                     \
    int CParser::Name(BOOL bSkip, const int* pFirst) {                                             \
        int nValue = Next(bSkip, pFirst);                                                          \
        while (Test) {                                                                             \
            const int nOp = m_nToken;                                                              \
            ScanToken();                                                                           \
            int nRight = Next(bSkip, nullptr);                                                     \
            nValue = bSkip ? 0 : Apply(nOp, nValue, nRight);                                       \
        }                                                                                          \
        return nValue;                                                                             \
    }

// Listed from the loosest binding to the tightest. Each level names the next, so their order is
// the order of precedence.
TAVELIN_BINARY_LEVEL(EvalLogicalOr, EvalLogicalAnd, m_nToken == TK_OROR)
TAVELIN_BINARY_LEVEL(EvalLogicalAnd, EvalBitOr, m_nToken == TK_ANDAND)
TAVELIN_BINARY_LEVEL(EvalBitOr, EvalBitXor, m_nToken == TK_OR)
TAVELIN_BINARY_LEVEL(EvalBitXor, EvalBitAnd, m_nToken == TK_XOR)
TAVELIN_BINARY_LEVEL(EvalBitAnd, EvalEquality, m_nToken == TK_AND)
TAVELIN_BINARY_LEVEL(EvalEquality, EvalRelational, m_nToken == TK_EQ || m_nToken == TK_NE)
TAVELIN_BINARY_LEVEL(EvalRelational, EvalShift, m_nToken >= TK_LT && m_nToken <= TK_GE)
TAVELIN_BINARY_LEVEL(EvalShift, EvalAdditive, m_nToken == TK_SHL || m_nToken == TK_SHR)
TAVELIN_BINARY_LEVEL(EvalAdditive, EvalMultiplicative, m_nToken == TK_PLUS || m_nToken == TK_MINUS)

#undef TAVELIN_BINARY_LEVEL

int CParser::EvalMultiplicative(BOOL bSkip, const int* pFirst) {
    // The chain of levels ends here, where a first operand already read is used instead of reading
    // one.
    int nValue = pFirst ? *pFirst : EvalCast(bSkip);
    while (m_nToken == TK_STAR || m_nToken == TK_SLASH || m_nToken == TK_PERCENT) {
        const int nOp = m_nToken;
        ScanToken();
        int nRight = EvalCast(bSkip);
        nValue = bSkip ? 0 : Apply(nOp, nValue, nRight);
    }
    return nValue;
}

// A "(" opens either a cast or a bracketed expression; a type keyword behind it decides. A cast
// covers only the operand next to it: "(BYTE)200 + 100" narrows 200 and gives 300.
int CParser::EvalCast(BOOL bSkip) {
    if (m_nToken != TK_LPAREN)
        return EvalUnary(bSkip);
    CNestGuard guard(this);
    if (!guard)
        return 0;
    ScanToken();
    if (IsTypeKeyword(m_nToken)) {
        const int nType = ReadType();
        if (m_nToken != TK_RPAREN) {
            ShowError(810);
            return 0;
        }
        ScanToken();
        int nValue = EvalCast(bSkip);
        return bSkip ? 0 : Narrow(nValue, nType);
    }
    int nValue = EvalExpression(bSkip);
    if (m_nToken != TK_RPAREN) {
        ShowError(801);
        return 0;
    }
    ScanToken();
    return nValue;
}

int CParser::EvalUnary(BOOL bSkip) {
    const int nOp = m_nToken;
    switch (nOp) {
    case TK_INC:
    case TK_DEC: {
        ScanToken();
        // Only a plain variable can be counted up or down.
        if (m_nToken != TK_VARIABLE && !(bSkip && m_nToken == TK_IDENT)) {
            ShowError(807);
            if (m_nToken <= TK_STRING)
                ScanToken();
            return 0;
        }
        const CString name = m_strToken;
        ScanToken();
        if (bSkip)
            return 0;
        CVariable* pVar = FindVariable(name);
        int nValue = Apply(nOp == TK_INC ? TK_PLUS : TK_MINUS, pVar ? pVar->m_nValue : 0, 1);
        if (pVar)
            pVar->m_nValue = nValue;
        return nValue;
    }
    case TK_NOT:
    case TK_TILDE:
    case TK_PLUS:
    case TK_MINUS: {
        // Chains such as "- - - x" come back here without passing EvalAssignment, so they need
        // their own guard.
        CNestGuard guard(this);
        if (!guard)
            return 0;
        ScanToken();
        int nValue = EvalCast(bSkip);
        if (bSkip)
            return 0;
        if (nOp == TK_NOT)
            return nValue == 0;
        if (nOp == TK_TILDE)
            return static_cast<int>(~static_cast<uint32_t>(nValue));
        // Negated as unsigned, because the smallest int has no positive counterpart and would
        // overflow; it stays the same value.
        if (nOp == TK_MINUS)
            return static_cast<int>(0u - static_cast<uint32_t>(nValue));
        return nValue;
    }
    default:
        return EvalPostfix(bSkip);
    }
}

int CParser::EvalPostfix(BOOL bSkip) {
    if (m_nToken == TK_FUNCTION)
        return CallFunction(bSkip);
    if (m_nToken == TK_BUILTIN)
        return CallBuiltin(bSkip);
    // In a run, a name that was not declared goes on to EvalPrimary and is reported there with
    // 802.
    if (m_nToken != TK_VARIABLE && !(bSkip && m_nToken == TK_IDENT))
        return EvalPrimary(bSkip);

    // Copied first, as the next scan may replace m_strToken.
    const CString name = m_strToken;
    ScanToken();
    switch (m_nToken) {
    case TK_LBRACKET:
        ShowError(806);
        return 0;
    case TK_DOT:
    case TK_ARROW:
        ShowError(805);
        return 0;
    case TK_INC:
    case TK_DEC: {
        const int nOp = m_nToken;
        ScanToken();
        if (bSkip)
            return 0;
        CVariable* pVar = FindVariable(name);
        const int nOld = pVar ? pVar->m_nValue : 0;
        if (pVar)
            pVar->m_nValue = Apply(nOp == TK_INC ? TK_PLUS : TK_MINUS, nOld, 1);
        // The postfix form gives the value from before the change, while the prefix form in
        // EvalUnary gives the new one.
        return nOld;
    }
    default:
        break;
    }
    if (bSkip)
        return 0;
    CVariable* pVar = FindVariable(name);
    return pVar ? pVar->m_nValue : 0;
}

int CParser::EvalPrimary(BOOL bSkip) {
    switch (m_nToken) {
    case TK_CONST: {
        // Saved before scanning on, since a constant that follows would overwrite m_nConstValue.
        const int nValue = m_nConstValue;
        ScanToken();
        return bSkip ? 0 : nValue;
    }
    case TK_STRING: {
        const int nPos = m_nTokenStart;
        const CString literal = m_strLiteral;
        ScanToken();
        if (bSkip)
            return 0;
        // One kept copy per literal of the text, however often it is evaluated.
        auto it = m_mapStringAt.find(nPos);
        int nIndex;
        if (it != m_mapStringAt.end()) {
            nIndex = it->second;
        } else {
            nIndex = static_cast<int>(m_arrStrings.size());
            m_arrStrings.push_back(literal);
            m_mapStringAt[nPos] = nIndex;
        }
        // Values are plain ints, so a string is passed as a number: the first kept literal is
        // 0x40000000, the second 0x40000001.
        return kStringHandleBase + nIndex;
    }
    case TK_LPAREN: {
        ScanToken();
        int nValue = EvalExpression(bSkip);
        if (m_nToken != TK_RPAREN) {
            ShowError(801);
            return 0;
        }
        ScanToken();
        return nValue;
    }
    default:
        ShowError(802);
        // An unknown name is passed, so that the rest of the statement still reads.
        if (m_nToken == TK_IDENT)
            ScanToken();
        return 0;
    }
}

int CParser::CallFunction(BOOL bSkip) {
    const CString name = m_strToken;
    ScanToken();
    if (m_nToken != TK_LPAREN) {
        ShowError(804);
        return 0;
    }
    ScanToken();
    int values[6] = {};
    int nCount = 0;
    BOOL bTooMany = FALSE;
    if (m_nToken != TK_RPAREN) {
        for (;;) {
            // Reported once, at the seventh argument. That one and those after it are only read,
            // and the call does not take place.
            if (!bSkip && nCount == 6 && !bTooMany) {
                ShowError(724);
                bTooMany = TRUE;
            }
            int nValue = EvalAssignment(bSkip || bTooMany);
            if (nCount < 6)
                values[nCount] = nValue;
            ++nCount;
            if (m_nToken != TK_COMMA)
                break;
            ScanToken();
        }
    }
    if (m_nToken != TK_RPAREN) {
        ShowError(994);
        return 0;
    }
    ScanToken();
    if (bSkip || bTooMany || m_bFailed)
        return 0;

    // The callee gets its own copy of the argument slots: a call inside an argument list,
    // or inside the formula, must not change what the caller passed or will pass next.
    ArgSlot saved[6];
    std::copy(std::begin(m_args), std::end(m_args), saved);
    const int nSavedCount = m_nArgCount;
    CFunction* pFunc = FindFunction(name);
    // At most 6 rounds: with a seventh argument the method has already returned.
    for (int i = 0; i < nCount; ++i)
        m_args[i] = {pFunc ? pFunc->m_nParamTypes[i] : TYPE_INT, values[i]};
    m_nArgCount = nCount;

    ScanState state;
    // The callee moves the same scanner through its own body; the expression can go on behind the
    // ")" only after the state is put back.
    SaveState(state);
    BOOL bOk = RunFunction(name);
    RestoreState(state);
    std::copy(std::begin(saved), std::end(saved), m_args);
    m_nArgCount = nSavedCount;
    // A failed call ends the whole run, also when the function has no body.
    if (!bOk)
        m_bFailed = TRUE;
    return m_nResult;
}

int CParser::StringValue(int nHandle) const {
    // The subtraction is unsigned, so a number below the base turns into a huge index and one
    // comparison refuses everything that is no handle.
    const uint32_t nIndex = static_cast<uint32_t>(nHandle) - kStringHandleBase;
    if (nIndex >= m_arrStrings.size())
        return 0;
    const CString& text = m_arrStrings[nIndex];
    int i = 0, n = text.GetLength();
    // Read as atoi does: leading blanks, one sign, then digits up to the first other character, so
    // " -12ab" gives -12. A text without digits gives 0.
    while (i < n && IsSpace(Byte(text[i])))
        ++i;
    BOOL bNegative = FALSE;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    uint32_t nValue = 0;
    for (; i < n && IsDigit(Byte(text[i])); ++i)
        nValue = nValue * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int>(bNegative ? 0u - nValue : nValue);
}

int CParser::CallBuiltin(BOOL bSkip) {
    // Looked up before the next scan, while m_strToken still holds the built-in's name.
    const int nCode = m_mapBuiltins[m_strToken.str()];
    ScanToken();
    if (m_nToken != TK_LPAREN) {
        ShowError(804);
        return 0;
    }
    ScanToken();
    // One argument is expected; of several, the last counts.
    int nArg = EvalAssignment(bSkip);
    while (m_nToken == TK_COMMA) {
        ScanToken();
        nArg = EvalAssignment(bSkip);
    }
    if (m_nToken != TK_RPAREN) {
        ShowError(bSkip ? 994 : 725);
        return 0;
    }
    ScanToken();
    if (bSkip)
        return 0;

    // The character tests give 0 for a value outside one byte: isdigit(304) is 0 although its low
    // byte, 48, is "0".
    const BOOL bByte = nArg >= 0 && nArg <= 255;
    const int c = nArg;
    switch (nCode) {
    case BI_ISALNUM:
        return bByte && IsAlnum(c);
    case BI_ISALPHA:
        return bByte && IsAlpha(c);
    case BI_ISCNTRL:
        return bByte && (c < 32 || c == 127);
    case BI_ISDIGIT:
        return bByte && IsDigit(c);
    case BI_ISLOWER:
        return bByte && IsLower(c);
    case BI_ISPRINT:
        return bByte && IsPrint(c);
    case BI_ISPUNCT:
        return bByte && IsPrint(c) && !IsAlnum(c) && c != ' ';
    case BI_ISSPACE:
        return bByte && IsSpace(c);
    case BI_ISUPPER:
        return bByte && IsUpper(c);
    case BI_ISXDIGIT:
        return bByte && IsHexDigit(c);
    case BI_ISLEADBYTE:
        return 0;
    case BI_TOLOWER:
        // Needs no byte check, as anything but an upper-case letter is returned unchanged: 65
        // becomes 97, 300 stays 300.
        return IsUpper(c) ? c + ('a' - 'A') : c;
    case BI_TOUPPER:
        return IsLower(c) ? c - ('a' - 'A') : c;
    case BI_ABS:
    case BI_LABS:
        // Negated as unsigned, so the smallest int is returned as itself instead of overflowing.
        return nArg < 0 ? static_cast<int>(0u - static_cast<uint32_t>(nArg)) : nArg;
    case BI_ATOI:
    case BI_ATOL:
        // Takes the handle of a string literal; an ordinary number such as atoi(5) gives 0.
        return StringValue(nArg);
    default:
        return 0;
    }
}
