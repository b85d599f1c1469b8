/*
 * Turns the chosen transfer requests into a bank file and records in the list which of them went
 * out. ChooseBanks sets the state bit that Build filters on; Build fills the header from the
 * paying account and adds one record per accepted request; WriteFile writes the file and carries
 * the written flags back to the requests. Build and WriteFile belong on the same builder, with the
 * list kept in the same order between them, because m_arrRequestOf ties records to requests by
 * index alone.
 */
#include "bank/TransferFileBuilder.h"

#include <cstdlib>

#include "bank/FbFileIo.h"
#include "model/Account.h"
#include "model/DateText.h"
#include "model/FurikomiData.h"
#include "model/FurikomiList.h"

namespace {

const int kCustomerCodeWidth = 10;
// A bank that wants "1" in the last position of each transfer record of a file.
const int kBankWithPostingMark = 187;

// A text without "当座", an empty one included, counts as type 1.
BYTE AccountTypeOf(const CString& strType) {
    return strType.Find("当座") >= 0 ? 2 : 1;
}

// "123" becomes "0000000123" and an empty code becomes ten zeros; a code of ten or more characters
// comes back uncut.
CString PadCode(const CString& strText) {
    if (strText.GetLength() >= kCustomerCodeWidth)
        return strText;
    return CString('0', kCustomerCodeWidth - strText.GetLength()) + strText;
}

} // namespace

CTransferFileBuilder::CTransferFileBuilder(CFurikomiList& list) : m_list(list) {}

void CTransferFileBuilder::ChooseBanks(const CUIntArray& arrBankCodes,
                                       const CUIntArray& arrSelected) {
    for (INT_PTR i = 0; i < m_list.m_arrData.GetSize(); ++i) {
        CFurikomiData& request = *m_list.m_arrData[i];
        // Cleared before the search, so that a bank deselected since the last call does not keep
        // its requests chosen.
        request.m_nState &= ~CFurikomiData::stateChosen;
        // Comparing numbers lets the text "0001" match the code 1, whatever zeros lead it.
        const long nCode = std::atol(request.m_strBankCode);
        for (INT_PTR k = 0; k < arrBankCodes.GetSize() && k < arrSelected.GetSize(); ++k)
            if (arrSelected[k] != 0 && static_cast<long>(arrBankCodes[k]) == nCode)
                request.m_nState |= CFurikomiData::stateChosen;
    }
}

BOOL CTransferFileBuilder::Build(CFbFile& file, BOOL bForFile, const CAccount* pAccount,
                                 LPCSTR lpszDate) {
    m_strError.Empty();
    m_arrMessages.RemoveAll();
    // Must start empty together with the file's records: entry 0 has to belong to record 0.
    m_arrRequestOf.clear();
    if (!pAccount) {
        m_strError = "振込元銀行を選択してください";
        return FALSE;
    }
    CString strDate = lpszDate ? lpszDate : "";
    strDate.Trim();
    if (strDate.IsEmpty()) {
        m_strError = "振込指定日が入力されていません";
        return FALSE;
    }
    CDate date;
    ParseDateText(strDate, date, FALSE);
    if (date.m_nYear == 0 || date.m_nMonth == 0 || date.m_nDay == 0) {
        m_strError = "日付の指定が不正です";
        return FALSE;
    }

    // The header is filled in place and checked afterwards, so a refusal here leaves the file with
    // a header but no records.
    CFbHeaderRecord& header = file.m_header;
    header.m_nTypeCode = CFbHeaderRecord::kTransfer;
    header.m_strRequesterCode = pAccount->m_strConsignorCode;
    header.m_strRequesterName = pAccount->m_strHolderKana;
    header.m_strBankCode = pAccount->m_strBankCode;
    header.m_strBankName = pAccount->m_strBankKana;
    header.m_strBranchCode = pAccount->m_strBranchCode;
    header.m_strBranchName = pAccount->m_strBranchKana;
    header.m_nAccountType = AccountTypeOf(pAccount->m_strAccountType);
    header.m_strAccountNumber = pAccount->m_strAccountNo;
    header.m_date = date;
    if (!header.IsValid()) {
        m_strError = "会社の口座情報が不正確です。";
        return FALSE;
    }

    // The paying bank decides, not the receiving one, and "0187" also reads as 187. Without
    // bForFile the field stays a blank for this bank too.
    const BOOL bMark = bForFile && std::atol(pAccount->m_strBankCode) == kBankWithPostingMark;
    for (INT_PTR i = 0; i < m_list.m_arrData.GetSize(); ++i) {
        const CFurikomiData& request = *m_list.m_arrData[i];
        if (!(request.m_nState & CFurikomiData::stateChosen))
            continue;
        // A transfer of nothing, or of a debt, is no transfer: the bank would read the
        // minus sign as a digit.
        if (request.m_nAmount <= 0) {
            m_arrMessages.Add(request.m_strOwnerName +
                              "の振込金額が0円以下です。振込データに入れません");
            continue;
        }
        CFbDataRecord* pRecord = new CFbDataRecord;
        pRecord->m_strName = request.m_strHolderKana;
        pRecord->m_strBankName = request.m_strBankKana;
        pRecord->m_strBankCode = request.m_strBankCode;
        pRecord->m_strBranchName = request.m_strBranchKana;
        pRecord->m_strBranchCode = request.m_strBranchCode;
        pRecord->m_nAccountType = AccountTypeOf(request.m_strAccountType);
        pRecord->m_strAccountNumber = request.m_strAccountNo;
        pRecord->m_nAmount = request.m_nAmount;
        pRecord->m_bWritten = (request.m_nState & CFurikomiData::stateWritten) ? 1 : 0;
        pRecord->m_strPosted = bMark ? "1" : " ";
        pRecord->m_strCustomerCode1 = PadCode(request.m_strOwnerCode);
        pRecord->m_strCustomerCode2 = PadCode(request.m_strExtraCode);
        // A refused record is deleted here because it never enters the file; the loop goes on, so
        // one bad account does not stop the others.
        if (!pRecord->IsValid()) {
            m_arrMessages.Add(request.m_strOwnerName + "の口座情報が不正です");
            delete pRecord;
            continue;
        }
        file.m_arrRecords.Add(pRecord);
        // Kept in step with the line above. If request 1 of requests 0, 1 and 2 is refused, the
        // entries are 0 and 2, and record 1 leads back to request 2.
        m_arrRequestOf.push_back(static_cast<int>(i));
    }
    // TRUE also when no request was chosen or all were refused; the caller has to look at the
    // records and messages.
    return TRUE;
}

BOOL CTransferFileBuilder::WriteFile(CFbFile& file, LPCSTR lpszPath) {
    int nCodeSet, nMaxRecords;
    GetFbFileSettings(nCodeSet, nMaxRecords);
    return WriteFile(file, lpszPath, nCodeSet, nMaxRecords);
}

BOOL CTransferFileBuilder::WriteFile(CFbFile& file, LPCSTR lpszPath, int nCodeSet,
                                     int nMaxRecords) {
    // The whole list goes out every time; a request written before is written again.
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
        file.m_arrRecords[i]->m_bWritten = 0;
    // A write given up after some files closed well still sent those: their requests are
    // flagged, or a second output would pay the owners twice.
    const BOOL bWritten = file.Write(lpszPath, FALSE, nCodeSet, nMaxRecords);
    MarkWritten(file);
    return bWritten;
}

void CTransferFileBuilder::MarkWritten(const CFbFile& file) {
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
        // Records beyond the last Build's entries have no known request, and records still
        // unflagged after the write did not go out; both leave the list untouched.
        if (i >= static_cast<INT_PTR>(m_arrRequestOf.size()) || !file.m_arrRecords[i]->m_bWritten)
            continue;
        const int r = m_arrRequestOf[static_cast<size_t>(i)];
        if (r < m_list.m_arrData.GetSize())
            m_list.m_arrData[r]->m_nState |= CFurikomiData::stateWritten;
    }
}

CString CTransferFileBuilder::GetPresetFileName(const CFbFile& file) {
    CString strName;
    strName.Format("%02d-%02d.DAT", file.m_header.m_date.GetMonth(), file.m_header.m_date.GetDay());
    return strName;
}
