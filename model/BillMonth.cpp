/*
 * Holds one bill's lines with its dates and state, moves the whole to and from an archive, and
 * answers questions by walking the lines. Loading accepts layouts 1 to 4, while storing writes the
 * newest. Totals sum amount plus tax over lines chosen by a filter code, or by a "|" list that is
 * split into an array first. Name totals compare folded names, whereas the search for a single
 * line compares them exactly.
 */
#include "model/BillMonth.h"

#include "model/RecordList.h"
#include "model/WidthFold.h"
#include "platform/core/StringArray.h"

#include <string>
#include <vector>

IMPLEMENT_SERIAL(CBillMonth, CObject, 1)
IMPLEMENT_FIXED_ALLOC(CBillMonth)

namespace {

// Raise this when a stored field is added: write it in the storing branch and read it behind a
// version test, or older files would be read out of step.
const BYTE kCurrentVersion = 4;

// "a|b|" -> "a", "b", "": every "|" ends a name, and what follows the last one is a name.
void SplitNames(const CString& strNames, CStringArray& names) {
    // Empty text yields one empty name, so the array always gains at least one entry.
    CString rest = strNames;
    int i;
    while ((i = rest.Find('|')) >= 0) {
        names.Add(rest.Left(i));
        rest = rest.Mid(i + 1);
    }
    names.Add(rest);
}

BOOL Contains(const CString& strText, LPCSTR lpszPart) {
    return strText.Find(lpszPart) >= 0;
}

} // namespace

CBillMonth::CBillMonth() : m_nVersion(kCurrentVersion), m_nState(0), m_nTotal(0), m_nCustNo(0) {}

CBillMonth::~CBillMonth() {
    RemoveAllLines();
}

void CBillMonth::RemoveAllLines() {
    DeleteRecords(m_arrLines);
}

CBillMonth& CBillMonth::operator=(const CBillMonth& other) {
    if (this == &other)
        return *this;
    m_nVersion = other.m_nVersion;
    m_dateBill = other.m_dateBill;
    m_strNumber = other.m_strNumber;
    m_strTitle = other.m_strTitle;
    m_nTotal = other.m_nTotal;
    CopyRecords(m_arrLines, other.m_arrLines);
    m_dateRef = other.m_dateRef;
    m_nState = other.m_nState;
    m_dateDue = other.m_dateDue;
    m_strNote = other.m_strNote;
    m_dateMonth = other.m_dateMonth;
    m_nCustNo = other.m_nCustNo;
    return *this;
}

void CBillMonth::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nVersion = kCurrentVersion;
        ar << m_nVersion;
        m_dateBill.Serialize(ar);
        ar << m_strNumber << m_strTitle << m_nTotal;
        StoreRecords(ar, m_arrLines);
        m_dateRef.Serialize(ar);
        ar << m_nState;
        m_dateDue.Serialize(ar);
        ar << m_strNote;
        m_dateMonth.Serialize(ar);
        ar << m_nCustNo;
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    m_nVersion = nVersion;
    m_dateBill.Serialize(ar);
    ar >> m_strNumber >> m_strTitle >> m_nTotal;
    LoadRecords(ar, m_arrLines);
    m_dateRef.Serialize(ar);
    if (nVersion > 2) {
        ar >> m_nState;
    } else {
        // The older state word meant something else; it is not carried over.
        DWORD dwOld;
        // Read only to step over its bytes, so that the due date after it starts in the right
        // place; m_nState keeps its prior value.
        ar >> dwOld;
    }
    m_dateDue.Serialize(ar);
    ar >> m_strNote;
    // Layout 1 ends at the note, 2 and 3 at the month; fields absent from the file keep the values
    // the object already had.
    if (nVersion >= 2)
        m_dateMonth.Serialize(ar);
    if (nVersion >= 4)
        ar >> m_nCustNo;
    m_nVersion = kCurrentVersion;
}

// Lines of 50000, 3000 and -2000, of which only the first is monthly, give 51000 for totalAll,
// 53000 for totalPositive, 3000 for totalOtherPositive and -2000 for totalNegative. An unknown
// code keeps no line and yields 0.
int CBillMonth::GetTotal(BYTE nFilter) const {
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i) {
        const CBill* pLine = m_arrLines.GetAt(i);
        int v = pLine->GetValue();
        BYTE k = pLine->m_nKind;
        BOOL bKeep = FALSE;
        switch (nFilter) {
        case totalAll:
            bKeep = TRUE;
            break;
        case totalWithoutArrearsAndFees:
            bKeep = k != CBill::kindArrears && k != CBill::kindOfficeFee;
            break;
        case totalWithoutArrears:
            bKeep = k != CBill::kindArrears;
            break;
        case totalArrears:
            bKeep = k == CBill::kindArrears;
            break;
        case totalPositive:
            bKeep = v > 0;
            break;
        case totalMonthlyPositive:
            bKeep = k == CBill::kindMonthly && v > 0;
            break;
        case totalOtherPositive:
            bKeep = k != CBill::kindMonthly && v > 0;
            break;
        case totalNotPositive:
            bKeep = v <= 0;
            break;
        case totalNegative:
            bKeep = v < 0;
            break;
        case totalWithoutManagementFee:
            // Looks for the text anywhere in the name, whatever the kind, so a longer name holding
            // it is left out too.
            bKeep = !Contains(pLine->m_strName, "管理手数料");
            break;
        case totalCommonFee:
            bKeep = Contains(pLine->m_strName, "共益費");
            break;
        case totalPositiveWithoutAdvances:
            bKeep = k != CBill::kindAdvance && v > 0;
            break;
        default:
            bKeep = FALSE;
            break;
        }
        if (bKeep)
            nTotal += v;
    }
    return nTotal;
}

int CBillMonth::GetTotalOfNames(CString strNames) const {
    CStringArray names;
    SplitNames(strNames, names);
    // Each listed name and each line folded once rather than both at every comparison (a debit
    // run totals some forty names over every tenancy's bill); a name too long to fold on the
    // stack is compared the long way.
    char buf[256];
    std::vector<std::string> folded(static_cast<size_t>(names.GetSize()));
    std::vector<bool> bFolded(folded.size());
    for (size_t j = 0; j < folded.size(); ++j)
        if ((bFolded[j] =
                 FoldNameInto(names.GetAt(static_cast<INT_PTR>(j)), false, buf, sizeof buf)))
            folded[j] = buf;
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i) {
        const CBill* pLine = m_arrLines.GetAt(i);
        // buf is reused: the listed names' folds were copied out to folded, and it now holds this
        // line's fold for the whole inner loop.
        const bool bLine = FoldNameInto(pLine->m_strName, true, buf, sizeof buf);
        for (size_t j = 0; j < folded.size(); ++j) {
            const bool bSame =
                bLine && bFolded[j]
                    ? folded[j] == buf
                    : CompareNames(pLine->m_strName, names.GetAt(static_cast<INT_PTR>(j))) == 0;
            // No break after a match: with "A|A" a line named A worth 5000 adds 10000.
            if (bSame)
                nTotal += pLine->GetValue();
        }
    }
    return nTotal;
}

int CBillMonth::GetTotalOfNamesText(LPCSTR lpszNames) const {
    return GetTotalOfNames(CString(lpszNames));
}

// Lines form the outer loop, so the earliest line wins whatever the order of the names: lines A, B
// with "B|A" give index 0. A found line may itself be worth 0, so only the index tells whether
// there was a match.
int CBillMonth::FindBillByNames(CString strNames, int& nValue) const {
    CStringArray names;
    SplitNames(strNames, names);
    for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i) {
        const CBill* pLine = m_arrLines.GetAt(i);
        for (INT_PTR j = 0; j < names.GetSize(); ++j) {
            if (pLine->m_strName == names.GetAt(j)) {
                nValue = pLine->GetValue();
                return static_cast<int>(i);
            }
        }
    }
    nValue = 0;
    return -1;
}

BOOL CBillMonth::HasArrears() const {
    for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i) {
        const CBill* pLine = m_arrLines.GetAt(i);
        // Both must hold: an arrears line under another name counts in totalArrears but not here.
        if (pLine->m_nKind == CBill::kindArrears && pLine->m_strName == "滞納分")
            return TRUE;
    }
    return FALSE;
}
