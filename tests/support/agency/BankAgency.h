#pragma once
// The agency of the tests of the bank files: the toolkit's lists, the bank master and the
// vendor payment book.
#include "bank/BankInfo.h"
#include "bank/ManagePayOutSource.h"
#include "tests/support/agency/ToolkitAgency.h"

namespace TestSupport {

class CBankAgency : public CToolkitAgency {
public:
    CBankInfo& GetBankInfo() override { return m_bankInfo; }
    CManagePayOutSource& GetPayOutSource() override { return m_payOutSource; }

    CBankInfo m_bankInfo;
    CManagePayOutSource m_payOutSource;
};

} // namespace TestSupport
