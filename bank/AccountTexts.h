#pragma once
// The ten texts of a bank or postal account that its editors show: bank and branch with their
// readings and codes, the kind, the number and the holder with its reading. The account
// record, the account dialog and the account page name them alike, so one copy serves every
// direction and an added text cannot be forgotten in one of them. The debit flag, the
// customer number and the consignor code are not among them: each editor decides on those.

// Copies the ten texts from one holder of them into another.
template <class From, class To>
void CopyAccountTexts(const From& from, To& to) {
    to.m_strBankName = from.m_strBankName;
    to.m_strBankKana = from.m_strBankKana;
    to.m_strBankCode = from.m_strBankCode;
    to.m_strBranchName = from.m_strBranchName;
    to.m_strBranchKana = from.m_strBranchKana;
    to.m_strBranchCode = from.m_strBranchCode;
    to.m_strAccountType = from.m_strAccountType;
    to.m_strAccountNo = from.m_strAccountNo;
    to.m_strHolder = from.m_strHolder;
    to.m_strHolderKana = from.m_strHolderKana;
}
