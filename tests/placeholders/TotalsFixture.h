#pragma once
// Owner, fee and deduction slips of a building for the statement helpers and the totals
// values, and a scripted answerer of the generator's questions that notes what it was asked.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "documents/GenUi.h"
#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"

namespace TotalsFixture {

inline CBill* Line(LPCSTR lpszName, int nAmount, int nTax = 0, BYTE nKind = CBill::kindMonthly) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = lpszName;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    return p;
}

// A slip of the billing month, its stored total the sum of its lines.
inline CBillMonth* Slip(int nYear, int nMonth, LPCSTR lpszNumber,
                        std::initializer_list<CBill*> lines, BYTE nState = 0, int nCustNo = 1,
                        LPCSTR lpszNote = "") {
    CBillMonth* p = new CBillMonth;
    p->m_dateMonth = CDate(static_cast<short>(nYear), static_cast<short>(nMonth), 1);
    p->m_strNumber = lpszNumber;
    p->m_nState = nState;
    p->m_nCustNo = nCustNo;
    p->m_strNote = lpszNote;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

// Freezes the clock at 10:00 local time of that day.
inline void SetToday(int nYear, int nMonth, int nDay) {
    Clock::Freeze(CTime(nYear, nMonth, nDay, 10, 0, 0).GetTime());
}

// Answers the period and the totals month from a script (FALSE: the user cancelled) and
// notes each question with what was preset; every other question is a fault of the test.
class ScriptedGenUi : public IGenUi {
public:
    struct Term {
        BOOL ok;
        CString from, to;
    };
    struct Month {
        BOOL ok;
        int nYear, nMonth;
    };
    std::deque<Term> terms;
    std::deque<Month> months;
    std::vector<std::pair<CString, CString>> termsAsked;
    int nMonthsAsked = 0;

    BOOL AskText(const CString&, const CString&, CString&) override { return Unexpected(); }
    BOOL AskNumber(const CString&, CString&) override { return Unexpected(); }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return Unexpected(); }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return Unexpected(); }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return Unexpected(); }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return Unexpected(); }
    BOOL AskTerm(CString& strFrom, CString& strTo) override {
        termsAsked.emplace_back(strFrom, strTo);
        if (terms.empty())
            return Unexpected();
        Term t = terms.front();
        terms.pop_front();
        if (t.ok) {
            strFrom = t.from;
            strTo = t.to;
        }
        return t.ok;
    }

    BOOL AskTotalsMonth(int& nYear, int& nMonth) override {
        ++nMonthsAsked;
        if (months.empty())
            return Unexpected();
        Month m = months.front();
        months.pop_front();
        if (m.ok) {
            nYear = m.nYear;
            nMonth = m.nMonth;
        }
        return m.ok;
    }

private:
    BOOL Unexpected() {
        ADD_FAILURE() << "a question the script does not answer";
        return FALSE;
    }
};

} // namespace TotalsFixture
