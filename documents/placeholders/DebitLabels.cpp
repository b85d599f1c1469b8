/*
 * Finds the word for a bank code by reading the list anew on each call and taking the first line
 * whose trimmed code matches; one built-in line stands in for a list that cannot be read.
 */
#include "documents/placeholders/DebitLabels.h"

#include "model/Account.h"
#include "model/MaintMaster.h"
#include "model/SharedList.h"
#include "platform/core/StringArray.h"

CString GetDebitLabel(const CString& strBankCode) {
    CStringArray lines;
    if (CMaintMaster::ReadTextList(SharedListPath("DEBITLABEL.TXT"), lines) !=
        CMaintMaster::readDone) {
        lines.RemoveAll();
        lines.Add(POSTAL_BANK_CODE ",郵便自振");
    }
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        const CString& strLine = lines[i];
        const int nComma = strLine.Find(',');
        // Lines without a comma, or with nothing before it, are passed over.
        if (nComma > 0 && strLine.Left(nComma).Trim() == strBankCode)
            return strLine.Mid(nComma + 1).Trim();
    }
    return CString();
}
