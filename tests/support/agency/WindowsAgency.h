#pragma once
// The agency of the tests of the editors and the maintenance windows: every list of the
// floors below them, the postal-code dictionary among them.
#include "search/PostCodeBook.h"
#include "tests/support/agency/BankAgency.h"
#include "tests/support/agency/DocumentsAgency.h"

namespace TestSupport {

class CWindowsAgency : public CDocumentsAgency {
public:
    CBankInfo& GetBankInfo() override { return m_bankInfo; }
    CManagePayOutSource& GetPayOutSource() override { return m_payOutSource; }
    CPostCodeBook& GetPostCodeBook() override { return m_postCodeBook; }

    CBankInfo m_bankInfo;
    CManagePayOutSource m_payOutSource;
    CPostCodeBook m_postCodeBook;
};

} // namespace TestSupport
