#pragma once
// The interpreter of the charge-formula language. It works straight on the source text in
// two passes: Compile reads the whole text once, declaring globals and functions and
// recording where every loop and switch ends; Execute then runs one named function by
// re-reading its text from the recorded positions. There is no syntax tree.
//
// Callers use one parser per calculation: construct, SetSource, Compile, SetArg for the
// usage (and the pipe diameter), Execute, read m_nResult. Errors are shown to the user in
// message boxes as they are found; callers read m_nResult whatever happened.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/String.h"
#include "toolkit/Function.h"
#include "toolkit/ParameterTypeList.h"
#include "toolkit/Variable.h"

class CParser {
public:
    // Token kinds besides the keyword and operator codes of the token table.
    enum {
        TK_IDENT = 0,    // an identifier not yet declared
        TK_CONST = 1,    // a numeric or character constant
        TK_STRING = 2,   // a string literal
        TK_VARIABLE = 3, // a variable name
        TK_FUNCTION = 4, // a function name
        TK_BUILTIN = 5,  // a built-in function name
        TK_END = 0xFFFF,
    };
    // Keyword and operator codes.
    enum {
        TK_LBRACE = 16,
        TK_RBRACE = 17,
        TK_LPAREN = 18,
        TK_RPAREN = 19,
        TK_LBRACKET = 20,
        TK_RBRACKET = 21,
        TK_COMMA = 32,
        TK_SEMICOLON = 33,
        TK_DOT = 34,
        TK_ARROW = 35,
        TK_QUESTION = 36,
        TK_COLON = 37,
        TK_DQUOTE = 38,
        TK_SQUOTE = 39,
        TK_INC = 40,
        TK_DEC = 41,
        TK_NOT = 48,
        TK_TILDE = 49,
        TK_PLUS = 50,
        TK_MINUS = 51,
        TK_STAR = 52,
        TK_SLASH = 53,
        TK_PERCENT = 54,
        TK_XOR = 55,
        TK_AND = 56,
        TK_OR = 57,
        TK_ANDAND = 58,
        TK_OROR = 59,
        TK_SHR = 60,
        TK_SHL = 61,
        TK_EQ = 64,
        TK_NE = 65,
        TK_LT = 66,
        TK_LE = 67,
        TK_GT = 68,
        TK_GE = 69,
        TK_ASSIGN = 80,
        TK_ADD_ASSIGN = 81,
        TK_SUB_ASSIGN = 82,
        TK_MUL_ASSIGN = 83,
        TK_DIV_ASSIGN = 84,
        TK_SHL_ASSIGN = 86,
        TK_SHR_ASSIGN = 87,
        TK_OR_ASSIGN = 88,
        TK_AND_ASSIGN = 89,
        TK_XOR_ASSIGN = 90,
        TK_MOD_ASSIGN = 91,
        TK_IF = 96,
        TK_ELSE = 97,
        TK_WHILE = 98,
        TK_DO = 99,
        TK_BREAK = 100,
        TK_SWITCH = 101,
        TK_CASE = 102,
        TK_DEFAULT = 103,
        TK_CONTINUE = 104,
        TK_RETURN = 105,
        TK_FOR = 106,
        TK_GOTO = 107,
    };
    // Type codes; a "*" in a type adds TYPE_POINTER.
    enum {
        TYPE_CHAR = 160,
        TYPE_INT = 161,
        TYPE_SHORT = 162,
        TYPE_LONG = 163,
        TYPE_UCHAR = 164,
        TYPE_USHORT = 166,
        TYPE_VOID = 176,
        TYPE_BYTE = 177,
        TYPE_WORD = 178,
        TYPE_DWORD = 179,
        TYPE_BOOL = 180,
        TYPE_POINTER = 8,
    };
    // Error codes of our own, besides those of the language's table: a formula that
    // recurses, nests or loops without end is stopped before it exhausts the stack or
    // holds the calculation, and a text that did not compile is not run.
    enum {
        ERR_NOT_COMPILED = 790,
        ERR_CALL_DEPTH = 830,
        ERR_NESTING = 831,
        ERR_STEPS = 832,
    };
    // Nested formula calls one run may make.
    static const int MAX_CALL_DEPTH = 100;
    // Statements, expressions and calls open at once (bounds the stack a run can use).
    static const int MAX_NESTING = 1000;
    // Statements and loop rounds of one run, the calls it makes included.
    static const int MAX_STEPS = 1000000;
    // Characters of text one run reads, passed-over statements and expressions included:
    // what a run costs grows with the text it goes through, not with its statements alone,
    // so a loop with a large body stops as soon as a small one does (about a second).
    static const int MAX_WORK = 30000000;

    CParser();
    virtual ~CParser();

    BOOL SetSource(const CString& source);
    BOOL Compile();
    BOOL SetArg(int index, int ignored, int value);
    BOOL Execute(const CString& name);
    // Messages this parser has shown so far, over all its passes and runs.
    int GetShownErrorCount() const { return m_nShownErrors; }
    // When set, a fault already shown at a place is not shown again by later runs either: a
    // caller that runs one formula for a whole range hears of each fault once.
    void SetShowEachErrorOnce(BOOL bOnce) { m_bShowEachErrorOnce = bOnce; }

    // The value of the last return statement that ran, narrowed by the return type of the
    // function run when the run completed.
    int m_nResult;

private:
    struct ArgSlot {
        int nType;
        int nValue;
    };
    // Everything the scanner needs to come back to a place in the text unchanged.
    struct ScanState {
        int nPos;
        char chCur;
        int nLine;
        CString strToken;
        int nToken;
        int nConstValue;
        CString strLiteral;
        int nTokenStart;
        int nErrorCode;
    };
    class CNestGuard;

    // Scanner.
    BOOL ReadChar();
    BOOL ScanToken();
    BOOL ScanFrom(int nPos);
    void SaveState(ScanState& state) const;
    void RestoreState(const ScanState& state);
    int PeekToken();
    int TokenPos() const;
    int TokenLine() const;
    int ShowError(int nCode, LPCSTR pszName = nullptr);
    BOOL FailScan();

    // Declarations.
    int ReadType();
    void ParseType();
    BOOL ParseDeclarator(BOOL bSkip, BOOL bLocal);
    BOOL ParseParameters();
    CVariable* DeclareVariable();
    CFunction* DeclareFunction(int nBodyPos);
    CVariable* FindVariable(const CString& name);
    CFunction* FindFunction(const CString& name);
    void RemoveVariable(const CString& name);

    // Statements.
    BOOL RunFunction(const CString& name);
    BOOL RunBlock(BOOL bSkip);
    BOOL RunStatement(BOOL bSkip);
    BOOL RunWhile(BOOL bSkip);
    BOOL RunDo(BOOL bSkip);
    BOOL RunFor(BOOL bSkip);
    BOOL RunSwitch(BOOL bSkip);
    BOOL PopEndPosition(BOOL bLoop);
    BOOL CountStep();
    BOOL RecordPosition(const CString& key);
    BOOL FindPosition(const CString& key, int& nPos) const;

    // Expressions, loosest binding first. A non-null pFirst is a cast-level operand that
    // has already been evaluated and starts the expression.
    int EvalExpression(BOOL bSkip);
    int EvalAssignment(BOOL bSkip);
    int EvalConditional(BOOL bSkip, const int* pFirst = nullptr);
    int EvalLogicalOr(BOOL bSkip, const int* pFirst);
    int EvalLogicalAnd(BOOL bSkip, const int* pFirst);
    int EvalBitOr(BOOL bSkip, const int* pFirst);
    int EvalBitXor(BOOL bSkip, const int* pFirst);
    int EvalBitAnd(BOOL bSkip, const int* pFirst);
    int EvalEquality(BOOL bSkip, const int* pFirst);
    int EvalRelational(BOOL bSkip, const int* pFirst);
    int EvalShift(BOOL bSkip, const int* pFirst);
    int EvalAdditive(BOOL bSkip, const int* pFirst);
    int EvalMultiplicative(BOOL bSkip, const int* pFirst);
    int EvalCast(BOOL bSkip);
    int EvalUnary(BOOL bSkip);
    int EvalPostfix(BOOL bSkip);
    int EvalPrimary(BOOL bSkip);
    int CallFunction(BOOL bSkip);
    int CallBuiltin(BOOL bSkip);
    int Apply(int nOp, int a, int b);
    int StringValue(int nHandle) const;

    int m_nPass;
    int m_nErrorCode;
    CString m_strSourceName;
    char m_chCur;
    CString m_strToken;
    int m_nToken;
    int m_nDeclType;
    CString m_strDeclName;
    int m_nConstValue;
    CString m_strLiteral;
    int m_nLine;
    int m_nPos;
    int m_nBodyPos;
    BYTE* m_pSource;
    int m_nSourceLen;
    std::unordered_map<std::string, int> m_mapSymbols;
    std::unordered_map<std::string, int> m_mapBuiltins;
    std::vector<CVariable*> m_arrVariables;
    std::vector<CFunction*> m_arrFunctions;
    std::unordered_map<std::string, int> m_mapPositions;
    std::vector<CParameterTypeList> m_arrParams;
    std::vector<unsigned int> m_arrEndStack;
    int m_nTokenStart;
    int m_bBreak;
    int m_bContinue;
    int m_bReturn;
    int m_nArgCount;
    ArgSlot m_args[6];
    std::vector<CString> m_arrStrings;

    // Positions of the carriage returns, so that a jump in the text knows its line.
    std::vector<int> m_arrLineEnds;
    // One kept copy per string literal in the text, by the literal's position.
    std::unordered_map<int, int> m_mapStringAt;
    // The variable the last declarator created, for its initialiser; NULL after any other.
    CVariable* m_pDeclared;
    // Set once a run must stop: a limit was reached, the text could not be scanned, or a
    // called function failed. Later errors of the same run are not shown again.
    BOOL m_bFailed;
    BOOL m_bNotCompiledShown;
    // Errors already shown in this pass or run, by code and place: a loop that meets the
    // same fault on every round shows it once instead of holding the user in message boxes.
    std::set<std::pair<int, int>> m_setShown;
    int m_nQuiet;
    int m_nShownErrors;
    int m_nCallDepth;
    int m_nNesting;
    int m_nSteps;
    int m_nWork;
    BOOL m_bShowEachErrorOnce;
};
