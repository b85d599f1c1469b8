#pragma once
// The directive interpreter of definition files: each directive line of a definition is run
// by ExecuteLine before the template is filled. Directives ask the user (through IGenUi),
// compute with a small expression language of 64-bit integers and texts, and leave behind
// replacement pairs, colours, names to leave alone, the report period and month, the chosen
// day of the month and the table options.
//
// Definition files come from outside (packages, downloads), so the language has no commands,
// files or network, and its nesting depth, line length, continuation lines, variables and
// texts are bounded: past a bound the document ends with a message naming the file and line.
#include <cstdio>

#include "model/Date.h"
#include "platform/core/ObArray.h"
#include "platform/core/Object.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"

class CBuilding;
class CBuildingStore;
class CCust;
class IGenUi;

// A variable of #LET and #DIM; type 0 until its first value, then 1 number or 2 text.
class CMyVariant : public CObject {
public:
    CString m_strName;
    BYTE m_nType = 0;
    LONGLONG m_nValue = 0;
    CString m_strValue;
};

// One replacement: the text sought in the template and the text put in its place.
class CMyReplace : public CObject {
public:
    CString m_strSearch;
    CString m_strReplace;
};

// A colour rule of #COLOR.
class CMyColor : public CObject {
public:
    CString m_strText;
    int m_nColor = 0;
};

// #TABLEOPTION: margins T, L, B, R and the flags C and K of the table renderer.
struct CTableOptions {
    int m_nTop = 0;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    BYTE m_bC = 0;
    BYTE m_bK = 0;
};

class CMyScript {
public:
    // The bounds a definition must keep.
    enum {
        kMaxLineBytes = 4095,
        kMaxDepth = 200,
        kMaxContinuations = 100,
        kMaxVariables = 1000,
        // One text, and all the texts the definition holds at once (variables, pairs, names
        // to leave alone, colours, the #IN_DOC text), in bytes.
        kMaxTextBytes = 1 << 20,
        kMaxHeldBytes = 16 << 20,
    };
    // Value types of the expression language.
    enum { kNone = 0, kNumber = 1, kText = 2 };

    CMyScript() = default;
    virtual ~CMyScript();
    CMyScript(const CMyScript&) = delete;
    CMyScript& operator=(const CMyScript&) = delete;

    // Runs one directive line: 1 to go on, 0 when the document is not to be made (the user
    // cancelled, no day could be offered, or the definition broke a bound). A line that
    // begins with no directive (a comment) does nothing. Each call counts one line of
    // m_strDefFile for the messages.
    int ExecuteLine(LPCSTR lpszLine);
    // Before each definition: forgets everything the last one left (pairs, colours, ignored
    // names, variables, table options, the #IN_DOC filter) and counts the next line as the
    // definition's second (its first names the template).
    void Reset();
    // A document run: the documents made under one press of a button, or for every record
    // of a bulk loop. The answers of its questions (the period of #TERM, the month of
    // #SHUKEI_MONTH) hold for the run, so that each is asked once. Runs nest: the
    // outermost begins with no answer (the report date today) and its end forgets them.
    // CDocumentRun (ReplaceDoc.h) is how the program opens one.
    void BeginRun();
    void EndRun();
    BOOL InRun() const { return m_nRuns > 0; }
    // A place whose documents are of a month it knows gives that month: the report date is
    // in it and #SHUKEI_MONTH asks nothing.
    void SetReportMonth(const CDate& month);

    // The next argument of m_strLine: a text in double quotes (the quotes removed), empty
    // for two commas in a row, else an expression whose number comes as grouped digits. A
    // "_" continues on the next line of m_pFile. The text lies in a function-static buffer
    // that the next call overwrites.
    LPCSTR NextArg();
    // The next token of m_strLine into m_strToken; 0 when the line is used up.
    int GetToken();
    // The body of #LET; m_strToken holds the variable's name.
    void ExecuteLet();
    // The expression from the current token: its type, the value in m_nValue or m_strValue.
    int ParseExpression();
    int ParseAndLevel();
    int ParseBitOr();
    int ParseBitXor();
    int ParseBitAnd();
    int ParseEquality();
    int ParseRelational();
    int ParseShift();
    int ParseAdditive();
    int ParseMultiplicative();
    int ParseUnary();
    int ParsePrimary();

    // Today as date text, or the same day a month back for the word "先月".
    static void PresetTermDate(CString& strOut, const CString& strWord);
    // Each backslash followed by "r" becomes a carriage return.
    static CString ExpandCarriageReturns(CString strText);

    // First-line fields and conversion flags of the definition, and the records in context.
    CString m_strCategory, m_strTitle, m_strTemplate, m_strRemark;
    int m_nFullWidth = 0;
    int m_nVertical = 0;
    CCust* m_pCust = nullptr;
    CBuilding* m_pBuilding = nullptr;
    // The definition file: its name for messages, the open file for continuation lines and
    // the line last read.
    CString m_strDefFile;
    FILE* m_pFile = nullptr;
    int m_nLine = 1;

    CString m_strLine;  // what is left of the line being run
    CString m_strToken; // the look-ahead token; "\"" stands for a text in quotes
    LONGLONG m_nValue = 0;
    CString m_strValue;
    CTypedPtrArray<CObArray, CMyVariant*> m_arrVariables;
    CTypedPtrArray<CObArray, CMyReplace*> m_arrReplaces;
    CTypedPtrArray<CObArray, CMyColor*> m_arrColors;
    CStringArray m_arrIgnore;
    CString m_strInDoc;
    int m_bInDoc = 0;
    CString m_strLastDate; // base of #LAST_DATE; today when empty
    BYTE m_bMonthAsked = 0;

    // What the directives leave for the generator and the providers: the period of #TERM,
    // the report month of #SHUKEI_MONTH, the day of #CLOSE_DATE and #SEND_DATE, and the
    // table options.
    CDate m_dateFrom;
    CDate m_dateTo;
    CDate m_dateReport;
    // The year a yearly document counts, when the place it is made from gives one; 0 the
    // year before the report date's.
    int m_nReportYear = 0;
    int m_nSummaryDay = 0;
    CTableOptions m_tableOptions;

    // Who answers the questions; NULL asks with the program's dialogs.
    IGenUi* m_pUi = nullptr;
    // The buildings of #CLOSE_DATE and #SEND_DATE; NULL takes the program's document.
    CBuildingStore* m_pStore = nullptr;

private:
    IGenUi& Ui();
    // Ends the document: the message names the definition file and line.
    void Fail(const CString& strWhat);
    void Message(LPCSTR lpszText);
    BOOL Enter();
    BOOL ReadContinuation();
    BOOL Skipped(const CString& strName) const;
    void Convert(CString& strValue) const;
    BOOL AddReplace(const CString& strSearch, const CString& strReplace);
    BOOL AddPair(const CString& strSearch, const CString& strReplace);
    // Checked before a text is made, so that a refused text is never allocated: FALSE (the
    // document ended) when a text of nLength bytes would pass kMaxTextBytes.
    BOOL TextFits(LONGLONG nLength);
    // A held text of nOld bytes becomes one of nNew: FALSE (the document ended) when the
    // definition would hold more than kMaxHeldBytes.
    BOOL Hold(LONGLONG nOld, LONGLONG nNew);
    CMyVariant* FindVariable(const CString& strName) const;
    LONGLONG NumberOf(int nType) const;

    int RunInputStr();
    int RunInputNum();
    int RunSelect();
    int RunSelReplace();
    int RunMulti();
    int RunLastDate();
    int RunTableOption();
    int RunTerm();
    int RunDay(BOOL bPayment);
    int RunShukeiMonth();

    // Forgets the run's answers.
    void ForgetRun();

    int m_nRuns = 0;
    BOOL m_bFailed = FALSE;
    int m_nDepth = 0;
    int m_nContinuations = 0;
    LONGLONG m_nHeldBytes = 0;
    CString m_strLiteral; // the text of a "\"" token
};
