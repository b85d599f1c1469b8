#pragma once
// The directive interpreter of definition files: each directive line of a definition is run
// by ExecuteLine before the template is filled. So far it reads the directives the script
// wizard writes: replacement pairs, the #IN_DOC filter text, the names to leave alone and
// the report period; the other directives are recognised and read nothing yet.
#include "model/Date.h"
#include "platform/core/ObArray.h"
#include "platform/core/Object.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"

// One replacement: the text sought in the template and the text put in its place.
class CMyReplace : public CObject {
public:
    CString m_strSearch;
    CString m_strReplace;
};

class CMyScript {
public:
    CMyScript() = default;
    virtual ~CMyScript();
    CMyScript(const CMyScript&) = delete;
    CMyScript& operator=(const CMyScript&) = delete;

    // Runs one directive line: 1 to go on, 0 when the user cancelled and the document is
    // not to be made. A line that begins with no directive (a comment) does nothing.
    int ExecuteLine(LPCSTR lpszLine);
    // The next argument of m_strLine: a text in double quotes (the quotes removed, at most
    // 4,095 bytes), empty for two commas in a row, else the text up to the next comma. The
    // text lies in a function-static buffer that the next call overwrites.
    LPCSTR NextArg();
    // Empties the replacement pairs and the #IN_DOC filter before the next definition.
    void Reset();
    // Today as date text, or the same day a month back for the word "先月".
    static void PresetTermDate(CString& strOut, const CString& strWord);

    CString m_strLine; // what is left of the line being run
    CTypedPtrArray<CObArray, CMyReplace*> m_arrReplaces;
    CStringArray m_arrIgnore;
    CString m_strInDoc;
    int m_bInDoc = 0;
    // The report period of #TERM.
    CDate m_dateFrom;
    CDate m_dateTo;

private:
    void AddReplace(const CString& strSearch, const CString& strReplace);
    int RunTerm();
};
