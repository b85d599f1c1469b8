#pragma once
// The generator's questions answered as a clerk in a hurry does: what is proposed is taken, the
// first choice picked, and the period and totals month are those the test gives.
#include <vector>

#include "documents/GenUi.h"

class TakingUi : public IGenUi {
public:
    TakingUi(const char* pszFrom, const char* pszTo, int nYear, int nMonth)
        : m_strFrom(pszFrom), m_strTo(pszTo), m_nYear(nYear), m_nMonth(nMonth) {}

    BOOL AskText(const CString&, const CString&, CString&) override { return TRUE; }
    BOOL AskNumber(const CString&, CString& strValue) override {
        if (strValue.IsEmpty())
            strValue = "1";
        return TRUE;
    }
    BOOL AskChoice(const CString&, const CStringArray&, int& nChosen) override {
        nChosen = 0;
        return TRUE;
    }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return TRUE; }
    BOOL AskTerm(CString& strFrom, CString& strTo) override {
        strFrom = m_strFrom;
        strTo = m_strTo;
        return TRUE;
    }
    BOOL AskDay(const std::vector<int>& days, BOOL, int& nDay) override {
        if (days.empty())
            return FALSE;
        nDay = days.front();
        return TRUE;
    }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return TRUE; }
    BOOL AskTotalsMonth(int& nYear, int& nMonth) override {
        nYear = m_nYear;
        nMonth = m_nMonth;
        return TRUE;
    }

private:
    CString m_strFrom, m_strTo;
    int m_nYear, m_nMonth;
};
