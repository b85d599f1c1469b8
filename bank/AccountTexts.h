#pragma once
// What the account editors (the account dialog and the account page) share: the lookup of
// typed codes, and the ten texts of a bank or postal account that they show: bank and branch
// with their readings and codes, the kind, the number and the holder with its reading. The
// account record and both editors name them alike, so one copy serves every direction and an
// added text cannot be forgotten in one of them. The debit flag, the customer number and the
// consignor code are not among them: each editor decides on those.
#include "bank/BankInfo.h"

// The codes a user types into an account editor are looked up as text, byte for byte: a
// typed "0005" does not find a bank stored as "5". The bank's index in the master, or -1.
inline INT_PTR FindBankByCodeText(const CBankInfo& banks, const CString& strCode) {
    for (INT_PTR i = 0; i < banks.m_arrBanks.GetSize(); ++i)
        if (banks.m_arrBanks[i]->m_strCode == strCode)
            return i;
    return -1;
}

// The branch of the bank with that code text, or NULL.
inline CBranchItem* FindBranchByCodeText(const CBankItem& bank, const CString& strCode) {
    for (INT_PTR i = 0; i < bank.m_arrBranches.GetSize(); ++i)
        if (bank.m_arrBranches[i]->m_strCode == strCode)
            return bank.m_arrBranches[i];
    return nullptr;
}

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
