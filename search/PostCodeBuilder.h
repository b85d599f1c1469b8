#pragma once
// Builds the postal-code dictionary ("<name>.IDX", ".dat" and the prefix table ".pfx") from
// the national postal-code list in the form the post publishes it (KEN_ALL.CSV, CP932, 15
// columns). A row split over several lines (a long town name whose parenthesis closes on a
// later line) is joined, the text in parentheses becomes the record's note, and
// "以下に掲載がない場合" becomes the record for the whole municipality (empty town).
// Municipalities are ordered by their local-government code; records keep the list's order.
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "search/PostPrefixTable.h"

class CPostCodeBuilder {
public:
    // FALSE with GetError() telling why (a Japanese text naming the line).
    BOOL AddCsv(const std::string& bytes);
    BOOL LoadCsv(LPCSTR lpszPath);
    // The three files beside the index path's base name; nothing is written when the data
    // do not fit the dictionary's limits. FALSE with GetError() set.
    BOOL WriteFiles(LPCSTR lpszIndexPath);
    // The images WriteFiles writes (for tests and for callers that write elsewhere).
    BOOL BuildImages(std::string& index, std::string& records, CPostPrefixTable& prefixes);

    const CString& GetError() const { return m_strError; }
    int GetMunicipalityCount() const;
    int GetRecordCount() const { return static_cast<int>(m_rows.size()); }

private:
    struct Row {
        int nCity; // local-government code
        int nLine; // first line in the list
        CString strPref;
        CString strCity;
        CString strTown;
        CString strNote;
        CString strCode;
    };

    BOOL Fail(int nLine, LPCSTR lpszText);

    std::vector<Row> m_rows;
    CString m_strError;
    int m_nLines = 0;
};
