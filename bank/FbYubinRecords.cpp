/*
 * Lays out the four record kinds of the postal file as fixed 120-character lines. Each Format
 * clears the record and then appends its fields from left to right, so a field's column follows
 * from the widths before it and the order of the Put calls is the layout. Callers fill the public
 * members first; Format reads them and changes none.
 */
#include "bank/FbYubinRecords.h"

IMPLEMENT_DYNAMIC(CFbYubinHeaderRecord, CFbRecord)
IMPLEMENT_DYNAMIC(CFbYubinDataRecord, CFbRecord)
IMPLEMENT_DYNAMIC(CFbYubinTrailerRecord, CFbRecord)
IMPLEMENT_DYNAMIC(CFbYubinEndRecord, CFbRecord)

const char kYubinBankName[] = "ﾕｳｾｲｼﾖｳﾁﾖｷﾝｷﾖｸ ";

namespace {

// The year is not part of the field: 5 March gives "0305".
CString MonthDay(const CDate& date) {
    CString strText;
    strText.Format("%02d%02d", date.GetMonth(), date.GetDay());
    return strText;
}

} // namespace

// "12340" gives "234"; a symbol already cut to "234" stays as it is.
CString GetYubinSymbolField(const CString& strSymbol) {
    return strSymbol.GetLength() >= 4 ? strSymbol.Mid(1, 3) : strSymbol.Left(3);
}

// "12345671" gives "1234567"; an empty number is returned at once, before its length less one
// would become -1.
CString GetYubinNumberField(const CString& strNumber) {
    return strNumber.IsEmpty() ? strNumber : strNumber.Left(strNumber.GetLength() - 1);
}

CFbYubinHeaderRecord::CFbYubinHeaderRecord() : m_nKind(25), m_nCenter(30) {}

void CFbYubinHeaderRecord::Format() {
    Clear();
    PutText(1, "1");
    PutNumber(2, static_cast<int>(m_nKind));
    PutText(1, "0");
    PutNumber(2, static_cast<int>(m_nCenter));
    PutDigits(8, m_strRequesterCode);
    PutText(40, m_strRequesterName);
    PutText(4, MonthDay(m_dateDebit));
    PutNumber(4, 9900);
    PutText(15, kYubinBankName);
    PutText(3, GetYubinSymbolField(m_strSymbol));
    PutText(15, "");
    PutText(1, "1");
    PutDigits(7, GetYubinNumberField(m_strNumber));
    PutText(4, MonthDay(m_dateRetransfer));
    PutText(1, "0");
    PutText(12, "");
}

BOOL CFbYubinHeaderRecord::IsValid() const {
    return !m_strSymbol.IsEmpty() && !m_strNumber.IsEmpty() && !m_strRequesterName.IsEmpty() &&
           !m_strRequesterCode.IsEmpty();
}

CFbYubinDataRecord::CFbYubinDataRecord()
    : m_nValue1(0), m_nValue2(0), m_nAmount(0), m_nNewCode(0), m_nResult(0), m_strMark(" "),
      m_bWritten(0) {}

void CFbYubinDataRecord::Format() {
    Clear();
    PutText(1, "2");
    PutDigits(4, "9900");
    PutText(15, kYubinBankName);
    PutText(3, GetYubinSymbolField(m_strSymbol));
    PutText(1, m_strMark);
    // The widths before this field add up to 24, which puts the flag at position 25.
    PutNumber(1, static_cast<int>(m_bWritten));
    PutText(13, "");
    PutNumber(2, static_cast<int>(m_nValue1));
    PutNumber(2, static_cast<int>(m_nValue2));
    PutText(1, "1");
    PutDigits(7, GetYubinNumberField(m_strNumber));
    PutText(30, m_strName);
    PutNumber(10, m_nAmount);
    PutNumber(1, static_cast<int>(m_nNewCode));
    PutDigits(20, m_strCustomerNumber);
    PutNumber(1, static_cast<int>(m_nResult));
    PutText(8, "");
}

CFbYubinTrailerRecord::CFbYubinTrailerRecord() : m_nCount(0), m_nTotal(0), m_nOther() {}

void CFbYubinTrailerRecord::Format() {
    // These nine widths add up to 72; with 1 + 6 + 12 before them and 29 blanks after, the record
    // comes to 120.
    static const int kOtherWidths[9] = {6, 12, 6, 12, 6, 6, 6, 6, 12};
    Clear();
    PutText(1, "8");
    PutNumber(6, m_nCount);
    PutNumber(12, m_nTotal);
    for (int i = 0; i < 9; ++i)
        PutNumber(kOtherWidths[i], m_nOther[i]);
    PutText(29, "");
}

void CFbYubinEndRecord::Format() {
    Clear();
    PutText(1, "9");
    PutText(119, "");
}
